#include "handles.h"

#include <cstdint>
#include <vector>

#include "diagnostics.h"

namespace sub {
namespace {

// Handle value: kind in bits 40..47, generation in bits 20..39, slot + 1 in
// bits 0..19. Slot 0 encodes as 1, so no live handle is null.
constexpr uint64_t kSlotBits = 20;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
constexpr uint64_t kGenerationMask = (uint64_t{1} << 20) - 1;

struct Slot {
  std::unique_ptr<Object> object;
  HandleKind kind = HandleKind::None;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
};

// Made on first use, so it outlives whatever static object made a handle
// before it; inlined, as every look-up of every drawing call comes here.
[[gnu::always_inline]] inline Table& table() {
  static Table t;
  return t;
}

// A handle that names no live object: stale, or never a handle. (A live
// handle of another kind is not refused here: callers probe kinds.)
[[gnu::noinline, gnu::cold]] Slot* refused(const void* handle) {
  if (handle != nullptr) Trace("refused handle %p: stale or not a handle", handle);
  return nullptr;
}

inline Slot* slotOf(const void* handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  // Slot 0 encodes as 1: a value with no slot wraps round to a huge index.
  const uint64_t index = (value & kSlotMask) - 1;
  Table& t = table();
  if (index >= t.slots.size()) [[unlikely]]
    return refused(handle);
  Slot& slot = t.slots[index];
  const auto kind = static_cast<HandleKind>((value >> 40) & 0xff);
  const uint64_t generation = (value >> kSlotBits) & kGenerationMask;
  if (!slot.object || slot.kind != kind || slot.generation != generation) [[unlikely]]
    return refused(handle);
  return &slot;
}

}  // namespace

void* HandleCreate(HandleKind kind, std::unique_ptr<Object> object) {
  Table& t = table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = std::move(object);
  slot.kind = kind;
  slot.generation = (slot.generation + 1) & kGenerationMask;
  const uint64_t value = (uint64_t{static_cast<uint8_t>(kind)} << 40) |
                         (uint64_t{slot.generation} << kSlotBits) | (uint64_t{index} + 1);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

Object* HandleLookup(const void* handle, HandleKind kind) {
  Slot* slot = slotOf(handle);
  if (!slot || slot->kind != kind) return nullptr;
  return slot->object.get();
}

Object* HandleLookup(const void* handle, HandleKind kind, HandleKind other) {
  Slot* slot = slotOf(handle);
  if (!slot || (slot->kind != kind && slot->kind != other)) return nullptr;
  return slot->object.get();
}

Object* HandleObject(const void* handle, HandleKind* kind) {
  Slot* slot = slotOf(handle);
  *kind = slot ? slot->kind : HandleKind::None;
  return slot ? slot->object.get() : nullptr;
}

HandleKind HandleKindOf(const void* handle) {
  Slot* slot = slotOf(handle);
  return slot ? slot->kind : HandleKind::None;
}

bool HandleDestroy(const void* handle) {
  Slot* slot = slotOf(handle);
  if (!slot) return false;
  // Move the object out first: its destructor may create or free handles.
  std::unique_ptr<Object> dying = std::move(slot->object);
  slot->kind = HandleKind::None;
  Table& t = table();
  t.freeSlots.push_back(static_cast<uint32_t>(slot - t.slots.data()));
  dying.reset();
  return true;
}

int HandleCount(HandleKind kind) {
  int n = 0;
  for (const Slot& slot : table().slots)
    if (slot.object && slot.kind == kind && !slot.object->stock) ++n;
  return n;
}

}  // namespace sub
