// Debugger output, processor flags and the C runtime's random generator.
#include <cstdio>
#include <cstring>
#include <string>

#include "win_kernel.h"

void OutputDebugString(LPCSTR text) {
  if (!text) return;
  // One write per message, so lines from several sources do not interleave.
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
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
