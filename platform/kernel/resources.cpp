// The resources of every image (the program and each module library), in
// one registry kept per instance: string tables, raw resources of numeric
// types, dialog templates and icons. A resource file registers under the
// instance of the image that holds it, so a module's resources never
// replace its host's, even with the same ids; NULL names the program, as
// the platform's resource functions take it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "handles.h"
#include "resource.h"
#include "substitute.h"
#include "win_kernel.h"
#include "win_user.h"

namespace {

struct RawEntry {
  HINSTANCE instance;
  const SubRawResource* resource;
  const SubRawResource* table;  // the registered table that holds it
};

// What one instance holds.
struct InstanceResources {
  std::map<UINT, std::string> strings;
  // By (type, id); the entries' addresses are the HRSRC values (and, as the
  // platform's loaded resource, the HGLOBAL values).
  std::map<std::pair<UINT, UINT>, std::unique_ptr<RawEntry>> raw;
  std::map<UINT, const SubDialogTemplate*> templates;
  std::map<UINT, const SubIconResource*> icons;
};

struct Registry {
  std::map<const void*, InstanceResources> instances;
  std::set<const RawEntry*> liveRaw;
};

// Built on first use: registration runs from static initialisers of other
// files.
Registry& registry() {
  static Registry r;
  return r;
}

HINSTANCE normalised(HINSTANCE instance) {
  return instance ? instance : GetModuleHandle(nullptr);
}

InstanceResources& resourcesOf(HINSTANCE instance) {
  return registry().instances[normalised(instance)];
}

// Lookups create nothing. A module's handle must still be live: a stale
// one finds nothing.
const InstanceResources* findResourcesOf(HINSTANCE instance) {
  const HINSTANCE key = normalised(instance);
  if (key != GetModuleHandle(nullptr) && sub::HandleKindOf(key) != sub::HandleKind::Instance)
    return nullptr;
  const auto& instances = registry().instances;
  const auto it = instances.find(key);
  return it == instances.end() ? nullptr : &it->second;
}

const RawEntry* liveRawEntry(const void* handle) {
  const auto* entry = static_cast<const RawEntry*>(handle);
  return registry().liveRaw.count(entry) ? entry : nullptr;
}

// An id given as MAKEINTRESOURCE; named resources are not kept.
bool intResource(LPCSTR name, UINT* id) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  if (value == 0 || value > 0xFFFF) return false;
  *id = static_cast<UINT>(value);
  return true;
}

template <typename Map>
typename Map::mapped_type findIn(const Map& map, UINT id) {
  const auto it = map.find(id);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

// ---- String tables --------------------------------------------------------

void SubRegisterStringTable(HINSTANCE instance, const SubStringResource* table, size_t count) {
  auto& strings = resourcesOf(instance).strings;
  for (size_t i = 0; i < count; ++i)
    strings.insert_or_assign(table[i].id, table[i].text ? table[i].text : "");
}

void SubRegisterImageStringTable(const SubStringResource* table, size_t count) {
  SubRegisterStringTable(SubInstanceOfAddress(table), table, count);
}

void SubForgetStringTables(HINSTANCE instance) {
  auto& instances = registry().instances;
  const auto it = instances.find(normalised(instance));
  if (it != instances.end()) it->second.strings.clear();
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  const InstanceResources* resources = findResourcesOf(instance);
  if (!resources) return 0;
  const auto entry = resources->strings.find(id);
  if (entry == resources->strings.end()) return 0;
  const std::string& text = entry->second;
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  text.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// ---- Raw resources --------------------------------------------------------

void SubRegisterImageResources(const SubRawResource* table, size_t count) {
  Registry& r = registry();
  const HINSTANCE instance = SubInstanceOfAddress(table);
  auto& raw = resourcesOf(instance).raw;
  for (size_t i = 0; i < count; ++i) {
    auto& slot = raw[std::make_pair(table[i].type, table[i].id)];
    if (slot) r.liveRaw.erase(slot.get());
    slot = std::make_unique<RawEntry>(RawEntry{normalised(instance), &table[i], table});
    r.liveRaw.insert(slot.get());
  }
}

void SubForgetImageResources(const SubRawResource* table) {
  Registry& r = registry();
  for (auto& [key, resources] : r.instances) {
    for (auto it = resources.raw.begin(); it != resources.raw.end();) {
      if (it->second->table == table) {
        r.liveRaw.erase(it->second.get());
        it = resources.raw.erase(it);
      } else {
        ++it;
      }
    }
  }
}

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  UINT id = 0, typeId = 0;
  if (!intResource(name, &id) || !intResource(type, &typeId)) return nullptr;
  const InstanceResources* resources = findResourcesOf(instance);
  if (!resources) return nullptr;
  const auto it = resources->raw.find(std::make_pair(typeId, id));
  if (it == resources->raw.end()) return nullptr;
  return reinterpret_cast<HRSRC>(it->second.get());
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  const RawEntry* entry = liveRawEntry(resource);
  if (!entry || entry->instance != normalised(instance)) return nullptr;
  return const_cast<RawEntry*>(entry);
}

LPVOID LockResource(HGLOBAL resourceData) {
  const RawEntry* entry = liveRawEntry(resourceData);
  return entry ? const_cast<void*>(entry->resource->bytes) : nullptr;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  const RawEntry* entry = liveRawEntry(resource);
  if (!entry || entry->instance != normalised(instance)) return 0;
  return entry->resource->size;
}

// ---- Dialog templates and icons -------------------------------------------

void SubRegisterDialogTemplate(const SubDialogTemplate* dialogTemplate) {
  if (dialogTemplate)
    resourcesOf(SubInstanceOfAddress(dialogTemplate)).templates[dialogTemplate->id] =
        dialogTemplate;
}

void SubRegisterIcon(const SubIconResource* icon) {
  if (icon) resourcesOf(SubInstanceOfAddress(icon)).icons[icon->id] = icon;
}

const SubDialogTemplate* SubFindDialogTemplate(HINSTANCE instance, UINT id) {
  const InstanceResources* resources = findResourcesOf(instance);
  return resources ? findIn(resources->templates, id) : nullptr;
}

const SubIconResource* SubFindIcon(HINSTANCE instance, UINT id) {
  const InstanceResources* resources = findResourcesOf(instance);
  return resources ? findIn(resources->icons, id) : nullptr;
}
