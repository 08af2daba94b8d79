// Instance handles and string resources.
//
// A deliverable's resource file registers its string table at start-up
// (SUB_STRING_TABLE); LoadString finds the table through the instance
// handle. The program's own tables are kept under the program's instance,
// which NULL also names, as the platform's resource functions take NULL for
// the program itself. A table compiled into a shared library (a module)
// goes under that library's own instance: the image that holds the table
// decides, so one process keeps the host's and each module's apart.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "handles.h"
#include "resource.h"
#include "win_kernel.h"
#include "win_user.h"

namespace {

struct ProgramInstance : sub::Object {
  static constexpr sub::HandleKind kKind = sub::HandleKind::Instance;
};

HINSTANCE programInstance = nullptr;

using StringTable = std::map<UINT, std::string>;

// Registration runs from static initialisers of other files, so the
// registry is built on first use rather than at an unknown point.
std::map<const void*, StringTable>& registry() {
  static std::map<const void*, StringTable> tables;
  return tables;
}

// The registry's key: nullptr for the program, the handle for a module.
const void* tableKey(HINSTANCE instance) {
  return instance == programInstance ? nullptr : instance;
}

struct ImageInstance : sub::Object {
  static constexpr sub::HandleKind kKind = sub::HandleKind::Instance;
};

// Instances of the shared libraries that registered resources, by the
// loader's record of the library.
std::map<const void*, HINSTANCE>& imageInstances() {
  static std::map<const void*, HINSTANCE> images;
  return images;
}

}  // namespace

HINSTANCE SubInstanceOfAddress(const void* address) {
  Dl_info info{};
  link_map* image = nullptr;
  // The program comes first in the loader's list of images; an address the
  // loader cannot place is taken as the program's.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&image), RTLD_DL_LINKMAP) == 0 ||
      image == nullptr || image->l_prev == nullptr)
    return GetModuleHandle(nullptr);
  HINSTANCE& instance = imageInstances()[image];
  if (instance == nullptr || sub::HandleKindOf(instance) != sub::HandleKind::Instance)
    instance = static_cast<HINSTANCE>(
        sub::HandleCreate(sub::HandleKind::Instance, std::make_unique<ImageInstance>()));
  return instance;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  // Only the program itself is known by name (NULL); modules loaded by the
  // host are reached through the handles the host gives them.
  if (moduleName) return nullptr;
  if (!programInstance)
    programInstance = static_cast<HINSTANCE>(
        sub::HandleCreate(sub::HandleKind::Instance, std::make_unique<ProgramInstance>()));
  return programInstance;
}

void SubRegisterStringTable(HINSTANCE instance, const SubStringResource* table, size_t count) {
  StringTable& strings = registry()[tableKey(instance)];
  for (size_t i = 0; i < count; ++i)
    strings.insert_or_assign(table[i].id, table[i].text ? table[i].text : "");
}

void SubRegisterImageStringTable(const SubStringResource* table, size_t count) {
  SubRegisterStringTable(SubInstanceOfAddress(table), table, count);
}

void SubForgetStringTables(HINSTANCE instance) { registry().erase(tableKey(instance)); }

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  // A module's handle must still be live: a stale one finds nothing.
  if (instance && instance != programInstance &&
      sub::HandleKindOf(instance) != sub::HandleKind::Instance)
    return 0;
  const auto& tables = registry();
  const auto table = tables.find(tableKey(instance));
  if (table == tables.end()) return 0;
  const auto entry = table->second.find(id);
  if (entry == table->second.end()) return 0;
  const std::string& text = entry->second;
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
