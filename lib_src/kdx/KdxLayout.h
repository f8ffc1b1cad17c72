// Byte layout of a KDX metadata library image. Shared by the codec and the generator.
// All fields are little-endian 32-bit integers unless noted; offsets in the data area
// are relative to its start, right after the header.
#pragma once

#include <cstdint>

namespace kdx {

inline constexpr int kHeaderSize = 276;
inline constexpr int kMetaHeaderSize = 184;
inline constexpr int kEntrySize = 180;
inline constexpr int kMacroSize = 16;
inline constexpr int kIndexRecordSize = 8;
inline constexpr int kLibNameSize = 128;

inline constexpr uint16_t kMagic = 726;
inline constexpr uint16_t kBuild = 11;
inline constexpr int32_t kPlatformBits = 32;

// Library header.
namespace hdr {
inline constexpr int Magic = 0;            // u16
inline constexpr int Build = 2;            // u16
inline constexpr int PlatformBits = 4;
inline constexpr int LibSize = 8;
inline constexpr int LibHash = 12;
inline constexpr int MaxMetas = 40;
inline constexpr int MetaCount = 44;
inline constexpr int MaxMacros = 48;
inline constexpr int MacroCount = 52;
inline constexpr int MaxMacroGroups = 56;
inline constexpr int MacroGroupCount = 60;
inline constexpr int LibVersion = 72;
inline constexpr int IdIndexOffset = 80;
inline constexpr int NameIndexOffset = 84;
inline constexpr int PositionIndexOffset = 88;
inline constexpr int MetaAreaOffset = 92;
inline constexpr int MetaAreaEnd = 96;
inline constexpr int StringAreaOffset = 104;
inline constexpr int StringAreaEnd = 108;
inline constexpr int MacroGroupIndexOffset = 112;
inline constexpr int MacroGroupDataOffset = 116;
inline constexpr int MacroGroupDataSize = 120;
inline constexpr int LibName = 148;        // char[128]
}  // namespace hdr

// Macro record.
namespace mac {
inline constexpr int NameOffset = 0;
inline constexpr int Value = 4;
inline constexpr int DescriptionOffset = 8;
}  // namespace mac

// Meta header.
namespace meta {
inline constexpr int MetaFlags = 0;
inline constexpr int MetaId = 4;
inline constexpr int BaseVersion = 8;
inline constexpr int CurrentVersion = 12;
inline constexpr int Type = 16;
inline constexpr int MetaBytes = 20;
inline constexpr int NetSize = 24;
inline constexpr int HostSize = 28;
inline constexpr int MaxMemberId = 40;
inline constexpr int EntryCount = 44;
inline constexpr int SelfOffset = 60;
inline constexpr int MetaIndex = 64;
inline constexpr int VersionIndicatorMinVersion = 88;
inline constexpr int LengthNetOffset = 92;
inline constexpr int LengthHostOffset = 96;
inline constexpr int LengthSize = 100;
inline constexpr int LengthTypeIndex = 104;
inline constexpr int VersionIndicatorNetOffset = 108;
inline constexpr int VersionIndicatorHostOffset = 112;
inline constexpr int VersionIndicatorSize = 116;
inline constexpr int NameOffset = 132;
inline constexpr int DescriptionOffset = 136;
inline constexpr int SizeFigure = 164;
}  // namespace meta

// Entry record.
namespace ent {
inline constexpr int EntryId = 0;
inline constexpr int Version = 4;
inline constexpr int TypeCode = 8;
inline constexpr int NameOffset = 12;
inline constexpr int HostSize = 16;
inline constexpr int NetSize = 20;
inline constexpr int HostUnitSize = 24;
inline constexpr int NetUnitSize = 28;
inline constexpr int CustomSize = 32;
inline constexpr int Count = 36;
inline constexpr int NetOffset = 40;
inline constexpr int HostOffset = 44;
inline constexpr int IdMacroIndex = 48;
inline constexpr int DeclaredTypeIndex = 60;
inline constexpr int Flags = 68;           // u16
inline constexpr int LengthTargetNetOffset = 72;
inline constexpr int LengthTargetHostOffset = 76;
inline constexpr int LengthSize = 80;
inline constexpr int LengthTypeIndex = 84;
inline constexpr int ReferSize = 88;
inline constexpr int ReferHostOffset = 92;
inline constexpr int SelectSize = 100;
inline constexpr int SelectHostOffset = 104;
inline constexpr int TypeMetaOffset = 120;
inline constexpr int MaxId = 124;
inline constexpr int MinId = 128;
inline constexpr int DefaultSize = 140;
inline constexpr int DescriptionOffset = 144;
inline constexpr int DefaultOffset = 152;
inline constexpr int OffsetInMeta = 164;
}  // namespace ent

// Entry flags.
inline constexpr uint16_t kFlagNoIo = 0x02;
inline constexpr uint16_t kFlagPointer = 0x04;
inline constexpr uint16_t kFlagSingleId = 0x08;
inline constexpr uint16_t kFlagIdRange = 0x10;
inline constexpr uint16_t kFlagFixedNet = 0x20;
inline constexpr uint16_t kFlagRefer = 0x40;

// Meta kinds (meta iType) and the entry type codes the codec tells apart.
inline constexpr int32_t kMetaUnion = 0;
inline constexpr int32_t kMetaStruct = 1;
inline constexpr int32_t kTypeUnion = 0;
inline constexpr int32_t kTypeStruct = 1;
inline constexpr int32_t kTypeString = 21;
inline constexpr int32_t kTypeWString = 22;

inline int32_t ReadI32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline uint16_t ReadU16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace kdx
