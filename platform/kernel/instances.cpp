// Instance handles: the program's own, which NULL also names, and one of
// its own for each shared library (a module) whose image holds resources,
// so that one process keeps the host's and each module's apart (the
// resources themselves: resources.cpp).
#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>

#include "handles.h"
#include "substitute.h"
#include "win_kernel.h"
#include "win_user.h"

namespace {

struct ProgramInstance : sub::Object {
  static constexpr sub::HandleKind kKind = sub::HandleKind::Instance;
};

HINSTANCE programInstance = nullptr;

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
