// Loading a module library, the host's record, and reading the control
// descriptions and texts from the module's resources. The records are read
// byte by byte at their documented offsets, as a host of its own would.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "host.h"
#include "resource.h"
#include "substitute.h"

namespace host {

namespace {

// Takes a module from a path to a filled Module and back again. LoadModule opens the library,
// looks up its header and entries, initialises it and sends the describe message; the module
// answers through the HostRecord, whose settings block then names the control ids and the instance
// that owns the resources. readControl and readText turn those resources into a local Module,
// which reaches the caller only when complete. The HostRecord methods exchange 16-bit words with
// the module through two global memory blocks, low byte first.
constexpr UINT kControlType = 1000;
constexpr UINT kTextType = 2000;
constexpr UINT kNoticeId = 10;
constexpr UINT kDisplayNameId = 20;
constexpr UINT kHelpId = 30;

// The host record: 64 bytes, of which the module uses two words.
constexpr DWORD kRecordBytes = 64;
constexpr int kSettingsHandleOffset = 0x20;
constexpr int kPaletteReleasedOffset = 0x2a;
// The settings block.
constexpr DWORD kSettingsBytes = 0x18;
constexpr int kWidthOffset = 0x02;
constexpr int kHeightOffset = 0x04;
// Each entry is a word, so control index i lies at this offset + 2 * i: index 2 is at 0x0a. The
// four values end at 0x0e, where the ids begin, and the ids end at 0x16, where the instance word
// follows.
constexpr int kValueOffset = 0x06;       // value1 .. value4
constexpr int kControlIdOffset = 0x0e;   // four ids
constexpr int kInstanceOffset = 0x16;

// A control description: the common part and the kind's own part.
constexpr DWORD kCommonBytes = 0x20;
constexpr DWORD kLabelBytes = 20;
constexpr DWORD kItemBytes = 16;
// The end of the step word at 0x34; a record at least this long holds minimum, maximum and step in
// full.
constexpr DWORD kSliderRangeEnd = 0x36;

// Puts the word together from single bytes, so neither alignment nor the machine's byte order
// matters: 0x34, 0x12 gives 0x1234. The caller must have checked that both bytes are inside the
// record.
WORD word(const BYTE* bytes, DWORD offset) {
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A NUL-terminated text inside a field; the field's end if no NUL.
std::string text(const BYTE* bytes, DWORD offset, DWORD fieldBytes) {
  const char* start = reinterpret_cast<const char*>(bytes + offset);
  return std::string(start, strnlen(start, fieldBytes));
}

// The bytes of a resource of the module, or null (size 0).
const BYTE* resourceBytes(HINSTANCE instance, UINT type, UINT id, DWORD* size) {
  *size = 0;
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), MAKEINTRESOURCE(type));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(instance, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  // The size is set only together with a valid pointer. The readers copy their texts into strings,
  // so a Control keeps no pointer into the resource.
  if (bytes) *size = SizeofResource(instance, found);
  return bytes;
}

// Fills a local Control and assigns it only after every check, so a failure leaves *control as it
// was. The reason carries no path; LoadModule puts that in front.
bool readControl(HINSTANCE instance, WORD id, Control* control, std::string* error) {
  DWORD size = 0;
  const BYTE* bytes = resourceBytes(instance, kControlType, id, &size);
  if (!bytes) {
    *error = "it has no control description " + std::to_string(id);
    return false;
  }
  const std::string where = "control description " + std::to_string(id);
  // Must come before the reads below, which take fixed offsets up to 0x19 without a check of their
  // own.
  if (size < kCommonBytes) {
    *error = where + " is too short";
    return false;
  }
  Control c;
  c.id = id;
  c.kind = word(bytes, 0);
  c.label = text(bytes, 2, kLabelBytes);
  c.count = word(bytes, 0x16);
  // The cast restores the sign: 0xFFFF is -1 and not 65535.
  c.initialValue = static_cast<int16_t>(word(bytes, 0x18));
  if (c.isList()) {
    // Three items need 0x20 + 16 * 3 = 80 bytes. Refusing an empty list also keeps the upper bound
    // in stepped from falling below 0.
    if (c.count == 0 || size < kCommonBytes + kItemBytes * c.count) {
      *error = where + " does not hold its " + std::to_string(c.count) + " items";
      return false;
    }
    for (DWORD i = 0; i < c.count; ++i) c.items.push_back(text(bytes, kCommonBytes + kItemBytes * i, kItemBytes));
  } else if (c.kind == 2) {
    if (size < kSliderRangeEnd) {
      *error = where + " does not hold its range";
      return false;
    }
    c.minimum = static_cast<int16_t>(word(bytes, 0x30));
    c.maximum = static_cast<int16_t>(word(bytes, 0x32));
    c.step = static_cast<int16_t>(word(bytes, 0x34));
    // stepped relies on this: its two clamps need minimum <= maximum, and a step of 0 or less
    // would stall or reverse the keys.
    if (c.maximum < c.minimum || c.step <= 0) {
      *error = where + " has no usable range";
      return false;
    }
    // Named positions: as many labels and values as the record holds.
    for (DWORD i = 0; i < c.count && kCommonBytes + kItemBytes * (i + 1) <= size; ++i)
      c.positionLabels.push_back(text(bytes, kCommonBytes + kItemBytes * i, kItemBytes));
    // The values start behind the room for all count labels, even if the record ends sooner: with
    // count 3 that is 0x20 + 48 = 0x50. A short record therefore yields fewer entries, not an
    // error.
    const DWORD values = kCommonBytes + kItemBytes * c.count;
    for (DWORD i = 0; i < c.count && values + 2 * (i + 1) <= size; ++i)
      c.positionValues.push_back(static_cast<int16_t>(word(bytes, values + 2 * i)));
  } else {
    *error = where + " is of unknown kind " + std::to_string(c.kind);
    return false;
  }
  *control = std::move(c);
  return true;
}

bool readText(HINSTANCE instance, UINT id, std::string* out, std::string* error) {
  DWORD size = 0;
  const BYTE* bytes = resourceBytes(instance, kTextType, id, &size);
  // An empty resource counts as a missing text.
  if (!bytes || size == 0) {
    *error = "it has no text " + std::to_string(id);
    return false;
  }
  *out = text(bytes, 0, size);
  return true;
}

// Lines of a text, each indented (empty lines stay empty).
std::string indented(const std::string& text) {
  std::string out, line;
  auto flush = [&] {
    out += line.empty() ? "\n" : "  " + line + "\n";
    line.clear();
  };
  for (char ch : text) {
    // Dropping the carriage return makes CR LF and plain LF line ends come out the same.
    if (ch == '\r') continue;
    if (ch == '\n') {
      flush();
    } else {
      line += ch;
    }
  }
  // Writes a last line that has no line end; a text that ends in one gets no extra empty line.
  if (!line.empty()) flush();
  return out;
}

}  // namespace

std::string Control::valueText(int value) const {
  if (isList()) {
    if (value >= 0 && value < static_cast<int>(items.size())) return items[value];
    // Reached when a value lies outside the list, which --set allows because it checks only the
    // 16-bit range.
    return "item " + std::to_string(value);
  }
  return std::to_string(value);
}

int Control::stepped(int value, int direction) const {
  int lo = minimum, hi = maximum, by = step;
  if (isList()) {
    lo = 0;
    hi = static_cast<int>(items.size()) - 1;
    by = 1;
  }
  // Clamps instead of wrapping round: on a slider 0..100 with step 30, 90 goes up to 100, and from
  // there down to 70. A value that starts outside the range is brought back to its nearer end.
  int next = value + direction * by;
  if (next < lo) next = lo;
  if (next > hi) next = hi;
  return next;
}

HostRecord::HostRecord() {
  // GHND memory starts zeroed, so the ids and the instance read as 0 until the module writes them.
  record_ = GlobalAlloc(GHND, kRecordBytes);
  settings_ = GlobalAlloc(GHND, kSettingsBytes);
  // A failed allocation is left for ok() to report, and the destructor frees whichever block
  // exists.
  if (!record_ || !settings_) return;
  auto* bytes = static_cast<BYTE*>(GlobalLock(record_));
  if (!bytes) return;
  // The module receives only the record's handle; this word is its way to the settings block.
  const WORD handleWord = HandleToWord16(settings_);
  bytes[kSettingsHandleOffset] = static_cast<BYTE>(handleWord & 0xFF);
  bytes[kSettingsHandleOffset + 1] = static_cast<BYTE>(handleWord >> 8);
  GlobalUnlock(record_);
}

HostRecord::~HostRecord() {
  if (settings_) GlobalFree(settings_);
  if (record_) GlobalFree(record_);
}

// Locks the block just for the one read, since it is movable memory. A failed lock gives 0, the
// same as a stored 0.
WORD HostRecord::readSettings(int offset) const {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(settings_));
  if (!bytes) return 0;
  const WORD value = word(bytes, static_cast<DWORD>(offset));
  GlobalUnlock(settings_);
  return value;
}

void HostRecord::writeSettings(int offset, WORD value) {
  auto* bytes = static_cast<BYTE*>(GlobalLock(settings_));
  if (!bytes) return;
  bytes[offset] = static_cast<BYTE>(value & 0xFF);
  bytes[offset + 1] = static_cast<BYTE>(value >> 8);
  GlobalUnlock(settings_);
}

void HostRecord::setSize(int width, int height) {
  writeSettings(kWidthOffset, static_cast<WORD>(width));
  writeSettings(kHeightOffset, static_cast<WORD>(height));
}

// Keeps the low 16 bits; value() casts them back to signed, so -1 is stored as 0xFFFF and read as
// -1.
void HostRecord::setValue(int index, int value) {
  writeSettings(kValueOffset + 2 * index, static_cast<WORD>(value));
}

int HostRecord::value(int index) const {
  return static_cast<int16_t>(readSettings(kValueOffset + 2 * index));
}

WORD HostRecord::controlId(int index) const { return readSettings(kControlIdOffset + 2 * index); }

WORD HostRecord::moduleInstance() const { return readSettings(kInstanceOffset); }

// Unlike the other readers, this one looks in the record itself and not in the settings block.
WORD HostRecord::paletteReleased() const {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(record_));
  if (!bytes) return 0;
  const WORD value = word(bytes, kPaletteReleasedOffset);
  GlobalUnlock(record_);
  return value;
}

bool LoadModule(const std::string& path, HostRecord& record, Module* module, std::string* error) {
  struct stat info{};
  // Asked before dlopen so that a missing file, or a folder, gets a plain reason.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = "there is no module file " + path;
    return false;
  }
  // Local: two modules loaded one after the other keep their symbols apart.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror may return null, and a string must not be built from that, hence the fallback text.
    const char* reason = dlerror();
    *error = path + " is not a module library: " + (reason ? reason : "it cannot be loaded");
    return false;
  }
  Module m;
  m.library = library;
  // Every failure from here on has to unload the library. Once LibMain has succeeded, the exit
  // procedure must also run before this is called.
  auto fail = [&](const std::string& reason) {
    *error = path + ": " + reason;
    dlclose(library);
    return false;
  };
  // Looked up first, so that an ordinary shared library is told apart from a module that merely
  // lacks an export.
  const auto* header = static_cast<const SubModuleHeader*>(dlsym(library, "SubModuleHeaderRecord"));
  if (!header) return fail("not a graphics module (it has no module header)");
  m.entry = reinterpret_cast<ModuleEntry>(dlsym(library, "MODULE"));
  m.exitProcedure = reinterpret_cast<ExitEntry>(dlsym(library, "WEP"));
  auto libMain = reinterpret_cast<LibraryEntry>(dlsym(library, "LibMain"));
  if (!m.entry) return fail("the module lacks the export MODULE");
  if (!m.exitProcedure) return fail("the module lacks the export WEP");
  if (!libMain) return fail("the module lacks its initialisation entry LibMain");
  m.moduleName = header->moduleName ? header->moduleName : "";
  m.description = header->description ? header->description : "";
  m.heapSize = header->heapSize;
  m.instance = SubInstanceOfAddress(header);

  char commandLine[1] = {'\0'};
  // A module that refuses is unloaded without its exit procedure, as its initialisation did not
  // succeed.
  if (libMain(m.instance, 0, m.heapSize, commandLine) == 0) return fail("the module refused to load");

  // Describing needs no device context, so 0 goes in its place. The instance and control ids may
  // be read from the record only after this call.
  m.entry(kDescribe, 0, HandleToWord16(record.handle()));
  // The resources are loaded from the instance the module reports.
  const auto instance = static_cast<HINSTANCE>(HandleFromWord16(record.moduleInstance()));
  if (!instance) {
    m.exitProcedure(0);
    return fail("the module did not describe itself");
  }
  std::string reason;
  for (int i = 0; i < 4; ++i) {
    if (!readControl(instance, record.controlId(i), &m.controls[i], &reason)) {
      m.exitProcedure(0);
      return fail(reason);
    }
  }
  // The chain stops at the first missing text, so the reason names that one.
  if (!readText(instance, kNoticeId, &m.notice, &reason) ||
      !readText(instance, kDisplayNameId, &m.displayName, &reason) ||
      !readText(instance, kHelpId, &m.help, &reason)) {
    m.exitProcedure(0);
    return fail(reason);
  }
  *module = std::move(m);
  return true;
}

void UnloadModule(Module& module) {
  // The reset at the end clears the library pointer, so a second call does nothing.
  if (!module.library) return;
  // Has to run before dlclose, because its code lives in the library.
  if (module.exitProcedure) module.exitProcedure(0);
  dlclose(module.library);
  module = Module{};
}

std::string DescribeModule(const Module& module) {
  std::string out = module.displayName + ": module " + module.moduleName + ", " + module.description +
                    ", local heap " + std::to_string(module.heapSize) + " bytes\n";
  out += "Notice:\n" + indented(module.notice);
  out += "Controls:\n";
  for (const Control& c : module.controls) {
    out += "  " + std::to_string(c.id) + " \"" + c.label + "\": ";
    if (c.isList()) {
      out += c.kind == 5 ? "options" : "list";
      out += " of " + std::to_string(c.items.size()) + ", initial " +
             std::to_string(c.initialValue) + " (" + c.valueText(c.initialValue) + ")\n    items:";
      for (size_t i = 0; i < c.items.size(); ++i)
        out += (i ? ", \"" : " \"") + c.items[i] + "\"";
      out += "\n";
    } else {
      out += "slider " + std::to_string(c.minimum) + ".." + std::to_string(c.maximum) +
             " step " + std::to_string(c.step) + ", initial " + std::to_string(c.initialValue) +
             "\n";
      if (!c.positionLabels.empty()) {
        out += "    named positions:";
        for (size_t i = 0; i < c.positionLabels.size(); ++i) {
          std::string label;
          // Control characters would upset the one-line listing and are shown as "?". The unsigned
          // cast keeps bytes from 0x80 up from counting as negative, and so as below 0x20.
          for (char ch : c.positionLabels[i])
            label += (static_cast<unsigned char>(ch) < 0x20) ? "?" : std::string(1, ch);
          out += (i ? ", \"" : " \"") + label + "\"";
          // A record cut short can hold more labels than values; such a label is printed without a
          // number.
          if (i < c.positionValues.size()) out += " " + std::to_string(c.positionValues[i]);
        }
        out += "\n";
      }
    }
  }
  out += "Help:\n" + indented(module.help);
  return out;
}

}  // namespace host
