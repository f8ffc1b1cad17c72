// Whole files written through the file system so that a reader never meets half a file: the
// bytes go to "<path>.tmp" beside it, which then replaces the file.
#pragma once
#include <cstdint>
#include <string>

// False, with no temporary left behind, when the temporary cannot be made, written whole or moved
// over the file; `created` (when given) tells whether the temporary was made. The folders along
// the path must exist.
bool WriteFileReplacing(const std::string& path, const void* bytes, uint32_t size, bool* created = nullptr);
