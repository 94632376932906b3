#include "platform/app/host_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/app/host_protocol.h"
#include "platform/foundation/console.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/run_loop.h"

namespace platform::app {
namespace {

using foundation::RunLoop;
namespace protocol = app::protocol;

// Both ends of a connection: the test writes raw bytes into `toConnection` and reads what the
// connection sends from `fromConnection`.
struct Pipes {
  int in[2];
  int out[2];
  Pipes() {
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  }
  ~Pipes() {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void write(const std::string& text) {
    ASSERT_EQ(::write(in[1], text.data(), text.size()), (ssize_t)text.size());
  }
  void closeWriter() {
    ::close(in[1]);
    in[1] = -1;
  }
};

// Runs the main run loop until `done` holds. The bound only keeps a broken connection from
// hanging the suite: a loaded machine running every test at once may take seconds.
template <class F>
bool drainUntil(F done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    RunLoop::main().runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A frame of one node carrying a number the host reads back, padded with `padding` bytes.
FrameText numberedFrame(int number, std::size_t padding) {
  return FrameText{"a",
                   {{"a", "{\"kind\":\"Text\",\"props\":{\"number\":" + std::to_string(number) +
                              ",\"padding\":\"" + std::string(padding, 'x') + "\"}}"}},
                   {},
                   false};
}
int numberOf(const protocol::Frame& frame) {
  return frame.nodes.at(frame.root)["props"]["number"].get<int>();
}

class HostConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().reset(); }
  void TearDown() override { RunLoop::main().reset(); }
  foundation::ScopedDeviceDirectory device;
  Pipes pipes;
};

TEST_F(HostConnectionTest, MessagesSplitOrJoinedInWritesArriveWholeAndInOrderOnTheMainRunLoop) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  std::vector<HostMessage> received;
  bool closed = false;
  std::thread::id handlerThread;
  connection.start(
      [&](HostMessage m) {
        handlerThread = std::this_thread::get_id();
        received.push_back(std::move(m));
      },
      [&] { closed = true; });

  pipes.write("{\"type\":\"openURL\",\"url\":\"murvi://a\"}\n{\"type\":\"ti");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pipes.write("ck\",\"now\":5}\r\n\n{\"type\":\"scan\",\"text\":\"last, no newline\"}");
  pipes.closeWriter();

  ASSERT_TRUE(drainUntil([&] { return closed; }));
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].as<protocol::OpenURL>(), protocol::OpenURL{"murvi://a"});
  EXPECT_EQ(received[1].as<protocol::Tick>(), protocol::Tick{foundation::Date(5)});
  EXPECT_EQ(received[2].as<protocol::Scan>(), protocol::Scan{"last, no newline"});
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(HostConnectionTest, MalformedAndOverlongLinesAreDroppedAndReadingGoesOn) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  std::vector<std::string> types;
  bool closed = false;
  connection.start([&](HostMessage m) { types.push_back(m.type); }, [&] { closed = true; });

  // Joined on every path, a failed check included.
  std::jthread writer([&] {
    pipes.write(
        "not json\n[1,2]\n{\"no\":\"type\"}\n{\"type\":\"\"}\n{\"type\":3}\n{\"type\":\"a\"}\n");
    std::string huge(HostConnection::kMaxLineBytes + 10, 'x');
    pipes.write("{\"type\":\"big\",\"pad\":\"" + huge + "\"}\n{\"type\":\"b\"}\n");
    pipes.closeWriter();
  });
  ASSERT_TRUE(drainUntil([&] { return closed; }));
  EXPECT_EQ(types, (std::vector<std::string>{"a", "b"}));
}

TEST_F(HostConnectionTest, SentMessagesAreSingleLinesThatReadBackAsTheSameMessage) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  protocol::IntentResult result{"7", "Started \"Work\"\nnow", foundation::Json{{"ok", true}}, {}};
  ASSERT_TRUE(connection.send(result));
  ASSERT_TRUE(connection.send(protocol::NfcTag{"04A1", {0xD1, 0x01, 0x00}}));

  char buffer[4096];
  ssize_t n = ::read(pipes.out[0], buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  std::string text(buffer, n);
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  auto first = HostMessage::parse(text.substr(0, text.find('\n')));
  auto second = HostMessage::parse(text.substr(text.find('\n') + 1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->as<protocol::IntentResult>(), result);
  EXPECT_EQ(second->as<protocol::NfcTag>(), (protocol::NfcTag{"04A1", {0xD1, 0x01, 0x00}}));
}

TEST_F(HostConnectionTest, SendingToAClosedPeerFailsInsteadOfKillingTheProcess) {
  signal(SIGPIPE, SIG_IGN);
  HostConnection connection(pipes.in[0], pipes.out[1]);
  ::close(pipes.out[0]);
  pipes.out[0] = -1;
  EXPECT_FALSE(connection.send(protocol::Launch{}));
}

// A host that takes no frames for a while: the program's run loop goes on serving its timers
// and the host's messages, frames waiting are replaced by newer ones, and once the host reads
// it gets every answer and the newest frame.
TEST_F(HostConnectionTest, AHostThatReadsSlowlyHoldsUpNoTimerOrMessageAndGetsTheNewestFrame) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  connection.writeInBackground();
  std::mutex mutex;
  std::condition_variable changed;
  int timerFires = 0, intents = 0, lastFrame = 0;
  bool stopFrames = false;
  connection.start([&](HostMessage m) {
    auto intent = m.as<protocol::Intent>();
    if (!intent) return;
    connection.send(protocol::IntentResult{intent->id, "done", nullptr, std::nullopt});
    std::lock_guard lock(mutex);
    ++intents;
    changed.notify_all();
  });
  // Each fire draws a frame far larger than a pipe holds.
  const std::size_t padding = 256 * 1024;
  RunLoop::main().every(0.01, [&] {
    int number;
    {
      std::lock_guard lock(mutex);
      if (stopFrames) return;
      number = ++timerFires;
      lastFrame = number;
      changed.notify_all();
    }
    connection.sendFrame(numberedFrame(number, padding));
  });
  std::thread loop([] { RunLoop::main().run(0.005); });
  for (int i = 1; i <= 5; ++i)
    pipes.write("{\"type\":\"intent\",\"id\":\"" + std::to_string(i) +
                "\",\"name\":\"x\",\"parameters\":{}}\n");

  bool served;
  int framesSent;
  {
    std::unique_lock lock(mutex);
    served = changed.wait_for(lock, std::chrono::seconds(30),
                              [&] { return timerFires >= 20 && intents == 5; });
    stopFrames = true;
    framesSent = lastFrame;
  }
  EXPECT_TRUE(served) << "timer fires " << timerFires << ", intents " << intents;

  // Now the host reads: every answer, and the frames up to the newest.
  std::string text;
  std::vector<int> frames;
  int answers = 0;
  std::thread reader([&] {
    char buffer[65536];
    while (frames.empty() || frames.back() != framesSent || answers < 5) {
      ssize_t n = ::read(pipes.out[0], buffer, sizeof buffer);
      if (n <= 0) return;
      text.append(buffer, n);
      for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
        auto message = HostMessage::parse(text.substr(0, end));
        if (!message) continue;
        if (auto frame = message->as<protocol::Frame>()) frames.push_back(numberOf(*frame));
        if (message->as<protocol::IntentResult>()) ++answers;
      }
    }
  });
  reader.join();
  RunLoop::main().stop();
  loop.join();
  connection.stop();

  EXPECT_EQ(answers, 5);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), framesSent);
  EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
  EXPECT_LT(frames.size(), static_cast<std::size_t>(framesSent)) << "waiting frames were dropped";
}

// A pong tells the host that everything the program sent before it is out. A frame sent before
// the pong must come before it, even when a newer frame follows while both still wait; here
// the host reads nothing until all of them are sent, so they wait together.
TEST_F(HostConnectionTest, AFrameSentBeforeAPongArrivesBeforeItThoughANewerFrameFollows) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  connection.writeInBackground();
  auto frame = numberedFrame;
  // Larger than a pipe holds: the writer is stuck on it until the host reads.
  connection.sendFrame(frame(0, 256 * 1024));
  connection.sendFrame(frame(1, 10));
  connection.send(HostMessage::from(protocol::Pong{"after one"}));
  connection.sendFrame(frame(2, 10));

  // What the host reads, in order: frame numbers, and "pong" where the pong comes.
  std::vector<std::string> order;
  std::string text;
  char buffer[65536];
  while (std::find(order.begin(), order.end(), "2") == order.end()) {
    ssize_t n = ::read(pipes.out[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    text.append(buffer, n);
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      auto message = HostMessage::parse(text.substr(0, end));
      ASSERT_TRUE(message);
      if (auto f = message->as<protocol::Frame>())
        order.push_back(std::to_string(numberOf(*f)));
      else if (message->as<protocol::Pong>())
        order.push_back("pong");
    }
  }
  connection.stop();
  // The first frame may have been taken into the second while it waited.
  if (order.front() == "0") order.erase(order.begin());
  EXPECT_EQ(order, (std::vector<std::string>{"1", "pong", "2"}));
}

// A program speaking the protocol on its standard output: whatever it prints, through the C++
// streams or the console, reaches standard error; standard output holds only whole messages.
TEST(HostConnectionOutput, PrintingLeavesStandardOutputToTheMessages) {
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    HostConnection::keepStandardOutputForMessages();
    std::cout << "stream line" << std::endl;
    foundation::printLine("console line");
    HostConnection connection(::open("/dev/null", O_RDONLY), STDOUT_FILENO);
    bool sent = connection.send(protocol::Launch{});
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(sent ? 0 : 1);
  }
  ::close(out[1]);
  ::close(err[1]);
  auto readAll = [](int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fd);
    return text;
  };
  std::string output = readAll(out[0]);
  EXPECT_EQ(readAll(err[0]), "stream line\nconsole line\n");
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  auto message = HostMessage::parse(output.substr(0, output.size() - 1));
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->as<protocol::Launch>().has_value()) << output;
}

TEST_F(HostConnectionTest, StopEndsReadingWithoutReportingAClose) {
  HostConnection connection(pipes.in[0], pipes.out[1]);
  bool closed = false;
  connection.start([](HostMessage) {}, [&] { closed = true; });
  connection.stop();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(closed);
}

TEST(HostProtocolTest, MessagesWithWrongMembersDoNotDecode) {
  struct Case {
    const char* line;
    bool decodes;
  };
  const Case cases[] = {
      {R"({"type":"scenePhase","phase":"background"})", true},
      {R"({"type":"scenePhase","phase":"asleep"})", false},
      {R"({"type":"scenePhase"})", false},
      {R"({"type":"scenePhase","phase":3})", false},
  };
  for (const auto& c : cases) {
    auto message = HostMessage::parse(c.line);
    ASSERT_TRUE(message) << c.line;
    EXPECT_EQ(message->as<protocol::ScenePhase>().has_value(), c.decodes) << c.line;
    EXPECT_FALSE(message->as<protocol::OpenURL>()) << "another type never decodes";
  }
  auto ui = HostMessage::parse(R"({"type":"ui","input":"tap"})");
  ASSERT_TRUE(ui);
  EXPECT_FALSE(ui->as<protocol::UIInput>());
  auto nfc = HostMessage::parse(R"({"type":"nfc","identifier":"04","ndef":"not base64!"})");
  ASSERT_TRUE(nfc);
  EXPECT_FALSE(nfc->as<protocol::NfcTag>());
}

TEST(HostProtocolTest, AQuickActionCarriesItsItemsUserInfo) {
  protocol::QuickAction action{"com.murvi.quickaction.startProfile", {{"profileId", "B2"}}};
  auto line = HostMessage::from(action).toLine();
  EXPECT_EQ(HostMessage::parse(line)->as<protocol::QuickAction>(), action);
  auto bare = HostMessage::parse(R"({"type":"quickAction","actionType":"x"})");
  EXPECT_EQ(bare->as<protocol::QuickAction>(),
            (protocol::QuickAction{"x", foundation::Json::object()}));
  auto wrong = HostMessage::parse(R"({"type":"quickAction","actionType":"x","userInfo":"B2"})");
  EXPECT_FALSE(wrong->as<protocol::QuickAction>());
}

TEST(HostProtocolTest, ALineHoldsTheTypeAmongTheBodysMembersInKeyOrder) {
  struct Case {
    const char* type;
    foundation::Json body;
    const char* line;
  };
  const Case cases[] = {
      {"frame", foundation::Json{{"zeta", {1, 2}}, {"nodes", {{"x", "y"}}}, {"a", 1.5}},
       R"({"a":1.5,"nodes":{"x":"y"},"type":"frame","zeta":[1,2]})"},
      // A member of the body named "type" gives way to the message's own.
      {"frame", foundation::Json{{"type", "old"}, {"b", true}}, R"({"b":true,"type":"frame"})"},
      {"frame", foundation::Json{{"u", nullptr}, {"ty", "x"}},
       R"({"ty":"x","type":"frame","u":null})"},
      {"ready", foundation::Json::object(), R"({"type":"ready"})"},
      {"ready", foundation::Json::array({1}), R"({"type":"ready"})"},
      {"log", foundation::Json{{"text", "a\"b\n"}}, R"({"text":"a\"b\n","type":"log"})"},
      // Bytes that are not UTF-8 become U+FFFD instead of failing the line.
      {"log", foundation::Json{{"te\xffxt", "\xff"}},
       "{\"te\xEF\xBF\xBDxt\":\"\xEF\xBF\xBD\",\"type\":\"log\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ((HostMessage{c.type, c.body}.toLine()), c.line);
  }
}

}  // namespace
}  // namespace platform::app
