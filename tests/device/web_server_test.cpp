// The phone page's server: who it answers, what it serves, and the page's requests.

#include "device/web_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "device/command_line.h"
#include "device/deadline_server.h"
#include "device/device_driver.h"
#include "device/running_host.h"
#include "device/store_panel.h"
#include "platform/app/authorization_center.h"
#include "platform/app/host_protocol.h"
#include "platform/app/pasteboard.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/screentime/managed_settings_store.h"
#include "platform/widget_reload/widget_reload_log.h"
#include "platform/widgets/live_activity.h"
#include "tests/support/eventually.h"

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
  // A request may start an extension or the app, which takes seconds on a loaded machine or
  // under the sanitizers: the client waits as long as the page's own bound.
  httplib::Client client() {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(60, 0);
    return c;
  }

  DeviceDriver phone;
  WebServer server;
};

TEST_F(WebServerTest, RequestsFromAnyOtherPageOrHostAreRefused) {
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

TEST_F(WebServerTest, OnlyThePagesOwnAssetsAreServed) {
  auto cli = client();
  for (const char* path : {"/", "/index.html", "/app.js", "/style.css", "/ui.css"}) {
    auto res = cli.Get(path, own());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  for (const char* path :
       {"/../CMakeLists.txt", "/web/index.html", "/etc/passwd", "/device/main.cpp",
        "/%2e%2e/CMakeLists.txt", "/fonts/../index.html", "/assets/../index.html",
        "/assets/%2e%2e%2fapp.js.svg", "/assets/MurviStickerLogo.png"}) {
    auto res = cli.Get(path, own());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(WebServerTest, TheAppsImageAssetsAreServedByNameAndAnUnknownOneAsAnEmptyTile) {
  auto cli = client();
  auto logo = cli.Get("/assets/MurviStickerLogo.svg", own());
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->status, 200);
  EXPECT_EQ(logo->get_header_value("Content-Type"), "image/svg+xml");
  EXPECT_EQ(logo->body, *platform::foundation::readFile(std::filesystem::path(MURVI_SOURCE_DIR) /
                                                        "app/assets/MurviStickerLogo.svg"));
  auto combined = cli.Get("/assets/NFC+TimerSticker.svg", own());
  ASSERT_TRUE(combined);
  EXPECT_EQ(combined->body,
            *platform::foundation::readFile(std::filesystem::path(MURVI_SOURCE_DIR) /
                                            "app/assets/NFC+TimerSticker.svg"));
  auto unknown = cli.Get("/assets/NoSuchSticker.svg", own());
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 200);
  EXPECT_NE(unknown->body.find("<svg"), std::string::npos);
  EXPECT_NE(unknown->body, logo->body);
  // A name with spaces arrives encoded, as the renderer writes its address.
  auto spaced = cli.Get("/assets/Manual%20+%20Timer.svg", own());
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->status, 200);
  EXPECT_EQ(spaced->get_header_value("Content-Type"), "image/svg+xml");
}

TEST_F(WebServerTest, MalformedOversizedOrFormRequestsAreRefusedAndTheServerGoesOn) {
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

// A client that sends its request a byte at a time and never finishes it: its header, or with
// the header whole, its body, or a chunked body whose first chunk begins with what reads like
// the last chunk, or a body whose length is no number.
class SlowSender {
 public:
  enum class Part { header, body, chunkedBody, malformedLength };
  explicit SlowSender(int port, Part slow = Part::header) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    std::string start = "POST /api/clock HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port);
    switch (slow) {
      case Part::header:
        start += "\r\nX-Slow: ";
        break;
      case Part::body:
        start += "\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{\"a\":\"";
        break;
      case Part::chunkedBody:
        start +=
            "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            "ffff\r\n0\r\n\r\n";
        break;
      case Part::malformedLength:
        start += "\r\nContent-Type: application/json\r\nContent-Length: +100000\r\n\r\n{\"a\":\"";
        break;
    }
    connected_ = connected_ && ::send(fd_, start.data(), start.size(), MSG_NOSIGNAL) > 0;
  }
  ~SlowSender() { ::close(fd_); }
  SlowSender(const SlowSender&) = delete;
  SlowSender& operator=(const SlowSender&) = delete;

  bool connected() const { return connected_; }
  bool dropped() const { return dropped_; }
  // What the server answered so far.
  const std::string& received() const { return received_; }

  // One byte more, unless the server has closed the connection (whatever it answered first).
  void dribble() {
    if (dropped_) return;
    char buffer[512];
    ssize_t n;
    while ((n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ||
        ::send(fd_, "a", 1, MSG_NOSIGNAL) != 1) {
      dropped_ = true;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
  bool dropped_ = false;
  std::string received_;
};

// More senders than the server has workers, each connected and about to send `part` slowly.
std::vector<std::unique_ptr<SlowSender>> slowSenders(int port, SlowSender::Part part) {
  std::vector<std::unique_ptr<SlowSender>> senders;
  for (int i = 0; i < WebServer::kMaxEventStreams + 16; ++i) {
    senders.push_back(std::make_unique<SlowSender>(port, part));
  }
  return senders;
}

// The page's request for its state while every sender goes on sending a byte at a time, until
// the page is answered or a minute has passed.
httplib::Result pageStateBeside(int port, std::vector<std::unique_ptr<SlowSender>>& senders) {
  std::atomic<bool> answered{false};
  std::thread dribbler([&] {
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answered && std::chrono::steady_clock::now() < bound) {
      for (auto& s : senders) s->dribble();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  httplib::Client page("127.0.0.1", port);
  page.set_read_timeout(60, 0);
  auto state = page.Get("/api/state");
  answered = true;
  dribbler.join();
  return state;
}

TEST_F(WebServerTest, SlowSendersAreDroppedAndCannotHoldThePage) {
  WebServer guarded(phone.host(), std::chrono::seconds(1));
  ASSERT_TRUE(guarded.start(0));
  // More of them than the server has worker threads, each byte well within the read timeout.
  std::vector<std::unique_ptr<SlowSender>> senders;
  for (int i = 0; i < WebServer::kMaxEventStreams + 16; ++i) {
    senders.push_back(std::make_unique<SlowSender>(guarded.port()));
    ASSERT_TRUE(senders.back()->connected());
  }
  auto allDropped = [&] {
    return std::all_of(senders.begin(), senders.end(), [](const auto& s) { return s->dropped(); });
  };
  std::thread dribbler([&] {
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!allDropped() && std::chrono::steady_clock::now() < bound) {
      for (auto& s : senders) s->dribble();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  httplib::Client page("127.0.0.1", guarded.port());
  page.set_read_timeout(30, 0);
  auto state = page.Get("/api/state");
  dribbler.join();
  ASSERT_TRUE(state) << "the page's request was not answered while slow senders were connected";
  EXPECT_EQ(state->status, 200);
  EXPECT_TRUE(allDropped());
}

// Senders that are still sending their request, its header or its body, hold no worker: with
// more of them than the server has workers, and a deadline far away, the page is answered while
// they all wait.
TEST_F(WebServerTest, SlowSendersHoldNoWorkerWhileTheirHeaderOrBodyComes) {
  for (auto part :
       {SlowSender::Part::header, SlowSender::Part::body, SlowSender::Part::chunkedBody}) {
    SCOPED_TRACE(part == SlowSender::Part::header ? "header"
                 : part == SlowSender::Part::body ? "body"
                                                  : "chunked body");
    WebServer guarded(phone.host(), std::chrono::seconds(120));
    ASSERT_TRUE(guarded.start(0));
    auto senders = slowSenders(guarded.port(), part);
    for (const auto& s : senders) ASSERT_TRUE(s->connected());
    auto state = pageStateBeside(guarded.port(), senders);
    ASSERT_TRUE(state) << "the page's request was not answered while slow senders were connected";
    EXPECT_EQ(state->status, 200);
    for (auto& s : senders) s->dribble();
    EXPECT_TRUE(std::none_of(senders.begin(), senders.end(), [](const auto& s) {
      return s->dropped();
    })) << "the page was answered only once the senders were gone";
  }
}

// What the phone answers a raw request on a connection of its own, read until it closes or
// `until` is in the answer.
std::string rawAnswer(int port, const std::string& request, const std::string& body = "",
                      const std::string& until = "") {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  auto readFor = [&](const std::string& wanted) {
    char buffer[4096];
    while (wanted.empty() || answer.find(wanted) == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 60'000) != 1) break;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  };
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
    // A client that waits for the go-ahead sends its body only once it has it.
    if (!body.empty()) {
      readFor("\r\n\r\n");
      ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
    }
    readFor(until);
  }
  ::close(fd);
  return answer;
}

// A client that waits for the go-ahead before it sends its body gets it while its request
// waits in the lobby, and then its answer.
TEST_F(WebServerTest, AClientWaitingForTheGoAheadGetsItAndItsAnswer) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  const std::string body = R"({"advance":60})";
  Date before = Clock::now();
  auto continued = rawAnswer(server.port(),
                             "POST /api/clock HTTP/1.1\r\n" + host +
                                 "Content-Type: application/json\r\nExpect: 100-continue\r\n"
                                 "Content-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n",
                             body, R"({"ok":true)");
  EXPECT_EQ(continued.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", 0), 0u)
      << continued;
  EXPECT_EQ(Clock::now().timeIntervalSince(before), 60);
}

// Clients announcing bodies larger than the phone takes are refused at once, however many, and
// hold no worker while they keep their connections: the page is answered.
TEST_F(WebServerTest, BodiesTooLargeAreRefusedAtOnceWithoutAWorker) {
  WebServer guarded(phone.host(), std::chrono::seconds(120));
  ASSERT_TRUE(guarded.start(0));
  const std::string request =
      "POST /api/scan HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(guarded.port()) +
      "\r\nContent-Type: application/json\r\nContent-Length: " +
      std::to_string(WebServer::kMaxUploadBytes + 1) + "\r\n\r\n{";
  std::vector<std::thread> clients;
  std::mutex mutex;
  std::vector<std::string> answers;
  for (int i = 0; i < WebServer::kMaxEventStreams + 16; ++i) {
    clients.emplace_back([&] {
      auto answer = rawAnswer(guarded.port(), request, "", "\r\n\r\n");
      std::lock_guard lock(mutex);
      answers.push_back(answer);
    });
  }
  httplib::Client page("127.0.0.1", guarded.port());
  page.set_read_timeout(60, 0);
  auto state = page.Get("/api/state");
  for (auto& c : clients) c.join();
  ASSERT_TRUE(state) << "the page's request was not answered beside the refused clients";
  EXPECT_EQ(state->status, 200);
  for (const auto& answer : answers) EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer;
}

// A length that is not plain digits is refused at once: the library would read the number it
// starts with and wait for that many bytes, holding a worker while the client sends them
// slowly. With more such clients than the server has workers, the page is still answered.
TEST_F(WebServerTest, ARequestWhoseLengthIsNoNumberIsRefusedAtOnce) {
  WebServer guarded(phone.host(), std::chrono::seconds(120));
  ASSERT_TRUE(guarded.start(0));
  auto senders = slowSenders(guarded.port(), SlowSender::Part::malformedLength);
  for (const auto& s : senders) ASSERT_TRUE(s->connected());
  {
    auto state = pageStateBeside(guarded.port(), senders);
    ASSERT_TRUE(state) << "the page's request was not answered beside the refused clients";
    EXPECT_EQ(state->status, 200);
  }
  for (auto& s : senders) {
    ASSERT_TRUE(test::eventually([&] {
      s->dribble();
      return !s->received().empty();
    }));
    EXPECT_EQ(s->received().rfind("HTTP/1.1 400 ", 0), 0u) << s->received();
  }
  for (const char* length : {"+100000", "100000 x", "-1", "1e5", ""}) {
    const std::string request =
        "POST /api/clock HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(guarded.port()) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + length + "\r\n\r\n{";
    auto answer = rawAnswer(guarded.port(), request, "", "\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << length << ": " << answer;
  }
  httplib::Client page("127.0.0.1", guarded.port());
  page.set_read_timeout(60, 0);
  auto state = page.Get("/api/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
}

// A Transfer-Encoding the library does not read as chunked is refused at once, before the
// body comes, rather than held until its deadline; "chunked" itself, in any case, is served.
TEST_F(WebServerTest, ATransferCodingOtherThanChunkedIsRefusedAtOnce) {
  WebServer guarded(phone.host(), std::chrono::seconds(120));
  ASSERT_TRUE(guarded.start(0));
  const std::string start =
      "POST /api/clock HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(guarded.port()) +
      "\r\nContent-Type: application/json\r\nTransfer-Encoding: ";
  for (const char* coding : {"gzip, chunked", "xchunked", "chunked, gzip", "gzip"}) {
    auto answer =
        rawAnswer(guarded.port(), start + coding + "\r\n\r\nf\r\n{\"advance\":", "", "\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << coding << ": " << answer;
  }
  Date before = Clock::now();
  auto served =
      rawAnswer(guarded.port(), start + "Chunked\r\n\r\ne\r\n{\"advance\":60}\r\n0\r\n\r\n", "",
                R"({"ok":true)");
  EXPECT_EQ(served.rfind("HTTP/1.1 200 ", 0), 0u) << served;
  EXPECT_EQ(Clock::now().timeIntervalSince(before), 60);
}

// The page is on the loopback: its answers come uncompressed whatever the browser accepts.
TEST_F(WebServerTest, AnswersAreNotCompressed) {
  auto cli = client();
  cli.set_decompress(false);
  for (const char* path : {"/app.js", "/ui.css", "/api/state"}) {
    auto res = cli.Get(path, own({{"Accept-Encoding", "gzip, deflate, br"}}));
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), "") << path;
    EXPECT_GT(res->body.size(), 1000u) << path;
  }
}

// One client keeps a bounded number of connections waiting for their request: past it, its
// longest-waiting one is let go, and the phone still answers.
TEST_F(WebServerTest, AClientKeepsABoundedNumberOfConnectionsWaiting) {
  WebServer guarded(phone.host(), std::chrono::seconds(120));
  ASSERT_TRUE(guarded.start(0));
  constexpr std::size_t kOver = 6;
  std::vector<std::unique_ptr<SlowSender>> senders;
  for (std::size_t i = 0; i < DeadlineServer::kMaxWaitingPerClient + kOver; ++i) {
    senders.push_back(std::make_unique<SlowSender>(guarded.port()));
    ASSERT_TRUE(senders.back()->connected());
  }
  auto droppedCount = [&] {
    return std::count_if(senders.begin(), senders.end(),
                         [](const auto& s) { return s->dropped(); });
  };
  auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (droppedCount() < static_cast<long>(kOver) && std::chrono::steady_clock::now() < bound) {
    for (auto& s : senders) s->dribble();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (std::size_t i = 0; i < senders.size(); ++i) {
    EXPECT_EQ(senders[i]->dropped(), i < kOver) << "connection " << i;
  }
  httplib::Client page("127.0.0.1", guarded.port());
  page.set_read_timeout(60, 0);
  auto state = page.Get("/api/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
}

// Two phones never share a port: a second server cannot bind one that a phone listens on, so
// no request of one phone's page can reach the other.
TEST_F(WebServerTest, ASecondServerCannotBindThePortAPhoneListensOn) {
  EXPECT_TRUE(WebServer::portTaken(server.port()));
  WebServer second(phone.host());
  EXPECT_FALSE(second.start(server.port()));
  ASSERT_TRUE(second.start(0));
  EXPECT_NE(second.port(), server.port());
}

// A page's event stream, read on a thread of its own until the test ends it.
class EventStream {
 public:
  explicit EventStream(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(60, 0);
    reader_ = std::thread([this] {
      client_.Get("/events", [this](const char* data, std::size_t length) {
        std::lock_guard lock(mutex_);
        text_.append(data, length);
        return true;
      });
    });
  }
  ~EventStream() {
    client_.stop();
    reader_.join();
  }
  // How many events of `name` came so far.
  int count(const std::string& name) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto at = text_.find("event: " + name + "\n"); at != std::string::npos;
         at = text_.find("event: " + name + "\n", at + 1))
      ++n;
    return n;
  }
  // Waits (within a generous bound) until `count(name)` reaches `n`.
  bool waitFor(const std::string& name, int n) {
    for (int i = 0; i < 6000 && count(name) < n; ++i) ::usleep(10'000);
    return count(name) >= n;
  }
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  httplib::Client client_;
  std::mutex mutex_;
  std::string text_;
  std::thread reader_;
};

// The host ticks every second; a page hears of its state only when something it shows changed,
// never the same state again, whether the clock stands still or runs (the page keeps the time).
TEST_F(WebServerTest, APageGetsTheStateOnlyWhenItChanged) {
  EventStream stream(server.port());
  ASSERT_TRUE(stream.waitFor("state", 1));
  for (const bool running : {false, true}) {
    if (running) Clock::useReal();
    phone.host().tick();  // the clock's new setting is a change
    ASSERT_TRUE(stream.waitFor("state", running ? 2 : 1));
    const int before = stream.count("state");
    for (int i = 0; i < 5; ++i) {
      phone.host().tick();
      ::usleep(200'000);
    }
    EXPECT_EQ(stream.count("state"), before) << (running ? "running clock" : "frozen clock");
  }
  // What another program changes on the device reaches the page with the next tick.
  platform::app::Pasteboard::general().setString("copied elsewhere");
  phone.host().tick();
  ASSERT_TRUE(stream.waitFor("state", 3));
  EXPECT_NE(stream.text().rfind("copied elsewhere"), std::string::npos);
  phone.host().tick();
  ::usleep(500'000);
  EXPECT_EQ(stream.count("state"), 3);
}

// A damaged store of the device leaves its part of the page empty and says why; the rest of
// the phone is shown.
TEST_F(WebServerTest, ADamagedStoreIsNamedInTheStateAndTheRestOfThePhoneIsShown) {
  auto file = platform::foundation::DeviceDirectory::system() / "notifications.sqlite";
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(file.string() + suffix);
  }
  platform::foundation::writeFileAtomically(file, std::string(4096, 'x'));
  auto cli = client();
  auto res = cli.Get("/api/state", own());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  auto state = Json::parse(res->body);
  ASSERT_FALSE(state["damaged"].empty());
  // The parts that read the store (the notifications, the notification permission) say so.
  for (const auto& part : state["damaged"]) {
    EXPECT_NE(part.get<std::string>().find("system/notifications.sqlite cannot be read ("),
              std::string::npos)
        << part;
  }
  auto reason = state["damaged"][0].get<std::string>();
  EXPECT_EQ(reason.rfind("The phone cannot show its notifications: The device's store "
                         "system/notifications.sqlite cannot be read (",
                         0),
            0u)
      << reason;
  EXPECT_EQ(state["notifications"]["delivered"], Json::array());
  EXPECT_FALSE(state["apps"].empty()) << "the rest of the phone is shown";
  EXPECT_TRUE(state["panels"]["camera"]["available"]);
}

// A request a damaged store keeps from going through says which store and why, as the launch
// check does: "could not do that" alone leaves the user nothing to act on.
TEST_F(WebServerTest, ARequestADamagedStoreRefusesNamesTheStoreAndTheReason) {
  struct Case {
    const char* store;
    const char* path;
    const char* body;
  };
  const Case cases[] = {
      {"system/activities.sqlite", "/api/clock", R"({"advance":60})"},
      {"system/store.sqlite", "/api/store", R"({"action":"state"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store);
    auto file = platform::foundation::DeviceDirectory::current() / c.store;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(file.string() + suffix);
    }
    platform::foundation::writeFileAtomically(file, std::string(4096, 'x'));
    auto cli = client();
    auto res = cli.Post(c.path, own(), c.body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(Json::parse(res->body)["error"],
              "The phone could not do that. The device's store " + std::string(c.store) +
                  " cannot be read (file is not a database). Nothing was changed in it.");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(file.string() + suffix);
    }
  }
}

// The store's file of each wrong shape: the store panel says which file and why, and the file
// is left as it was.
TEST_F(WebServerTest, AStoreFileOfTheWrongShapeIsNamedWithItsReason) {
  struct Case {
    const char* text;  // none: a folder in the file's place
    const char* reason;
  };
  const Case cases[] = {
      {R"("USA")", "Expected to decode Dictionary but found a string"},
      {"5", "Expected to decode Dictionary but found a number"},
      {"null", "Expected to decode Dictionary but found null"},
      {R"([{"storefront": "USA"}])", "Expected to decode Dictionary but found an array"},
      {R"({"storefront": 5})", "\"storefront\": Expected to decode String but found a number"},
      {R"({"products": "none"})", "\"products\": Expected to decode Array but found a string"},
      {"", "it is empty"},
      {R"({"storefront": "US)", "it is not JSON"},
      {nullptr, "Is a directory"},
  };
  auto file = platform::foundation::DeviceDirectory::current() / "store.json";
  auto before = platform::foundation::readFile(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "a folder");
    std::filesystem::remove_all(file);
    if (c.text) {
      platform::foundation::writeFileAtomically(file, c.text);
    } else {
      std::filesystem::create_directories(file / "in-the-way");
    }
    auto cli = client();
    auto res = cli.Post("/api/store", own(), R"({"action":"state"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(Json::parse(res->body)["error"],
              std::string("The phone could not do that. The device's file store.json cannot be "
                          "read (") +
                  c.reason + "). Nothing was changed in it.");
    if (c.text) {
      EXPECT_EQ(platform::foundation::readFile(file), c.text);
    } else {
      EXPECT_TRUE(std::filesystem::exists(file / "in-the-way"));
    }
  }
  std::filesystem::remove_all(file);
  if (before) platform::foundation::writeFileAtomically(file, *before);
}

TEST_F(WebServerTest, ARequestWhoseDeviceFileCannotBeWrittenNamesTheFileAndTheReason) {
  // A folder where the clock's file belongs: the advance cannot put its file in place.
  auto clockFile = platform::foundation::DeviceDirectory::current() / "clock.json";
  auto before = platform::foundation::readFile(clockFile);
  std::filesystem::remove(clockFile);
  std::filesystem::create_directories(clockFile / "in-the-way");
  auto cli = client();
  auto res = cli.Post("/api/clock", own(), R"({"advance":60})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_EQ(Json::parse(res->body)["error"],
            "The phone could not do that. The device's file clock.json cannot be written "
            "(Is a directory). Nothing was changed in it.");
  EXPECT_TRUE(std::filesystem::exists(clockFile / "in-the-way"));
  std::filesystem::remove_all(clockFile);
  if (before) platform::foundation::writeFileAtomically(clockFile, *before);
}

TEST_F(WebServerTest, ATapFromThePageReachesTheAppAndItsNewFrameIsPushed) {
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

TEST_F(WebServerTest, AFrameThatChangesNothingOnTheScreenIsNotPushedToThePage) {
  platform::foundation::ScopedFrozenClock frozen(Date(757846800));
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(phone.waitForText("Clock: 757846800"));
  // Every message of the launch has been handled once a tick's frame is back.
  auto settled = phone.host().frame().sequence;
  phone.tick();
  ASSERT_TRUE(phone.waitForNewFrame(settled));

  std::mutex mutex;
  std::condition_variable pushedOne;
  std::vector<std::uint64_t> pushed;
  auto listener = phone.host().subscribe([&](const HostEvent& e) {
    if (e.name != "frame") return;
    std::lock_guard lock(mutex);
    pushed.push_back(e.data.value("sequence", std::uint64_t(0)));
    pushedOne.notify_all();
  });
  // A tick while the clock stands still: the app draws the same screen again.
  auto before = phone.host().frame().sequence;
  phone.tick();
  auto same = phone.waitForNewFrame(before);
  ASSERT_TRUE(same);
  EXPECT_TRUE(treeContainsText(same->tree, "Clock: 757846800"));
  // The clock moves on: the screen shows the new time, and that frame reaches the page.
  auto unchangedUpTo = phone.host().frame().sequence;
  phone.advance(5);
  ASSERT_TRUE(phone.waitForText("Clock: 757846805", unchangedUpTo));
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(pushedOne.wait_for(lock, std::chrono::seconds(30), [&] {
      return !pushed.empty() && pushed.back() > unchangedUpTo;
    }));
    for (auto sequence : pushed)
      EXPECT_GT(sequence, unchangedUpTo) << "an unchanged screen went to the page";
  }
  phone.host().unsubscribe(listener);
}

TEST_F(WebServerTest, TheDarkAppearanceRedrawsTheScreenAndReachesTheAppAndItsNextLaunch) {
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Appearance: light");
  ASSERT_TRUE(first);
  EXPECT_NE(first->html.find("murvi-ui light"), std::string::npos);

  auto cli = client();
  auto refused = cli.Post("/api/appearance", own(), R"({"dark": "yes"})", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  auto res = cli.Post("/api/appearance", own(), R"({"dark": true})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto dark = phone.waitForText("Appearance: dark", first->sequence);
  ASSERT_TRUE(dark);
  EXPECT_NE(dark->html.find("murvi-ui dark"), std::string::npos);
  EXPECT_EQ(Json::parse(cli.Get("/api/state", own())->body)["appearance"], "dark");

  // A setting of the phone: the next launch starts dark.
  phone.host().quitApp();
  auto before = phone.host().frame().sequence;
  ASSERT_TRUE(phone.launchApp());
  EXPECT_TRUE(phone.waitForText("Appearance: dark", before));
}

TEST_F(WebServerTest, ReduceMotionReachesTheAppAndItsNextLaunch) {
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Reduce Motion: off");
  ASSERT_TRUE(first);
  auto cli = client();
  for (const char* wrong : {R"({"on": "yes"})", R"({"on": 1})", R"({})", R"([true])"}) {
    auto refused = cli.Post("/api/reduce-motion", own(), wrong, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << wrong;
  }
  EXPECT_EQ(Json::parse(cli.Get("/api/state", own())->body)["reduceMotion"], false);
  auto res = cli.Post("/api/reduce-motion", own(), R"({"on": true})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(phone.waitForText("Reduce Motion: on", first->sequence));
  EXPECT_EQ(Json::parse(cli.Get("/api/state", own())->body)["reduceMotion"], true);

  // A setting of the phone: the next launch starts with it.
  phone.host().quitApp();
  auto before = phone.host().frame().sequence;
  ASSERT_TRUE(phone.launchApp());
  EXPECT_TRUE(phone.waitForText("Reduce Motion: on", before));
}

TEST_F(WebServerTest, OpeningAShieldedAppShowsItsBlockingScreen) {
  platform::screentime::ManagedSettingsStore store({"test"});
  store.shield.applications =
      std::set{platform::screentime::ApplicationToken::forIdentifier("com.example.chatterbox")};
  auto cli = client();
  // Without the user's permission for Screen Time, the phone holds nothing back.
  for (auto status : {platform::app::AuthorizationStatus::notDetermined,
                      platform::app::AuthorizationStatus::denied}) {
    platform::app::AuthorizationCenter::setStatus(status);
    auto free = cli.Post("/api/open-app", own(), R"({"name":"Chatterbox"})", "application/json");
    ASSERT_TRUE(free);
    EXPECT_EQ(Json::parse(free->body)["outcome"], "opened");
  }
  platform::app::AuthorizationCenter::setStatus(platform::app::AuthorizationStatus::approved);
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

TEST_F(WebServerTest, PanelRequestsAreCheckedBeforeTheyReachThePhone) {
  auto cli = client();
  struct Case {
    const char* path;
    std::string body;
    int status;
    const char* error;  // empty: not checked
  };
  const Case cases[] = {
      {"/api/nfc/hold", R"({"identifier":"xyz"})", 409,
       "A tag is named by its identifier in hexadecimal, one to ten bytes, such as "
       "04A1B2C3D4E5F6 (not \"xyz\")."},
      {"/api/nfc/hold", R"({"identifier":"04A1"})", 409,
       "No app is reading NFC tags right now: nothing read tag 04A1."},
      {"/api/nfc/write", R"({"url":"no link"})", 400, "Not a link: \"no link\"."},
      {"/api/nfc/write",
       R"({"identifier":"04A1","url":"https://murvi.example/)" + std::string(200, 'a') + R"("})",
       400, "The link needs 219 bytes; tag 04A1 holds 137."},
      {"/api/scan", R"({"image":"%%"})", 400, "The image does not read as Base64."},
      {"/api/scan", R"({"image":3})", 400, "The image does not read as Base64."},
      {"/api/scan", R"({"text":""})", 409, "Type the code the camera sees."},
      {"/api/scan", R"({"text":"abc"})", 409, "No scanner is open: nothing read the code."},
      {"/api/quick-action", R"({"index":-1})", 400, "Which quick action?"},
      {"/api/quick-action", R"({"index":"0"})", 400, "Which quick action?"},
      {"/api/quick-action", R"({"index":0})", 409, "There is no such quick action."},
      // Members of the wrong type are refused with the reason, not failed on.
      {"/api/open-domain", R"({"domain":["a"]})", 400,
       "The request does not read: type must be string, but is array."},
      {"/api/nfc/write", R"({"identifier":5,"url":"https://murvi.example/a"})", 400,
       "The request does not read: type must be string, but is number."},
      {"/api/intent", R"({"name":"Ping","parameters":{"who":5}})", 400,
       "The intent's parameter \"who\" is not a text."},
      {"/api/intent", R"({"name":"Ping","parameters":["who"]})", 400,
       "The intent's parameters are names with texts, such as {\"profile\": \"Deep Work\"}."},
      {"/api/nfc/write", std::string(WebServer::kMaxRequestBytes + 1, ' '), 413, ""},
      {"/api/scan", std::string(WebServer::kMaxUploadBytes + 1, ' '), 413, ""},
  };
  for (const auto& c : cases) {
    auto res = cli.Post(c.path, own(), c.body, "application/json");
    ASSERT_TRUE(res) << c.path << " " << c.body.substr(0, 40);
    EXPECT_EQ(res->status, c.status) << c.path << " " << c.body.substr(0, 40);
    if (*c.error) {
      EXPECT_EQ(Json::parse(res->body, nullptr, false).value("error", ""), c.error) << c.path;
    }
  }
  EXPECT_EQ(Json::parse(cli.Get("/api/state", own())->body)["tags"].size(), 1u)
      << "only the tag held to the phone was made";
}

TEST_F(WebServerTest, TheStateShowsTheTagsNotificationsAndLiveActivitiesOfTheDevice) {
  namespace un = platform::notifications;
  un::UNUserNotificationCenter::current().requestAuthorization({true, false, false}, nullptr);
  un::UNUserNotificationCenter::current().add(
      {"soon", {"Soon", "In a minute", false}, un::UNTimeIntervalNotificationTrigger(60, false)});
  platform::widgets::LiveActivityCenter::request("FocusAttributes", Json{{"name", "Work"}},
                                                 {Json{{"isBreakActive", false}}, {}, 0});
  auto cli = client();
  auto written = cli.Post("/api/nfc/write", own(), R"({"url":"https://murvi.example/profile/A"})",
                          "application/json");
  ASSERT_TRUE(written);
  ASSERT_EQ(written->status, 200);
  std::string tag = Json::parse(written->body)["tag"]["identifier"];

  auto state = Json::parse(cli.Get("/api/state", own())->body);
  ASSERT_EQ(state["tags"].size(), 1u);
  EXPECT_EQ(state["tags"][0]["identifier"], tag);
  EXPECT_EQ(state["tags"][0]["content"], "https://murvi.example/profile/A");
  EXPECT_EQ(state["notifications"]["pending"][0]["title"], "Soon");
  EXPECT_TRUE(state["notifications"]["delivered"].empty());
  ASSERT_EQ(state["liveActivities"].size(), 1u);
  EXPECT_EQ(state["liveActivities"][0]["state"], (Json{{"isBreakActive", false}}));
  for (const char* panel : {"nfc", "camera", "notifications", "lockScreen"}) {
    EXPECT_TRUE(state["panels"][panel]["available"]) << panel;
  }
  // The widget panel is there exactly when the device has the widget extension.
  EXPECT_EQ(state["panels"]["widget"]["available"].get<bool>(),
            std::filesystem::exists(std::filesystem::path(MURVI_BIN_DIR) / "MurviWidgetExtension"));

  phone.advance(60);
  state = Json::parse(cli.Get("/api/state", own())->body);
  EXPECT_TRUE(state["notifications"]["pending"].empty());
  EXPECT_EQ(state["notifications"]["delivered"][0]["body"], "In a minute");
}

TEST(CommandLineTest, TimesAreReadInUtcWithAnOffsetOrInLocalTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct Case {
    const char* text;
    std::optional<double> since1970;
  };
  const Case cases[] = {
      {"2025-01-06T09:00:00Z", 1736154000},      {"2025-01-06T10:00:00+01:00", 1736154000},
      {"2025-01-06T04:30:00-04:30", 1736154000}, {"2025-01-06T10:00", 1736154000},
      {"2025-01-06 10:00:30.5", 1736154030.5},   {"2025-07-06T11:00", 1751792400},
      {"2025-13-06T10:00", std::nullopt},        {"2024-02-29T10:00:00Z", 1709200800},
      {"2025-02-29 10:00", std::nullopt},        {"2025-04-31T10:00Z", std::nullopt},
      {"2025-01-06T24:00", std::nullopt},        {"2025-01-06", std::nullopt},
      {"2025-01-06T10:00Zjunk", std::nullopt},   {"2025-01-06T10:00+99:99", std::nullopt},
      {"2025-01-06T10:00+01:60", std::nullopt},  {"tomorrow", std::nullopt},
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

// murvi-device itself, on the device of the test; `wrapper` runs it (such as a time bound).
Run murviDevice(const std::filesystem::path& device, const std::string& arguments,
                const std::string& wrapper = "") {
  auto out = device / "cli.out";
  auto err = device / "cli.err";
  std::string command = wrapper + std::string(MURVI_BIN_DIR) + "/murvi-device --device '" +
                        device.string() + "' " + arguments + " >'" + out.string() + "' 2>'" +
                        err.string() + "'";
  int status = std::system(command.c_str());
  return {WEXITSTATUS(status), platform::foundation::readFile(out).value_or(""),
          platform::foundation::readFile(err).value_or("")};
}

TEST(CommandLineTest, CommandsAnswerForTheDeviceTheyAreGiven) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(757846800));
  namespace un = platform::notifications;
  un::UNUserNotificationCenter::current().requestAuthorization({true, false, false}, nullptr);
  un::UNUserNotificationCenter::current().add({"break-over",
                                               {"Break is over", "Back to it", false},
                                               un::UNTimeIntervalNotificationTrigger(60, false)});
  struct Case {
    const char* arguments;
    int status;
    const char* out;  // the whole standard output, or a part of it after "~"
    const char* err;
  };
  const Case cases[] = {
      {"open-app Ledger", 0, "opened\n", ""},
      {"open-app Nothing", 1, "", "No app named \"Nothing\" is installed.\n"},
      {"open-domain example.com", 0, "opened\n", ""},
      {"notifications", 0, "~\"title\": \"Break is over\"", ""},
      {"nfc xyz", 2, "",
       "A tag is named by its identifier in hexadecimal, one to ten bytes, such as "
       "04A1B2C3D4E5F6 (not \"xyz\").\n"},
      {"nfc 04A1 --url no-link", 1, "", "Not a link: \"no-link\".\n"},
      {"tick", 0, "nothing due\n", ""},
      {"clock advance 60", 0, "~2025-01-06", ""},
      {"tick", 0, "notification break-over: Break is over\n", ""},
      {"clock frobnicate", 2, "", ""},
      // What would do nothing, or nonsense, is refused instead of reported done.
      {"clock advance 31622401", 2, "",
       "Advance by at most a year (31622400 seconds) at a time, not 31622401.\n"},
      {"clock advance 1e308", 2, "",
       "Not a number of seconds: 1e308 (use decimal seconds, like 3600)\n"},
      {"open-domain ''", 2, "", "Not a domain: \"\" (type one such as example.com).\n"},
      {"open-domain ../../etc/passwd", 2, "",
       "Not a domain: \"../../etc/passwd\" (type one such as example.com).\n"},
      // Bytes that are not UTF-8 are refused, shown with the replacement character.
      {"open-domain '\xff.com'", 2, "",
       "Not UTF-8 text: \"\xEF\xBF\xBD.com\" (the phone reads only UTF-8).\n"},
      {"scan 'code \xc3'", 2, "",
       "Not UTF-8 text: \"code \xEF\xBF\xBD\" (the phone reads only UTF-8).\n"},
      {"intent Ping 'who=\xed\xa0\x80'", 2, "",
       "Not UTF-8 text: \"who=\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\" (the phone reads only "
       "UTF-8).\n"},
      {"defaults --group 'key\xff'", 2, "",
       "Not UTF-8 text: \"key\xEF\xBF\xBD\" (the phone reads only UTF-8).\n"},
      {"store outcome '\xc3('", 2, "",
       "Not UTF-8 text: \"\xEF\xBF\xBD(\" (the phone reads only UTF-8).\n"},
  };
  for (const auto& c : cases) {
    auto run = murviDevice(device.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
    if (c.out[0] == '~') {
      EXPECT_NE(run.out.find(c.out + 1), std::string::npos) << c.arguments << ": " << run.out;
    } else {
      EXPECT_EQ(run.out, c.out) << c.arguments;
    }
    if (*c.err) {
      EXPECT_EQ(run.err, c.err) << c.arguments;
    }
  }
  EXPECT_EQ(un::UNUserNotificationCenter::current().deliveredNotifications().size(), 1u);
}

// A phone served for its device as `murvi-device run` serves it, with `app` standing in for
// Murvi; the command line finds it through the device's host record.
struct ServedPhone {
  static DeviceDriver::Options options(const std::string& app) {
    DeviceDriver::Options o;
    o.binDir = MURVI_BIN_DIR;
    o.appProgram = app;
    return o;
  }
  explicit ServedPhone(const std::string& app) : phone(options(app)), server(phone.host()) {
    if (server.start(0)) RunningHost::publish(server.port());
  }
  ~ServedPhone() { RunningHost::withdraw(); }
  DeviceDriver phone;
  WebServer server;
};

// The command line's NFC and camera commands reach the phone being served for the device,
// whose app has the reader session open.
TEST(CommandLineTest, PanelCommandsGoToThePhoneServedForTheDevice) {
  ServedPhone served("device_test_system_app_fixture");
  auto& phone = served.phone;
  ASSERT_TRUE(RunningHost::find());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Launched");
  ASSERT_TRUE(first);

  auto refused = murviDevice(phone.directory(), "scan hello");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "No scanner is open: nothing read the code.\n");
  // Bytes that are not UTF-8 never reach the phone's page as a request.
  auto notText = murviDevice(phone.directory(), "scan '\xff'");
  EXPECT_EQ(notText.status, 2);
  EXPECT_EQ(notText.err, "Not UTF-8 text: \"\xEF\xBF\xBD\" (the phone reads only UTF-8).\n");

  ASSERT_TRUE(phone.tap(nodeWithIdentifier(first->tree, "readTag")));
  for (int i = 0; i < 3000 && !phone.host().nfcReader().open; ++i) ::usleep(10000);
  auto read = murviDevice(phone.directory(), "nfc 04A1B2 --url https://murvi.example/profile/XYZ");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "Tag 04A1B2 holds https://murvi.example/profile/XYZ\nTag 04A1B2 is in the field.\n");
  EXPECT_TRUE(phone.waitForText("Tag: 04A1B2 https://murvi.example/profile/XYZ"));
}

// A second phone asked for the port of a phone of another device says the port is taken and
// serves on a free one instead of beside the first.
TEST(CommandLineTest, APhoneAskedForATakenPortSaysSoAndServesOnAFreeOne) {
  ServedPhone first("device_test_counter_app_fixture");
  ASSERT_NE(first.server.port(), 0);
  const int taken = first.server.port();
  platform::foundation::ScopedDeviceDirectory other;
  // Ended by the time bound once it serves; it prints its address as soon as it listens.
  auto second =
      murviDevice(other.path(), "run --port " + std::to_string(taken), "timeout -s INT 10 ");
  EXPECT_NE(second.err.find("Port " + std::to_string(taken) + " is taken; the phone uses port "),
            std::string::npos)
      << second.err;
  const std::string at = "The phone is at http://127.0.0.1:";
  auto address = second.out.find(at);
  ASSERT_NE(address, std::string::npos) << second.out;
  const int used = std::atoi(second.out.c_str() + address + at.size());
  EXPECT_NE(used, taken);
  EXPECT_GT(used, 0);
  EXPECT_NE(second.err.find("uses port " + std::to_string(used) + " instead."), std::string::npos)
      << second.err;
}

TEST(CommandLineTest, HelpGoesToStandardOutputAndExplainsEachCommand) {
  platform::foundation::ScopedDeviceDirectory device;
  struct Case {
    const char* arguments;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  };
  const Case cases[] = {
      {"--help", 0, "usage: murvi-device [--device DIR] [--verbose] COMMAND\n", ""},
      {"help", 0, "  help [COMMAND]", ""},
      {"help intent", 0, "example: murvi-device intent StartProfileIntent \"profile=Deep Work\"\n",
       ""},
      {"tick --help", 0, "example: murvi-device clock advance 900 && murvi-device tick\n", ""},
      // A profile's link is found where the app really offers it.
      {"help open-url", 0,
       "shows it with \"Generate QR code\" in its \"Profile Actions\" menu, or writes it on a\n",
       ""},
      {"help frobnicate", 2, "", "No command frobnicate. Commands: run clock tick"},
      {"frobnicate", 2, "", "usage: murvi-device"},
  };
  for (const auto& c : cases) {
    auto run = murviDevice(device.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << ": " << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << ": " << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.err, "") << c.arguments;
    }
  }
  for (const char* command : {"run", "clock", "tick", "apps", "open-app", "open-domain", "open-url",
                              "nfc", "scan", "shortcuts", "intent", "settings", "activities",
                              "notifications", "defaults", "log", "help"}) {
    auto run = murviDevice(device.path(), std::string("help ") + command);
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("example: murvi-device"), std::string::npos) << command;
  }
}

TEST(CommandLineTest, ATickReportsEachWidgetReloadOnceAndNothingDueIsNoFailure) {
  platform::foundation::ScopedDeviceDirectory device;
  platform::widgets::WidgetReloadLog::append(platform::widgets::ReloadRequest::Target::timeline,
                                             "MurviWidget");
  auto first = murviDevice(device.path(), "tick");
  EXPECT_NE(first.out.find("reload timeline MurviWidget\n"), std::string::npos) << first.out;
  for (int i = 0; i < 2; ++i) {
    auto again = murviDevice(device.path(), "tick");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "nothing due\n");
  }
  platform::widgets::WidgetReloadLog::append(platform::widgets::ReloadRequest::Target::control,
                                             std::nullopt);
  auto next = murviDevice(device.path(), "tick");
  EXPECT_EQ(next.out.find("MurviWidget"), std::string::npos) << next.out;
  EXPECT_NE(next.out.find("reload control (all)\n"), std::string::npos) << next.out;
}

// With a phone served for the device, the commands that speak to Murvi speak to the program
// that phone runs instead of starting another beside it.
TEST(CommandLineTest, ProgramCommandsGoToTheProgramOfThePhoneServedForTheDevice) {
  ServedPhone served("device_test_counter_app_fixture");
  auto& phone = served.phone;
  ASSERT_TRUE(RunningHost::find());
  ASSERT_TRUE(phone.launchApp());
  ASSERT_TRUE(phone.waitForText("Count: 0"));

  auto intent = murviDevice(phone.directory(), "intent Ping \"who=the phone\"");
  EXPECT_EQ(intent.status, 0) << intent.err;
  EXPECT_EQ(intent.out, "Ran Ping\n{\"who\":\"the phone\"}\n");

  auto link = murviDevice(phone.directory(), "open-url murvi://nowhere");
  EXPECT_EQ(link.status, 0) << link.err;
  EXPECT_NE(link.out.find("Murvi"), std::string::npos) << link.out;
  auto notices = phone.host().state()["notices"];
  bool noticed = false;
  for (const auto& n : notices) {
    noticed |= n["text"] == "Link opened in device_test_counter_app_fixture: murvi://nowhere";
  }
  EXPECT_TRUE(noticed) << "the served phone's program took the link: " << notices.dump();
  EXPECT_EQ(phone.host().launchCount(), 1) << "no second program was started";
}

// A listening port on 127.0.0.1 that takes each connection and closes it unanswered: a phone
// that took a request and then stopped, or ended, before it answered.
class SilentPort {
 public:
  SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
    taker_ = std::thread([this] {
      while (!done_) {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, 100) != 1) continue;
        int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) ::close(connection);
      }
    });
  }
  ~SilentPort() {
    done_ = true;
    taker_.join();
    ::close(fd_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
  std::atomic<bool> done_{false};
  std::thread taker_;
};

// A phone recorded for the device that is there but does not answer may still act on what it
// took: the command says so instead of acting a second time on a host of its own beside it.
// A record whose port nobody listens on is no phone, and the command acts by itself.
TEST(CommandLineTest, AServedPhoneThatDoesNotAnswerIsNotReplacedByTheCommandsOwn) {
  platform::foundation::ScopedDeviceDirectory device;
  auto outcome = [] {
    int status = 0;
    return StorePanel(nullptr).perform({{"action", "state"}}, status)["purchaseOutcome"];
  };
  const auto before = outcome();
  ASSERT_NE(before, "pending");
  {
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    RunningHost::publish(silent.port());  // this test's process: one that runs
    const std::string refusal = "The phone serving this device (process " +
                                std::to_string(::getpid()) + ") did not answer.\n";
    for (const char* arguments : {"store outcome pending", "open-url murvi://nowhere",
                                  "intent Ping", "shortcuts", "scan code"}) {
      auto run = murviDevice(device.path(), arguments);
      EXPECT_EQ(run.status, 1) << arguments << ": " << run.out;
      EXPECT_EQ(run.err, refusal) << arguments;
    }
    EXPECT_EQ(outcome(), before) << "the store was changed beside the phone";
    EXPECT_FALSE(std::filesystem::exists(device.path() / "system" / "program.lock"))
        << "a program was started beside the phone";
  }
  {
    // Nor does a second phone start for the device.
    SilentPort silent;
    RunningHost::publish(silent.port());
    auto second = murviDevice(device.path(), "run --port 0", "timeout 30 ");
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "A phone already serves this device at http://127.0.0.1:" +
                              std::to_string(silent.port()) + "/ (process " +
                              std::to_string(::getpid()) + ").\n");
  }
  // The same record, with the port closed now.
  auto stale = murviDevice(device.path(), "store outcome pending");
  EXPECT_EQ(stale.status, 0) << stale.err;
  EXPECT_EQ(outcome(), "pending");
  RunningHost::withdraw();
}

// A program that ends while it handles a link or an intent (here the fixture aborts on
// counter://crash and on the intent Crash) is reported as ended as soon as it ends, never as
// having opened the link, nor after waiting out the answer's time as a silent one.
TEST(CommandLineTest, AProgramThatEndsWhileItHandlesALinkOrAnIntentIsReportedSo) {
  // On the phone served for the device.
  {
    ServedPhone served("device_test_counter_app_fixture");
    auto& phone = served.phone;
    ASSERT_TRUE(phone.launchApp());
    ASSERT_TRUE(phone.waitForText("Count: 0"));
    auto pid = phone.host().appPid();
    ASSERT_TRUE(pid);
    auto link = murviDevice(phone.directory(), "open-url counter://crash");
    EXPECT_EQ(link.status, 1);
    EXPECT_EQ(link.out, "");
    EXPECT_EQ(link.err, "device_test_counter_app_fixture ended while it handled the link.\n");
    ASSERT_TRUE(phone.waitForRelaunch(*pid)) << "relaunched after the crash";
    auto intent = murviDevice(phone.directory(), "intent Crash");
    EXPECT_EQ(intent.status, 1);
    EXPECT_EQ(intent.err, "Murvi ended before it answered.\n");
  }
  // With no phone served, on the command's own: its bin folder's murvi is the fixture.
  platform::foundation::ScopedDeviceDirectory device;
  platform::foundation::ScopedFrozenClock clock(Date(757846800));
  auto bin = device.path() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_symlink(
      std::filesystem::path(MURVI_BIN_DIR) / "device_test_counter_app_fixture", bin / "murvi");
  struct Case {
    std::vector<std::string> arguments;
    const char* err;
  };
  const Case cases[] = {
      {{"open-url", "counter://crash"}, "murvi ended while it handled the link.\n"},
      {{"intent", "Crash"}, "Murvi ended before it answered.\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(c.arguments, bin, out, err), 1) << c.arguments[0];
    EXPECT_EQ(out.str(), "") << c.arguments[0];
    EXPECT_EQ(err.str(), c.err) << c.arguments[0];
  }
  // The same program answers what it can handle.
  std::ostringstream out, err;
  EXPECT_EQ(runCommandLine({"intent", "Ping"}, bin, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "Ran Ping\n{}\n");
}

// The program's console lines go to the device's console file, not into a command's answer.
TEST(DeviceHostTest, TheProgramsConsoleLinesGoToTheConsoleFileWhenOneIsGiven) {
  platform::foundation::ScopedDeviceDirectory device;
  auto console = device.path() / "system" / "console.log";
  DeviceHostOptions options;
  options.binDir = MURVI_BIN_DIR;
  options.appProgram = "device_test_counter_app_fixture";
  options.consoleFile = console;
  DeviceHost host(options);
  ASSERT_TRUE(host.launchApp());
  ASSERT_TRUE(host.waitForFrame([](const FrameSnapshot& f) { return f.sequence > 0; }, 30));
  ASSERT_TRUE(host.deliver(platform::app::protocol::UIInput{Json{{"node", 5}}}));
  std::string lines;
  for (int i = 0; i < 3000 && lines.find("dropped an input") == std::string::npos; ++i) {
    ::usleep(10000);
    lines = platform::foundation::readFile(console).value_or("");
  }
  EXPECT_NE(lines.find("counter fixture: dropped an input"), std::string::npos) << lines;
}

// A phone whose permission prompts wait for the person at the page.
DeviceDriver::Options promptingPhone() {
  DeviceDriver::Options options;
  options.binDir = MURVI_BIN_DIR;
  options.appProgram = "device_test_page_app_fixture";
  options.asksUser = true;
  return options;
}

// The permission prompts wait for the person at the page; the Settings panel changes a
// decision later.
TEST(DeviceHostTest, APermissionPromptWaitsForTheUsersAnswerWhichTheProgramGets) {
  DeviceDriver phone(promptingPhone());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Screen Time: not asked");
  ASSERT_TRUE(first);

  ASSERT_TRUE(phone.tap(nodeWithIdentifier(first->tree, "askScreenTime")));
  for (int i = 0; i < 3000 && phone.host().pendingPrompts().empty(); ++i) ::usleep(10000);
  EXPECT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"screenTime"});
  auto before = phone.host().frame().sequence;
  phone.tick();
  auto waiting = phone.waitForNewFrame(before);
  ASSERT_TRUE(waiting);
  EXPECT_TRUE(treeContainsText(waiting->tree, "Screen Time: not asked")) << "no answer yet";
  EXPECT_FALSE(phone.host().answerPrompt("notifications", true).ok) << "that prompt is not showing";
  EXPECT_TRUE(phone.host().answerPrompt("screenTime", false).ok);
  EXPECT_TRUE(phone.host().pendingPrompts().empty());
  std::optional<FrameSnapshot> answered;
  for (int i = 0; i < 300 && !answered; ++i) {
    phone.tick();
    answered = phone.host().waitForFrame(
        [](const FrameSnapshot& f) { return treeContainsText(f.tree, "Screen Time: denied"); },
        0.1);
  }
  EXPECT_TRUE(answered) << "the program got the denial";
  EXPECT_EQ(platform::app::AuthorizationCenter::shared().authorizationStatus(),
            platform::app::AuthorizationStatus::denied);

  EXPECT_TRUE(phone.host().setPermission("screenTime", true).ok);
  EXPECT_EQ(platform::app::AuthorizationCenter::shared().authorizationStatus(),
            platform::app::AuthorizationStatus::approved);
}

// The record of Screen Time decisions turns to a wrong shape while the prompt waits: the
// program neither ends nor takes it for an answer, the answer given meanwhile is refused with
// the file and why (the prompt staying up), and the file is left as it was. Once it reads
// again, the answer goes through.
TEST(DeviceHostTest, AScreenTimeRecordOfTheWrongShapeWhileThePromptWaitsEndsNothing) {
  DeviceDriver phone(promptingPhone());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Screen Time: not asked");
  ASSERT_TRUE(first);
  const auto pid = phone.host().appPid();
  ASSERT_TRUE(phone.tap(nodeWithIdentifier(first->tree, "askScreenTime")));
  for (int i = 0; i < 3000 && phone.host().pendingPrompts().empty(); ++i) ::usleep(10000);
  ASSERT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"screenTime"});

  const auto file = phone.directory() / "system/family_controls.json";
  const char* shapes[] = {R"({"asking": "yes"})",
                          R"("asking")",
                          "5",
                          "null",
                          R"([{"asking": true}])",
                          R"({"status": 5, "asking": true})",
                          "",
                          R"({"asking": tr)"};
  for (const char* text : shapes) {
    SCOPED_TRACE(text);
    platform::foundation::writeFileAtomically(file, text);
    auto before = phone.host().frame().sequence;
    phone.tick();
    auto drawn = phone.waitForNewFrame(before);
    ASSERT_TRUE(drawn) << "the program still draws";
    EXPECT_TRUE(treeContainsText(drawn->tree, "Screen Time: not asked")) << "no answer read";
    EXPECT_EQ(phone.host().appPid(), pid);
    EXPECT_EQ(phone.host().crashCount(), 0);
    auto refused = phone.host().answerPrompt("screenTime", true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(
        refused.message.rfind("The device's file system/family_controls.json cannot be read (", 0),
        0u)
        << refused.message;
    EXPECT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"screenTime"});
    EXPECT_EQ(platform::foundation::readFile(file), text);
  }

  platform::foundation::writeFileAtomically(file, R"({"asking": true})");
  EXPECT_TRUE(phone.host().answerPrompt("screenTime", true).ok);
  std::optional<FrameSnapshot> answered;
  for (int i = 0; i < 300 && !answered; ++i) {
    phone.tick();
    answered = phone.host().waitForFrame(
        [](const FrameSnapshot& f) { return treeContainsText(f.tree, "Screen Time: approved"); },
        0.1);
  }
  EXPECT_TRUE(answered) << "the program got the answer";
  EXPECT_EQ(phone.host().appPid(), pid);
}

// Asked again after a denial, the prompt keeps the denial until it is answered; allowing in
// Settings meanwhile answers it, so it cannot take back the access just granted.
TEST(DeviceHostTest, ADecisionInSettingsAnswersThePromptStillShowing) {
  DeviceDriver phone(promptingPhone());
  ASSERT_TRUE(phone.launchApp());
  auto first = phone.waitForText("Screen Time: not asked");
  ASSERT_TRUE(first);
  using platform::app::AuthorizationCenter;
  using platform::app::AuthorizationStatus;
  auto ask = [&] {
    auto frame = phone.host().frame();
    ASSERT_TRUE(phone.tap(nodeWithIdentifier(frame.tree, "askScreenTime")));
    for (int i = 0; i < 3000 && phone.host().pendingPrompts().empty(); ++i) ::usleep(10000);
    ASSERT_EQ(phone.host().pendingPrompts(), std::vector<std::string>{"screenTime"});
  };
  ask();
  ASSERT_TRUE(phone.host().answerPrompt("screenTime", false).ok);
  ask();
  EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::denied)
      << "the denial stands while the prompt asks again";

  EXPECT_TRUE(phone.host().setPermission("screenTime", true).ok);
  EXPECT_TRUE(phone.host().pendingPrompts().empty());
  EXPECT_FALSE(phone.host().answerPrompt("screenTime", false).ok) << "no prompt left to answer";
  EXPECT_EQ(AuthorizationCenter::shared().authorizationStatus(), AuthorizationStatus::approved);
  std::optional<FrameSnapshot> granted;
  for (int i = 0; i < 300 && !granted; ++i) {
    phone.tick();
    granted = phone.host().waitForFrame(
        [](const FrameSnapshot& f) { return treeContainsText(f.tree, "Screen Time: approved"); },
        0.1);
  }
  EXPECT_TRUE(granted) << "the waiting request took the decision made in Settings";
}

}  // namespace
}  // namespace murvi::device
