/*
 * Checks that settings written through a ManagedSettingsStore are kept under the store's name, and
 * that ManagedSettingsRegistry reads them back to decide what is shielded or filtered. An
 * assignment to a setting reaches managed-settings.sqlite without a separate save, so another
 * store object with the same name sees it. Inside writeManagedSettingsTogether the writes stay
 * invisible to other connections until the body ends, and are undone if it throws. Each test sets
 * up its ScopedDeviceDirectory before it opens a store.
 */
#include "platform/screentime/managed_settings_store.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/managed_settings_batch.h"
#include "platform/screentime/managed_settings_registry.h"

namespace platform::screentime {
namespace {

using foundation::ScopedDeviceDirectory;

ApplicationToken app(const char* id) { return ApplicationToken::forIdentifier(id); }
ActivityCategoryToken category(const char* id) { return ActivityCategoryToken::forIdentifier(id); }
WebDomainToken domainToken(const char* id) { return WebDomainToken::forIdentifier(id); }

TEST(ManagedSettingsStore, NilAndFalseAreDifferentValuesAndSurviveReopening) {
  ScopedDeviceDirectory device;
  {
    // This store is destroyed before the next one opens, so the values read back come from storage
    // and not from the object that set them.
    ManagedSettingsStore store({"restrictions"});
    store.application.denyAppRemoval = false;
    store.application.denyAppInstallation = true;
    store.application.denyAppInstallation = std::nullopt;
  }
  ManagedSettingsStore reopened({"restrictions"});
  EXPECT_EQ(reopened.application.denyAppRemoval.get(), std::optional<bool>(false));
  EXPECT_EQ(reopened.application.denyAppInstallation.get(), std::nullopt);
  // Assigning nullopt takes the earlier true out of storage instead of keeping a null:
  // denyAppInstallation has no entry here, while the explicit false keeps its own.
  EXPECT_EQ(ManagedSettingsRegistry::dump(),
            foundation::Json::parse(R"({"restrictions":{"application.denyAppRemoval":false}})"));
}

TEST(ManagedSettingsStore, ClearAllSettingsEmptiesOnlyItsOwnStore) {
  ScopedDeviceDirectory device;
  ManagedSettingsStore mine({"mine"});
  ManagedSettingsStore other({"other"});
  mine.shield.applications = std::set{app("a")};
  mine.webContent.blockedByFilter = FilterPolicy::all();
  other.shield.applications = std::set{app("b")};

  mine.clearAllSettings();

  EXPECT_EQ(mine.shield.applications.get(), std::nullopt);
  EXPECT_EQ(mine.webContent.blockedByFilter.get(), std::nullopt);
  EXPECT_EQ(other.shield.applications.get(), std::optional(std::set{app("b")}));
  // A store whose settings are all cleared is no longer listed, although the object "mine" still
  // exists.
  EXPECT_EQ(ManagedSettingsRegistry::storeNames(), std::vector<std::string>{"other"});
}

TEST(ManagedSettingsStore, PoliciesRoundTripThroughStorage) {
  ScopedDeviceDirectory device;
  ManagedSettingsStore store({"s"});
  auto appPolicy = ShieldSettings::ActivityCategoryPolicy<ApplicationToken>::specific(
      {category("games")}, {app("x")});
  auto domainPolicy =
      ShieldSettings::ActivityCategoryPolicy<WebDomainToken>::all({domainToken("ok.com")});
  auto filter = FilterPolicy::automatic({WebDomain("bad.com")}, {});
  store.shield.applicationCategories = appPolicy;
  store.shield.webDomainCategories = domainPolicy;
  store.webContent.blockedByFilter = filter;

  ManagedSettingsStore again({"s"});
  EXPECT_EQ(again.shield.applicationCategories.get(), appPolicy);
  EXPECT_EQ(again.shield.webDomainCategories.get(), domainPolicy);
  EXPECT_EQ(again.webContent.blockedByFilter.get(), filter);
  // Pins the stored form as well as the round trip: "automatic" is written under the key "auto",
  // and an empty exception list is written out as []. A changed key would still round-trip, but
  // could no longer read settings already stored.
  EXPECT_EQ(ManagedSettingsRegistry::dump()["s"]["webContent.blockedByFilter"],
            foundation::Json::parse(R"({"auto":{"domains":[{"domain":"bad.com"}],"except":[]}})"));
}

TEST(ManagedSettingsStore, SettingsWrittenTogetherAppearAtOnceOrNotAtAll) {
  ScopedDeviceDirectory device;
  ManagedSettingsStore store({"s"});
  store.application.denyAppRemoval = false;
  // What another process reads: the committed file, through a connection of its own.
  using Rows = std::map<std::string, std::string>;
  auto stored = [] {
    foundation::SqliteDatabase db(foundation::DeviceDirectory::system() / "managed-settings.sqlite",
                                  foundation::SqliteDatabase::Mode::readOnly);
    auto rows = db.prepare("SELECT setting, value FROM settings");
    // Rows are keyed by the setting without its store's name, which is enough because this test
    // writes to one store.
    Rows out;
    while (rows.step()) out[rows.text(0)] = rows.text(1);
    return out;
  };
  // Values are held as JSON text, so a stored bool reads back as the word true or false.
  const Rows before{{"application.denyAppRemoval", "false"}};

  Rows seenMidway;
  writeManagedSettingsTogether([&] {
    store.application.denyAppRemoval = true;
    store.shield.applications = std::set{app("a")};
    // A call from inside joins the writes already under way.
    writeManagedSettingsTogether([&] { store.application.denyAppInstallation = true; });
    // This process reads its own writes; others do not yet.
    EXPECT_EQ(store.application.denyAppRemoval.get(), std::optional(true));
    // Taken after the nested call has returned. Had that call committed on its own,
    // denyAppInstallation would show up here and the comparison with "before" would fail.
    seenMidway = stored();
  });
  EXPECT_EQ(seenMidway, before);
  auto after = stored();
  EXPECT_EQ(after["application.denyAppRemoval"], "true");
  EXPECT_EQ(after["application.denyAppInstallation"], "true");
  EXPECT_EQ(after.count("shield.applications"), 1u);

  // A body that fails part way leaves what was stored before it.
  store.clearAllSettings();
  // Brings the store back to the single row in "before", so the same value serves as the expected
  // state after the failure.
  store.application.denyAppRemoval = false;
  // The exception must reach the caller as well as undo the writes. Both assignments ran before
  // the throw, so a partial commit would leave denyAppRemoval as true or a row for
  // shield.applications.
  EXPECT_THROW(writeManagedSettingsTogether([&] {
                 store.application.denyAppRemoval = true;
                 store.shield.applications = std::set{app("b")};
                 throw std::runtime_error("interrupted");
               }),
               std::runtime_error);
  EXPECT_EQ(stored(), before);
  // The store object that made the write must have dropped it too, not just the file that others
  // read.
  EXPECT_EQ(store.shield.applications.get(), std::nullopt);
  // And the store takes writes on their own again afterwards.
  store.application.denyAppRemoval = true;
  EXPECT_EQ(ManagedSettingsStore({"s"}).application.denyAppRemoval.get(), std::optional(true));
}

// Runs a table of stored settings against one question: is this app, with this category, shielded?
// An app is shielded when it is listed itself or when the category policy covers it. An app named
// in the policy's exceptions is not covered by that policy.
TEST(ManagedSettingsRegistry, DecidesWhetherAnAppIsShielded) {
  struct Case {
    const char* name;
    std::function<void(ManagedSettingsStore&)> write;
    const char* app;
    const char* category;  // nullptr: unknown
    bool shielded;
  };
  using AppPolicy = ShieldSettings::ActivityCategoryPolicy<ApplicationToken>;
  const std::vector<Case> cases = {
      {"nothing stored", [](auto&) {}, "a", "games", false},
      {"listed app", [](auto& s) { s.shield.applications = std::set{app("a")}; }, "a", "games",
       true},
      {"other app listed", [](auto& s) { s.shield.applications = std::set{app("b")}; }, "a",
       "games", false},
      {"its category",
       [](auto& s) { s.shield.applicationCategories = AppPolicy::specific({category("games")}); },
       "a", "games", true},
      {"its category, app exempt",
       [](auto& s) {
         // The exemption beats the category: "a" is in games and games is shielded, but "a" is
         // also in the exception set, so the answer is false.
         s.shield.applicationCategories = AppPolicy::specific({category("games")}, {app("a")});
       },
       "a", "games", false},
      {"another category",
       [](auto& s) { s.shield.applicationCategories = AppPolicy::specific({category("social")}); },
       "a", "games", false},
      {"specific, category unknown",
       [](auto& s) { s.shield.applicationCategories = AppPolicy::specific({category("games")}); },
       "a", nullptr, false},
      {"all except others",
       [](auto& s) { s.shield.applicationCategories = AppPolicy::all({app("b")}); }, "a", nullptr,
       true},
      {"all except it",
       [](auto& s) { s.shield.applicationCategories = AppPolicy::all({app("a")}); }, "a", "games",
       false},
      {"none policy", [](auto& s) { s.shield.applicationCategories = AppPolicy::none(); }, "a",
       "games", false},
  };
  for (const auto& c : cases) {
    // A new device directory for each case, since the registry is asked without naming a store and
    // would otherwise still find the settings of the case before.
    ScopedDeviceDirectory device;
    ManagedSettingsStore store({"any"});
    c.write(store);
    std::optional<ActivityCategoryToken> cat;
    // A null category leaves cat empty. A "specific" policy then has nothing to match and does not
    // shield, while "all" still does: with only "b" exempt, "a" is shielded even though its
    // category is unknown.
    if (c.category) cat = category(c.category);
    EXPECT_EQ(ManagedSettingsRegistry::isApplicationShielded(app(c.app), cat), c.shielded)
        << c.name;
  }
}

TEST(ManagedSettingsRegistry, DecidesWhetherADomainIsShieldedOrFiltered) {
  ScopedDeviceDirectory device;
  ManagedSettingsStore store({"web"});
  store.shield.webDomains = std::set{domainToken("news.com")};
  EXPECT_TRUE(ManagedSettingsRegistry::isWebDomainShielded("news.com"));
  EXPECT_TRUE(ManagedSettingsRegistry::isWebDomainShielded("www.NEWS.com"));
  EXPECT_FALSE(ManagedSettingsRegistry::isWebDomainShielded("othernews.com"));

  struct Case {
    FilterPolicy policy;
    const char* host;
    bool filtered;
  };
  // The subdomain rule works both ways: exempting work.com also lets mail.work.com through, and
  // blocking play.com also blocks m.play.com.
  const std::vector<Case> cases = {
      {FilterPolicy::all({WebDomain("work.com")}), "work.com", false},
      {FilterPolicy::all({WebDomain("work.com")}), "play.com", true},
      {FilterPolicy::all({WebDomain("work.com")}), "mail.work.com", false},
      {FilterPolicy::specific({WebDomain("play.com")}), "play.com", true},
      {FilterPolicy::specific({WebDomain("play.com")}), "work.com", false},
      {FilterPolicy::automatic({WebDomain("play.com")}), "m.play.com", true},
      {FilterPolicy::none(), "play.com", false},
  };
  for (const auto& c : cases) {
    // Each assignment replaces the policy before it, so the cases can share one store.
    store.webContent.blockedByFilter = c.policy;
    EXPECT_EQ(ManagedSettingsRegistry::isWebDomainFiltered(c.host), c.filtered)
        << foundation::Json(c.policy).dump() << " " << c.host;
  }
}

}  // namespace
}  // namespace platform::screentime
