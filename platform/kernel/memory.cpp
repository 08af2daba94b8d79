// Global and local memory blocks.
//
// Every global block lives in the handle table, so a wrong or stale handle
// is refused by GlobalLock, GlobalUnlock, GlobalSize and GlobalFree instead
// of being dereferenced. Local blocks are plain heap blocks whose handle is
// their address; the live ones are kept in a set so that LocalFree of an
// unknown or already freed pointer fails rather than corrupting the heap.
//
// Blocks not asked to be zeroed are filled with a non-zero pattern: code
// that silently relies on zeros shows up in tests at once.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

#include "handles.h"
#include "substitute.h"
#include "win_kernel.h"

namespace {

constexpr uint8_t kFillPattern = 0xCD;

struct GlobalBlock : sub::Object {
  static constexpr sub::HandleKind kKind = sub::HandleKind::GlobalMemory;
  std::unique_ptr<uint8_t[]> bytes;
  DWORD size = 0;
  bool moveable = false;
  unsigned lockCount = 0;  // moveable blocks only: fixed blocks always have 0
};

std::unordered_set<void*>& localBlocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}

// Fault injection: the allocation at which the countdown reaches zero fails.
int failCountdown = 0;

bool injectedFailure() {
  if (failCountdown <= 0) return false;
  return --failCountdown == 0;
}

uint8_t* allocateBytes(size_t bytes, bool zero) {
  // At least one byte, so even an empty block has an address of its own.
  auto* p = new (std::nothrow) uint8_t[bytes ? bytes : 1];
  if (p) std::memset(p, zero ? 0 : kFillPattern, bytes ? bytes : 1);
  return p;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (injectedFailure()) return nullptr;
  // Out of memory the platform answers NULL, also when the handle's own
  // bookkeeping cannot grow.
  try {
    auto block = std::make_unique<GlobalBlock>();
    block->bytes.reset(allocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0));
    if (!block->bytes) return nullptr;
    block->size = bytes;
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    return sub::HandleCreate(sub::HandleKind::GlobalMemory, std::move(block));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

LPVOID GlobalLock(HGLOBAL mem) {
  auto* block = sub::HandleGet<GlobalBlock>(mem);
  // A zero-byte block has no memory to lock, as on the platform.
  if (!block || block->size == 0) return nullptr;
  if (block->moveable && block->lockCount < 0xFF) ++block->lockCount;  // the count is one byte
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  auto* block = sub::HandleGet<GlobalBlock>(mem);
  if (!block) return FALSE;
  // The platform's answers: fixed memory TRUE; a moveable block TRUE while
  // it is still locked after the decrement, FALSE once unlocked or when it
  // was not locked at all.
  if (!block->moveable) return TRUE;
  if (block->lockCount == 0) return FALSE;
  --block->lockCount;
  return block->lockCount > 0 ? TRUE : FALSE;
}

UINT GlobalFlags(HGLOBAL mem) {
  auto* block = sub::HandleGet<GlobalBlock>(mem);
  if (!block) return GMEM_INVALID_HANDLE;
  return block->lockCount & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  // A locked block is freed all the same, as the platform does.
  if (!sub::HandleGet<GlobalBlock>(mem)) return mem;
  sub::HandleDestroy(mem);
  return nullptr;
}

DWORD GlobalCompact(DWORD) {
  // Plenty of memory: 64 MiB free, whatever was asked.
  return 64u * 1024u * 1024u;
}

DWORD GlobalSize(HGLOBAL mem) {
  auto* block = sub::HandleGet<GlobalBlock>(mem);
  return block ? block->size : 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
  if (injectedFailure()) return nullptr;
  // Moveable local blocks are treated as fixed ones: nothing here locks a
  // local block, so its handle is its address either way.
  uint8_t* p = allocateBytes(bytes, (flags & LMEM_ZEROINIT) != 0);
  if (!p) return nullptr;
  try {
    localBlocks().insert(p);
  } catch (const std::bad_alloc&) {
    delete[] p;
    return nullptr;
  }
  return p;
}

HLOCAL LocalFree(HLOCAL mem) {
  if (mem == nullptr) return nullptr;  // nothing to free
  auto& blocks = localBlocks();
  auto it = blocks.find(mem);
  if (it == blocks.end()) return mem;
  blocks.erase(it);
  delete[] static_cast<uint8_t*>(mem);
  return nullptr;
}

void SubFailAllocation(int n) { failCountdown = n > 0 ? n : 0; }

int SubLiveMemoryBlocks(void) {
  return sub::HandleCount(sub::HandleKind::GlobalMemory) + static_cast<int>(localBlocks().size());
}
