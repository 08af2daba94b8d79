// Writes of profile files gathered into one replacement per file.
//
// While a batch is open, WritePrivateProfileString checks and prepares each
// write as it comes (the file readable and writable, within the size
// limit, the new contents written to a temporary file beside it) and
// answers as the write would, but puts nothing in place: the batch's end
// puts every file it changed in place with one rename, so a crash or a
// signal at any moment leaves each file as it was or with all of the
// batch's writes. A batch in which one write failed puts nothing in place.
// Reads in a batch see its writes. Batches nest: an inner one (a dialog
// opened while a command is handled) is put in place at its own end.
#pragma once

namespace sub {

void ProfileBatchBegin();
// Puts the innermost batch in place; false when one of its writes failed
// (nothing was written) or a file could not be replaced (that file is as
// it was; the failure is reported on standard error).
bool ProfileBatchEnd();

class ProfileWriteBatch {
 public:
  ProfileWriteBatch() { ProfileBatchBegin(); }
  ~ProfileWriteBatch() { ProfileBatchEnd(); }
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};

}  // namespace sub
