// The temporary files a writer makes beside the file it replaces, and the
// ones that writers killed before their rename left behind.
#pragma once

#include <string>

namespace sub {

// The name of this process's temporary file for target, for one attempt:
// "<target>.tmp<pid>-<attempt>".
std::string TempFileName(const std::string& target, int attempt);

// Removes, from the folder of target, the temporary files of files like it
// (the same extension; without one, of that very file) whose writer no
// longer runs: "<name>.tmp<pid>-<n>", a regular file of this user, of a
// process id that has no process. Temporaries of this process and of
// running ones are left alone. Each folder is looked through once per
// process, at its first write.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace sub
