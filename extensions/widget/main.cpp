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

#ifdef MURVI_ONE_REQUEST_HEAP
// One request makes its objects (views, nodes, rows, texts) and ends without taking them
// apart: they are cut in order from one block, and a small one given back is kept for the next
// of its size, rather than sorted into and out of the C library's bins, which took a ninth of a
// timeline request's instructions. A timeline request fills about 0.15 MB of the block; what
// does not fit comes from the C library as before. SQLite keeps the C library's allocator, as
// in any program. Not under the sanitizers, which must see every block (CMakeLists.txt).
namespace {
constexpr std::size_t kOneRequestHeap = 1 << 20;
constexpr std::size_t kGrain = alignof(std::max_align_t);
// Sizes up to this are kept for reuse when given back, one list per multiple of kGrain: most
// of what is given back is a string or node buffer outgrown, and reused it spares the pages a
// request touches.
constexpr std::size_t kReusedUpTo = 1024;
// The block's pages come from the system as they are first written: made ahead in one call,
// those a request never wrote cost more than the faults they spared.
alignas(4096) char gHeap[kOneRequestHeap];
std::atomic<std::size_t> gHeapUsed{0};

struct FreeBlock {
  FreeBlock* next;
};
// Per thread, so that no list is shared; a block may come back on another thread than it left.
thread_local FreeBlock* tFree[kReusedUpTo / kGrain + 1];

bool inOneRequestHeap(const void* p) {
  auto at = static_cast<const char*>(p);
  return at >= gHeap && at < gHeap + kOneRequestHeap;
}

std::size_t grains(std::size_t size) { return size ? (size + kGrain - 1) / kGrain : 1; }
}  // namespace

// Not inlined: the compiler would then see C library frees of blocks made by `new`, and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (size <= kOneRequestHeap) {
    std::size_t n = grains(size);
    if (size <= kReusedUpTo) {
      if (FreeBlock* block = tFree[n]) {
        tFree[n] = block->next;
        return block;
      }
    }
    std::size_t rounded = n * kGrain;
    std::size_t at = gHeapUsed.fetch_add(rounded, std::memory_order_relaxed);
    if (at <= kOneRequestHeap - rounded) return gHeap + at;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

// Without its size a block of the heap cannot be listed for reuse: it stays unused.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!inOneRequestHeap(p)) std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t size) noexcept {
  if (!inOneRequestHeap(p)) return std::free(p);
  if (size > kReusedUpTo) return;
  auto block = static_cast<FreeBlock*>(p);
  std::size_t n = grains(size);
  block->next = tFree[n];
  tFree[n] = block;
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
