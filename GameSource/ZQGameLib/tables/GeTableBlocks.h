// Process-lifetime memory for table record blocks: blocks are never freed one by one, so
// records and texts that a table dropped (reload, failed load) stay valid until exit.
#pragma once
#include <cstddef>

// Returns a block of size bytes aligned for any scalar type, or null when the memory cannot
// be had. A size of 0 gives null.
void* AllocTableBlock(size_t size);

// Returns every block to the system. Only for a process that uses no table any more
// (tools and benchmarks between runs).
void ReleaseAllTableBlocks();
