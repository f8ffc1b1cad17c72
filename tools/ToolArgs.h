// Command-line rules every tool follows: an unknown option, a missing input or a value that
// does not fit is refused with a message and a non-zero exit, before anything is written.
#pragma once
#include <sys/stat.h>

namespace tools {

// An argument that looks like an option ("-x", "--x"); "-" alone is a name.
inline bool IsOption(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

inline bool IsRegularFile(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

inline bool IsFolder(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tools
