/*
 * Forks and executes a program with its standard output on a pipe, reads that pipe until end of
 * file or the deadline, then reaps the child and searches the collected text for JSON. The child
 * is waited for on both paths, so a killed program leaves no zombie.
 */
#include "device/extension_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

#include "platform/foundation/device_directory.h"

extern char** environ;

namespace murvi::device {

namespace {
constexpr std::size_t kMaxOutput = 4 * 1024 * 1024;
}

ExtensionRun runExtension(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments, double timeoutSeconds) {
  ExtensionRun run;
  std::vector<std::string> args = {program.string(), "--device",
                                   platform::foundation::DeviceDirectory::current().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // argv points into the strings of args, so args must be complete before this and outlive the
  // fork.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps a program started by another thread from inheriting the write end, which
  // would delay end of file here.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    ::close_range(3, ~0U, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
  ::close(out[1]);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  char buffer[8192];
  while (true) {
    // Recomputed each round, so a program that keeps printing cannot extend its time.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fd{out[0], POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past the cap the bytes are still read but discarded, as a full pipe would block the program.
    // The size is checked before appending, so output can exceed the cap by up to 8191 bytes.
    if (run.output.size() < kMaxOutput) run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by SIGKILL (9) gives 137.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && run.output.empty()) run.exitStatus = -1;

  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto j = platform::foundation::Json::parse(line, nullptr, false);
    if (!j.is_discarded()) run.result = std::move(j);
  }
  return run;
}

}  // namespace murvi::device
