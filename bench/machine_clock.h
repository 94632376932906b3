#pragma once
// What the in-process benchmarks read of the machine beside their figures: the CPU the calling
// thread has run (other work on a shared machine counts less in it than in wall time) and the
// load that slows both.

#include <ctime>
#include <fstream>

namespace murvi::bench {

inline double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The machine's one-minute load average; -1 when unknown.
inline double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

}  // namespace murvi::bench
