// The files behind the profile functions: where a name resolves, reading a
// settings file without trusting what sits at its path, and replacing one
// atomically under the writers' lock.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "diagnostics.h"
#include "kernel/profile_internal.h"
#include "kernel/profile_testing.h"
#include "temp_files.h"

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

namespace sub::profile {
namespace {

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

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// ---- Reading --------------------------------------------------------------------

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  s.changed = st.st_ctim;
  return s;
}

// One line per file and reason, however often the file is read.
void warnOnce(const std::string& path, const std::string& why) {
  static std::set<std::string> warned;
  if (!warned.insert(path + '\n' + why).second) return;
  sub::Report("%s: %s; its settings are not read\n", path.c_str(), why.c_str());
}

const char* refusal(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
    return "larger than 16 MiB, which no settings file is";
  return nullptr;
}

// ---- Writing --------------------------------------------------------------------

bool writeAll(int fd, std::string_view data) {
  // Fail halfway through, as a full disk would.
  if (failsAt(ProfileWriteStage::Write)) {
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

}  // namespace

bool FileStamp::operator==(const FileStamp& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

bool Resolve(LPCSTR fileName, ProfilePath& out) {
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

bool MakeDirectories(const std::string& dir) {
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

bool StampOfPath(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  stamp = stampOf(st);
  return true;
}

bool StampIsRecent(const FileStamp& stamp) {
  // File times come from a clock coarser than this one, and some file
  // systems keep them in steps of 2 s; a version younger than that may
  // change again without a new time. Every write of the contents sets the
  // modification time to now, so that time tells; the change time is part
  // of the stamp, so a time set back by hand still shows as a change.
  constexpr time_t kMarginSec = 3;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return stamp.modified.tv_sec >= now.tv_sec - kMarginSec;
}

ReadResult ReadWholeFile(const std::string& path, std::string& text, FileStamp& stamp,
                         const std::string& shownAs) {
  text.clear();
  const std::string& name = shownAs.empty() ? path : shownAs;
  // Look before opening: opening a FIFO waits for a writer, and opening a
  // device may do something of its own.
  // What cannot be read is warned about as what is refused is: either way
  // the defaults are all the program gets.
  auto failed = [&name](int error) {
    warnOnce(name, (std::string("cannot be read (") + std::strerror(error) + ")").c_str());
    return ReadResult::Failed;
  };
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : failed(errno);
  if (const char* why = refusal(st)) {
    warnOnce(name, why);
    return ReadResult::Refused;
  }
  // What was looked at may have been swapped before the open: the open
  // never waits, and what it opened is checked again.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : failed(errno);
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return failed(error);
  }
  if (const char* why = refusal(st)) {
    close(fd);
    warnOnce(name, why);
    return ReadResult::Refused;
  }
  stamp = stampOf(st);
  ReadResult result = ReadResult::Read;
  int readError = 0;
  try {
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        // A file that grows while it is read stops at the limit all the same.
        if (text.size() + static_cast<size_t>(n) > kMaxFileBytes) {
          warnOnce(name, "larger than 16 MiB, which no settings file is");
          result = ReadResult::Refused;
          break;
        }
        text.append(buffer, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        readError = errno;
        result = ReadResult::Failed;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    readError = ENOMEM;
    result = ReadResult::Failed;
  }
  close(fd);
  if (result == ReadResult::Failed) failed(readError);
  if (result != ReadResult::Read) {
    text.clear();
    text.shrink_to_fit();
  }
  return result;
}

std::string FollowLinks(std::string path) {
  // As many links as the system itself follows in one name.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    const std::string to(target, static_cast<size_t>(n));
    path = to.front() == '/' ? to : folderOf(path) + "/" + to;
  }
  return path;
}

WriteLock::WriteLock(const std::string& path) {
  const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // A writer holds it for the few milliseconds of one write; one that
  // waits longer than this has met a writer that hangs.
  constexpr int kWaitMs = 5000;
  constexpr int kStepMs = 5;
  for (int waited = 0; waited <= kWaitMs; waited += kStepMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    timespec step{0, kStepMs * 1000000L};
    nanosleep(&step, nullptr);
  }
  close(fd);
}

WriteLock::~WriteLock() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}

const char* ReplacementRefused(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return nullptr;
  // The platform's read-only attribute holds for every user: so does a
  // file that no one may write, even for root, who may write anything.
  if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) return "read-only";
  return nullptr;
}

bool StagedFile::create(const std::string& path) {
  discard();
  RemoveStaleTemporaries(path);
  struct stat old {};
  const bool hadFile = stat(path.c_str(), &old) == 0;
  int fd = -1;
  if (!failsAt(ProfileWriteStage::CreateTemp)) {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp_ = TempFileName(path, attempt);
      // 0666 through the umask, as any newly created file.
      fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return false;
  if (hadFile) {
    // The new file is the old one's: the same owner, then the same mode
    // (a change of owner may clear the set-id bits). Best effort: only
    // root may give a file away, and not being able to is no reason to
    // refuse the write.
    [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    ignored = fchmod(fd, old.st_mode & 07777);
  }
  path_ = path;
  fd_ = fd;
  return true;
}

bool StagedFile::write(std::string_view text) {
  if (fd_ < 0) return false;
  const bool ok = lseek(fd_, 0, SEEK_SET) == 0 && ftruncate(fd_, 0) == 0 && writeAll(fd_, text);
  if (!ok) discard();
  return ok;
}

bool StagedFile::commit() {
  if (fd_ < 0) return false;
  bool ok = !failsAt(ProfileWriteStage::Sync) && fsync(fd_) == 0;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && (failsAt(ProfileWriteStage::Rename) || rename(temp_.c_str(), path_.c_str()) != 0))
    ok = false;
  if (!ok) {
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  // Make the rename itself durable.
  const int dirFd = open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

void StagedFile::discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

bool ReplaceFile(const std::string& path, std::string_view text) {
  StagedFile staged;
  return staged.create(path) && staged.write(text) && staged.commit();
}

}  // namespace sub::profile
