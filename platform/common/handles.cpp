#include "handles.h"

#include <cstdint>
#include <vector>

#include "diagnostics.h"

namespace sub {
namespace handle_table {

Slots slots;

Slot* Refused(const void* handle) {
  if (handle != nullptr) Trace("refused handle %p: stale or not a handle", handle);
  return nullptr;
}

}  // namespace handle_table

namespace {

using handle_table::kGenerationMask;
using handle_table::kSlotBits;
using handle_table::Slot;

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  // What is still held when the program ends goes, slot by slot (a
  // destructor may still look up, free or make handles meanwhile).
  ~Table() {
    for (size_t i = 0; i < slots.size(); ++i) {
      Object* dying = slots[i].object;
      slots[i].object = nullptr;
      slots[i].kind = HandleKind::None;
      delete dying;
    }
    handle_table::slots = {};
  }
};

// Made on first use, so it outlives whatever static object made a handle
// before it.
Table& table() {
  static Table t;
  return t;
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
    handle_table::slots = {t.slots.data(), t.slots.size()};
  }
  Slot& slot = t.slots[index];
  slot.object = object.release();
  slot.kind = kind;
  slot.generation = (slot.generation + 1) & kGenerationMask;
  const uint64_t value = (uint64_t{static_cast<uint8_t>(kind)} << 40) |
                         (uint64_t{slot.generation} << kSlotBits) | (uint64_t{index} + 1);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

bool HandleDestroy(const void* handle) {
  Slot* slot = handle_table::SlotOf(handle);
  if (!slot) return false;
  // Take the object out first: its destructor may create or free handles.
  std::unique_ptr<Object> dying(slot->object);
  slot->object = nullptr;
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
