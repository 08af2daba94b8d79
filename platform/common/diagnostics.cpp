/*
 * Formats printf-style messages and sends each to standard error in one write. Reports go straight
 * to WriteLine, while traces first pass the TraceOn check. WriteLine measures the text, formats it
 * behind the prefix, ends the line and flushes.
 */
#include "diagnostics.h"

#include "substitute.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sub {

// One line, written whole: a message never interleaves with another.
static void WriteLine(const char* prefix, const char* format, va_list args) {
  va_list again;
  // The measuring pass uses up its list, so it gets a copy and args stays fresh for the second
  // pass.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string line = prefix;
  if (length > 0) {
    const size_t start = line.size();
    // vsnprintf also writes a zero: "trace: " plus 5 characters needs 7 + 5 + 1 = 13 bytes, then
    // 12 remain.
    line.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data() + start, static_cast<size_t>(length) + 1, format, args);
    line.pop_back();  // the terminating zero
  }
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLine("", format, args);
  va_end(args);
}

}  // namespace sub

void SubReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  sub::WriteLine("", format, args);
  va_end(args);
}

namespace sub {

bool TraceOn() {
  // Read once, on the first call; later changes to the environment have no effect.
  static const bool on = [] {
    const char* value = std::getenv("SAVERS_TRACE");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
  }();
  return on;
}

void Trace(const char* format, ...) {
  if (!TraceOn()) return;
  va_list args;
  va_start(args, format);
  WriteLine("trace: ", format, args);
  va_end(args);
}

void TraceUnsupported(const char* call, const char* detail) {
  Trace("%s: not supported: %s", call, detail);
}

}  // namespace sub
