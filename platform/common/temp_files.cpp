/*
 * Builds a temporary's name from its target, the process id and an attempt number, and clears
 * leftovers by parsing that same form back out of folder entries, so the builder and the parser
 * must change together. An entry is unlinked only once its name, then its file type and owner,
 * then the absence of its process have been checked.
 */
#include "temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string_view>

namespace sub {
namespace {

bool allDigits(std::string_view s) {
  // Eighteen digits at most, so that atoll's result fits a long long.
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The target's name and process id of a temporary file name; false when
// the name is not one.
bool parseTempName(std::string_view name, std::string_view& target, long long& pid) {
  // Both marks are sought from the end, since the target may contain them too:
  // "a-b.tmp.ini.tmp42-0" gives "a-b.tmp.ini" and 42.
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || !allDigits(name.substr(dash + 1))) return false;
  const size_t tmp = name.rfind(".tmp", dash);
  if (tmp == std::string_view::npos || tmp == 0) return false;
  const std::string_view digits = name.substr(tmp + 4, dash - tmp - 4);
  if (!allDigits(digits)) return false;
  target = name.substr(0, tmp);
  pid = std::atoll(std::string(digits).c_str());
  return true;
}

bool processIsGone(long long pid) {
  // kill takes zero and negative ids for process groups; an id out of range counts as not gone,
  // which keeps its file.
  if (pid <= 0 || pid > 0x3fffffff) return false;
  // Signal 0 only probes; EPERM would mean that the process exists under another user.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string TempFileName(const std::string& target, int attempt) {
  return target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

void RemoveStaleTemporaries(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  static std::set<std::string> cleaned;
  if (!cleaned.insert(folder).second) return;

  const size_t dot = base.rfind('.');
  // A leading dot starts no extension: ".profile" is matched by its whole name.
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string_view extension =
      hasExtension ? std::string_view(base).substr(dot) : std::string_view();

  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    std::string_view of;
    long long pid = 0;
    if (!parseTempName(name, of, pid) || pid == self) continue;
    const bool alike = hasExtension ? of.size() > extension.size() &&
                                          of.substr(of.size() - extension.size()) == extension
                                    : of == base;
    if (!alike) continue;
    struct stat st {};
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    if (processIsGone(pid)) unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace sub
