// Loading a module library, the host's record, and reading the control
// descriptions and texts from the module's resources. The records are read
// byte by byte at their documented offsets, as a host of its own would.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "host.h"
#include "resource.h"
#include "substitute.h"

namespace host {

namespace {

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
constexpr int kValueOffset = 0x06;       // value1 .. value4
constexpr int kControlIdOffset = 0x0e;   // four ids
constexpr int kInstanceOffset = 0x16;

// A control description: the common part and the kind's own part.
constexpr DWORD kCommonBytes = 0x20;
constexpr DWORD kLabelBytes = 20;
constexpr DWORD kItemBytes = 16;
constexpr DWORD kSliderRangeEnd = 0x36;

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
  if (bytes) *size = SizeofResource(instance, found);
  return bytes;
}

bool readControl(HINSTANCE instance, WORD id, Control* control, std::string* error) {
  DWORD size = 0;
  const BYTE* bytes = resourceBytes(instance, kControlType, id, &size);
  if (!bytes) {
    *error = "it has no control description " + std::to_string(id);
    return false;
  }
  const std::string where = "control description " + std::to_string(id);
  if (size < kCommonBytes) {
    *error = where + " is too short";
    return false;
  }
  Control c;
  c.id = id;
  c.kind = word(bytes, 0);
  c.label = text(bytes, 2, kLabelBytes);
  c.count = word(bytes, 0x16);
  c.initialValue = static_cast<int16_t>(word(bytes, 0x18));
  if (c.isList()) {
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
    if (c.maximum < c.minimum || c.step <= 0) {
      *error = where + " has no usable range";
      return false;
    }
    // Named positions: as many labels and values as the record holds.
    for (DWORD i = 0; i < c.count && kCommonBytes + kItemBytes * (i + 1) <= size; ++i)
      c.positionLabels.push_back(text(bytes, kCommonBytes + kItemBytes * i, kItemBytes));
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
    if (ch == '\r') continue;
    if (ch == '\n') {
      flush();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) flush();
  return out;
}

// ---- The module file ------------------------------------------------------------

// The dynamic loader trusts the file it maps: a file cut short faults in
// the loader when it touches a page beyond the end, and a damaged header
// sends it to addresses of its own making. So the file is looked over
// first, as far as the loader will read it: the file header, the program
// headers, the segments, and the dynamic section's tables.
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);

bool readAt(int fd, void* out, size_t bytes, uint64_t offset) {
  auto* to = static_cast<char*>(out);
  while (bytes > 0) {
    const ssize_t n = pread(fd, to, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    bytes -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Whether [offset, offset + bytes) lies within size, without overflow.
bool within(uint64_t offset, uint64_t bytes, uint64_t size) {
  return offset <= size && bytes <= size - offset;
}

// This machine's kind of code, as the running program's own file says.
int ownMachine() {
  static const int machine = [] {
    Ehdr own{};
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && readAt(fd, &own, sizeof own, 0);
    if (fd >= 0) close(fd);
    return read ? static_cast<int>(own.e_machine) : -1;
  }();
  return machine;
}

uint64_t relocationSymbol(uint64_t info) {
  return sizeof(void*) == 8 ? ELF64_R_SYM(info) : ELF32_R_SYM(info);
}

// What is wrong with the module file open on fd, or "" when the loader may
// be given it.
std::string elfProblem(int fd, uint64_t size) {
  Ehdr h{};
  if (size < EI_NIDENT || !readAt(fd, h.e_ident, EI_NIDENT, 0) ||
      std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0)
    return "it is not an ELF file";
  const int ownClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  if (h.e_ident[EI_CLASS] != ownClass)
    return std::string("it is a ") + (h.e_ident[EI_CLASS] == ELFCLASS32 ? "32" : "64") +
           "-bit file, and this host is not";
  const int ownData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (h.e_ident[EI_DATA] != ownData || h.e_ident[EI_VERSION] != EV_CURRENT)
    return "its ELF identification is damaged";
  if (size < sizeof h)
    return "it is cut short: " + std::to_string(size) + " bytes, fewer than its ELF header";
  if (!readAt(fd, &h, sizeof h, 0)) return "it cannot be read";
  if (h.e_type != ET_DYN) return "it is not a shared library (ELF type " + std::to_string(h.e_type) + ")";
  if (ownMachine() >= 0 && h.e_machine != ownMachine())
    return "it holds code for another machine (ELF machine " + std::to_string(h.e_machine) + ")";
  if (h.e_version != EV_CURRENT || h.e_ehsize != sizeof h || h.e_phentsize != sizeof(Phdr) ||
      h.e_phnum == 0 || h.e_phnum == PN_XNUM)
    return "its ELF header is damaged";
  const uint64_t headersBytes = uint64_t{h.e_phnum} * sizeof(Phdr);
  if (!within(h.e_phoff, headersBytes, size))
    return "it is cut short or damaged: its program headers end past the file's " +
           std::to_string(size) + " bytes";
  std::vector<Phdr> segments(h.e_phnum);
  if (!readAt(fd, segments.data(), headersBytes, h.e_phoff)) return "it cannot be read";

  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const Phdr* dynamic = nullptr;
  int loads = 0;
  uint64_t lastEnd = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Phdr& p = segments[i];
    const std::string which = "segment " + std::to_string(i);
    if (p.p_type == PT_NULL) continue;
    if (!within(p.p_offset, p.p_filesz, size))
      return "it is cut short or damaged: " + which + " ends past the file's " +
             std::to_string(size) + " bytes";
    if (p.p_type == PT_DYNAMIC) dynamic = &p;
    if (p.p_type != PT_LOAD) continue;
    // What the loader maps: whole pages, in order of address, each no
    // larger in the file than in memory.
    if (p.p_filesz > p.p_memsz || p.p_align < page || (p.p_align & (p.p_align - 1)) != 0 ||
        (p.p_vaddr - p.p_offset) % p.p_align != 0 || p.p_vaddr < lastEnd ||
        p.p_memsz > (uint64_t{1} << 40) || p.p_vaddr > (uint64_t{1} << 40))
      return "its " + which + " is damaged";
    lastEnd = p.p_vaddr + p.p_memsz;
    ++loads;
  }
  if (loads == 0) return "it has nothing to load";
  if (!dynamic) return "it has no dynamic section";

  // The file offset of an address the loader reads from the file: inside
  // the file part of a loaded segment, with room for bytes.
  auto fileOffset = [&segments](uint64_t address, uint64_t bytes, uint64_t* offset) {
    for (const Phdr& p : segments) {
      if (p.p_type != PT_LOAD || address < p.p_vaddr || address - p.p_vaddr > p.p_filesz ||
          bytes > p.p_filesz - (address - p.p_vaddr))
        continue;
      *offset = p.p_offset + (address - p.p_vaddr);
      return true;
    }
    return false;
  };
  uint64_t dynamicOffset = 0;
  if (dynamic->p_filesz % sizeof(Dyn) != 0 ||
      !fileOffset(dynamic->p_vaddr, dynamic->p_filesz, &dynamicOffset) ||
      dynamicOffset != dynamic->p_offset)
    return "its dynamic section is damaged";
  std::vector<Dyn> entries(dynamic->p_filesz / sizeof(Dyn));
  if (!readAt(fd, entries.data(), dynamic->p_filesz, dynamic->p_offset))
    return "it cannot be read";
  std::map<int64_t, uint64_t> value;
  std::vector<uint64_t> needed;
  bool ended = false;
  for (const Dyn& d : entries) {
    if (d.d_tag == DT_NULL) {
      ended = true;
      break;
    }
    if (d.d_tag == DT_NEEDED || d.d_tag == DT_SONAME || d.d_tag == DT_RUNPATH || d.d_tag == DT_RPATH)
      needed.push_back(d.d_un.d_val);
    else
      value[d.d_tag] = d.d_un.d_val;
  }
  if (!ended) return "its dynamic section is damaged (it has no end)";
  auto has = [&value](int64_t tag) { return value.count(tag) != 0; };
  if (!has(DT_STRTAB) || !has(DT_STRSZ) || !has(DT_SYMTAB) || (!has(DT_HASH) && !has(DT_GNU_HASH)))
    return "its dynamic section lacks its symbol tables";
  // Tables at an address, of a size given by another entry (or of at least
  // one entry).
  const struct {
    int64_t table, bytes;
    uint64_t least;
    const char* name;
  } tables[] = {
      {DT_STRTAB, DT_STRSZ, 1, "string table"},
      {DT_SYMTAB, -1, sizeof(ElfW(Sym)), "symbol table"},
      {DT_HASH, -1, 8, "hash table"},
      {DT_GNU_HASH, -1, 16, "hash table"},
      {DT_RELA, DT_RELASZ, 0, "relocations"},
      {DT_REL, DT_RELSZ, 0, "relocations"},
      {DT_JMPREL, DT_PLTRELSZ, 0, "relocations"},
      {DT_VERSYM, -1, 2, "symbol versions"},
      {DT_VERNEED, -1, sizeof(ElfW(Verneed)), "version needs"},
      {DT_VERDEF, -1, sizeof(ElfW(Verdef)), "version definitions"},
      {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, 0, "initialisation list"},
      {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, 0, "end list"},
  };
  // Entry sizes the loader takes as given.
  const struct {
    int64_t tag;
    uint64_t bytes;
  } entrySizes[] = {{DT_SYMENT, sizeof(ElfW(Sym))}, {DT_RELAENT, sizeof(ElfW(Rela))},
                    {DT_RELENT, sizeof(ElfW(Rel))}};
  for (const auto& e : entrySizes)
    if (has(e.tag) && value[e.tag] != e.bytes) return "its dynamic section is damaged";
  if (has(DT_PLTREL) && value[DT_PLTREL] != DT_RELA && value[DT_PLTREL] != DT_REL)
    return "its dynamic section is damaged";
  for (int64_t list : {DT_INIT_ARRAYSZ, DT_FINI_ARRAYSZ})
    if (has(list) && value[list] % sizeof(ElfW(Addr)) != 0) return "its dynamic section is damaged";
  for (const auto& t : tables) {
    if (!has(t.table)) continue;
    const uint64_t bytes = t.bytes >= 0 ? (has(t.bytes) ? value[t.bytes] : 0) : t.least;
    uint64_t ignored = 0;
    if (!fileOffset(value[t.table], bytes, &ignored))
      return std::string("its dynamic section is damaged: the ") + t.name +
             " lies outside the file";
  }
  for (uint64_t at : needed)
    if (at >= value[DT_STRSZ]) return "its dynamic section is damaged: a name lies outside it";

  // The symbols, as many as the hash table says, with their names in the
  // string table; the relocations, each at an address of a loaded segment
  // and of a symbol there is. (The loader writes where a relocation says.)
  auto readWord = [&](uint64_t address, uint32_t* out) {
    uint64_t offset = 0;
    return fileOffset(address, 4, &offset) && readAt(fd, out, 4, offset);
  };
  const std::string badHash = "its dynamic section is damaged: its hash table is";
  uint64_t symbols = 0;
  if (has(DT_HASH)) {
    uint32_t chains = 0;
    if (!readWord(value[DT_HASH] + 4, &chains)) return badHash + " cut short";
    symbols = chains;
  } else {
    uint32_t header[4] = {};  // buckets, first hashed symbol, bloom words, shift
    for (int i = 0; i < 4; ++i)
      if (!readWord(value[DT_GNU_HASH] + 4 * i, &header[i])) return badHash + " cut short";
    const uint64_t buckets = value[DT_GNU_HASH] + 16 + uint64_t{header[2]} * sizeof(ElfW(Addr));
    uint64_t ignored = 0;
    if (header[0] == 0 || !fileOffset(buckets, uint64_t{header[0]} * 4, &ignored))
      return badHash + " damaged";
    uint32_t last = 0;
    for (uint32_t b = 0; b < header[0]; ++b) {
      uint32_t first = 0;
      if (!readWord(buckets + 4 * b, &first)) return badHash + " damaged";
      last = std::max(last, first);
    }
    symbols = header[1];
    if (last >= header[1]) {
      // The chain of the last bucket ends at the last symbol.
      const uint64_t chains = buckets + uint64_t{header[0]} * 4;
      uint64_t i = last;
      for (uint32_t word = 0;; ++i) {
        if (!readWord(chains + 4 * (i - header[1]), &word)) return badHash + " damaged";
        if (word & 1) break;
      }
      symbols = i + 1;
    }
  }
  uint64_t symbolsAt = 0;
  if (symbols == 0 || symbols > size / sizeof(ElfW(Sym)) ||
      !fileOffset(value[DT_SYMTAB], symbols * sizeof(ElfW(Sym)), &symbolsAt))
    return "its dynamic section is damaged: its symbol table lies outside the file";
  std::vector<ElfW(Sym)> symbol(symbols);
  if (!readAt(fd, symbol.data(), symbols * sizeof(ElfW(Sym)), symbolsAt)) return "it cannot be read";
  for (const ElfW(Sym)& sym : symbol)
    if (sym.st_name >= value[DT_STRSZ])
      return "its dynamic section is damaged: a symbol's name lies outside it";
  auto inMemory = [&segments](uint64_t address, uint64_t bytes, bool code = false) {
    for (const Phdr& p : segments)
      if (p.p_type == PT_LOAD && address >= p.p_vaddr && address - p.p_vaddr <= p.p_memsz &&
          bytes <= p.p_memsz - (address - p.p_vaddr) && (!code || (p.p_flags & PF_X)))
        return true;
    return false;
  };
  // What the host and the loader call and read: the entries and the
  // defined symbols lie in the image, code in its code.
  for (int64_t entry : {DT_INIT, DT_FINI})
    if (has(entry) && !inMemory(value[entry], 1, true))
      return "its dynamic section is damaged: its initialisation lies outside its code";
  for (const ElfW(Sym)& sym : symbol) {
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SHN_LORESERVE) continue;
    const int type = ELF64_ST_TYPE(sym.st_info);
    if ((type == STT_FUNC && !inMemory(sym.st_value, 1, true)) ||
        (type == STT_OBJECT && !inMemory(sym.st_value, sym.st_size)))
      return "its symbol table is damaged: a symbol lies outside the image";
  }
  // Symbol versions: each version a symbol names is one the file defines
  // or needs, and the tables of those lie in the file and name names of
  // its string table.
  uint64_t versions = 1;  // 0 and 1 are the local and the global version
  auto versionChain = [&](int64_t table, int64_t count, bool needs) -> bool {
    if (!has(table)) return true;
    uint64_t at = value[table];
    for (uint64_t n = 0; n < (has(count) ? value[count] : 0); ++n) {
      uint64_t offset = 0;
      if (needs) {
        ElfW(Verneed) v{};
        if (!fileOffset(at, sizeof v, &offset) || !readAt(fd, &v, sizeof v, offset) ||
            v.vn_file >= value[DT_STRSZ])
          return false;
        uint64_t aux = at + v.vn_aux;
        for (uint16_t k = 0; k < v.vn_cnt; ++k) {
          ElfW(Vernaux) a{};
          if (!fileOffset(aux, sizeof a, &offset) || !readAt(fd, &a, sizeof a, offset) ||
              a.vna_name >= value[DT_STRSZ])
            return false;
          versions = std::max<uint64_t>(versions, a.vna_other & 0x7fff);
          if (a.vna_next == 0 && k + 1 < v.vn_cnt) return false;
          aux += a.vna_next;
        }
        if (v.vn_next == 0 && n + 1 < value[count]) return false;
        at += v.vn_next;
      } else {
        ElfW(Verdef) v{};
        if (!fileOffset(at, sizeof v, &offset) || !readAt(fd, &v, sizeof v, offset)) return false;
        uint64_t aux = at + v.vd_aux;
        for (uint16_t k = 0; k < v.vd_cnt; ++k) {
          ElfW(Verdaux) a{};
          if (!fileOffset(aux, sizeof a, &offset) || !readAt(fd, &a, sizeof a, offset) ||
              a.vda_name >= value[DT_STRSZ])
            return false;
          if (a.vda_next == 0 && k + 1 < v.vd_cnt) return false;
          aux += a.vda_next;
        }
        versions = std::max<uint64_t>(versions, v.vd_ndx & 0x7fff);
        if (v.vd_next == 0 && n + 1 < value[count]) return false;
        at += v.vd_next;
      }
    }
    return true;
  };
  if (!versionChain(DT_VERNEED, DT_VERNEEDNUM, true) ||
      !versionChain(DT_VERDEF, DT_VERDEFNUM, false))
    return "its dynamic section is damaged: its version tables are";
  if (has(DT_VERSYM)) {
    uint64_t at = 0;
    std::vector<uint16_t> version(symbols);
    if (!fileOffset(value[DT_VERSYM], symbols * 2, &at) ||
        !readAt(fd, version.data(), symbols * 2, at))
      return "its dynamic section is damaged: its symbol versions lie outside the file";
    for (uint16_t v : version)
      if ((v & 0x7fff) > versions) return "its symbol versions are damaged";
  }
  // The lowest and highest address of the image.
  uint64_t imageStart = ~uint64_t{0}, imageEnd = 0;
  for (const Phdr& p : segments)
    if (p.p_type == PT_LOAD) {
      imageStart = std::min<uint64_t>(imageStart, p.p_vaddr);
      imageEnd = std::max<uint64_t>(imageEnd, p.p_vaddr + p.p_memsz);
    }
  const bool withAddends = !has(DT_PLTREL) || value[DT_PLTREL] == DT_RELA;
  const struct {
    int64_t table, bytes;
    bool addends;
  } relocations[] = {{DT_RELA, DT_RELASZ, true},
                     {DT_REL, DT_RELSZ, false},
                     {DT_JMPREL, DT_PLTRELSZ, withAddends}};
  for (const auto& r : relocations) {
    if (!has(r.table) || !has(r.bytes)) continue;
    const uint64_t entry = r.addends ? sizeof(ElfW(Rela)) : sizeof(ElfW(Rel));
    uint64_t at = 0;
    fileOffset(value[r.table], value[r.bytes], &at);
    if (value[r.bytes] % entry != 0) return "its dynamic section is damaged: its relocations are";
    if (r.table == DT_RELA && has(DT_RELACOUNT) && value[DT_RELACOUNT] > value[r.bytes] / entry)
      return "its dynamic section is damaged: its relocations are";
    for (uint64_t k = 0; k < value[r.bytes] / entry; ++k) {
      ElfW(Rela) rel{};
      if (!readAt(fd, &rel, entry, at + k * entry)) return "it cannot be read";
      if (!inMemory(rel.r_offset, sizeof(ElfW(Addr))) || relocationSymbol(rel.r_info) >= symbols)
        return "its relocation " + std::to_string(k) + " is damaged";
#if defined(__x86_64__)
      // A pointer within the image: to its code, its data, its strings.
      // The first DT_RELACOUNT are taken to be such without a look.
      const uint64_t type = ELF64_R_TYPE(rel.r_info);
      if (r.table == DT_RELA && has(DT_RELACOUNT) && k < value[DT_RELACOUNT] &&
          type != R_X86_64_RELATIVE)
        return "its relocation " + std::to_string(k) + " is damaged";
      if (r.addends && (type == R_X86_64_RELATIVE || type == R_X86_64_IRELATIVE) &&
          (static_cast<uint64_t>(rel.r_addend) < imageStart ||
           static_cast<uint64_t>(rel.r_addend) > imageEnd ||
           (type == R_X86_64_IRELATIVE && !inMemory(static_cast<uint64_t>(rel.r_addend), 1, true))))
        return "its relocation " + std::to_string(k) + " is damaged";
#endif
    }
  }
  if (value[DT_STRSZ] > 0) {
    uint64_t strings = 0;
    char last = 1;
    fileOffset(value[DT_STRTAB], value[DT_STRSZ], &strings);
    if (!readAt(fd, &last, 1, strings + value[DT_STRSZ] - 1) || last != '\0')
      return "its dynamic section is damaged: its string table is not closed";
  }
  return std::string();
}

// The files of loaded modules stay open while they are loaded: the loader
// was given them by their descriptor's name, which must not come back as
// another file's.
std::map<void*, int>& openModuleFiles() {
  static std::map<void*, int> files;
  return files;
}

}  // namespace

std::string Control::valueText(int value) const {
  if (isList()) {
    if (value >= 0 && value < static_cast<int>(items.size())) return items[value];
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
  int next = value + direction * by;
  if (next < lo) next = lo;
  if (next > hi) next = hi;
  return next;
}

HostRecord::HostRecord() {
  record_ = GlobalAlloc(GHND, kRecordBytes);
  settings_ = GlobalAlloc(GHND, kSettingsBytes);
  if (!record_ || !settings_) return;
  auto* bytes = static_cast<BYTE*>(GlobalLock(record_));
  if (!bytes) return;
  const WORD handleWord = HandleToWord16(settings_);
  bytes[kSettingsHandleOffset] = static_cast<BYTE>(handleWord & 0xFF);
  bytes[kSettingsHandleOffset + 1] = static_cast<BYTE>(handleWord >> 8);
  GlobalUnlock(record_);
}

HostRecord::~HostRecord() {
  if (settings_) GlobalFree(settings_);
  if (record_) GlobalFree(record_);
}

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

void HostRecord::setValue(int index, int value) {
  writeSettings(kValueOffset + 2 * index, static_cast<WORD>(value));
}

int HostRecord::value(int index) const {
  return static_cast<int16_t>(readSettings(kValueOffset + 2 * index));
}

WORD HostRecord::controlId(int index) const { return readSettings(kControlIdOffset + 2 * index); }

WORD HostRecord::moduleInstance() const { return readSettings(kInstanceOffset); }

WORD HostRecord::paletteReleased() const {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(record_));
  if (!bytes) return 0;
  const WORD value = word(bytes, kPaletteReleasedOffset);
  GlobalUnlock(record_);
  return value;
}

bool LoadModule(const std::string& path, HostRecord& record, Module* module, std::string* error) {
  // The file is opened once; what is checked is what is loaded, by the
  // name of its descriptor (a name without a folder would send the loader
  // down its search path instead).
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info{};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    *error = "there is no module file " + path;
    return false;
  }
  const std::string problem = elfProblem(fd, static_cast<uint64_t>(info.st_size));
  if (!problem.empty()) {
    close(fd);
    *error = path + " is not a module library: " + problem;
    return false;
  }
  std::string loadName = "/proc/self/fd/" + std::to_string(fd);
  struct stat same{};
  if (stat(loadName.c_str(), &same) != 0 || same.st_ino != info.st_ino || same.st_dev != info.st_dev) {
    // No /proc: the file's absolute name will do.
    char* absolute = realpath(path.c_str(), nullptr);
    loadName = absolute ? absolute : path;
    std::free(absolute);
  }
  // Local: two modules loaded one after the other keep their symbols apart.
  void* library = dlopen(loadName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    close(fd);
    const char* reason = dlerror();
    *error = path + " is not a module library: " + (reason ? reason : "it cannot be loaded");
    return false;
  }
  openModuleFiles()[library] = fd;
  Module m;
  m.library = library;
  auto fail = [&](const std::string& reason) {
    *error = path + ": " + reason;
    dlclose(library);
    openModuleFiles().erase(library);
    close(fd);
    return false;
  };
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
  if (libMain(m.instance, 0, m.heapSize, commandLine) == 0) return fail("the module refused to load");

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
  if (!module.library) return;
  if (module.exitProcedure) module.exitProcedure(0);
  dlclose(module.library);
  if (auto it = openModuleFiles().find(module.library); it != openModuleFiles().end()) {
    close(it->second);
    openModuleFiles().erase(it);
  }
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
          for (char ch : c.positionLabels[i])
            label += (static_cast<unsigned char>(ch) < 0x20) ? "?" : std::string(1, ch);
          out += (i ? ", \"" : " \"") + label + "\"";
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
