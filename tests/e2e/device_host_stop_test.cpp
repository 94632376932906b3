// A phone stopped while it is still starting ends as one stopped after it started: cleanly,
// with the record of its serving withdrawn, so that no command takes a phone that is gone for
// the device's host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/device_directory.h"
#include "tests/support/eventually.h"

namespace murvi {
namespace {

namespace fs = std::filesystem;

// Reads the pipe until its writers have all gone.
void drain(int fd) {
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60'000) != 1) break;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
  }
}

TEST(DeviceHostStop, APhoneStoppedBeforeItLaunchedMurviEndsCleanlyAndWithdrawsItsRecord) {
  platform::foundation::ScopedDeviceDirectory device;
  // The phone's output goes to a pipe that is full until the test reads it: the phone stops
  // there, having recorded itself as the device's host and before it launches Murvi.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::fcntl(out[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (::write(out[1], filler.data(), filler.size()) > 0) {
  }
  ::fcntl(out[1], F_SETFL, 0);

  std::vector<std::string> args = {std::string(MURVI_BIN_DIR) + "/murvi-device",
                                   "--device",
                                   device.path().string(),
                                   "run",
                                   "--port",
                                   "0"};
  const fs::path errFile = device.path() / "phone.err";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::dup2(err, 2);
    ::close(out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);

  const fs::path record = device.path() / "system" / "host.json";
  const bool recorded =
      test::eventually([&] { return fs::exists(record); }, std::chrono::seconds(90));
  ::kill(pid, SIGTERM);
  drain(out[0]);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(recorded) << platform::foundation::readFile(errFile).value_or("");
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_FALSE(fs::exists(record)) << "the record of a phone that ended stays behind";
}

}  // namespace
}  // namespace murvi
