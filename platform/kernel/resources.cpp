// Raw resources of numeric types, kept per image like the string tables: a
// table registers under the instance of the image (program or module) that
// holds it, and goes when that image is unloaded.
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "resource.h"
#include "substitute.h"
#include "win_kernel.h"

namespace {

struct Entry {
  HINSTANCE instance;
  const SubRawResource* resource;
  const SubRawResource* table;  // the registered table that holds it
};

struct Registry {
  // By (instance, type, id); the entries' addresses are the HRSRC values
  // (and, as the platform's loaded resource, the HGLOBAL values).
  std::map<std::tuple<const void*, UINT, UINT>, std::unique_ptr<Entry>> entries;
  std::set<const Entry*> live;
};

// Built on first use: registration runs from static initialisers.
Registry& registry() {
  static Registry r;
  return r;
}

HINSTANCE normalised(HINSTANCE instance) {
  return instance ? instance : GetModuleHandle(nullptr);
}

const Entry* liveEntry(const void* handle) {
  const Registry& r = registry();
  const auto* entry = static_cast<const Entry*>(handle);
  return r.live.count(entry) ? entry : nullptr;
}

// An id given as MAKEINTRESOURCE; named resources are not kept.
bool intResource(LPCSTR name, UINT* id) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  if (value == 0 || value > 0xFFFF) return false;
  *id = static_cast<UINT>(value);
  return true;
}

}  // namespace

void SubRegisterImageResources(const SubRawResource* table, size_t count) {
  Registry& r = registry();
  const HINSTANCE instance = SubInstanceOfAddress(table);
  for (size_t i = 0; i < count; ++i) {
    auto key = std::make_tuple(static_cast<const void*>(instance), table[i].type, table[i].id);
    auto& slot = r.entries[key];
    if (slot) r.live.erase(slot.get());
    slot = std::make_unique<Entry>(Entry{instance, &table[i], table});
    r.live.insert(slot.get());
  }
}

void SubForgetImageResources(const SubRawResource* table) {
  Registry& r = registry();
  for (auto it = r.entries.begin(); it != r.entries.end();) {
    if (it->second->table == table) {
      r.live.erase(it->second.get());
      it = r.entries.erase(it);
    } else {
      ++it;
    }
  }
}

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  UINT id = 0, typeId = 0;
  if (!intResource(name, &id) || !intResource(type, &typeId)) return nullptr;
  Registry& r = registry();
  const auto it = r.entries.find(
      std::make_tuple(static_cast<const void*>(normalised(instance)), typeId, id));
  if (it == r.entries.end()) return nullptr;
  return reinterpret_cast<HRSRC>(it->second.get());
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  const Entry* entry = liveEntry(resource);
  if (!entry || entry->instance != normalised(instance)) return nullptr;
  return const_cast<Entry*>(entry);
}

LPVOID LockResource(HGLOBAL resourceData) {
  const Entry* entry = liveEntry(resourceData);
  return entry ? const_cast<void*>(entry->resource->bytes) : nullptr;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  const Entry* entry = liveEntry(resource);
  if (!entry || entry->instance != normalised(instance)) return 0;
  return entry->resource->size;
}
