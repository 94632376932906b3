/*
 * Compares user-visible names by the collation rules of one locale. The constructor builds two ICU
 * collators that live as long as the object: a loose one answers the equality and substring
 * questions, a strict one gives the order and the sort key. Texts are converted from UTF-8 to
 * UTF-16 before ICU sees them. When ICU reports an error, the yes-or-no questions answer false and
 * the order falls back to code units.
 */
#include "platform/intents/string_comparator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace platform::intents {

namespace {

// Bytes that are not valid UTF-8 become U+FFFD, so there is no failure to handle here.
icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// With `numeric`, runs of digits compare by value: "file 2" sorts before "file 10".
std::unique_ptr<icu::Collator> makeCollator(const icu::Locale& locale,
                                            icu::Collator::ECollationStrength strength,
                                            bool numeric) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    throw std::runtime_error(std::string("no collator for the locale: ") + u_errorName(status));
  }
  collator->setStrength(strength);
  if (numeric) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  return collator;
}

}  // namespace

struct StringComparator::Collators {
  // Primary strength: base letters only, so case and accents do not count.
  std::unique_ptr<icu::Collator> ignoringCaseAndDiacritics;
  // Tertiary strength tells case and accents apart too. Comparison and sort key must share this
  // collator, or their orders would disagree.
  std::unique_ptr<icu::Collator> standard;
};

StringComparator::StringComparator(const foundation::Locale& locale)
    : collators_(std::make_unique<Collators>()) {
  const icu::Locale icuLocale(locale.identifier().c_str());
  collators_->ignoringCaseAndDiacritics = makeCollator(icuLocale, icu::Collator::PRIMARY, false);
  collators_->standard = makeCollator(icuLocale, icu::Collator::TERTIARY, true);
}

// Defined here because unique_ptr needs the complete Collators to delete it.
StringComparator::~StringComparator() = default;

// Two empty texts are equal. The locale decides what a base letter is: in Swedish, "ö" and "o"
// stay different.
bool StringComparator::equalIgnoringCaseAndDiacritics(std::string_view a,
                                                      std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  auto result = collators_->ignoringCaseAndDiacritics->compare(unicode(a), unicode(b), status);
  return U_SUCCESS(status) && result == UCOL_EQUAL;
}

bool StringComparator::localizedStandardContains(std::string_view text,
                                                 std::string_view search) const {
  if (search.empty() || text.empty()) return false;
  // StringSearch accepts only a rule-based collator, hence the cast.
  auto* collator =
      dynamic_cast<icu::RuleBasedCollator*>(collators_->ignoringCaseAndDiacritics.get());
  if (!collator) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::StringSearch searcher(unicode(search), unicode(text), collator, nullptr, status);
  if (U_FAILURE(status)) return false;
  const int32_t found = searcher.first(status);
  // A match at the very start gives 0, so the test is against USEARCH_DONE.
  return U_SUCCESS(status) && found != USEARCH_DONE;
}

int StringComparator::localizedStandardCompare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const auto ua = unicode(a);
  const auto ub = unicode(b);
  // "01" and "1" are equal by value; the code units then put "01" first, as 0x30 is below 0x31.
  auto result = collators_->standard->compare(ua, ub, status);
  if (U_SUCCESS(status) && result != UCOL_EQUAL) return result;
  // Different texts never compare equal, so a sort by name is the same on every run.
  return ua.compare(ub);
}

std::string StringComparator::localizedStandardSortKey(std::string_view text) const {
  const auto u = unicode(text);
  std::string key;
  key.resize(static_cast<size_t>(u.length()) * 4 + 16);
  auto* bytes = reinterpret_cast<uint8_t*>(key.data());
  // getSortKey returns the length the whole key needs, even when the buffer is too short; a second
  // call then fills a buffer of that size.
  int32_t length = collators_->standard->getSortKey(u, bytes, static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    bytes = reinterpret_cast<uint8_t*>(key.data());
    length = collators_->standard->getSortKey(u, bytes, length);
  }
  // The collation key ends in its only zero byte, so what follows decides only between texts
  // the collator holds equal: their UTF-16 code units, high byte first, as the comparison's own
  // tie-break orders them.
  key.resize(static_cast<size_t>(length));
  key.reserve(key.size() + static_cast<size_t>(u.length()) * 2);
  for (int32_t i = 0; i < u.length(); ++i) {
    const char16_t unit = u.charAt(i);
    key.push_back(static_cast<char>(unit >> 8));
    key.push_back(static_cast<char>(unit & 0xff));
  }
  return key;
}

}  // namespace platform::intents
