// 16-bit words for handles, for the fields of records that a 16-bit library
// shares with its host. A word is given out once per live handle and named
// again for as long as that handle lives; a word whose handle has died
// names nothing, and is given out anew only once every other word is taken.
#include <map>

#include "handles.h"
#include "win_kernel.h"

namespace {

struct Words {
  std::map<WORD, const void*> handleOf;
  std::map<const void*, WORD> wordOf;
  WORD next = 1;
};

Words& words() {
  static Words w;
  return w;
}

bool live(const void* handle) { return sub::HandleKindOf(handle) != sub::HandleKind::None; }

void forget(Words& w, WORD word) {
  const auto it = w.handleOf.find(word);
  if (it == w.handleOf.end()) return;
  w.wordOf.erase(it->second);
  w.handleOf.erase(it);
}

}  // namespace

WORD HandleToWord16(HANDLE handle) {
  if (!handle || !live(handle)) return 0;
  Words& w = words();
  const auto known = w.wordOf.find(handle);
  if (known != w.wordOf.end()) return known->second;
  // The next word that is free or whose handle has died; 0 is never given.
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    const WORD word = w.next;
    w.next = static_cast<WORD>(w.next == 0xFFFF ? 1 : w.next + 1);
    const auto used = w.handleOf.find(word);
    if (used != w.handleOf.end()) {
      if (live(used->second)) continue;
      forget(w, word);
    }
    w.handleOf[word] = handle;
    w.wordOf[handle] = word;
    return word;
  }
  return 0;  // 65535 live handles hold a word each
}

HANDLE HandleFromWord16(WORD word) {
  Words& w = words();
  const auto it = w.handleOf.find(word);
  if (it == w.handleOf.end()) return nullptr;
  if (!live(it->second)) {
    forget(w, word);
    return nullptr;
  }
  return const_cast<void*>(it->second);
}
