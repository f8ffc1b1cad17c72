// Mapping of Windows-style names (GBK, `\` or `/` separated, any case) to the disk.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Returns the disk path (UTF-8, '/') for a GBK name. Each component is matched case-insensitively
// (ASCII letters) against what exists; components that do not exist are taken in lower case.
// "X:" drive prefixes are dropped (a rooted name starts at "/"); "." is skipped and ".." steps up.
// Separators are found only outside double-byte characters, so a trail byte 0x5C is never one.
std::string MapPath(std::string_view gbkName);

// Disk path (UTF-8) of the folder holding the executable, without a trailing '/'.
std::string ExecutableDir();

}  // namespace platform
