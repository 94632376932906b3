#pragma once
// The one wait of the tests on something another thread or program does: polls `condition`
// until it holds, within a generous bound (a loaded machine may take long), and says whether it
// came to hold. Never a fixed sleep: a test that waits on a condition is done as soon as it is.
//
//   ASSERT_TRUE(test::eventually([&] { return phone.host().scanner().presented; }));

#include <chrono>
#include <functional>
#include <thread>

namespace murvi::test {

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::seconds bound = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace murvi::test
