// Finding a program to run, the way execvp finds one: a name with a "/"
// is taken as written (relative to the current directory); a bare name is
// looked for only in the directories of PATH. A name without a dot in its
// last component is also tried with ".com" and then ".exe", along the same
// list. Names are case-sensitive and looked up exactly as written.
#ifndef QUIRE_PLATFORM_PROGRAM_LOOKUP_H_
#define QUIRE_PLATFORM_PROGRAM_LOOKUP_H_

#include <string>
#include <vector>

namespace quire {

/// The directories a bare name is looked for in: `path_env` split at ":",
/// empty and relative entries left out. With `path_env` null (PATH unset)
/// the system's default path (confstr _CS_PATH) is split instead.
std::vector<std::string> SearchDirectories(const char* path_env);

/// True when `path` names something that can be run: not a directory, and
/// executable for this process.
bool IsRunnableFile(const std::string& path);

/// Looks for `name` as described above (along PATH only files this
/// process may execute count; a name with a "/" counts when it names any
/// file that is not a directory), with `path_env` as the value of
/// PATH (null when unset). On success `*found` is the path to start. An
/// empty name is never found.
bool FindProgram(const std::string& name, const char* path_env,
                 std::string* found);

}  // namespace quire

#endif  // QUIRE_PLATFORM_PROGRAM_LOOKUP_H_
