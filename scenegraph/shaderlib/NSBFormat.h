// The records of binary shader (.NSB) files that the classes of this folder read and write, and
// the checks their readers share. Every integer is a uint32 in the file's byte order (the stream
// swaps each value); a string is a uint32 length L, then L bytes without terminator (L = 0: none).
#pragma once
#include <cstdint>
#include <string>

class NiBinaryStream;

// File versions (major in the upper 16 bits). Record readers follow the process-wide read
// version: the version of the file being read, NSB_VERSION_CURRENT until a header sets one.
// Writers always write the newest layout.
constexpr uint32_t NSB_VERSION_FIRST = 0x00010001;            // map entries without variable names; one
                                                              // program file for every platform
constexpr uint32_t NSB_VERSION_PIXEL_ENTRY = 0x00010002;      // pixel entry point and target
constexpr uint32_t NSB_VERSION_PLATFORM_LISTS = 0x00010004;   // platform lists after the common list
constexpr uint32_t NSB_VERSION_CLASS_NAME = 0x00010005;       // implementation class name
constexpr uint32_t NSB_VERSION_USER_DATA = 0x00010006;        // user data of shader, implementation, pass
constexpr uint32_t NSB_VERSION_SOFTWARE_VP = 0x00010007;      // software-VP flags
constexpr uint32_t NSB_VERSION_XENON = 0x00010008;            // the dropped list and the two dropped program
                                                              // strings end, Xenon's files begin
constexpr uint32_t NSB_VERSION_OBJECT_TEXTURES = 0x00010009;  // stages' object-texture flags
constexpr uint32_t NSB_VERSION_ENDIAN = 0x00010010;           // endian byte after the version
constexpr uint32_t NSB_VERSION_UV_SOURCE = 0x00010011;        // binormal-tangent UV source
constexpr uint32_t NSB_VERSION_PS3 = 0x00010012;
constexpr uint32_t NSB_VERSION_D3D10 = 0x00010013;            // D3D10 files, geometry programs and versions,
                                                              // constant-map lists
constexpr uint32_t NSB_VERSION_TEXTURES = 0x00010014;         // textures of passes
constexpr uint32_t NSB_VERSION_CURRENT = 0x00010015;
uint32_t NSBGetReadVersion();
void NSBSetReadVersion(uint32_t version);

// A bool is a uint32 (written 0 or 1, any non-zero value read as true).
bool NSBSaveBool(NiBinaryStream& stream, bool value);
bool NSBLoadBool(NiBinaryStream& stream, bool& value);
// A string into a std::string (empty for length 0); false when it cannot be read.
bool NSBLoadString(NiBinaryStream& stream, std::string& text);
bool NSBSaveString(NiBinaryStream& stream, const std::string& text);

// File (NSBShader): the magic "nsb\0" (0x0062736E read byte by byte), the version (4 bytes, least
// significant first, never swapped; above NSB_VERSION_CURRENT rejected), from NSB_VERSION_ENDIAN
// an endian byte (1: little-endian, else every later value byte-swapped), then
//   name, description, [has user data (bool), the user-data set] from NSB_VERSION_USER_DATA,
//   the global attribute table, the attribute table, packing definitions (count, records),
//   implementations (count, records; a file's N-th implementation goes to slot N).
constexpr uint32_t NSB_MAGIC = 0x0062736E;
// Packing definition (NSBPackingDef): name, fixed function (bool), count N, N entries of seven
// uint32: stream (below NSBPackingDef::MAX_STREAMS), register, input, data type, tessellator,
// usage, usage index. A later definition of a name replaces an earlier one.
constexpr uint32_t NSB_PACKING_DEF_MIN_BYTES = 12;
constexpr uint32_t NSB_PACKING_ENTRY_BYTES = 28;
// Implementation (NSBImplementation): name, description, class name (from NSB_VERSION_CLASS_NAME),
// index, requirements presence (exactly 1: present) and requirements, [has user data, set],
// packing definition name, optional render-state group; from NSB_VERSION_D3D10 the pixel, vertex
// and geometry constant-map lists (count, optional maps), before it one optional pixel map and
// one optional vertex map; passes (count, records); software VP (bool, from
// NSB_VERSION_SOFTWARE_VP).
constexpr uint32_t NSB_IMPLEMENTATION_MIN_BYTES = 28;
// Requirements (NSBRequirements): pixel version, vertex version, geometry version (from
// NSB_VERSION_D3D10), user version, platform flags, uses render state (bool), uses light state
// (bool), bones per partition, bone registers, bone calculation, binormal-tangent method, UV
// source (from NSB_VERSION_UV_SOURCE), software-VP fallback and required (bools, from
// NSB_VERSION_SOFTWARE_VP).
// Pass (NSBPass): name, [has user data, set], optional render-state group, the pixel program
// block, pixel maps (list or one map as above), the vertex block, vertex maps, from
// NSB_VERSION_D3D10 the geometry block and maps; software VP (bool); stages (count, records);
// textures (count, records; from NSB_VERSION_TEXTURES).
// Program block: NSB_VERSION_FIRST: one file name for all four platforms; later: two dropped
// strings (below NSB_VERSION_XENON), the DX9 file, Xenon's (from NSB_VERSION_XENON), PS3's (from
// NSB_VERSION_PS3), D3D10's (from NSB_VERSION_D3D10); then entry point and target (pixel blocks
// from NSB_VERSION_PIXEL_ENTRY). Written: the six strings.
constexpr uint32_t NSB_PASS_MIN_BYTES = 24;
// Texture stage (NSBTextureStage): name, stage, texture flags, optional stage-state and sampler
// groups, use transform (bool), 16 float32 of the matrix, transform flags, global name, object
// texture flags (a uint32 whose low 16 bits count; from NSB_VERSION_OBJECT_TEXTURES).
constexpr uint32_t NSB_STAGE_MIN_BYTES = 96;
// Texture (NSBTexture): name, stage, texture flags, object-texture flags (uint16).
constexpr uint32_t NSB_TEXTURE_MIN_BYTES = 14;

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
