// The saver programs as the platform sees them: a 16-bit program exports
// its saver procedures under the platform's names and carries its module
// description in its file; /a tells where each build's password is set.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

// Checks the built programs from outside: once by parsing each file as 64-bit ELF, once by running
// it with /a and reading its error output. One table drives both tests, and its description field
// serves twice, as the expected text and as the mark of a 16-bit program. ElfFile loads everything
// in its constructor; its lookups then go from section headers to section contents to symbol
// names.
struct Program {
  const char* name;
  const char* path;
  const char* description;  // NULL: a 32-bit program, which carries none
};

const Program kPrograms[] = {
    {"Blot", BLOT_PATH, "SCRNSAVE : Orv Stains"},
    {"Weft", WEFT_PATH, "SCRNSAVE : Orv Patterns"},
    {"Haze", HAZE_PATH, "SCRNSAVE : Orv Plasma"},
    {"Hoop", HOOP_PATH, "SCRNSAVE : Orv Cyclics"},
    {"stain32", STAIN32_PATH, nullptr},
    {"pattern32", PATTERN32_PATH, nullptr},
    {"plasma32", PLASMA32_PATH, nullptr},
    {"cyclic32", CYCLIC32_PATH, nullptr},
    {"star32", STAR32_PATH, nullptr},
};

// The sections of a 64-bit ELF file and its defined dynamic symbols.
struct ElfFile {
  std::string bytes;
  std::vector<Elf64_Shdr> sections;
  std::string sectionNames;

  // Reports no error: a file that is too short, not ELF or not 64-bit leaves sections empty, which
  // the test asserts against. A header table that is cut off keeps the headers read so far but no
  // names, so section() finds nothing.
  explicit ElfFile(const std::string& path) : bytes(ReadText(path)) {
    Elf64_Ehdr header;
    if (bytes.size() < sizeof(header)) return;
    // Copied out rather than cast, because the bytes of a string need not be aligned for the ELF
    // structures.
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
      return;
    for (int i = 0; i < header.e_shnum; ++i) {
      Elf64_Shdr s;
      // The step is the entry size the file states: with a table at 1000 and entries of 64 bytes,
      // header 3 starts at 1192.
      const size_t at = header.e_shoff + static_cast<size_t>(i) * header.e_shentsize;
      if (at + sizeof(s) > bytes.size()) return;
      std::memcpy(&s, bytes.data() + at, sizeof(s));
      sections.push_back(s);
    }
    // The name table is itself a section, so it can be fetched only after the headers are read.
    if (header.e_shstrndx < sections.size()) sectionNames = content(sections[header.e_shstrndx]);
  }
  // A NOBITS section has a size but takes no space in the file, so it yields an empty string, as
  // does one that reaches past the end.
  std::string content(const Elf64_Shdr& s) const {
    if (s.sh_type == SHT_NOBITS || s.sh_offset + s.sh_size > bytes.size()) return {};
    return bytes.substr(s.sh_offset, s.sh_size);
  }
  // sh_name is an offset into the name table, where each name ends in a zero byte. The result
  // points into sections and is valid only while this object lives.
  const Elf64_Shdr* section(const std::string& name) const {
    for (const Elf64_Shdr& s : sections)
      if (s.sh_name < sectionNames.size() && name == sectionNames.c_str() + s.sh_name) return &s;
    return nullptr;
  }
  std::set<std::string> dynamicSymbols() const {
    std::set<std::string> names;
    const Elf64_Shdr* symbols = section(".dynsym");
    // For a symbol table, sh_link is the index of the section that holds its strings.
    if (!symbols || symbols->sh_link >= sections.size()) return names;
    const std::string table = content(*symbols);
    const std::string strings = content(sections[symbols->sh_link]);
    for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.size(); at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, table.data() + at, sizeof(sym));
      // Undefined symbols are ones the program imports; counting them would let a mere reference
      // pass as an export.
      if (sym.st_shndx != SHN_UNDEF && sym.st_name < strings.size())
        names.insert(strings.c_str() + sym.st_name);
    }
    return names;
  }
};

TEST(ProgramFile, SixteenBitProgramsExportTheirProceduresAndCarryTheirDescription) {
  const char* const exports[] = {"SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG",
                                 "DLGCHANGEPASSWORD", "DLGENTERPASSWORD"};
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const ElfFile file(p.path);
    ASSERT_FALSE(file.sections.empty());
    const std::set<std::string> symbols = file.dynamicSymbols();
    const Elf64_Shdr* description = file.section("module_description");
    // A set holds a name once at most, so the count is exactly 1 for a 16-bit program and 0 for a
    // 32-bit one.
    for (const char* name : exports) EXPECT_EQ(symbols.count(name), p.description ? 1u : 0u) << name;
    if (!p.description) {
      EXPECT_EQ(description, nullptr);
      continue;
    }
    ASSERT_NE(description, nullptr);
    // The section must hold the text and its terminating zero, nothing more: 22 bytes for the 21
    // characters of "SCRNSAVE : Orv Plasma".
    EXPECT_EQ(file.content(*description), std::string(p.description) + '\0');
  }
}

TEST(ProgramFile, ChangePasswordSaysWhereThePasswordIsSet) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Process run({p.path, "/a"}, {"XSCREENSAVER_WINDOW="});
    ASSERT_TRUE(run.wait(20000));
    // Status 1 is the expected answer for both kinds of program; they differ only in the place the
    // message names.
    EXPECT_EQ(run.exitStatus(), 1);
    const char* where = p.description ? "in the setup dialog (/c)"
                                      : "the X screen-saver daemon locks the screen";
    EXPECT_NE(run.err().find(where), std::string::npos) << run.err();
  }
}

}  // namespace
