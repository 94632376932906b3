// The phone page's server: who it answers, what it serves, and the page's requests.

#include "device/web_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>

#include "device/command_line.h"
#include "device/device_driver.h"
#include "platform/foundation/clock.h"
#include "platform/screentime/managed_settings_store.h"

namespace murvi::device {
namespace {

using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::Json;

class WebServerTest : public ::testing::Test {
 protected:
  WebServerTest() : phone(options()), server(phone.host()) {}
  static DeviceDriver::Options options() {
    DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    o.appProgram = "device_test_counter_app_fixture";
    return o;
  }
  void SetUp() override { ASSERT_TRUE(server.start(0)); }

  httplib::Headers own(httplib::Headers extra = {}) {
    httplib::Headers h = {{"Origin", "http://127.0.0.1:" + std::to_string(server.port())}};
    h.insert(extra.begin(), extra.end());
    return h;
  }
  httplib::Client client() { return httplib::Client("127.0.0.1", server.port()); }

  DeviceDriver phone;
  WebServer server;
};

TEST_F(WebServerTest, requestsFromAnyOtherPageOrHostAreRefused) {
  std::string p = std::to_string(server.port());
  struct Case {
    const char* what;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"own page", {{"Host", "127.0.0.1:" + p}, {"Origin", "http://127.0.0.1:" + p}}, 200},
      {"localhost name", {{"Host", "localhost:" + p}, {"Origin", "http://localhost:" + p}}, 200},
      {"no origin (command line)", {{"Host", "127.0.0.1:" + p}}, 200},
      {"another local page",
       {{"Host", "127.0.0.1:" + p}, {"Origin", "http://localhost:3000"}},
       403},
      {"another site", {{"Host", "127.0.0.1:" + p}, {"Origin", "https://example.com"}}, 403},
      {"null origin", {{"Host", "127.0.0.1:" + p}, {"Origin", "null"}}, 403},
      {"rebound name", {{"Host", "attacker.example:" + p}}, 403},
      {"other port", {{"Host", "127.0.0.1:1"}}, 403},
      {"same-site fetch", {{"Host", "127.0.0.1:" + p}, {"Sec-Fetch-Site", "same-site"}}, 403},
      {"cross-site fetch", {{"Host", "127.0.0.1:" + p}, {"Sec-Fetch-Site", "cross-site"}}, 403},
  };
  for (const auto& c : cases) {
    Date before = Clock::now();
    auto cli = client();
    auto res = cli.Post("/api/clock", c.headers, R"({"advance":60})", "application/json");
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
    EXPECT_EQ(Clock::now().timeIntervalSince(before), c.status == 200 ? 60 : 0) << c.what;
    auto page = cli.Get("/", c.headers);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, c.status) << c.what;
  }
}

TEST_F(WebServerTest, onlyThePagesOwnAssetsAreServed) {
  auto cli = client();
  for (const char* path : {"/", "/index.html", "/app.js", "/style.css", "/ui.css"}) {
    auto res = cli.Get(path, own());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  for (const char* path : {"/../CMakeLists.txt", "/web/index.html", "/etc/passwd",
                           "/device/main.cpp", "/%2e%2e/CMakeLists.txt", "/fonts/../index.html"}) {
    auto res = cli.Get(path, own());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(WebServerTest, malformedOversizedOrFormRequestsAreRefusedAndTheServerGoesOn) {
  auto cli = client();
  struct Case {
    std::string body;
    const char* type;
    int status;
  };
  const Case cases[] = {
      {"advance=60", "application/x-www-form-urlencoded", 415},
      {"{\"advance\":60}", "text/plain", 415},
      {"{not json", "application/json", 400},
      {"[60]", "application/json", 400},
      {"{\"advance\":\"60\"}", "application/json", 400},
      {"{\"advance\":1e300}", "application/json", 400},
      {std::string(WebServer::kMaxRequestBytes + 1, ' '), "application/json", 413},
  };
  for (const auto& c : cases) {
    auto res = cli.Post("/api/clock", own(), c.body, c.type);
    ASSERT_TRUE(res) << c.body.substr(0, 40);
    EXPECT_EQ(res->status, c.status) << c.body.substr(0, 40);
  }
  auto input = cli.Post("/api/input", own(), R"({"node":3})", "application/json");
  ASSERT_TRUE(input);
  EXPECT_EQ(input->status, 400);
  auto ok = cli.Get("/api/state", own());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
}

TEST_F(WebServerTest, aTapFromThePageReachesTheAppAndItsNewFrameIsPushed) {
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Count: 0");
  ASSERT_TRUE(first);
  // The renderer marks the button with its node id; the page sends that back.
  auto at = first->html.find("data-action=\"tap\"");
  ASSERT_NE(at, std::string::npos);
  auto nodeAt = first->html.rfind("data-node=\"", at);
  auto idStart = nodeAt + 11;
  std::string node = first->html.substr(idStart, first->html.find('"', idStart) - idStart);

  auto cli = client();
  auto res = cli.Post("/api/input", own(), Json{{"node", node}, {"action", "tap"}}.dump(),
                      "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(phone.waitForText("Count: 1", first->sequence));
}

TEST_F(WebServerTest, openingAShieldedAppShowsItsBlockingScreen) {
  platform::screentime::ManagedSettingsStore store({"test"});
  store.shield.applications =
      std::set{platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
  auto cli = client();
  auto shielded = cli.Post("/api/open-app", own(), R"({"name":"Chatterbox"})", "application/json");
  ASSERT_TRUE(shielded);
  auto reply = Json::parse(shielded->body);
  EXPECT_EQ(reply["outcome"], "shielded");
  EXPECT_TRUE(reply["configuration"].contains("title"));
  auto open = cli.Post("/api/open-app", own(), R"({"name":"Ledger"})", "application/json");
  ASSERT_TRUE(open);
  EXPECT_EQ(Json::parse(open->body)["outcome"], "opened");
  auto missing = cli.Post("/api/open-app", own(), R"({"name":"Nothing"})", "application/json");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST(CommandLineTest, timesAreReadInUtcWithAnOffsetOrInLocalTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct Case {
    const char* text;
    std::optional<double> since1970;
  };
  const Case cases[] = {
      {"2025-01-06T09:00:00Z", 1736154000},
      {"2025-01-06T10:00:00+01:00", 1736154000},
      {"2025-01-06T04:30:00-04:30", 1736154000},
      {"2025-01-06T10:00", 1736154000},
      {"2025-01-06 10:00:30.5", 1736154030.5},
      {"2025-07-06T11:00", 1751792400},
      {"2025-13-06T10:00", std::nullopt},
      {"2025-01-06T24:00", std::nullopt},
      {"2025-01-06", std::nullopt},
      {"2025-01-06T10:00Zjunk", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) {
    auto date = parseTime(c.text);
    ASSERT_EQ(date.has_value(), c.since1970.has_value()) << c.text;
    if (date) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.since1970) << c.text;
    }
  }
  EXPECT_EQ(formatTime(Date::fromTimeIntervalSince1970(1736154000)), "2025-01-06T10:00:00+01:00");
  unsetenv("TZ");
  tzset();
}

struct Run {
  int status;
  std::string out;
  std::string err;
};

// murvi-device itself, on the device of the test.
Run murviDevice(const std::filesystem::path& device, const std::string& arguments) {
  auto out = device / "cli.out";
  auto err = device / "cli.err";
  std::string command = std::string(MURVI_BIN_DIR) + "/murvi-device --device '" + device.string() +
                        "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int status = std::system(command.c_str());
  return {WEXITSTATUS(status), platform::foundation::readFile(out).value_or(""),
          platform::foundation::readFile(err).value_or("")};
}

TEST(CommandLineTest, commandsWhoseProgramsAreMissingSaySoAndFail) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::screentime::ManagedSettingsStore store({"test"});
  store.shield.applications =
      std::set{platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
  // The build's bin folder has no murvi, no MurviShieldConfig and no notification centre yet;
  // should one appear, its own tests take over from these lines.
  struct Case {
    const char* arguments;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"open-app Ledger", 0, "opened\n", ""},
      {"open-app Chatterbox", 1, "",
       "Chatterbox is shielded, but the blocking screen is not available yet (MurviShieldConfig is "
       "not built).\n"},
      {"open-app Nothing", 1, "", "No app named \"Nothing\" is installed.\n"},
      {"open-domain example.com", 0, "opened\n", ""},
      {"notifications", 1, "",
       "Notifications are not available yet (the notification centre is not built).\n"},
      {"nfc 04A1 --url murvi://x", 1, "",
       "The NFC field is not available yet (the NFC reader is not built).\n"},
      {"clock set 2025-01-06T09:00:00Z", 0, "", ""},
      {"clock frobnicate", 2, "", ""},
  };
  if (std::filesystem::exists(std::filesystem::path(MURVI_BIN_DIR) / "MurviShieldConfig")) {
    GTEST_SKIP() << "the blocking screen is built; its own tests cover open-app";
  }
  for (const auto& c : cases) {
    auto run = murviDevice(device.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    if (*c.out) {
      EXPECT_EQ(run.out, c.out) << c.arguments;
    }
    if (*c.err) {
      EXPECT_EQ(run.err, c.err) << c.arguments;
    }
  }
  if (!std::filesystem::exists(std::filesystem::path(MURVI_BIN_DIR) / "murvi")) {
    auto run = murviDevice(device.path(), "open-url murvi://profile");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Murvi is not installed yet"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace murvi::device
