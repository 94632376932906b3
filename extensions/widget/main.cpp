// MurviWidgetExtension: the home-screen widget, the Control Center controls and the Live
// Activity. The system runs it once per request:
// `MurviWidgetExtension --device DIR timeline ProfileControlWidget --family systemSmall ...`.
// It prints one JSON result line and exits; it only reads the device.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "extensions/widget/murvi_widget_bundle.h"
#include "platform/foundation/device_directory.h"
#include "platform/foundation/json_coding.h"
#include "platform/foundation/program_errors.h"
#include "platform/foundation/program_usage.h"
#include "platform/foundation/sqlite_footprint.h"

namespace {

// The error as the system reads it; the text may carry bytes of a damaged file or argument.
void printError(const char* what) {
  std::puts(platform::foundation::Json{{"error", what}}
                .dump(-1, ' ', false, platform::foundation::Json::error_handler_t::replace)
                .c_str());
  std::fflush(stdout);
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// One request makes its objects (views, nodes, rows, texts) and ends without taking them
// apart: they are cut in order from one block that is never handed back, rather than sorted
// into and out of the C library's bins, which took a ninth of a timeline request's
// instructions. A timeline request makes about 0.3 MB of them; what does not fit in the block
// comes from the C library as before. SQLite keeps the C library's allocator. Not under the
// sanitizers, which must see every block.
namespace {
constexpr std::size_t kOneRequestHeap = 1 << 20;
alignas(std::max_align_t) char gHeap[kOneRequestHeap];
std::atomic<std::size_t> gHeapUsed{0};

bool inOneRequestHeap(const void* p) {
  auto at = static_cast<const char*>(p);
  return at >= gHeap && at < gHeap + kOneRequestHeap;
}
}  // namespace

// Not inlined: the compiler would then see C library frees of blocks made by `new`, and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  if (size <= kOneRequestHeap) {
    std::size_t rounded = size ? (size + kAlign - 1) & ~(kAlign - 1) : kAlign;
    std::size_t at = gHeapUsed.fetch_add(rounded, std::memory_order_relaxed);
    if (at <= kOneRequestHeap - rounded) return gHeap + at;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!inOneRequestHeap(p)) std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  if (!inOneRequestHeap(p)) std::free(p);
}
#endif

int main(int argc, char** argv) {
  // An unusable device or a damaged file ends the program with the reason, not an abort.
  platform::foundation::runOneShotProgram("MurviWidgetExtension", [&] {
    // One request: a few statements, then exit.
    platform::foundation::useSmallSqliteFootprint();
    auto args = platform::foundation::DeviceDirectory::takeDeviceArgument(argc, argv);
    if (platform::foundation::answersHelp(
            args,
            "usage: MurviWidgetExtension [--device DIR] timeline|placeholder|snapshot|control|"
            "liveActivity KIND [--family FAMILY] [--scheme light|dark] [--preview] "
            "[--param KEY=VALUE]...\n"
            "       MurviWidgetExtension [--device DIR] entities|widgets\n")) {
      return 0;
    }
    std::vector<std::string> request(args.begin() + (args.empty() ? 0 : 1), args.end());
    try {
      // The answer goes out in parts as large as they come, never gathered in one buffer.
      murvi::MurviWidgetBundle::answer(
          request, [](std::string_view part) { std::fwrite(part.data(), 1, part.size(), stdout); });
      std::putchar('\n');
      std::fflush(stdout);
      return 0;
    } catch (const std::invalid_argument& e) {
      // A request the extension does not serve: the answer says which.
      printError(e.what());
      return 2;
    } catch (const std::exception& e) {
      // The system reads the error line; the reason goes to standard error as well.
      printError(e.what());
      throw;
    }
  });
}
