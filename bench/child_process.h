#pragma once
// Whole child processes for the benchmarks of the device's one-shot programs: run one to its
// end as the system runs it, and read its peak resident memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/foundation/device_directory.h"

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

// The program's peak resident set in kilobytes, as /usr/bin/time reports it; -1 when unknown.
// Measured through a small parent: a child spawned by the (much larger) benchmark inherits its
// peak.
inline double peakResidentKilobytes(std::vector<std::string> args) {
  const std::string out = platform::foundation::DeviceDirectory::file("peak-rss.txt").string();
  args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", out});
  if (runChild(args) != 0) return -1;
  auto text = platform::foundation::readFile(out);
  return text ? std::stod(*text) : -1;
}

}  // namespace murvi::bench
