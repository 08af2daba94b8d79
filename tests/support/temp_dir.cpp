/*
 * Makes directories that live as long as their objects, and can point the settings variable at
 * one.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = ::testing::TempDir() + prefix + "_XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  } else {
    ADD_FAILURE() << "cannot create the temporary directory " << pattern;
  }
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

TempWindowsDir::TempWindowsDir() : TempDir("savers_windows") {
  if (const char* value = getenv("SAVERS_WINDOWS_DIR")) saved_ = value;
  setenv("SAVERS_WINDOWS_DIR", path().c_str(), 1);
}

TempWindowsDir::~TempWindowsDir() {
  // A variable that was set but empty is restored as empty, not removed.
  if (saved_) {
    setenv("SAVERS_WINDOWS_DIR", saved_->c_str(), 1);
  } else {
    unsetenv("SAVERS_WINDOWS_DIR");
  }
}
