// The substitute's two channels of text, so that nothing else prints:
//   Report: what the person running the program must read (a run that
//           cannot go on, a bad command line); one line on standard error.
//   Trace:  what a developer looks for when a call fails quietly (a refused
//           handle, a call or an argument the substitute does not carry
//           out); off unless SAVERS_TRACE is set to anything but "" or "0".
#pragma once

namespace sub {

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool TraceOn();
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A call the substitute refuses because it does not carry it out (as the
// platform refuses an unknown raster operation): traced, and the caller
// fails as the platform fails.
void TraceUnsupported(const char* call, const char* detail);

}  // namespace sub
