// The records of binary shader (.NSB) files that the classes of this folder read and write, and
// the checks their readers share. Every integer is a uint32 in the file's byte order (the stream
// swaps each value); a string is a uint32 length L, then L bytes without terminator (L = 0: none).
#pragma once
#include <cstdint>

class NiBinaryStream;

// File versions (major in the upper 16 bits). Record readers follow the process-wide read
// version: the version of the file being read, NSB_VERSION_CURRENT until a header sets one.
// Writers always write the newest layout.
constexpr uint32_t NSB_VERSION_FIRST = 0x00010001;           // map entries without variable names
constexpr uint32_t NSB_VERSION_PLATFORM_LISTS = 0x00010004;  // platform lists after the common list
constexpr uint32_t NSB_VERSION_XENON = 0x00010008;           // the dropped list ends, Xenon's begins
constexpr uint32_t NSB_VERSION_PS3 = 0x00010012;
constexpr uint32_t NSB_VERSION_D3D10 = 0x00010013;
constexpr uint32_t NSB_VERSION_CURRENT = 0x00010015;
uint32_t NSBGetReadVersion();
void NSBSetReadVersion(uint32_t version);

// Optional record: a uint32 presence value, then the record when it is not 0 (written 1 or 0).
constexpr uint32_t NSB_RECORD_ABSENT = 0;
constexpr uint32_t NSB_RECORD_PRESENT = 1;

// State group (NSBStateGroup): count N, then N entries in list order, each
//   flags, state, value, name (string).
constexpr uint32_t NSB_STATE_ENTRY_MIN_BYTES = 16;

// Constant map (NSBConstantMap): program type, then the entry lists, each a count N and N
// entries: the common list; from NSB_VERSION_PLATFORM_LISTS a dropped list (below
// NSB_VERSION_XENON only), the Direct3D 9 list and a third list (Xenon's from NSB_VERSION_XENON,
// dropped before); the PS3 list from NSB_VERSION_PS3; the Direct3D 10 list from NSB_VERSION_D3D10.
// An entry: key (string), flags, extra, shader register, register count, variable name (string;
// absent in NSB_VERSION_FIRST files), data size, data stride, data (a uint32 length, then the
// bytes; written equal to the data size, or 0 without data; a shorter non-empty one fails).
constexpr uint32_t NSB_MAP_ENTRY_MIN_BYTES = 36;
// User-defined data block (NSBUserDefinedDataBlock): name (string), then a constant map.
// User-defined data set (NSBUserDefinedDataSet): count N, then N blocks.
constexpr uint32_t NSB_BLOCK_MIN_BYTES = 12;

// Attribute table (NSBAttributeTable): count N, then N attributes, each
//   name (string), description (string), flags (bit 0 range, bit 1 hidden), type, then by type:
//   1 bool: a uint32 (non-zero is true)        2 string: a string; range: one uint32 (maximum)
//   3 uint32, 4 float32: the value; range: minimum, maximum
//   5, 6, 7 points and 10 colours: 2, 3, 4, 4 float32; range: as many minima, then maxima
//   8, 9 matrices: 9, 16 float32, row after row (no range)
//   11 texture: map index (uint32), default path (string)
//   14 array: element count N, element type T (4-7), element size S (that type's size), then
//      N x S bytes in 4-byte units; range: N x S bytes of maxima, then of minima
//   other types: nothing more.
constexpr uint32_t NSB_ATTRIBUTE_MIN_BYTES = 16;

// Whether count records of at least minBytes each can still be in the stream; true when the
// stream cannot tell. Readers ask before they allocate for a count.
bool NSBRecordsFit(NiBinaryStream& stream, uint32_t count, uint32_t minBytes);
