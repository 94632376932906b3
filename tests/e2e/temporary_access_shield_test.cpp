// A temporary-access session on a whole device. The main program's session controller starts it
// on the device's real stores; from then on only the device acts: `murvi-device open-app` shows
// the blocking screen, its buttons are pressed through the phone page's requests and run the
// shield-action extension, and the monitor extension lifts and restores the shield at the
// grant's interval boundaries as the device clock moves.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/enforcement/soft_unblock_grant_store.h"
#include "core/model/blocked_profiles.h"
#include "core/model/model_schema.h"
#include "core/strategies/strategy_manager.h"
#include "device/device_driver.h"
#include "device/extension_runner.h"
#include "device/web_server.h"
#include "extensions/shield_config/shield_configuration_extension.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "tests/e2e/temporary_access_session.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;
namespace foundation = platform::foundation;
namespace screentime = platform::screentime;
using foundation::Json;

using EnvironmentTimeZone = platform::foundation::ScopedEnvironmentTimeZone;

// What a person reads on the blocking screen.
struct Screen {
  std::string title;
  std::string subtitle;
  std::string primary;
  std::optional<std::string> secondary;
};

constexpr const char* kGrantPrefix = "SoftUnblockGrantTimerActivity:";

const screentime::ApplicationToken kChatterbox =
    screentime::ApplicationToken::forIdentifier("com.example.chatterbox");
const screentime::ActivityCategoryToken kGames =
    screentime::ActivityCategoryToken::forIdentifier("games");
const screentime::ApplicationToken kLedger =
    screentime::ApplicationToken::forIdentifier("com.example.ledger");
const screentime::WebDomainToken kNews = screentime::WebDomainToken::forIdentifier("news.example");

class TemporaryAccessOnTheDevice : public ::testing::Test {
 protected:
  // Berlin, so that the grant's interval starts at a local midnight that is not UTC's.
  EnvironmentTimeZone zone_{"Europe/Berlin"};
  device::DeviceDriver phone_{options()};
  device::WebServer page_{phone_.host()};
  std::unique_ptr<platform::data::ModelContainer> store_ = openModelContainer();
  StrategyManager controller_;

  static device::DeviceDriver::Options options() {
    device::DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    return o;
  }

  void SetUp() override { ASSERT_TRUE(page_.start(0)); }
  ~TemporaryAccessOnTheDevice() override { foundation::RunLoop::main().reset(); }

  void startSession(const screentime::FamilyActivitySelection& selection, bool allowMode = false) {
    ASSERT_EQ(
        e2e::startTemporaryAccessSession(store_->mainContext(), controller_, selection, allowMode),
        std::nullopt);
  }

  // `murvi-device open-app NAME` (or open-domain) as typed: none when it opened, else the
  // blocking screen it prints.
  std::optional<Screen> open(const std::string& command, const std::string& name) {
    auto run = device::runExtension(fs::path(MURVI_BIN_DIR) / "murvi-device", {command, name});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    if (run.output == "opened\n") return std::nullopt;
    auto j = Json::parse(run.output, nullptr, false);
    if (!j.is_object()) {
      ADD_FAILURE() << "neither opened nor a blocking screen: " << run.output;
      return Screen{};
    }
    Screen s{j.value("title", ""), j.value("subtitle", ""), j.value("primaryButtonLabel", ""),
             std::nullopt};
    if (j.contains("secondaryButtonLabel")) s.secondary = j["secondaryButtonLabel"];
    return s;
  }
  std::optional<Screen> openApp(const std::string& name) { return open("open-app", name); }

  // A button of the blocking screen as the page presses it: the page opens the item, then
  // posts the button with the item and token that the opening answered.
  Json press(const std::string& button, const std::string& route, const Json& request) {
    httplib::Client page("127.0.0.1", page_.port());
    // The opening runs the shield extension, which a loaded machine may keep waiting for long.
    page.set_read_timeout(60, 0);
    httplib::Headers own = {{"Origin", "http://127.0.0.1:" + std::to_string(page_.port())}};
    auto opened = page.Post(route, own, request.dump(), "application/json");
    if (!opened) return {{"error", "the page got no answer"}};
    auto outcome = Json::parse(opened->body);
    EXPECT_EQ(outcome["outcome"], "shielded") << opened->body;
    Json body = {{"button", button}, {"item", outcome["item"]}, {"token", outcome["token"]}};
    auto pressed = page.Post("/api/shield-action", own, body.dump(), "application/json");
    if (!pressed) return {{"error", "the page got no answer"}};
    return Json::parse(pressed->body);
  }
  Json pressOnApp(const std::string& button, const std::string& name) {
    return press(button, "/api/open-app", {{"name", name}});
  }

  // The one boundary a tick delivered: a grant interval's, handled by the monitor.
  static void expectGrantBoundary(const device::TickReport& report, const std::string& callback) {
    ASSERT_EQ(report.activities.size(), 1u);
    const auto& d = report.activities[0];
    EXPECT_EQ(d.callback, callback);
    EXPECT_EQ(d.activity.rawValue.rfind(kGrantPrefix, 0), 0u) << d.activity.rawValue;
    EXPECT_EQ(d.exitStatus, 0) << d.output;
  }

  // An item that offers no open: the standard screen, and either button only closes it.
  void expectNoOpenOffered(const std::string& command, const std::string& route,
                           const Json& request, const std::string& name) {
    expectStandardScreen(open(command, name), name);
    for (const char* button : {"primary", "secondary"}) {
      EXPECT_EQ(press(button, route, request), (Json{{"response", "close"}})) << button;
    }
    EXPECT_EQ(usedOpens(), 0);
    EXPECT_TRUE(SoftUnblockGrantStore::debugSnapshot().grants.empty());
    EXPECT_TRUE(phone_.tick().activities.empty());
    expectStandardScreen(open(command, name), name);
  }

  static std::int64_t usedOpens() {
    auto state = SoftUnblockGrantStore::loadActiveSessionState(foundation::Clock::now());
    return state ? state->usedUnblockCount : -1;
  }

  // The day's nudge of an item, as the standard screen shows it.
  static void expectStandardScreen(const std::optional<Screen>& screen, const std::string& name) {
    ASSERT_TRUE(screen) << name << " opened";
    auto nudge = ShieldConfigurationExtension::selectNudge(name);
    EXPECT_EQ(screen->title, nudge.title);
    EXPECT_EQ(screen->subtitle, nudge.subtitle);
    EXPECT_EQ(screen->primary, nudge.buttonLabel);
    EXPECT_EQ(screen->secondary, std::nullopt);
  }
};

TEST_F(TemporaryAccessOnTheDevice,
       AnOpenLastsItsAccessTimeAndTheSpentAllowanceShowsTheExhaustedScreen) {
  screentime::FamilyActivitySelection selection;
  selection.applicationTokens = {kChatterbox};
  startSession(selection);

  const std::string statusBefore[] = {"\n\nChatterbox (2/2)\n●  ●", "\n\nChatterbox (1/2)\n●  ○"};
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE("open " + std::to_string(open + 1));
    auto offer = openApp("Chatterbox");
    ASSERT_TRUE(offer) << "opened before any grant";
    EXPECT_EQ(offer->primary, "Open for 10m");
    EXPECT_EQ(offer->secondary, "Back");
    EXPECT_NE(offer->subtitle.find(statusBefore[open]), std::string::npos) << offer->subtitle;

    EXPECT_EQ(pressOnApp("secondary", "Chatterbox"), (Json{{"response", "close"}}));
    EXPECT_EQ(usedOpens(), open) << "Back spends nothing";
    EXPECT_EQ(pressOnApp("primary", "Chatterbox"), (Json{{"response", "close"}}));
    EXPECT_EQ(usedOpens(), open + 1);
    // The press only records the grant; until the monitor lifts the shield, the granted app
    // shows the standard screen, so a second press cannot spend another open on it.
    expectStandardScreen(openApp("Chatterbox"), "Chatterbox");
    EXPECT_EQ(pressOnApp("primary", "Chatterbox"), (Json{{"response", "close"}}));
    EXPECT_EQ(usedOpens(), open + 1);

    expectGrantBoundary(phone_.tick(), "intervalDidStart");
    EXPECT_FALSE(openApp("Chatterbox"));
    EXPECT_TRUE(phone_.advance(10 * 60 - 1).activities.empty());
    EXPECT_FALSE(openApp("Chatterbox")) << "one second before the access time is over";

    expectGrantBoundary(phone_.advance(1), "intervalDidEnd");
    EXPECT_TRUE(SoftUnblockGrantStore::debugSnapshot().grants.empty());
  }

  auto exhausted = openApp("Chatterbox");
  ASSERT_TRUE(exhausted);
  EXPECT_EQ(exhausted->title, "No opens left");
  EXPECT_EQ(exhausted->subtitle, "You used all 2 opens for this session.");
  EXPECT_EQ(exhausted->primary, "Back");
  EXPECT_EQ(exhausted->secondary, std::nullopt);

  EXPECT_EQ(pressOnApp("primary", "Chatterbox"), (Json{{"response", "close"}}));
  EXPECT_EQ(usedOpens(), 2);
  EXPECT_TRUE(phone_.tick().activities.empty());
  EXPECT_TRUE(openApp("Chatterbox"));
}

TEST_F(TemporaryAccessOnTheDevice, AnOpenOverAnAppShieldedThroughItsCategoryOpensTheCategory) {
  screentime::FamilyActivitySelection selection;
  selection.categoryTokens = {kGames};
  startSession(selection);

  auto offer = openApp("Block Drop");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->primary, "Open for 10m");
  EXPECT_NE(offer->subtitle.find("\n\nGames (2/2)\n●  ●"), std::string::npos) << offer->subtitle;
  EXPECT_FALSE(openApp("Ledger")) << "outside the category";

  EXPECT_EQ(pressOnApp("primary", "Block Drop"), (Json{{"response", "close"}}));
  auto grants = SoftUnblockGrantStore::debugSnapshot().grants;
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(grants[0].resource, SoftUnblockResource::category(kGames));

  expectGrantBoundary(phone_.tick(), "intervalDidStart");
  EXPECT_FALSE(openApp("Block Drop"));
  EXPECT_FALSE(openApp("Word Garden")) << "the whole category is open";

  expectGrantBoundary(phone_.advance(10 * 60), "intervalDidEnd");
  auto again = openApp("Word Garden");
  ASSERT_TRUE(again);
  EXPECT_NE(again->subtitle.find("\n\nGames (1/2)\n●  ○"), std::string::npos) << again->subtitle;
  EXPECT_TRUE(openApp("Block Drop"));
}

TEST_F(TemporaryAccessOnTheDevice, AWebDomainShowsTheStandardScreenAndItsButtonsGrantNothing) {
  screentime::FamilyActivitySelection selection;
  selection.applicationTokens = {kChatterbox};
  selection.webDomainTokens = {kNews};
  startSession(selection);
  expectNoOpenOffered("open-domain", "/api/open-domain", {{"domain", "news.example"}},
                      "news.example");
}

TEST_F(TemporaryAccessOnTheDevice, InAllowModeAnAppShieldedThroughItsCategoryOffersNoOpen) {
  screentime::FamilyActivitySelection selection;
  selection.applicationTokens = {kLedger};
  startSession(selection, /*allowMode=*/true);
  EXPECT_FALSE(openApp("Ledger")) << "the allowed app";
  expectNoOpenOffered("open-app", "/api/open-app", {{"name", "Block Drop"}}, "Block Drop");
}

}  // namespace
}  // namespace murvi
