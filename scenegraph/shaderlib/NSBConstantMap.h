// A shader program's constant map in the binary shaders' platform-neutral form: the entries for
// every platform and the per-platform lists, their records (NSBFormat.h), and the conversion into
// the Direct3D 9 renderer's constant map. A user-defined data block is a named map of free-form
// entries that shaders, implementations and passes carry.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

class NiBinaryStream;
class NiD3DShaderConstantMap;
class NiShaderInfo;

// The renderer's constant-map entry serves the binary shaders too.
using NSBConstantMapEntry = NiShaderConstantMapEntry;
using NSBConstantMapEntryPtr = NiShaderConstantMapEntryPtr;

class NSBConstantMap : public NiRefObject {
public:
  enum ProgramType : uint32_t { PROGRAM_VERTEX = 0, PROGRAM_PIXEL = 1, PROGRAM_GEOMETRY = 2 };
  // Platform bits of the platform lists.
  enum Platform : uint32_t { PLATFORM_DX9 = 0x2, PLATFORM_XENON = 0x8, PLATFORM_PS3 = 0x10, PLATFORM_D3D10 = 0x20 };

  explicit NSBConstantMap(uint32_t programType = PROGRAM_VERTEX) : m_uiProgramType(programType) {}
  ~NSBConstantMap() override;
  NSBConstantMap(const NSBConstantMap&) = delete;
  NSBConstantMap& operator=(const NSBConstantMap&) = delete;

  uint32_t GetProgramType() const { return m_uiProgramType; }
  void SetProgramType(uint32_t type) { m_uiProgramType = type; }

  // Appends to the common list; false (an error reported) when the key is there with the same
  // flags and extra, or when a copy of the data cannot be made.
  virtual bool AddEntry(const char* key, uint32_t flags, uint32_t extra, uint32_t shaderRegister,
                        uint32_t registerCount, const char* variableName, uint32_t dataSize, uint32_t dataStride,
                        const void* data, bool copyData);
  // One entry in each platform list the flags name; a list holding the key refuses it
  // silently. True when every named list took it (also when none is named).
  virtual bool AddPlatformSpecificEntry(uint32_t platformFlags, const char* key, uint32_t flags, uint32_t extra,
                                        uint32_t shaderRegister, uint32_t registerCount, const char* variableName,
                                        uint32_t dataSize, uint32_t dataStride, const void* data, bool copyData);
  // A new Direct3D map of the common and Direct3D 9 entries, for the current renderer; null
  // without one, for another program type or when every list is empty. Entries that cannot be
  // converted are reported and left out.
  virtual NiD3DShaderConstantMap* GetVertexConstantMap(NiShaderInfo* shaderInfo);
  virtual NiD3DShaderConstantMap* GetGeometryConstantMap(NiShaderInfo* shaderInfo) { return nullptr; }
  virtual NiD3DShaderConstantMap* GetPixelConstantMap(NiShaderInfo* shaderInfo);
  // Program type, then the entries.
  virtual bool SaveBinary(NiBinaryStream& stream) const;
  virtual bool LoadBinary(NiBinaryStream& stream);
  // The five lists: written in the newest layout, read in the layout of the read version.
  virtual bool SaveBinaryEntries(NiBinaryStream& stream) const;
  virtual bool LoadBinaryEntries(NiBinaryStream& stream);

  // The common list: the first entry of the key (case-sensitive), its position (-1: none).
  NSBConstantMapEntry* GetEntry(const char* key) const;
  int32_t GetEntryIndex(const char* key) const;
  uint32_t GetEntryCount() const { return uint32_t(m_akLists[0].entries.size()); }
  // The platform lists (platform 2, 8, 16 or 32; null or 0 for any other).
  NSBConstantMapEntry* GetPlatformEntry(uint32_t platform, const char* key) const;
  NSBConstantMapEntry* GetFirstPlatformEntry(uint32_t platform);
  NSBConstantMapEntry* GetNextPlatformEntry(uint32_t platform);
  uint32_t GetPlatformEntryCount(uint32_t platform) const;

protected:
  struct EntryList {
    std::vector<NSBConstantMapEntryPtr> entries;
    uint32_t cursor = 0;
  };
  // Common, Direct3D 9, Xenon, PS3, Direct3D 10.
  static constexpr uint32_t LIST_COUNT = 5;

  static NSBConstantMapEntry* Find(const EntryList& list, const char* key);
  static NSBConstantMapEntryPtr CreateEntry(const char* key, uint32_t flags, uint32_t extra, uint32_t shaderRegister,
                                            uint32_t registerCount, const char* variableName, uint32_t dataSize,
                                            uint32_t dataStride, const void* data, bool copyData);
  // The list of a platform bit; null for another value.
  EntryList* PlatformList(uint32_t platform);
  const EntryList* PlatformList(uint32_t platform) const;
  NiD3DShaderConstantMap* ConvertForProgram(uint32_t programType, NiShaderInfo* shaderInfo, const char* caller);
  // One entry record of the version; null when it cannot be read.
  static NSBConstantMapEntryPtr LoadEntry(NiBinaryStream& stream, uint32_t version);
  // A count and its entry records, appended to the list (dropped without one).
  static bool LoadList(NiBinaryStream& stream, uint32_t version, EntryList* list);

  EntryList m_akLists[LIST_COUNT];

private:
  uint32_t m_uiProgramType;
};

using NSBConstantMapPtr = NiPointer<NSBConstantMap>;

class NSBUserDefinedDataBlock : public NSBConstantMap {
public:
  explicit NSBUserDefinedDataBlock(const char* name = nullptr);
  ~NSBUserDefinedDataBlock() override;

  // Null when unnamed.
  const char* GetName() const { return m_pcName; }

  // The name, then the constant-map record.
  bool SaveBinary(NiBinaryStream& stream) const override;
  bool LoadBinary(NiBinaryStream& stream) override;

  using NSBConstantMap::AddEntry;
  // Appends an entry with extra 0, register 0xFFFFFFFF, count 1 and no variable name; false
  // (an error reported) when the key is there or the entry cannot be made.
  virtual bool AddEntry(const char* key, uint32_t flags, uint32_t dataSize, uint32_t dataStride, const void* data,
                        bool copyData);
  // Two operations the interface reserves; nothing calls them and both answer false.
  virtual bool ReservedOperation1(const void*, uint32_t) { return false; }
  virtual bool ReservedOperation2(const void*, uint32_t) { return false; }

private:
  char* m_pcName = nullptr;
};

using NSBUserDefinedDataBlockPtr = NiPointer<NSBUserDefinedDataBlock>;

// The presence value, then the map when there is one.
bool SaveOptionalConstantMap(NiBinaryStream& stream, const NSBConstantMap* map);
// A zero presence value sets map to null (true); otherwise map becomes a new map read from the
// stream, or null (false) when it cannot be read.
bool LoadOptionalConstantMap(NiBinaryStream& stream, NSBConstantMapPtr& map);
