#pragma once
// The main program as a child process of the host: started with the device directory, spoken
// to in JSON lines on its standard input and output, its standard error passed through or
// appended to a console file. Not
// for the one-shot extensions, which print one result and exit.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/host_connection.h"

namespace murvi::device {

class AppProcess {
 public:
  AppProcess(std::filesystem::path program, std::filesystem::path deviceDirectory,
             std::filesystem::path consoleFile = {});
  ~AppProcess();  // stops the process if it still runs
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // Starts the program. Messages and the end of its output arrive on the reader thread.
  // False when it cannot be started.
  bool start(platform::app::HostConnection::Handler onMessage, std::function<void()> onClosed);
  // False when the program has ended or is being stopped. Safe from any thread, also while
  // another one stops the process: the host's panels send to it from their own threads.
  bool send(const platform::app::HostMessage& message);

  // Closes its input (the app's cue to end) and waits up to `graceSeconds`, then kills it.
  // Returns its wait status when it was reaped. Not to be called from two threads at once.
  std::optional<int> stop(double graceSeconds = 2.0);
  // Kills it at once (tests: a crash). Never a process that was reaped.
  void kill(int signal);
  // Reaps it without waiting when it has ended: its wait status.
  std::optional<int> reap();

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

 private:
  std::optional<int> waitFor(double seconds);
  // Closes the child's input so that no later send writes to it (or to a descriptor that
  // took its number), once a send in progress has finished; false when none finished within
  // `waitSeconds`.
  bool closeInput(double waitSeconds);

  std::filesystem::path program_;
  std::filesystem::path device_;
  std::filesystem::path consoleFile_;
  pid_t pid_ = -1;
  // The wait status is set and the process signalled under it, so that a kill never reaches
  // a reaped pid that may have been reused.
  std::mutex statusMutex_;
  std::optional<int> status_;
  // A send writes the child's input under it; closing that input takes it too.
  std::timed_mutex inputMutex_;
  std::atomic<bool> stopping_{false};
  int toChild_ = -1;
  int fromChild_ = -1;
  std::unique_ptr<platform::app::HostConnection> connection_;
};

// Describes a wait status for people: "exited with status 3", "killed by signal 6".
std::string describeWaitStatus(int status);

}  // namespace murvi::device
