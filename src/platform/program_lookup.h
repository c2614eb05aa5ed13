// SPDX-License-Identifier: MIT
// Finding a program to run, the way execvp finds one: a name with a "/"
// is taken as written (relative to the current directory); a bare name is
// looked for in the directories of PATH, in their order, each where it
// stands: a relative entry relative to the current directory, an empty
// entry meaning the current directory itself. The current directory is
// never tried where PATH does not name it. A name without a dot in its
// last component is also tried with ".com" and then ".exe", along the same
// list. Names are case-sensitive and looked up exactly as written.
#ifndef QUIRE_PLATFORM_PROGRAM_LOOKUP_H_
#define QUIRE_PLATFORM_PROGRAM_LOOKUP_H_

#include <string>
#include <vector>

namespace quire {

/// The directories a bare name is looked for in: `path_env` split at ":",
/// every entry kept in its place ("" stands for the current directory).
/// With `path_env` null (PATH unset) the system's default path (confstr
/// _CS_PATH) is split instead.
std::vector<std::string> SearchDirectories(const char* path_env);

/// True when `path` names something that can be run: not a directory, and
/// executable for this process.
bool IsRunnableFile(const std::string& path);

enum class LookupResult {
  kFound,          // `*found` is the program to start
  kNotExecutable,  // only files that cannot be run: `*found` is the first
  kNotFound,
};

/// Looks for `name` as described above, with `path_env` as the value of
/// PATH (null when unset). Along PATH a file this process may execute
/// wins over one it may not, wherever that stands, as with execvp; a name
/// with a "/" counts when it names any file that is not a directory
/// (starting it then says why it cannot run). Directories never count.
/// An empty name is never found.
LookupResult FindProgram(const std::string& name, const char* path_env,
                         std::string* found);

}  // namespace quire

#endif  // QUIRE_PLATFORM_PROGRAM_LOOKUP_H_
