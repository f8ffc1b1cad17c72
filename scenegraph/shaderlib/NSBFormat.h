// The records of binary shader (.NSB) files that the classes of this folder read and write, and
// the checks their readers share. Every integer is a uint32 in the file's byte order (the stream
// swaps each value); a string is a uint32 length L, then L bytes without terminator (L = 0: none).
#pragma once
#include <cstdint>

class NiBinaryStream;

// Optional record: a uint32 presence value, then the record when it is not 0 (written 1 or 0).
constexpr uint32_t NSB_RECORD_ABSENT = 0;
constexpr uint32_t NSB_RECORD_PRESENT = 1;

// State group (NSBStateGroup): count N, then N entries in list order, each
//   flags, state, value, name (string).
constexpr uint32_t NSB_STATE_ENTRY_MIN_BYTES = 16;

// Whether count records of at least minBytes each can still be in the stream; true when the
// stream cannot tell. Readers ask before they allocate for a count.
bool NSBRecordsFit(NiBinaryStream& stream, uint32_t count, uint32_t minBytes);
