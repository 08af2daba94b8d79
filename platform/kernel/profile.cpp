// Private profile files ("ini" files): sections of key=value lines.
//
// Reading follows the platform: section and key names match without regard
// to case or surrounding blanks, the first matching section and the first
// matching key in it win, values are trimmed of surrounding blanks. Nothing
// is cached between calls, since another process may write the file.
//
// Writing rewrites only the lines it changes and keeps every other byte:
// comments, blank lines, lines it cannot parse, order, CRLF or LF line ends
// and a missing final newline. The new file is written to a temporary file
// in the same folder, flushed and renamed over the old one, so a reader (or
// a crash) sees either the old file or the new one, never half of each.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kernel/profile_testing.h"
#include "win_kernel.h"

namespace sub {
namespace {

ProfileWriteStage failingStage = ProfileWriteStage::None;

// True once, when the armed failure is at this stage.
bool failsAt(ProfileWriteStage stage) {
  if (failingStage != stage) return false;
  failingStage = ProfileWriteStage::None;
  return true;
}

}  // namespace

void ProfileFailNextWrite(ProfileWriteStage stage) { failingStage = stage; }

}  // namespace sub

namespace {

using sub::ProfileWriteStage;

// ---- Names and blanks -------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A NUL byte in the file ends the text it is in: the caller's buffers are
// C strings, so nothing after it could be returned anyway.
std::string_view cutAtNul(std::string_view s) {
  const size_t nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

std::string lowerName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// ---- Parsing ----------------------------------------------------------------

enum class LineType { Blank, Comment, Section, Key, Bad };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its text, before "\n" or "\r\n"
  size_t next = 0;   // first byte of the next line
  LineType type = LineType::Blank;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key lines: the value, trimmed
  size_t valueStart = 0;   // key lines: first byte after '=' and its blanks
};

std::vector<Line> parseLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = newline;
      line.next = newline + 1;
      if (line.end > pos && text[line.end - 1] == '\r') --line.end;
    }
    const std::string_view raw = text.substr(line.begin, line.end - line.begin);
    const std::string_view body = trim(raw);
    if (body.empty()) {
      line.type = LineType::Blank;
    } else if (body.front() == ';') {
      line.type = LineType::Comment;
    } else if (body.front() == '[') {
      // "[name]" with anything after the bracket ignored; a header with no
      // closing bracket is not a header and is kept as a line we cannot parse.
      const size_t close = body.find(']');
      if (close == std::string_view::npos) {
        line.type = LineType::Bad;
      } else {
        line.type = LineType::Section;
        line.name = trim(cutAtNul(body.substr(1, close - 1)));
      }
    } else if (const size_t eq = raw.find('='); eq != std::string_view::npos) {
      line.type = LineType::Key;
      line.name = trim(cutAtNul(raw.substr(0, eq)));
      size_t start = eq + 1;
      while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) ++start;
      line.valueStart = line.begin + start;
      line.value = trim(cutAtNul(raw.substr(eq + 1)));
    } else {
      line.type = LineType::Bad;
    }
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

// Index of the first header of the section, or npos.
size_t findSection(const std::vector<Line>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].type == LineType::Section && sameName(lines[i].name, section)) return i;
  return std::string_view::npos;
}

// One past the last line of the section whose header is at index header.
size_t sectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].type != LineType::Section) ++i;
  return i;
}

size_t findKey(const std::vector<Line>& lines, size_t header, std::string_view key) {
  const size_t end = sectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].type == LineType::Key && sameName(lines[i].name, key)) return i;
  return std::string_view::npos;
}

// ---- Where files live ---------------------------------------------------------

std::string nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

// The per-user folder that stands in for the Windows directory.
std::string windowsDirectory() {
  std::string dir = nonEmptyEnv("SAVERS_WINDOWS_DIR");
  if (!dir.empty()) return dir;
  // XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
  const std::string xdg = nonEmptyEnv("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/palette-savers";
  std::string home = nonEmptyEnv("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return std::string();
  return home + "/.config/palette-savers";
}

struct ProfilePath {
  std::string path;
  std::string windowsDir;  // set when the bare name was resolved there
};

bool resolve(LPCSTR fileName, ProfilePath& out) {
  // No name means the platform's own settings file.
  const std::string name = fileName && *fileName ? fileName : "win.ini";
  if (name.find('/') != std::string::npos) {
    out.path = name;
    return true;
  }
  out.windowsDir = windowsDirectory();
  if (out.windowsDir.empty()) return false;
  out.path = out.windowsDir + "/" + name;
  return true;
}

bool makeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The whole file; false on an error other than a missing file.
bool readFile(const std::string& path, std::string& text, bool& exists) {
  text.clear();
  exists = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  exists = true;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

// Contents for reading: a file that cannot be read reads as empty.
std::string readForLookup(LPCSTR fileName) {
  ProfilePath where;
  std::string text;
  bool exists = false;
  if (!resolve(fileName, where) || !readFile(where.path, text, exists)) text.clear();
  return text;
}

bool writeAll(int fd, std::string_view data) {
  // Fail halfway through, as a full disk would.
  if (sub::failsAt(ProfileWriteStage::Write)) {
    if (!data.empty()) {
      [[maybe_unused]] ssize_t ignored = write(fd, data.data(), data.size() / 2);
    }
    errno = ENOSPC;
    return false;
  }
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Replaces the file at path with text: a temporary file in the same folder,
// written, flushed and renamed over the old one. On failure the temporary
// file is removed and the old file is left as it was.
bool replaceFile(std::string path, std::string_view text) {
  // Write through a symbolic link rather than replacing the link itself.
  struct stat linkStat {};
  if (lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  struct stat old {};
  const bool hadFile = stat(path.c_str(), &old) == 0;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);

  std::string temp;
  int fd = -1;
  if (!sub::failsAt(ProfileWriteStage::CreateTemp)) {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      // 0666 through the umask, as any newly created file.
      fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return false;

  bool ok = true;
  if (hadFile) {
    // Keep the old file's permissions (best effort: not ours to refuse over).
    [[maybe_unused]] int ignored = fchmod(fd, old.st_mode & 07777);
  }
  ok = writeAll(fd, text);
  if (ok && (sub::failsAt(ProfileWriteStage::Sync) || fsync(fd) != 0)) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && (sub::failsAt(ProfileWriteStage::Rename) || rename(temp.c_str(), path.c_str()) != 0))
    ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

// ---- Copying results ------------------------------------------------------------

DWORD copyCut(std::string_view text, LPSTR out, DWORD size) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names, each zero-terminated, then one more zero. When they do not fit the
// last one is cut so that both zeros still fit, and the result is size - 2.
DWORD copyNameList(const std::vector<std::string_view>& names, LPSTR out, DWORD size) {
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (std::string_view name : names) {
    if (pos + name.size() + 1 <= size - 1) {
      std::memcpy(out + pos, name.data(), name.size());
      pos += name.size();
      out[pos++] = '\0';
      continue;
    }
    const size_t room = pos < size - 2 ? size - 2 - pos : 0;
    std::memcpy(out + pos, name.data(), room);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
  }
  out[pos] = '\0';
  if (pos == 0) out[1] = '\0';  // an empty list is two zeros
  return static_cast<DWORD>(pos);
}

// Distinct names (the first spelling of each), skipping empty ones, which
// would end the list early.
void addDistinct(std::vector<std::string_view>& names, std::unordered_set<std::string>& seen,
                 std::string_view name) {
  if (name.empty()) return;
  if (seen.insert(lowerName(name)).second) names.push_back(name);
}

// A name the writer accepts: one that reads back as the same section or key
// and cannot break the file's structure.
bool safeName(std::string_view name) {
  return name.find_first_of("[]=\r\n") == std::string_view::npos;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                              DWORD outSize, LPCSTR fileName) {
  if (!out || outSize == 0) return 0;
  const std::string text = readForLookup(fileName);
  const std::vector<Line> lines = parseLines(text);

  if (!section) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    for (const Line& line : lines)
      if (line.type == LineType::Section) addDistinct(names, seen, line.name);
    return copyNameList(names, out, outSize);
  }
  const size_t header = findSection(lines, trim(section));
  if (!key) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    if (header != std::string_view::npos) {
      const size_t end = sectionEnd(lines, header);
      for (size_t i = header + 1; i < end; ++i)
        if (lines[i].type == LineType::Key) addDistinct(names, seen, lines[i].name);
    }
    return copyNameList(names, out, outSize);
  }
  if (header != std::string_view::npos) {
    const size_t line = findKey(lines, header, trim(key));
    if (line != std::string_view::npos) return copyCut(lines[line].value, out, outSize);
  }
  // The platform strips trailing blanks from the default.
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && isBlank(fallback.back())) fallback.remove_suffix(1);
  return copyCut(fallback, out, outSize);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  const std::string text = readForLookup(fileName);
  const std::vector<Line> lines = parseLines(text);
  const size_t header = findSection(lines, trim(section));
  if (header == std::string_view::npos) return static_cast<UINT>(defaultValue);
  const size_t line = findKey(lines, header, trim(key));
  if (line == std::string_view::npos) return static_cast<UINT>(defaultValue);
  const std::string_view value = lines[line].value;
  if (value.empty()) return static_cast<UINT>(defaultValue);

  // An optional sign and the leading decimal digits; anything else ends
  // the number ("12abc" is 12, "abc" is 0). The sum is kept in 32 unsigned
  // bits, so an overlong number wraps as a 32-bit conversion does.
  size_t i = 0;
  bool negative = false;
  if (value[0] == '+' || value[0] == '-') {
    negative = value[0] == '-';
    i = 1;
  }
  uint32_t number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    number = number * 10u + static_cast<uint32_t>(value[i] - '0');
  return negative ? 0u - number : number;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  // With everything NULL the platform flushes its cache; there is none.
  if (!section) return key == nullptr && value == nullptr ? TRUE : FALSE;
  const std::string_view sectionName = trim(section);
  const std::string_view keyName = key ? trim(key) : std::string_view();
  // Names that would not read back as themselves, or would add lines, are
  // refused; so is a key that would read as a comment, and a value with a
  // line break in it.
  if (!safeName(section)) return FALSE;
  if (key && (!safeName(key) || (!keyName.empty() && keyName.front() == ';'))) return FALSE;
  if (value && std::strpbrk(value, "\r\n")) return FALSE;

  ProfilePath where;
  if (!resolve(fileName, where)) return FALSE;
  std::string text;
  bool exists = false;
  // A file we cannot read is never overwritten: its contents would be lost.
  if (!readFile(where.path, text, exists)) return FALSE;
  const std::vector<Line> lines = parseLines(text);

  // New lines take the file's own line ends.
  std::string_view newline = "\n";
  if (const size_t lf = text.find('\n'); lf != std::string::npos && lf > 0 && text[lf - 1] == '\r')
    newline = "\r\n";

  // The edit: lines to drop, one line whose value is replaced, and text to
  // insert after one line (or at the end).
  std::vector<bool> drop(lines.size(), false);
  size_t replaced = std::string_view::npos;
  size_t insertAfter = std::string_view::npos;
  std::string insertion;
  bool append = false;
  bool changed = false;

  const size_t header = findSection(lines, sectionName);
  if (!key) {
    // Every section of that name goes: its header and its lines up to its
    // last key. Comments and blank lines after the last key stay, since
    // they usually belong to what follows.
    for (size_t h = header; h < lines.size(); ++h) {
      if (lines[h].type != LineType::Section || !sameName(lines[h].name, sectionName)) continue;
      const size_t end = sectionEnd(lines, h);
      size_t last = h;
      for (size_t i = h + 1; i < end; ++i)
        if (lines[i].type == LineType::Key) last = i;
      for (size_t i = h; i <= last; ++i) drop[i] = true;
      changed = true;
    }
  } else if (!value) {
    // Every line of the key in the first section, so that the key reads as
    // missing afterwards.
    if (header != std::string_view::npos) {
      const size_t end = sectionEnd(lines, header);
      for (size_t i = header + 1; i < end; ++i)
        if (lines[i].type == LineType::Key && sameName(lines[i].name, keyName)) {
          drop[i] = true;
          changed = true;
        }
    }
  } else if (header == std::string_view::npos) {
    append = true;
    insertion.append("[").append(sectionName).append("]").append(newline);
    insertion.append(keyName).append("=").append(value).append(newline);
    changed = true;
  } else if (const size_t line = findKey(lines, header, keyName); line != std::string_view::npos) {
    replaced = line;
    changed = true;
  } else {
    insertAfter = header;
    const size_t end = sectionEnd(lines, header);
    for (size_t i = header + 1; i < end; ++i)
      if (lines[i].type == LineType::Key) insertAfter = i;
    insertion.append(keyName).append("=").append(value).append(newline);
    changed = true;
  }
  if (!changed) return TRUE;

  std::string out;
  out.reserve(text.size() + insertion.size() + (value ? std::strlen(value) : 0) + 8);
  auto endsWithNewline = [&out] { return !out.empty() && out.back() == '\n'; };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (drop[i]) continue;
    if (i == replaced) {
      out.append(text, line.begin, line.valueStart - line.begin);
      out.append(value);
      out.append(text, line.end, line.next - line.end);
    } else {
      out.append(text, line.begin, line.next - line.begin);
    }
    if (i == insertAfter) {
      if (!endsWithNewline()) out.append(newline);  // the file's last line had no line end
      out.append(insertion);
    }
  }
  if (append) {
    if (!out.empty() && !endsWithNewline()) out.append(newline);
    out.append(insertion);
  }
  // A file that ended without a line end still does.
  const bool hadFinalNewline = text.empty() || text.back() == '\n';
  if (!hadFinalNewline && endsWithNewline()) {
    out.pop_back();
    if (!out.empty() && out.back() == '\r') out.pop_back();
  }

  if (exists && out == text) return TRUE;  // the same value again: nothing to write
  if (!where.windowsDir.empty() && !makeDirectories(where.windowsDir)) return FALSE;
  return replaceFile(where.path, out) ? TRUE : FALSE;
}
