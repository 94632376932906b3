/*
 * Applies profile snapshots through AppBlockerUtil and compares the managed settings it leaves
 * behind with expected JSON. Tests start from blockMode(), change the fields they are about, and
 * read the result back through store(). Where the whole store is compared, a stale key fails a
 * test just as a missing one does. Together they follow a profile through activation in its
 * different modes, temporary grants, a break and the end of the session.
 */
#include "core/enforcement/app_blocker_util.h"

#include <gtest/gtest.h>

#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/screentime/managed_settings_registry.h"

namespace murvi {
namespace {

using platform::foundation::Json;
using platform::foundation::ScopedDeviceDirectory;
using platform::screentime::ActivityCategoryToken;
using platform::screentime::ApplicationToken;
using platform::screentime::ManagedSettingsRegistry;
using platform::screentime::WebDomainToken;

ApplicationToken app(const char* id) { return ApplicationToken::forIdentifier(id); }
ActivityCategoryToken category(const char* id) { return ActivityCategoryToken::forIdentifier(id); }
// Identifiers appear in the dump as base64 of their bytes, so "a1" is written as "YTE=".
std::string b64(const char* id) {
  return platform::foundation::base64Encode(platform::foundation::dataFromString(id));
}
Json token(const char* id) { return {{"data", b64(id)}}; }

// The base profile has two apps, one category and one web domain, with every option left at its
// default. The domain is selected on purpose: it must stay out of the store until Safari blocking
// is turned on.
SharedData::ProfileSnapshot blockMode() {
  SharedData::ProfileSnapshot p;
  p.selectedActivity.applicationTokens = {app("a1"), app("a2")};
  p.selectedActivity.categoryTokens = {category("games")};
  p.selectedActivity.webDomainTokens = {WebDomainToken::forIdentifier("news.com")};
  return p;
}

// The whole store after the operation, as the host reads it.
Json store() {
  // A store that was never written, or has been cleared, reads as an empty object, so comparisons
  // show a plain difference.
  return ManagedSettingsRegistry::dump().value(AppBlockerUtil::kStoreName, Json::object());
}

// Each case changes the base profile through shape and lists the complete store expected
// afterwards. Settings a mode does not use must be absent, whereas the two deny flags are written
// in every case, as false when the profile does not ask for them.
TEST(AppBlockerUtil, WritesEverySettingItOwnsForEachMode) {
  struct Case {
    const char* name;
    std::function<void(SharedData::ProfileSnapshot&)> shape;
    Json expected;
  };
  const std::vector<Case> cases = {
      {"block mode, apps and a category, no web blocking",
       [](auto&) {},
       {{"shield.applications", {token("a1"), token("a2")}},
        {"shield.applicationCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
      {"block mode, only categories: no app shield",
       [](auto& p) {
         // With no apps selected the shield.applications key must be missing altogether, not
         // present with an empty list.
         p.selectedActivity.applicationTokens.clear();
         p.selectedActivity.categoryTokens = {category("games"), category("social"),
                                              category("travel")};
       },
       {{"shield.applicationCategories",
         {{"specific",
           {{"categories", {token("games"), token("social"), token("travel")}},
            {"except", Json::array()}}}}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
      {"block mode with Safari blocking: the selection's categories and domains",
       [](auto& p) { p.enableSafariBlocking = true; },
       {{"shield.applications", {token("a1"), token("a2")}},
        {"shield.applicationCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"shield.webDomainCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"shield.webDomains", {token("news.com")}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
      {"allow mode: all apps but the selection",
       [](auto& p) { p.enableAllowMode = true; },
       {{"shield.applicationCategories", {{"all", {{"except", {token("a1"), token("a2")}}}}}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
      {"allow-mode domains win over adult filtering",
       [](auto& p) {
         // Both options are on, and only the allow-mode filter may appear. The profile's domain
         // then turns from a blocked site into the exception: everything is filtered except
         // work.com.
         p.enableAllowModeDomains = true;
         p.enableAdultContentBlocking = true;
         p.domains = std::vector<std::string>{"work.com"};
       },
       {{"shield.applications", {token("a1"), token("a2")}},
        {"shield.applicationCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"webContent.blockedByFilter", {{"all", {{"except", {{{"domain", "work.com"}}}}}}}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
      {"adult filtering with the profile's domains",
       [](auto& p) {
         // The domains go in as b.com, a.com and are expected as a.com, b.com, so the result does
         // not depend on the order in the profile. Strict mode and installation blocking set one
         // deny flag each.
         p.enableAdultContentBlocking = true;
         p.domains = std::vector<std::string>{"b.com", "a.com"};
         p.enableStrictMode = true;
         p.enableBlockAppInstallation = true;
       },
       {{"shield.applications", {token("a1"), token("a2")}},
        {"shield.applicationCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"webContent.blockedByFilter",
         {{"auto",
           {{"domains", {{{"domain", "a.com"}}, {{"domain", "b.com"}}}},
            {"except", Json::array()}}}}},
        {"application.denyAppRemoval", true},
        {"application.denyAppInstallation", true}}},
      {"domains only: a specific filter",
       [](auto& p) { p.domains = std::vector<std::string>{"x.com"}; },
       {{"shield.applications", {token("a1"), token("a2")}},
        {"shield.applicationCategories",
         {{"specific", {{"categories", {token("games")}}, {"except", Json::array()}}}}},
        {"webContent.blockedByFilter", {{"specific", {{"domains", {{{"domain", "x.com"}}}}}}}},
        {"application.denyAppRemoval", false},
        {"application.denyAppInstallation", false}}},
  };
  for (const auto& c : cases) {
    // A new device directory for each case, so that the only leftovers are those planted just
    // below.
    ScopedDeviceDirectory device;
    // Whatever an earlier profile left must not survive the apply.
    auto earlier = blockMode();
    // These options fill the web shields, the content filter and the removal flag, which most
    // cases do not expect. If applying a profile only added settings, those entries would still be
    // there.
    earlier.enableSafariBlocking = true;
    earlier.domains = std::vector<std::string>{"old.com"};
    earlier.enableStrictMode = true;
    AppBlockerUtil().activateRestrictions(earlier);

    auto p = blockMode();
    c.shape(p);
    // A new AppBlockerUtil does the second apply, so clearing old settings cannot rely on anything
    // the first instance remembered.
    AppBlockerUtil().activateRestrictions(p);
    EXPECT_EQ(store(), c.expected) << c.name << "\n" << store().dump(1);
  }
}

// A grant opens an app or a category for a while without opening the web. With a1 and social
// granted, a1 leaves the app shield and social leaves the shielded categories.
TEST(AppBlockerUtil, GrantsLetAppsAndCategoriesThroughButNotDomains) {
  ScopedDeviceDirectory device;
  auto p = blockMode();
  p.selectedActivity.categoryTokens = {category("games"), category("social")};
  p.enableSafariBlocking = true;
  AppBlockerUtil().activateRestrictionsWithGrants(p, {app("a1")}, {category("social")});
  auto s = store();
  EXPECT_EQ(s["shield.applications"], Json({token("a2")}));
  // Taking a1 out of the app shield is not enough, because the games category is still shielded
  // and could cover it. It therefore has to be listed as an exception there too.
  EXPECT_EQ(s["shield.applicationCategories"],
            Json({{"specific", {{"categories", {token("games")}}, {"except", {token("a1")}}}}}));
  // The web side keeps both categories, although social has been granted for apps.
  EXPECT_EQ(
      s["shield.webDomainCategories"],
      Json({{"specific",
             {{"categories", {token("games"), token("social")}}, {"except", Json::array()}}}}));
  EXPECT_EQ(s["shield.webDomains"], Json({token("news.com")}));

  // Allow mode: a granted app joins the open ones; a granted category changes nothing.
  p.enableAllowMode = true;
  // In allow mode the selection is the list of open apps, so granting a3 extends a1 and a2 to
  // three exceptions. There is no list of shielded categories for social to be removed from.
  AppBlockerUtil().activateRestrictionsWithGrants(p, {app("a3")}, {category("social")});
  EXPECT_EQ(store()["shield.applicationCategories"],
            Json({{"all", {{"except", {token("a1"), token("a2"), token("a3")}}}}}));
}

// Goes through three rounds of activating and lifting on one blocker: a break with strict mode, a
// break without it, and the end of the session.
TEST(AppBlockerUtil, LiftsForABreakKeepingStrictModeAndLiftsEverythingAtTheEnd) {
  ScopedDeviceDirectory device;
  auto p = blockMode();
  p.enableStrictMode = true;
  p.enableBlockAppInstallation = true;
  p.domains = std::vector<std::string>{"x.com"};
  {
    AppBlockerUtil blocker;
    blocker.activateRestrictions(p);
    blocker.deactivateRestrictionsForBreak(p);
    // During a break the shields and the domain filter go, but strict mode still prevents app
    // removal. Installation blocking is lifted even though the profile asks for it.
    EXPECT_EQ(store(), Json({{"application.denyAppRemoval", true},
                             {"application.denyAppInstallation", false}}));

    p.enableStrictMode = false;
    blocker.activateRestrictions(p);
    blocker.deactivateRestrictionsForBreak(p);
    // Without strict mode both flags are false, yet they remain written: a break leaves the store
    // in place.
    EXPECT_EQ(store(), Json({{"application.denyAppRemoval", false},
                             {"application.denyAppInstallation", false}}));

    blocker.activateRestrictions(p);
    blocker.deactivateRestrictions();
    // Checks the whole registry instead of store(), which would also read as empty if the store
    // were still there with nothing in it. At the end not even the deny flags may remain.
    EXPECT_EQ(ManagedSettingsRegistry::dump(), Json::object());
  }
}

}  // namespace
}  // namespace murvi
