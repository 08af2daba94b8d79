// Private profile files ("ini" files): sections of key=value lines.
//
// Reading follows the platform: section and key names match without regard
// to case or surrounding blanks, the first matching section and the first
// matching key in it win, values are trimmed of surrounding blanks and of
// one pair of quotes around them, lines end in LF, CRLF or a lone CR, and a
// UTF-8 byte-order mark before the first line is no part of it.
//
// A program reads its settings key by key, so the last file read is kept
// with an index of the section looked up last: the keys of one section cost
// about one pass over the file, however many are read. Another process may
// write the file at any time, so every call looks at the file's stamp first
// and reads it again when it changed; a version so young that a change
// could hide in the same timestamp is never reused.
//
// Writing rewrites only the lines it changes and keeps every other byte:
// comments, blank lines, lines it cannot parse, order, line ends, a
// byte-order mark and a missing final newline. The new file is written to
// a temporary file in the same folder, flushed and renamed over the old one,
// so a reader (or a crash) sees either the old file or the new one, never
// half of each; writers of one folder take turns. A batch of writes (one
// command of a dialog) is put in place with one rename per file: see
// profile_batch.h. A write on its own is a batch of one.
#include <algorithm>
#include <memory>
#include <optional>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "diagnostics.h"
#include "kernel/profile_batch.h"
#include "kernel/profile_internal.h"
#include "win_kernel.h"

namespace {

namespace profile = sub::profile;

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
  size_t end = 0;    // end of its text, before its line end
  size_t next = 0;   // first byte of the next line
  LineType type = LineType::Blank;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key lines: the value, trimmed
  size_t valueStart = 0;   // key lines: first byte after '=' and its blanks
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first CR or LF at or after pos, or npos. (A plain loop: find_first_of
// looks each byte up in the set with a call of its own.)
size_t findLineEnd(std::string_view text, size_t pos) {
  for (; pos < text.size(); ++pos)
    if (text[pos] == '\n' || text[pos] == '\r') return pos;
  return std::string_view::npos;
}

// The line that starts at pos. A line ends at LF, CRLF or a lone CR (the
// line ends of three systems); a byte-order mark at the start of the file
// belongs to no name.
Line parseLine(std::string_view text, size_t pos) {
  Line line;
  line.begin = pos;
  const size_t lineEnd = findLineEnd(text, pos);
  if (lineEnd == std::string_view::npos) {
    line.end = line.next = text.size();
  } else {
    line.end = lineEnd;
    line.next = lineEnd + 1;
    if (text[lineEnd] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
  }
  size_t from = line.begin;
  if (from == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    from = std::min(kByteOrderMark.size(), line.end);
  const std::string_view raw = text.substr(from, line.end - from);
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
    line.valueStart = from + start;
    line.value = trim(cutAtNul(raw.substr(eq + 1)));
  } else {
    line.type = LineType::Bad;
  }
  return line;
}

std::vector<Line> parseLines(std::string_view text) {
  std::vector<Line> lines;
  for (size_t pos = 0; pos < text.size();) {
    lines.push_back(parseLine(text, pos));
    pos = lines.back().next;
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

// The platform hands a value out without one pair of quotes around it
// (single or double), so that a value may keep blanks at its ends.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// ---- Reading --------------------------------------------------------------------

uint64_t nameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the lower-case name
  for (char c : name) {
    h ^= static_cast<unsigned char>(lowerAscii(c));
    h *= 1099511628211ull;
  }
  return h;
}

// The last file read, and an index of the section looked up last in it.
class ReadCache {
 public:
  // Makes the file at path current: kept when its stamp is unchanged and
  // old enough to trust, read again otherwise (empty when it cannot be
  // read).
  void use(const std::string& path) {
    profile::FileStamp now;
    if (reusable_ && path == path_ && profile::StampOfPath(path, now) && now == stamp_) return;
    drop();
    const profile::ReadResult result = profile::ReadWholeFile(path, text_, stamp_);
    path_ = path;
    reusable_ = result == profile::ReadResult::Read && !profile::StampIsRecent(stamp_);
  }
  // Makes text, the contents a batch is about to give the file at path,
  // the current file, for this call only.
  void useText(const std::string& path, const std::string& text) {
    drop();
    text_ = text;
    path_ = path;
  }
  void drop() {
    path_.clear();
    text_.clear();
    text_.shrink_to_fit();
    reusable_ = false;
    sectionValid_ = false;
    keys_.clear();
    byHash_.clear();
  }

  std::string_view text() const { return text_; }

  // The value of the first key of that name in the first section of that
  // name; false when there is none.
  bool find(std::string_view section, std::string_view key, std::string_view& value) {
    if (!indexSection(section)) return false;
    const uint64_t h = nameHash(key);
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::pair<uint64_t, uint32_t>{h, 0});
    // Same hashes in file order: the first that really matches wins.
    for (; it != byHash_.end() && it->first == h; ++it) {
      const Key& k = keys_[it->second];
      if (sameName(text_view(k.name, k.nameLength), key)) {
        value = text_view(k.value, k.valueLength);
        return true;
      }
    }
    return false;
  }

  // The key names of the section in file order; false when it is missing.
  bool keyNames(std::string_view section, std::vector<std::string_view>& names) {
    if (!indexSection(section)) return false;
    for (const Key& k : keys_) names.push_back(text_view(k.name, k.nameLength));
    return true;
  }

 private:
  struct Key {
    uint32_t name, nameLength, value, valueLength;  // offsets into the text
  };

  std::string_view text_view(uint32_t at, uint32_t length) const {
    return std::string_view(text_).substr(at, length);
  }

  // One pass to the section's header and over its lines, once for all the
  // keys read from it.
  bool indexSection(std::string_view section) {
    if (sectionValid_ && sameName(section, sectionName_)) return sectionFound_;
    sectionValid_ = false;
    keys_.clear();
    byHash_.clear();
    sectionName_.assign(section);
    sectionFound_ = false;
    const std::string_view text = text_;
    size_t pos = 0;
    while (pos < text.size()) {
      // Only a header can start the section: other lines are passed over
      // unparsed.
      size_t first = pos;
      while (first < text.size() && text[first] != '\r' && isBlank(text[first])) ++first;
      const bool bom = pos == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
      if (!bom && (first >= text.size() || text[first] != '[')) {
        const size_t end = findLineEnd(text, first);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        continue;
      }
      const Line line = parseLine(text, pos);
      pos = line.next;
      if (line.type == LineType::Section && sameName(line.name, section)) {
        sectionFound_ = true;
        break;
      }
    }
    while (sectionFound_ && pos < text.size()) {
      const Line line = parseLine(text, pos);
      pos = line.next;
      if (line.type == LineType::Section) break;
      if (line.type != LineType::Key) continue;
      // Offsets fit: no file larger than kMaxFileBytes is read.
      const auto offset = [&text](std::string_view part) {
        return static_cast<uint32_t>(part.data() - text.data());
      };
      keys_.push_back(Key{offset(line.name), static_cast<uint32_t>(line.name.size()),
                          offset(line.value), static_cast<uint32_t>(line.value.size())});
      byHash_.emplace_back(nameHash(line.name), static_cast<uint32_t>(keys_.size() - 1));
    }
    std::sort(byHash_.begin(), byHash_.end());
    sectionValid_ = true;
    return sectionFound_;
  }

  std::string path_;
  std::string text_;
  profile::FileStamp stamp_;
  bool reusable_ = false;

  bool sectionValid_ = false;
  bool sectionFound_ = false;
  std::string sectionName_;
  std::vector<Key> keys_;
  std::vector<std::pair<uint64_t, uint32_t>> byHash_;  // (name hash, index into keys_)
};

ReadCache& cache() {
  static ReadCache* c = new ReadCache;  // outlives every static that may read settings
  return *c;
}

// The contents an open batch is about to give the file at path (links
// followed); null when no batch changes it.
const std::string* pendingText(const std::string& path);
bool batchOpen();

// Makes the named file the cache's current one; false when the name
// resolves nowhere.
bool useFile(LPCSTR fileName) {
  profile::ProfilePath where;
  if (!profile::Resolve(fileName, where)) {
    cache().drop();
    return false;
  }
  if (batchOpen()) {
    const std::string target = profile::FollowLinks(where.path);
    if (const std::string* pending = pendingText(target)) {
      cache().useText(target, *pending);
      return true;
    }
  }
  cache().use(where.path);
  return true;
}

DWORD copyDefault(LPCSTR defaultValue, LPSTR out, DWORD outSize) {
  // The platform strips trailing blanks from the default.
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && isBlank(fallback.back())) fallback.remove_suffix(1);
  return copyCut(fallback, out, outSize);
}

DWORD getString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD outSize,
                LPCSTR fileName) {
  if (!useFile(fileName)) return key && section ? copyDefault(defaultValue, out, outSize)
                                                : copyNameList({}, out, outSize);
  if (!section) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    const std::string_view text = cache().text();
    for (size_t pos = 0; pos < text.size();) {
      const Line line = parseLine(text, pos);
      pos = line.next;
      if (line.type == LineType::Section) addDistinct(names, seen, line.name);
    }
    return copyNameList(names, out, outSize);
  }
  if (!key) {
    std::vector<std::string_view> all, names;
    std::unordered_set<std::string> seen;
    cache().keyNames(trim(section), all);
    for (std::string_view name : all) addDistinct(names, seen, name);
    return copyNameList(names, out, outSize);
  }
  std::string_view value;
  if (cache().find(trim(section), trim(key), value)) return copyCut(unquote(value), out, outSize);
  return copyDefault(defaultValue, out, outSize);
}

// An optional sign, then decimal digits or, after "0x", hexadecimal ones;
// anything else ends the number ("12abc" is 12, "abc" is 0). The sum is
// kept in 32 unsigned bits, so an overlong number wraps as a 32-bit
// conversion does.
UINT parseInt(std::string_view value) {
  size_t i = 0;
  bool negative = false;
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
    negative = value[0] == '-';
    i = 1;
  }
  uint32_t number = 0;
  if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
    for (i += 2; i < value.size(); ++i) {
      const char c = lowerAscii(value[i]);
      uint32_t digit;
      if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
      else break;
      number = number * 16u + digit;
    }
  } else {
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
      number = number * 10u + static_cast<uint32_t>(value[i] - '0');
  }
  return negative ? 0u - number : number;
}

UINT getInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key || !useFile(fileName)) return static_cast<UINT>(defaultValue);
  std::string_view value;
  if (!cache().find(trim(section), trim(key), value)) return static_cast<UINT>(defaultValue);
  value = unquote(value);
  if (value.empty()) return static_cast<UINT>(defaultValue);
  return parseInt(value);
}

}  // namespace

// The platform's calls fail as the platform fails: out of memory, a read
// gives what a missing file gives.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out,
                              DWORD outSize, LPCSTR fileName) {
  if (!out || outSize == 0) return 0;
  try {
    return getString(section, key, defaultValue, out, outSize, fileName);
  } catch (const std::bad_alloc&) {
    cache().drop();
    if (!section || !key) return copyNameList({}, out, outSize);
    return copyDefault(defaultValue, out, outSize);
  }
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  try {
    return getInt(section, key, defaultValue, fileName);
  } catch (const std::bad_alloc&) {
    cache().drop();
    return static_cast<UINT>(defaultValue);
  }
}

namespace {

// The new contents of a file after one write; false when the write changes
// nothing.
bool editedText(const std::string& text, std::string_view sectionName, LPCSTR key,
                std::string_view keyName, LPCSTR value, std::string& out) {
  const std::vector<Line> lines = parseLines(text);

  // New lines take the file's own line ends.
  std::string_view newline = "\n";
  if (const size_t end = text.find_first_of("\r\n"); end != std::string::npos && text[end] == '\r')
    newline = end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";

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
  if (!changed) return false;

  out.clear();
  out.reserve(text.size() + insertion.size() + (value ? std::strlen(value) : 0) + 8);
  auto endsWithNewline = [&out] {
    return !out.empty() && (out.back() == '\n' || out.back() == '\r');
  };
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
  const bool hadFinalNewline = text.empty() || text.back() == '\n' || text.back() == '\r';
  if (!hadFinalNewline && endsWithNewline()) {
    if (out.back() == '\n') out.pop_back();
    if (!out.empty() && out.back() == '\r') out.pop_back();
  }
  return out != text;
}

// One write as it was asked, to be made again on a newer version of the
// file.
struct Edit {
  std::string section;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

// A file that a batch changes: the writes so far, the contents they give
// the version of the file they were made on, and those contents staged
// beside it.
struct PendingFile {
  std::string path;     // links followed
  std::string shownAs;  // as the program named it
  std::vector<Edit> edits;
  std::string text;
  bool baseExists = false;
  profile::FileStamp base;
  profile::StagedFile staged;
};

struct Batch {
  std::vector<std::unique_ptr<PendingFile>> files;
  bool failed = false;
};

std::vector<Batch>& batches() {
  static auto* open = new std::vector<Batch>;  // outlives every static that may write
  return *open;
}

bool batchOpen() { return !batches().empty(); }

PendingFile* pendingIn(Batch& batch, const std::string& path) {
  for (auto& f : batch.files)
    if (f->path == path) return f.get();
  return nullptr;
}

const std::string* pendingText(const std::string& path) {
  // The innermost batch that changes the file has its newest contents.
  for (auto b = batches().rbegin(); b != batches().rend(); ++b)
    if (const PendingFile* f = pendingIn(*b, path)) return &f->text;
  return nullptr;
}

bool applyEdit(std::string& text, const Edit& e) {
  std::string out;
  const std::string_view section = e.section;
  const std::string_view keyName = e.key ? std::string_view(*e.key) : std::string_view();
  if (!editedText(text, section, e.key ? e.key->c_str() : nullptr, keyName,
                  e.value ? e.value->c_str() : nullptr, out))
    return false;
  text = std::move(out);
  return true;
}

// Why a file may not take these contents; null when it may.
const char* contentsRefused(const std::string& text) {
  // A larger file would no longer be read: every setting would be lost.
  if (text.size() > profile::kMaxFileBytes) return "the settings would grow past 16 MiB";
  return nullptr;
}

bool refuseWrite(const std::string& shownAs, const char* why) {
  sub::Report("%s: %s; nothing is written to it\n", shownAs.c_str(), why);
  return false;
}

// Checks one write against the file (or the batch's contents of it) and
// stages the result; false when the write cannot be made.
bool stageWrite(Batch& batch, const profile::ProfilePath& where, const std::string& path,
                Edit edit) {
  PendingFile* file = pendingIn(batch, path);
  std::string text;
  profile::FileStamp stamp;
  profile::ReadResult read = profile::ReadResult::Read;
  if (!file) {
    // A file we cannot read is never overwritten: its contents would be
    // lost. That holds for one that is not a regular file or too large.
    read = profile::ReadWholeFile(path, text, stamp, where.path);
    if (read != profile::ReadResult::Read && read != profile::ReadResult::Missing) return false;
    if (const char* why = profile::ReplacementRefused(path)) return refuseWrite(where.path, why);
  } else {
    text = file->text;
  }
  if (!applyEdit(text, edit)) return true;  // it changes nothing
  if (const char* why = contentsRefused(text)) return refuseWrite(where.path, why);
  if (!file) {
    auto made = std::make_unique<PendingFile>();
    made->path = path;
    made->shownAs = where.path;
    made->baseExists = read == profile::ReadResult::Read;
    made->base = stamp;
    file = made.get();
    batch.files.push_back(std::move(made));
  }
  if (!file->staged.active()) {
    // The first write to the Windows directory makes it.
    if (!where.windowsDir.empty() && path.rfind(where.windowsDir + "/", 0) == 0 &&
        !profile::MakeDirectories(where.windowsDir))
      return false;
    if (!file->staged.create(path)) return false;
  }
  // Written now, so that a full disk fails this write rather than the
  // batch's end.
  if (!file->staged.write(text)) return false;
  file->text = std::move(text);
  file->edits.push_back(std::move(edit));
  return true;
}

// Puts one file of a batch in place under the writers' lock. When another
// writer replaced the file since the batch read it, the batch's writes are
// made again on the new version, so that neither loses a key.
bool commitFile(PendingFile& file) {
  const profile::WriteLock lock(file.path);
  if (!lock.held()) return false;
  profile::FileStamp now;
  const bool exists = profile::StampOfPath(file.path, now);
  if (exists == file.baseExists && (!exists || now == file.base)) return file.staged.commit();
  std::string text;
  profile::FileStamp stamp;
  const profile::ReadResult read = profile::ReadWholeFile(file.path, text, stamp, file.shownAs);
  if (read != profile::ReadResult::Read && read != profile::ReadResult::Missing) return false;
  if (const char* why = profile::ReplacementRefused(file.path))
    return refuseWrite(file.shownAs, why);
  bool changed = false;
  for (const Edit& e : file.edits) changed = applyEdit(text, e) || changed;
  if (!changed) return true;
  if (const char* why = contentsRefused(text)) return refuseWrite(file.shownAs, why);
  return file.staged.write(text) && file.staged.commit();
}

BOOL writeString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  const std::string_view sectionName = trim(section);
  const std::string_view keyName = key ? trim(key) : std::string_view();
  // Names that would not read back as themselves, or would add lines, are
  // refused; so is a key that would read as a comment, and a value with a
  // line break in it.
  if (!safeName(section)) return FALSE;
  if (key && (!safeName(key) || (!keyName.empty() && keyName.front() == ';'))) return FALSE;
  if (value && std::strpbrk(value, "\r\n")) return FALSE;

  profile::ProfilePath where;
  if (!profile::Resolve(fileName, where)) return FALSE;
  // A link is written through: its target gets the new contents.
  const std::string path = profile::FollowLinks(where.path);
  cache().drop();
  Edit edit;
  edit.section.assign(sectionName);
  if (key) edit.key.emplace(keyName);
  if (value) edit.value.emplace(value);

  const bool alone = !batchOpen();
  if (alone) sub::ProfileBatchBegin();
  Batch& batch = batches().back();
  bool ok = false;
  try {
    ok = !batch.failed && stageWrite(batch, where, path, std::move(edit));
  } catch (const std::bad_alloc&) {
    ok = false;  // nothing of it was staged
  }
  if (!ok) batch.failed = true;
  if (alone) ok = sub::ProfileBatchEnd();
  return ok ? TRUE : FALSE;
}

}  // namespace

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  // With everything NULL the platform flushes its cache.
  if (!section) {
    if (key || value) return FALSE;
    cache().drop();
    return TRUE;
  }
  try {
    return writeString(section, key, value, fileName);
  } catch (const std::bad_alloc&) {
    return FALSE;  // nothing was replaced
  }
}

namespace sub {

void ProfileBatchBegin() { batches().emplace_back(); }

bool ProfileBatchEnd() {
  if (batches().empty()) return false;
  Batch batch = std::move(batches().back());
  batches().pop_back();
  cache().drop();
  if (batch.failed) return false;  // the staged files go with the batch
  bool ok = true;
  for (auto& file : batch.files) {
    bool put = false;
    try {
      put = commitFile(*file);
    } catch (const std::bad_alloc&) {
      put = false;
    }
    if (!put) {
      sub::Report("%s: cannot be written; it keeps what it held\n", file->shownAs.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace sub
