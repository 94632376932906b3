/*
 * Checks the bytes that the console functions write and the stream they go to. The first test
 * captures the streams within the process. The second switches the console to standard error in a
 * child process and reads both streams through pipes, so the switch does not touch the test
 * program itself.
 */
#include "platform/foundation/console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace platform::foundation {
namespace {

TEST(Console, EachLineIsWrittenWholeWithItsNewlineOnItsStream) {
  // The length is given for the last text because a C string would end at the NUL: 4 + 1 + 3
  // bytes.
  const std::string lines[] = {"Starting restrictions...", "", "Profile 'Läsen' is valid ✅",
                               std::string("with\0nul", 8)};
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    testing::internal::CaptureStdout();
    printLine(line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line + "\n");
    testing::internal::CaptureStderr();
    printErrorLine(line);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
  }
}

// A program whose standard output carries a protocol sends its console lines to standard
// error; nothing of them may reach the protocol.
TEST(Console, LinesSentToStandardErrorLeaveStandardOutputAlone) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    printLine("before");
    printLinesToStandardError();
    printLine("after");
    printErrorLine("failure");
    // _exit does not flush stdio buffers, so the lines arrive only if they were already written
    // out.
    _exit(0);
  }
  // While the parent holds a write end open, read() would never report the end of the data and
  // readAll would hang.
  close(out[1]);
  close(err[1]);
  auto readAll = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(fd);
    return text;
  };
  // Reading one pipe after the other works because the few bytes of the second fit in its buffer
  // meanwhile.
  EXPECT_EQ(readAll(out[0]), "before\n");
  EXPECT_EQ(readAll(err[0]), "after\nfailure\n");
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace platform::foundation
