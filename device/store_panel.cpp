/*
 * Turns the page's JSON requests into changes of the device's store settings or purchase ledger.
 * StorePanel holds neither: state reads both afresh, while perform checks a request, makes one
 * change and answers with the state that results. A refusal goes through failure, which sets the
 * status; on success the status stays as the caller set it.
 */
#include "device/store_panel.h"

#include "platform/foundation/json_coding.h"
#include "platform/store/store_configuration.h"
#include "platform/store/transaction_ledger.h"

namespace murvi::device {

using platform::foundation::Json;
namespace store = platform::store;

namespace {

Json failure(int& status, int code, const std::string& why) {
  status = code;
  return {{"error", why}};
}

Json entryJson(const store::LedgerEntry& e) {
  Json j = {{"id", e.transaction.id},
            {"productID", e.transaction.productID},
            {"purchaseDate", e.transaction.purchaseDate.timeIntervalSinceReferenceDate},
            {"state", e.state},
            {"verified", !e.verificationError.has_value()},
            {"finished", e.finished}};
  // The key is present only for a revoked purchase, so its absence means there is no revocation
  // date.
  if (e.transaction.revocationDate)
    j["revocationDate"] = e.transaction.revocationDate->timeIntervalSinceReferenceDate;
  return j;
}

}  // namespace

Json StorePanel::state() const {
  auto c = store::StoreConfiguration::load();
  Json transactions = Json::array();
  for (const auto& e : store::TransactionLedger::all()) transactions.push_back(entryJson(e));
  Json outcomes = Json::array();
  for (const char* o : store::StoreConfiguration::kOutcomes) outcomes.push_back(o);
  return {{"storefront", c.storefront},
          {"reachable", c.reachable},
          {"purchaseOutcome", c.purchaseOutcome},
          {"outcomes", outcomes},
          {"products", c.products},
          {"transactions", transactions}};
}

Json StorePanel::perform(const Json& body, int& status) const {
  // The key is checked before it is read, because operator[] on a const Json requires it to exist.
  if (!body.is_object() || !body.contains("action") || !body["action"].is_string()) {
    return failure(status, 400, "Which store action?");
  }
  const std::string action = body["action"];
  if (action == "state") return state();
  if (action == "approve" || action == "refund") {
    // Negative numbers, fractions and quoted digits are refused, so the read into 64 unsigned bits
    // below neither wraps nor throws.
    if (!body.contains("id") || !body["id"].is_number_unsigned()) {
      return failure(status, 400, "Which purchase?");
    }
    auto id = body["id"].get<std::uint64_t>();
    bool done = action == "approve" ? store::TransactionLedger::approve(id)
                                    : store::TransactionLedger::revoke(id);
    if (!done) {
      return failure(status, 409,
                     action == "approve" ? "No purchase waits for approval under that number."
                                         : "No completed purchase to refund under that number.");
    }
    return state();
  }
  if (action == "outcome") {
    if (!body.contains("outcome") || !body["outcome"].is_string() ||
        !store::StoreConfiguration::isOutcome(body["outcome"].get<std::string>())) {
      return failure(status, 400,
                     "The next purchase can succeed, be pending, cancelled, failed or unverified.");
    }
    // Loaded, changed and saved as a whole, so the storefront and the other settings keep their
    // stored values.
    auto c = store::StoreConfiguration::load();
    c.purchaseOutcome = body["outcome"];
    if (body.contains("reachable") && body["reachable"].is_boolean())
      c.reachable = body["reachable"];
    c.save();
    return state();
  }
  if (action == "storefront") {
    // A missing code becomes null and fails the string test below. The conditional yields a value,
    // so the reference keeps that temporary alive to the end of this block.
    const Json& code = body.contains("countryCode") ? body["countryCode"] : Json();
    bool valid = code.is_string() && code.get<std::string>().size() == 3;
    if (valid) {
      // Only capitals pass: "usa" fails on its first letter, and "US" has already failed on its
      // length.
      for (char ch : code.get<std::string>()) valid = valid && ch >= 'A' && ch <= 'Z';
    }
    if (!valid)
      return failure(status, 400, "A storefront is a three-letter country code, like USA.");
    auto c = store::StoreConfiguration::load();
    c.storefront = code;
    c.save();
    // Told after the save, so the new code is stored before the program hears of it. A panel built
    // with a null notice skips this.
    if (notice_) notice_(c.storefront);
    return state();
  }
  return failure(status, 400, "The store does not know \"" + action + "\".");
}

}  // namespace murvi::device
