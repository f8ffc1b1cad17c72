// A binary shader's vertex packing definition: which engine vertex input goes to which stream,
// register and data type for an implementation's vertex programs, and its conversion into the
// Direct3D 9 renderer's shader declaration. The data-type and input vocabularies are tables.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

class NiBinaryStream;
class NiD3DShaderDeclaration;
class NiRenderer;

struct NSBPackingDefEntry : public NiMemObject {
  uint32_t m_uiStream = 0;
  uint32_t m_uiRegister = 0;
  uint32_t m_uiInput = 0xFFFFFFFFu;  // NiShaderDeclaration parameter; top bit: extra data
  uint32_t m_uiType = 0x7FFFFFFFu;   // packing data type (none given)
  uint32_t m_uiTessellator = 0;      // declaration method
  uint32_t m_uiUsage = 0;            // declaration usage 0-13, or NSB_USAGE_NONE
  uint32_t m_uiUsageIndex = 0;
};

// One packing data type: its listing name, its source keyword and its declaration type
// (NSB_NO_DECL_TYPE when Direct3D 9 has none).
struct NSBPackingDataType {
  uint32_t value;
  const char* listingName;
  const char* keyword;
  uint32_t d3dDeclType;
};

class NSBPackingDef : public NiMemObject {
public:
  static constexpr uint32_t MAX_STREAMS = 64;
  // A usage not given: the declaration derives it from the input.
  static constexpr uint32_t NSB_USAGE_NONE = 14;
  static constexpr uint32_t NSB_NO_DECL_TYPE = 0xFFFFFFFFu;
  static constexpr uint32_t EXTRA_DATA_BIT = 0x80000000u;

  NSBPackingDef() = default;
  ~NSBPackingDef();
  NSBPackingDef(const NSBPackingDef&) = delete;
  NSBPackingDef& operator=(const NSBPackingDef&) = delete;

  // Null when none.
  const char* GetName() const { return m_pcName; }
  void SetName(const char* name);
  bool GetFixedFunction() const { return m_bFixedFunction; }
  void SetFixedFunction(bool fixedFunction) { m_bFixedFunction = fixedFunction; }

  // Appends the entry, or overwrites every field of the one on the same stream and register
  // (warnings to the debug output and the shader factory); false for a stream from
  // MAX_STREAMS, which the statistics cannot count.
  bool AddPackingEntry(uint32_t stream, uint32_t reg, uint32_t input, uint32_t type, uint32_t tessellator,
                       uint32_t usage, uint32_t usageIndex);
  uint32_t GetEntryCount() const { return uint32_t(m_kEntries.size()); }
  // Walks the entries in insertion order with the definition's one cursor.
  NSBPackingDefEntry* GetFirstEntry();
  NSBPackingDefEntry* GetNextEntry();

  // Distinct streams used, and the most entries of any one stream.
  void GetStreamStatistics(uint32_t& streamCount, uint32_t& maxEntriesPerStream) const;

  // A new declaration from the renderer, sized for the most entries per stream and streams up
  // to the highest one used, with one entry per packing entry; the entry index restarts at
  // each change of stream. Null when the renderer gives none. maxEntries is not used.
  NiD3DShaderDeclaration* GetShaderDeclaration(uint32_t maxEntries, NiRenderer* renderer) const;

  // The record (NSBFormat.h). Reading appends the entries through AddPackingEntry (a repeated
  // stream and register overwrites, with its warnings); a stream from MAX_STREAMS fails the
  // record with an error report.
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

  // Listing names of inputs ("UNKNOWN" for others) and data types.
  static const char* GetInputName(uint32_t input);
  static const char* GetDataTypeName(uint32_t type);
  // The declaration type of a data type; NSB_NO_DECL_TYPE for types Direct3D 9 lacks.
  static uint32_t ToD3DDeclType(uint32_t type);
  // The data types 0-26 in order.
  static std::span<const NSBPackingDataType> GetDataTypes();

private:
  char* m_pcName = nullptr;
  uint32_t m_uiNameCapacity = 0;
  bool m_bFixedFunction = false;
  std::vector<std::unique_ptr<NSBPackingDefEntry>> m_kEntries;
  uint32_t m_uiCursor = 0;
};
