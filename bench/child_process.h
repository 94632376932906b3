#pragma once
// Whole child processes for the benchmarks of the device's one-shot programs: run one to its
// end as the system runs it, and read the most memory it held.

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace murvi::bench {

// Runs a program to its end with its standard output going to `output`. Its exit status, or -1
// when it did not start or did not exit normally.
inline int runChild(std::vector<std::string> args, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The most a program held at any moment of its run, in kilobytes; -1 where unknown.
struct ChildMemory {
  // The high-water mark of its resident set (what `/usr/bin/time -f %M` reports, without the
  // pages of the process it was started from).
  double peakResidentKilobytes = -1;
  // Pages written by this process alone (heap, stack, relocated data, its own shared pages):
  // what it costs the phone beyond the files every process shares.
  double peakPrivateDirtyKilobytes = -1;
};

namespace detail {
// The value of `field` (a "Name:" line counted in kB) in a /proc file; -1 when absent.
inline double procKilobytes(const std::string& file, const std::string& field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) != 0) continue;
    double value = -1;
    std::istringstream(line.substr(field.size())) >> value;
    return value;
  }
  return -1;
}
}  // namespace detail

// Runs a program to its end, traced, and reads its memory at every system call and at its exit
// (while its pages are still mapped). The kernel keeps no high-water mark of private dirty
// memory; it only shrinks through system calls (munmap, brk, madvise), so its largest value at
// their entries is its peak.
inline ChildMemory measureChild(std::vector<std::string> args,
                                const std::string& output = "/dev/null") {
  // The pages of a program file written moments ago (a fresh build) stay dirty in the page cache
  // until the kernel writes them back, and each one the program maps then counts as its private
  // dirty memory, some 2 MB of code it never wrote. Written back first, as those of a phone's
  // installed programs long are.
  if (int file = open(args[0].c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
    fdatasync(file);
    close(file);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0) _exit(127);
    dup2(out, 1);
    dup2(null, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const std::string proc = "/proc/" + std::to_string(pid);
  ChildMemory memory;
  auto sample = [&] {
    double dirty = detail::procKilobytes(proc + "/smaps_rollup", "Private_Dirty:");
    if (dirty > memory.peakPrivateDirtyKilobytes) memory.peakPrivateDirtyKilobytes = dirty;
  };
  int status = 0;
  // The first stop is the exec.
  if (waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) return {};
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  while (waitpid(pid, &status, 0) >= 0) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    long signal = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      sample();
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      sample();
      memory.peakResidentKilobytes = detail::procKilobytes(proc + "/status", "VmHWM:");
    } else {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return memory;
}

// Runs `body` in a forked child of this process and tells whether it returned true. A benchmark
// prepares its device this way, so that it keeps no connection to the device's stores open: the
// programs measured then meet the stores as on a phone where no other program has them open.
inline bool inChildProcess(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid < 0) return false;
  // The child ends through exit(), so that its stores are closed as a program closes them.
  if (pid == 0) std::exit(body() ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program started with its standard input and output on pipes, whose other ends (close-on-
// exec) this process keeps; its errors go to /dev/null where `quiet`, else where this process's
// go. A pid of -1 where it did not start.
struct PipedChild {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
};
inline PipedChild spawnPiped(std::vector<std::string> args, bool quiet) {
  PipedChild child;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return child;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return child;
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return {};
  }
  child.toChild = in[1];
  child.fromChild = out[0];
  return child;
}

// This benchmark program started again as a process of its own with `args`, which answers each
// line written to its standard input with a line on its standard output. Work that keeps a
// device of its own (the device directory is the process's) runs this way beside other such
// work, by turns.
class WorkerProcess {
 public:
  explicit WorkerProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all{"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    const PipedChild child = spawnPiped(std::move(all), false);
    if (child.pid < 0) return;
    pid_ = child.pid;
    // A worker that died makes a write fail rather than end this program.
    std::signal(SIGPIPE, SIG_IGN);
    input_ = fdopen(child.toChild, "w");
    output_ = fdopen(child.fromChild, "r");
  }
  // Closing its input tells the worker to finish.
  ~WorkerProcess() {
    if (input_) std::fclose(input_);
    if (output_) std::fclose(output_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // The worker's next line, without its end; none once it has ended or failed to start.
  std::optional<std::string> readLine() {
    if (!output_) return std::nullopt;
    std::string line;
    for (int c; (c = std::fgetc(output_)) != EOF;) {
      if (c == '\n') return line;
      line.push_back(static_cast<char>(c));
    }
    return std::nullopt;
  }

  std::optional<std::string> ask(const std::string& line) {
    if (!input_ || std::fprintf(input_, "%s\n", line.c_str()) < 0 || std::fflush(input_) != 0)
      return std::nullopt;
    return readLine();
  }

 private:
  pid_t pid_ = -1;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
};

// The program's peak resident set in kilobytes; -1 when unknown.
inline double peakResidentKilobytes(std::vector<std::string> args) {
  return measureChild(std::move(args)).peakResidentKilobytes;
}

}  // namespace murvi::bench
