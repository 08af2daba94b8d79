// What the profile functions (profile.cpp) share with their file access
// (profile_file.cpp): where a file name resolves, reading a settings file
// safely, and replacing one under the writers' lock.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "win_types.h"

namespace sub::profile {

// No real settings file comes near this; a larger one is not read (and so
// never rewritten), so that a runaway file cannot exhaust memory.
constexpr size_t kMaxFileBytes = size_t{16} << 20;

struct ProfilePath {
  std::string path;
  std::string windowsDir;  // set when the bare name was resolved there
};

// The file a name means: a name with a folder as it stands, a bare name in
// the per-user folder that stands in for the Windows directory, no name the
// platform's own "win.ini". False when there is no such folder.
bool Resolve(LPCSTR fileName, ProfilePath& out);
bool MakeDirectories(const std::string& dir);

// What identifies one version of a file: a rewrite in place changes its
// times, a replacement its inode.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const;
};
bool StampOfPath(const std::string& path, FileStamp& stamp);
// True when the file changed so recently that another change within the
// same timestamp could leave its stamp as it is: such a version must not be
// reused without reading it again.
bool StampIsRecent(const FileStamp& stamp);

enum class ReadResult {
  Read,     // text holds the whole file
  Missing,  // no such file: it reads as empty
  Refused,  // not a regular file, or too large: it reads as empty (warned once)
  Failed,   // it could not be read
};
// Reads the whole file at path, following symbolic links, without opening
// anything but a regular file of at most kMaxFileBytes. A refused file is
// reported on standard error once, under the name it was asked by (shownAs;
// path when empty).
ReadResult ReadWholeFile(const std::string& path, std::string& text, FileStamp& stamp,
                         const std::string& shownAs = std::string());

// The path a write goes to: symbolic links followed to their target, which
// need not exist yet.
std::string FollowLinks(std::string path);

// Serializes the writers of the files of one folder among the processes
// that use these functions (an advisory lock on the folder itself): the
// read, the change and the replacement happen under it. Waits a few seconds
// at most.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Why a write may not replace the file at path (links already followed):
// it is read-only (no write permission for anyone, or none for this
// process), so the platform refuses the write; null when it may, or when
// there is no file.
const char* ReplacementRefused(const std::string& path);

// The new contents of the file at path (links already followed), until
// they are put in place: a temporary file in the same folder with the old
// file's owner and mode. Destroying it unfinished removes it.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { discard(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool active() const { return fd_ >= 0; }
  // Makes the temporary file (stale ones of dead writers go first).
  bool create(const std::string& path);
  // Makes text its whole contents. On failure it is removed.
  bool write(std::string_view text);
  // Flushes it and renames it over the file; the rename is made durable.
  // On failure it is removed and the old file is left as it was.
  bool commit();
  void discard();

 private:
  std::string path_, temp_;
  int fd_ = -1;
};

// Replaces the file at path (links already followed) with text: a staged
// file, written, flushed and renamed over it. On failure the temporary
// file is removed and the old file is left as it was.
bool ReplaceFile(const std::string& path, std::string_view text);

}  // namespace sub::profile
