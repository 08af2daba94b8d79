// Debugger output, processor flags and the C runtime's random generator.
#include <cstdint>

#include "diagnostics.h"
#include "win_kernel.h"

// The debugger's output is the substitute's message channel: one line on
// standard error per call.
void OutputDebugString(LPCSTR text) {
  if (!text) return;
  sub::Report("%s", text);
}

DWORD GetWinFlags(void) { return WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87; }

namespace {
// The runtime starts as if seeded with 1.
uint32_t randomState = 1;
}  // namespace

void RandomSeed(unsigned int seed) { randomState = seed; }

int RandomNext(void) {
  // Unsigned arithmetic wraps modulo 2^32 exactly as the generator needs.
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
