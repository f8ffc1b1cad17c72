/*
 * Collects the vertex packing entries of a shader, turns them into a renderer declaration and
 * stores them in or reads them from a binary stream. Direct additions and LoadBinary both pass
 * through AddPackingEntry, which keeps one entry per stream and register and refuses streams from
 * MAX_STREAMS on. GetStreamStatistics depends on that bound, and GetShaderDeclaration sizes its
 * result from the statistics. Entries stay in insertion order, which decides their index in the
 * declaration.
 */
#include "scenegraph/shaderlib/NSBPackingDef.h"

#include <d3d9.h>

#include <iterator>

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/shaderlib/NSBFormat.h"

namespace {

// The row position is the key: GetDataTypeName and ToD3DDeclType index with the type and do not
// read the value column, so a row must stand at its own value. Type 4, for example, takes the
// fifth row and gives D3DDECLTYPE_D3DCOLOR. Rows 20 to 26 list as "UNKNOWN" but still convert, so
// the listing name does not tell whether a type has a declaration type.
constexpr NSBPackingDataType kDataTypes[] = {
    {0, "Float1", "PDT_FLOAT1", D3DDECLTYPE_FLOAT1},
    {1, "Float2", "PDT_FLOAT2", D3DDECLTYPE_FLOAT2},
    {2, "Float3", "PDT_FLOAT3", D3DDECLTYPE_FLOAT3},
    {3, "Float4", "PDT_FLOAT4", D3DDECLTYPE_FLOAT4},
    {4, "UByteColor", "PDT_UBYTECOLOR", D3DDECLTYPE_D3DCOLOR},
    {5, "UByte4", "PDT_UBYTE4", D3DDECLTYPE_UBYTE4},
    {6, "Short1", "PDT_SHORT1", NSBPackingDef::NSB_NO_DECL_TYPE},
    {7, "Short2", "PDT_SHORT2", D3DDECLTYPE_SHORT2},
    {8, "Short3", "PDT_SHORT3", NSBPackingDef::NSB_NO_DECL_TYPE},
    {9, "Short4", "PDT_SHORT4", D3DDECLTYPE_SHORT4},
    {10, "NormShort1", "PDT_NORMSHORT1", NSBPackingDef::NSB_NO_DECL_TYPE},
    {11, "NormShort2", "PDT_NORMSHORT2", D3DDECLTYPE_SHORT2N},
    {12, "NormShort3", "PDT_NORMSHORT3", NSBPackingDef::NSB_NO_DECL_TYPE},
    {13, "NormShort4", "PDT_NORMSHORT4", D3DDECLTYPE_SHORT4N},
    {14, "NormPacked3", "PDT_NORMPACKED3", NSBPackingDef::NSB_NO_DECL_TYPE},
    {15, "PByte1", "PDT_PBYTE1", NSBPackingDef::NSB_NO_DECL_TYPE},
    {16, "PByte2", "PDT_PBYTE2", NSBPackingDef::NSB_NO_DECL_TYPE},
    {17, "PByte3", "PDT_PBYTE3", NSBPackingDef::NSB_NO_DECL_TYPE},
    {18, "PByte4", "PDT_PBYTE4", NSBPackingDef::NSB_NO_DECL_TYPE},
    {19, "Float2H", "PDT_FLOAT2H", NSBPackingDef::NSB_NO_DECL_TYPE},
    {20, "UNKNOWN", "PDT_NORMUBYTE4", D3DDECLTYPE_UBYTE4N},
    {21, "UNKNOWN", "PDT_NORMUSHORT2", D3DDECLTYPE_USHORT2N},
    {22, "UNKNOWN", "PDT_NORMUSHORT4", D3DDECLTYPE_USHORT4N},
    {23, "UNKNOWN", "PDT_UDEC3", D3DDECLTYPE_UDEC3},
    {24, "UNKNOWN", "PDT_NORMDEC3", D3DDECLTYPE_DEC3N},
    {25, "UNKNOWN", "PDT_FLOAT16_2", D3DDECLTYPE_FLOAT16_2},
    {26, "UNKNOWN", "PDT_FLOAT16_4", D3DDECLTYPE_FLOAT16_4},
};

// Indexed by input number, so the order is fixed: 0 is NiPosition, 5 is NiTexCoord0 and 14 is
// NiBinormal.
constexpr const char* kInputNames[] = {
    "NiPosition",   "NiBlendWeight", "NiBlendIndices", "NiNormal",     "NiColor",
    "NiTexCoord0",  "NiTexCoord1",   "NiTexCoord2",    "NiTexCoord3",  "NiTexCoord4",
    "NiTexCoord5",  "NiTexCoord6",   "NiTexCoord7",    "NiTangent",    "NiBinormal",
};

}  // namespace

NSBPackingDef::~NSBPackingDef() { NiMemFree(m_pcName); }

// The capacity is kept beside the buffer because LoadBinary hands both to the text reader, which
// may reuse or replace the buffer.
void NSBPackingDef::SetName(const char* name) { m_uiNameCapacity = NiSetOwnedText(m_pcName, m_uiNameCapacity, name); }

bool NSBPackingDef::AddPackingEntry(uint32_t stream, uint32_t reg, uint32_t input, uint32_t type,
                                    uint32_t tessellator, uint32_t usage, uint32_t usageIndex) {
  if (stream >= MAX_STREAMS) return false;
  NSBPackingDefEntry* entry = nullptr;
  // At most one entry can match, since additions to the list are made here, after this search.
  for (const auto& existing : m_kEntries) {
    if (existing->m_uiStream == stream && existing->m_uiRegister == reg) {
      entry = existing.get();
      break;
    }
  }
  // An overwritten entry keeps its place in the list, and so its place in the declaration.
  if (entry) {
    const char* name = m_pcName ? m_pcName : "";
    NiDebugMessage("WARNING> PackingDef %s - Entry stream %d register %d being written over!\n", name, int(stream),
                   int(reg));
    NiShaderFactory::ReportError(1, 1, "* WARNING: NSBPackingDef::AddPackingEntry\n    %s - overwriting stream %d, register %d\n",
                                 name, int(stream), int(reg));
  } else {
    // Entries are held by pointer, so those returned by GetFirstEntry and GetNextEntry survive
    // growth of the list.
    m_kEntries.push_back(std::make_unique<NSBPackingDefEntry>());
    entry = m_kEntries.back().get();
  }
  entry->m_uiStream = stream;
  entry->m_uiRegister = reg;
  entry->m_uiInput = input;
  entry->m_uiType = type;
  entry->m_uiTessellator = tessellator;
  entry->m_uiUsage = usage;
  entry->m_uiUsageIndex = usageIndex;
  return true;
}

NSBPackingDefEntry* NSBPackingDef::GetFirstEntry() {
  m_uiCursor = 0;
  return GetNextEntry();
}

// There is one cursor per definition, so a second walk started inside a first one moves both. The
// size is read again on each call: an entry appended during a walk is still reached.
NSBPackingDefEntry* NSBPackingDef::GetNextEntry() {
  if (m_uiCursor >= m_kEntries.size()) return nullptr;
  return m_kEntries[m_uiCursor++].get();
}

void NSBPackingDef::GetStreamStatistics(uint32_t& streamCount, uint32_t& maxEntriesPerStream) const {
  uint32_t counts[MAX_STREAMS] = {};
  streamCount = 0;
  maxEntriesPerStream = 0;
  for (const auto& entry : m_kEntries) {
    uint32_t& count = counts[entry->m_uiStream];
    // The old count tells whether the stream is new, and the reference already holds the raised
    // count for the maximum. Entries on streams 0, 0 and 2 give streamCount 2 and
    // maxEntriesPerStream 2.
    if (count++ == 0) ++streamCount;
    if (count > maxEntriesPerStream) maxEntriesPerStream = count;
  }
}

NiD3DShaderDeclaration* NSBPackingDef::GetShaderDeclaration(uint32_t, NiRenderer* renderer) const {
  if (!renderer) return nullptr;
  uint32_t used = 0;
  uint32_t maxEntries = 0;
  GetStreamStatistics(used, maxEntries);
  // Streams up to the highest one: with a stream left out, the used count alone would leave
  // the highest stream outside the declaration.
  uint32_t streams = used;
  // Entries on streams 0, 0 and 2 use two streams, but stream 2 needs a declaration of three: 2 +
  // 1 = 3 replaces the count of 2.
  for (const auto& entry : m_kEntries) {
    if (entry->m_uiStream + 1 > streams) streams = entry->m_uiStream + 1;
  }
  NiShaderDeclaration* created = renderer->CreateShaderDeclaration(maxEntries, streams);
  auto* declaration = NiDynamicCast<NiD3DShaderDeclaration>(created);
  if (!declaration) {
    // A declaration of another class is of no use here. The smart pointer takes a reference and
    // drops it on leaving the block, which frees the object if nobody else holds it.
    NiPointer<NiShaderDeclaration> drop = created;
    return nullptr;
  }

  uint32_t index = 0;
  const NSBPackingDefEntry* previous = nullptr;
  for (const auto& entry : m_kEntries) {
    // The index counts within a run of equal streams: streams 0, 0, 1 get indices 0, 1, 0. Entries
    // of one stream get distinct indices when they were added next to each other.
    if (previous && previous->m_uiStream != entry->m_uiStream) index = 0;
    const uint32_t type = ToD3DDeclType(entry->m_uiType);
    // Without a usage, the input number alone identifies the entry, and neither the usage index
    // nor the tessellator value is passed on.
    if (entry->m_uiUsage == NSB_USAGE_NONE) {
      declaration->SetEntryByParameter(index, entry->m_uiInput, type, entry->m_uiStream);
    } else {
      declaration->SetEntry(entry->m_uiStream, index, entry->m_uiInput, type,
                            NiShaderDeclaration::GetSemanticName(entry->m_uiUsage), entry->m_uiUsageIndex,
                            entry->m_uiTessellator);
    }
    ++index;
    previous = entry.get();
  }
  return declaration;
}

const char* NSBPackingDef::GetInputName(uint32_t input) {
  // Tested before the table, because an input with the top bit set is far past its end and would
  // come out as "UNKNOWN".
  if (input & EXTRA_DATA_BIT) return "ExtraData";
  return input < std::size(kInputNames) ? kInputNames[input] : "UNKNOWN";
}

const char* NSBPackingDef::GetDataTypeName(uint32_t type) {
  return type < std::size(kDataTypes) ? kDataTypes[type].listingName : "UNKNOWN";
}

uint32_t NSBPackingDef::ToD3DDeclType(uint32_t type) {
  return type < std::size(kDataTypes) ? kDataTypes[type].d3dDeclType : NSB_NO_DECL_TYPE;
}

std::span<const NSBPackingDataType> NSBPackingDef::GetDataTypes() { return kDataTypes; }

// ---- record -------------------------------------------------------------------------------

bool NSBPackingDef::SaveBinary(NiBinaryStream& stream) const {
  if (!NiStreamSaveText(stream, m_pcName) || !NSBSaveBool(stream, m_bFixedFunction) ||
      !stream.WriteValue(GetEntryCount())) {
    return false;
  }
  for (const auto& e : m_kEntries) {
    // The order matches the parameters of AddPackingEntry, since LoadBinary passes the seven words
    // on by position. A change here changes the file layout.
    const uint32_t words[7] = {e->m_uiStream, e->m_uiRegister,    e->m_uiInput,     e->m_uiType,
                               e->m_uiTessellator, e->m_uiUsage, e->m_uiUsageIndex};
    if (!stream.WriteValues(words, 7)) return false;
  }
  return true;
}

bool NSBPackingDef::LoadBinary(NiBinaryStream& stream) {
  uint32_t count = 0;
  // The count comes from the file, so NSBRecordsFit judges it against the stream before the loop;
  // a refused count fails the load with no entry added.
  if (!NiStreamLoadText(stream, m_pcName, m_uiNameCapacity) || !NSBLoadBool(stream, m_bFixedFunction) ||
      !stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_PACKING_ENTRY_BYTES)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w[7] = {};
    if (!stream.ReadValues(w, 7)) return false;
    // A stream out of range is the one reason AddPackingEntry fails, so the report can name it
    // outright. Entries read before the failure stay in the definition.
    if (!AddPackingEntry(w[0], w[1], w[2], w[3], w[4], w[5], w[6])) {
      NiShaderFactory::ReportError(1, 0,
                                   "* ERROR: NSBPackingDef::LoadBinary\n    %s - stream %u of entry %u is past the "
                                   "last stream (%u)\n",
                                   m_pcName ? m_pcName : "", w[0], i, MAX_STREAMS - 1);
      return false;
    }
  }
  return true;
}
