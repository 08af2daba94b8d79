// Test-only control of the profile-file writer: makes the next write fail
// at a chosen stage, so a test can prove that the old file survives and no
// temporary file is left behind. (Running as root, permission tricks do not
// make a write fail.)
#pragma once

namespace sub {

enum class ProfileWriteStage {
  None,        // no failure
  CreateTemp,  // the temporary file cannot be created
  Write,       // writing the new contents fails halfway
  Sync,        // flushing the temporary file to disk fails
  Rename,      // replacing the old file fails
};

// One-shot: the next WritePrivateProfileString that would replace a file
// fails at the given stage and returns FALSE.
void ProfileFailNextWrite(ProfileWriteStage stage);

}  // namespace sub
