#pragma once
// The size of a stress run: the short run by default, the long one through the environment
// (scripts/stress sets MURVI_STRESS_SCALE).

#include <cstdlib>
#include <string>

namespace murvi::testing {

inline int stressScale() {
  const char* text = std::getenv("MURVI_STRESS_SCALE");
  int scale = text ? std::atoi(text) : 1;
  return scale > 0 ? scale : 1;
}

inline unsigned stressSeed() {
  const char* text = std::getenv("MURVI_STRESS_SEED");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261214u;
}

}  // namespace murvi::testing
