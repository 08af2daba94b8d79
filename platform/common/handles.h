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

// The table as the look-ups below read it, inline, as every drawing call
// looks up its handles. Only handles.cpp changes it.
namespace handle_table {
// Handle value: kind in bits 40..47, generation in bits 20..39, slot + 1 in
// bits 0..19. Slot 0 encodes as 1, so no live handle is null.
constexpr uint64_t kSlotBits = 20;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
constexpr uint64_t kGenerationMask = (uint64_t{1} << 20) - 1;

struct Slot {
  Object* object = nullptr;  // owned by the table; null while the slot is free
  HandleKind kind = HandleKind::None;
  uint32_t generation = 0;
};
struct Slots {
  Slot* slot = nullptr;
  uint64_t count = 0;
};
extern Slots slots;

// Traces a handle that names no live object (stale, or never a handle);
// returns null.
[[gnu::cold]] Slot* Refused(const void* handle);

// The slot of a live handle, null otherwise. (A live handle of another kind
// is not refused here: callers probe kinds.)
inline Slot* SlotOf(const void* handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  // A value without a slot wraps round to a huge index.
  const uint64_t index = (value & kSlotMask) - 1;
  if (index >= slots.count) [[unlikely]]
    return Refused(handle);
  Slot* slot = slots.slot + index;
  const auto kind = static_cast<HandleKind>((value >> 40) & 0xff);
  const uint64_t generation = (value >> kSlotBits) & kGenerationMask;
  if (slot->object == nullptr || slot->kind != kind || slot->generation != generation)
      [[unlikely]]
    return Refused(handle);
  return slot;
}
}  // namespace handle_table

// The object behind a handle of the given kind, or nullptr when the handle
// is null, of another kind, or stale.
inline Object* HandleLookup(const void* handle, HandleKind kind) {
  const handle_table::Slot* slot = handle_table::SlotOf(handle);
  return slot != nullptr && slot->kind == kind ? slot->object : nullptr;
}

// The object behind a handle of either of two kinds, or nullptr.
inline Object* HandleLookup(const void* handle, HandleKind kind, HandleKind other) {
  const handle_table::Slot* slot = handle_table::SlotOf(handle);
  return slot != nullptr && (slot->kind == kind || slot->kind == other) ? slot->object : nullptr;
}

// The object behind a live handle of any kind, and its kind in *kind (None
// and nullptr when the handle is not live).
inline Object* HandleObject(const void* handle, HandleKind* kind) {
  const handle_table::Slot* slot = handle_table::SlotOf(handle);
  *kind = slot != nullptr ? slot->kind : HandleKind::None;
  return slot != nullptr ? slot->object : nullptr;
}

// The kind of a live handle, None when it is not live.
inline HandleKind HandleKindOf(const void* handle) {
  const handle_table::Slot* slot = handle_table::SlotOf(handle);
  return slot != nullptr ? slot->kind : HandleKind::None;
}

template <class T>
T* HandleGet(const void* handle) {
  return static_cast<T*>(HandleLookup(handle, T::kKind));
}

// Frees the slot; later lookups of the handle fail. False when not live.
bool HandleDestroy(const void* handle);

// Live handles of one kind (stock objects excluded).
int HandleCount(HandleKind kind);

}  // namespace sub
