/*
 * Checks the log by writing through Logger and reading back with readLog, and in places by looking
 * at or damaging system/log.jsonl directly. The fixture gives each test its own device directory
 * and a frozen clock, so timestamps are exact. Forked writers then append to the same file at
 * once.
 */
#include "platform/foundation/log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/foundation/clock.h"
#include "platform/foundation/device_directory.h"

namespace platform::foundation {
namespace {

class LogTest : public ::testing::Test {
 protected:
  ScopedDeviceDirectory device;
  ScopedFrozenClock clock{Date(750000000)};
};

TEST_F(LogTest, AppendsOneJsonLinePerCallWithTheDeviceClocksTime) {
  Logger logger("com.murvi.app", "sessions");
  logger.info("Started \"Work\"");
  Clock::advance(2.5);
  logger.error("Save failed\nretrying");
  std::vector<LogEntry> expected = {
      {Date(750000000), "com.murvi.app", "sessions", "info", "Started \"Work\""},
      {Date(750000002.5), "com.murvi.app", "sessions", "error", "Save failed\nretrying"},
  };
  EXPECT_EQ(readLog(), expected);

  auto text = readFile(device.path() / "system" / "log.jsonl");
  ASSERT_TRUE(text);
  // The second message contains a newline; two newlines for two calls means it was escaped inside
  // its JSON string and did not split the line.
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 2);
  EXPECT_EQ(
      text->substr(0, text->find('\n')),
      R"({"category":"sessions","level":"info","message":"Started \"Work\"","subsystem":"com.murvi.app","time":750000000.0})");
}

TEST_F(LogTest, KeepsLinesWithBytesThatAreNotUtf8AndSkipsATornTail) {
  Logger logger("s", "c");
  logger.info(std::string("bad \xff byte"));
  {
    std::ofstream out(device.path() / "system" / "log.jsonl", std::ios::app);
    // This record stops in the middle of a key and has no closing newline, like a write that was
    // cut off.
    out << R"({"time":1,"subsystem":"s","cat)";
  }
  auto entries = readLog();
  ASSERT_EQ(entries.size(), 1u);
  // The invalid byte 0xFF comes back as U+FFFD, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(entries[0].message, "bad \xEF\xBF\xBD byte");
}

TEST_F(LogTest, LinesOfConcurrentProcessesNeverInterleave) {
  const std::string longText(3000, 'x');
  constexpr int kProcesses = 4, kLines = 200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Logger logger("proc" + std::to_string(p), "load");
      for (int i = 0; i < kLines; ++i) logger.info(std::to_string(i) + longText);
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) waitpid(c, nullptr, 0);

  auto entries = readLog();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kProcesses * kLines));
  std::map<std::string, int> next;
  // A missing counter starts at 0, so each process must show 0, 1, 2 and so on, however the
  // processes' lines are mixed.
  for (const auto& e : entries) {
    // Each process's lines arrive whole and in its own order.
    EXPECT_EQ(e.message, std::to_string(next[e.subsystem]++) + longText);
  }
}

}  // namespace
}  // namespace platform::foundation
