// LeakSanitizer leaves alone what the display libraries allocate while
// they set up or load their fonts: they keep some of it to the end of the
// process on purpose (the D-Bus connection, the OpenGL driver's state, the
// font configuration's caches), and once a driver is unloaded no stack can
// name the library that asked. A LibraryAllocations object marks such a
// stretch of calls.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sub {

struct LibraryAllocations {
#if defined(__SANITIZE_ADDRESS__)
  LibraryAllocations() { __lsan_disable(); }
  ~LibraryAllocations() { __lsan_enable(); }
#else
  LibraryAllocations() {}
  ~LibraryAllocations() {}
#endif
  LibraryAllocations(const LibraryAllocations&) = delete;
  LibraryAllocations& operator=(const LibraryAllocations&) = delete;
};

}  // namespace sub
