// GetTickCount and the C runtime's time(), on the system's monotonic clock
// or on a virtual clock that a driver moves by hand.
#include <atomic>
#include <ctime>

#include "substitute.h"
#include "win_kernel.h"

namespace {

// The virtual clock's state is read by backends that may pump events on
// another thread, so both words are atomics.
std::atomic<bool> virtualClock{false};
std::atomic<DWORD> virtualTick{0};

// Seconds reported by RuntimeTime at virtual tick 0: a fixed instant
// (2001-09-09 01:46:40 UTC), so a module seeded from time() draws the same
// numbers in every run that starts at the same tick.
constexpr uint32_t kVirtualEpochSeconds = 1000000000u;

DWORD monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Unsigned arithmetic: the millisecond count wraps at 2^32 like the
  // platform's counter does after 49.7 days.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                      static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

}  // namespace

DWORD GetTickCount(void) {
  if (virtualClock.load(std::memory_order_acquire)) return virtualTick.load(std::memory_order_acquire);
  return monotonicMs();
}

int32_t RuntimeTime(void) {
  if (virtualClock.load(std::memory_order_acquire)) {
    const uint32_t seconds = kVirtualEpochSeconds + virtualTick.load(std::memory_order_acquire) / 1000u;
    return static_cast<int32_t>(seconds);
  }
  // A 32-bit time_t: the conversion keeps the low 32 bits.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(time(nullptr))));
}

void SubUseVirtualClock(DWORD startTick) {
  virtualTick.store(startTick, std::memory_order_release);
  virtualClock.store(true, std::memory_order_release);
}

void SubUseRealClock(void) { virtualClock.store(false, std::memory_order_release); }

bool SubClockIsVirtual(void) { return virtualClock.load(std::memory_order_acquire); }

void SubSetTick(DWORD tick) { virtualTick.store(tick, std::memory_order_release); }

void SubAdvanceTick(DWORD ms) {
  // DWORD is unsigned, so the sum wraps at 2^32 as the real counter does.
  virtualTick.fetch_add(ms, std::memory_order_acq_rel);
}
