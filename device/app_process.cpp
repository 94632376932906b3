#include "device/app_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace murvi::device {

namespace fs = std::filesystem;

AppProcess::AppProcess(fs::path program, fs::path deviceDirectory, fs::path consoleFile)
    : program_(std::move(program)),
      device_(std::move(deviceDirectory)),
      consoleFile_(std::move(consoleFile)) {}

AppProcess::~AppProcess() { stop(1.0); }

bool AppProcess::start(platform::app::HostConnection::Handler onMessage,
                       std::function<void()> onClosed) {
  if (started()) return false;
  // A child that ends while we write to it must not end this process with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  // Everything the child needs is built before fork: after it only async-signal-safe calls.
  std::string programText = program_.string();
  std::string deviceText = device_.string();
  std::vector<std::string> args = {programText, "--device", deviceText};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "MURVI_DEVICE_DIR=", 17) != 0) env.emplace_back(*e);
  }
  env.push_back("MURVI_DEVICE_DIR=" + deviceText);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int console = -1;
  if (!consoleFile_.empty()) {
    std::error_code ec;
    fs::create_directories(consoleFile_.parent_path(), ec);
    // Ignored: a console file that cannot be opened leaves the lines on the host's own.
    console = ::open(consoleFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }

  pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {in[0], in[1], out[0], out[1], console}) {
      if (fd >= 0) ::close(fd);
    }
    return false;
  }
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    if (console >= 0) ::dup2(console, STDERR_FILENO);
    // The host's listening socket and other descriptors stay with the host.
    ::close_range(3, ~0U, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (console >= 0) ::close(console);
  pid_ = pid;
  stopping_ = false;
  {
    std::lock_guard lock(statusMutex_);
    status_.reset();
  }
  toChild_ = in[1];
  fromChild_ = out[0];
  connection_ = std::make_unique<platform::app::HostConnection>(fromChild_, toChild_);
  connection_->setLabel("murvi-device: from " + program_.filename().string());
  connection_->start(std::move(onMessage), std::move(onClosed),
                     platform::app::HostConnection::callDirectly());
  return true;
}

bool AppProcess::send(const platform::app::HostMessage& message) {
  if (stopping_) return false;
  std::lock_guard lock(inputMutex_);
  if (!connection_ || toChild_ < 0) return false;
  return connection_->send(message);
}

std::optional<int> AppProcess::waitFor(double seconds) {
  if (pid_ <= 0) return std::nullopt;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    {
      std::lock_guard lock(statusMutex_);
      if (status_) return status_;
      int status = 0;
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = status;
        return status_;
      }
      if (r < 0 && errno != EINTR) return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::optional<int> AppProcess::reap() { return waitFor(0); }

void AppProcess::kill(int signal) {
  std::lock_guard lock(statusMutex_);
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

bool AppProcess::closeInput(double waitSeconds) {
  std::unique_lock lock(inputMutex_, std::chrono::duration<double>(waitSeconds));
  if (!lock.owns_lock()) return false;
  if (toChild_ >= 0) ::close(toChild_);
  toChild_ = -1;
  return true;
}

std::optional<int> AppProcess::stop(double graceSeconds) {
  if (pid_ <= 0) return std::nullopt;
  // Sends that have not begun are refused; one blocked on a child that stopped reading holds
  // the input past the grace, and the kill below ends it (the write then fails).
  stopping_ = true;
  bool closed = closeInput(graceSeconds);
  auto status = closed ? waitFor(graceSeconds) : std::nullopt;
  if (!status) {
    kill(SIGKILL);
    status = waitFor(5.0);
  }
  if (!closed) {
    std::lock_guard lock(inputMutex_);
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
  }
  // The reader may still be handing on the child's last lines; it ends at their end.
  if (connection_) connection_->stop();
  {
    std::lock_guard lock(inputMutex_);
    connection_.reset();
  }
  if (fromChild_ >= 0) ::close(fromChild_);
  fromChild_ = -1;
  return status;
}

std::string describeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* name = ::sigabbrev_np(WTERMSIG(status));
    return std::string("killed by signal ") +
           (name ? std::string("SIG") + name : std::to_string(WTERMSIG(status)));
  }
  return "ended";
}

}  // namespace murvi::device
