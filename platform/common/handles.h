// The handle table: every object of the substitute that the program sees
// as a handle (windows, device contexts, palettes, brushes, pens, bitmaps,
// regions, memory blocks) lives here. A handle carries its kind, its slot
// and the slot's generation, so a wrong or stale handle is refused, never
// dereferenced.
#pragma once

#include <cstdint>
#include <memory>

namespace sub {

enum class HandleKind : uint8_t {
  None = 0,
  Window,
  WindowDc,   // device context of a window (GetDC)
  MemoryDc,   // CreateCompatibleDC
  Palette,
  Brush,
  Pen,
  Bitmap,
  Region,
  GlobalMemory,
  Instance,
  Count
};

struct Object {
  virtual ~Object() = default;
  bool stock = false;  // stock objects are never deleted
};

// Stores the object and returns its handle value (never null).
void* HandleCreate(HandleKind kind, std::unique_ptr<Object> object);

// The object behind a handle of the given kind, or nullptr when the handle
// is null, of another kind, or stale.
Object* HandleLookup(const void* handle, HandleKind kind);

// The object behind a handle of either of two kinds, or nullptr.
Object* HandleLookup(const void* handle, HandleKind kind, HandleKind other);

// The object behind a live handle of any kind, and its kind in *kind (None
// and nullptr when the handle is not live).
Object* HandleObject(const void* handle, HandleKind* kind);

// The kind of a live handle, None when it is not live.
HandleKind HandleKindOf(const void* handle);

template <class T>
T* HandleGet(const void* handle) {
  return static_cast<T*>(HandleLookup(handle, T::kKind));
}

// Frees the slot; later lookups of the handle fail. False when not live.
bool HandleDestroy(const void* handle);

// Live handles of one kind (stock objects excluded).
int HandleCount(HandleKind kind);

}  // namespace sub
