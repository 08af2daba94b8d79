// Files a test writes go into a directory of their own, removed with all it
// holds when the test is done.
#pragma once

#include <optional>
#include <string>

class TempDir {
 public:
  // A new directory <temporary folder>/<prefix>_XXXXXX; a failure of the
  // test when it cannot be made (path() is then empty).
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of name inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A fresh settings folder: a temporary directory in SAVERS_WINDOWS_DIR for
// as long as the object lives, the variable as it was afterwards.
class TempWindowsDir : public TempDir {
 public:
  TempWindowsDir();
  ~TempWindowsDir();

 private:
  std::optional<std::string> saved_;
};
