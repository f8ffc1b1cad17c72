/*
 * Fills vertex buffer elements from geometry arrays, skin partition arrays and extra data streams.
 * PackEntry finds the source of one shader input, looks up a converter by destination type and
 * source kind in a table shared by the whole process, and runs it over the vertices.
 * InitializeConversions must build that table first; until then, and after ShutdownConversions,
 * nothing is packed. An absent array is not a failure: the converter is still called, with a null
 * source. A declaration also holds a counted reference to the Direct3D device from Initialize
 * until its destructor.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"

#include <cmath>
#include <cstring>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiVertexConverters.h"

NiImplementRTTI(NiD3DShaderDeclaration, NiShaderDeclaration);

namespace {

using Conversion = NiVertexConverter;

// Bytes per element, indexed by destination type. PackEntry uses them for the size of the
// destination, so the order must follow the SPTYPE values.
const uint32_t kTypeSizes[NiShaderDeclaration::SPTYPE_NONE] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};

// The process-wide table: 18 destinations of 38 slots, null while not built.
Conversion (*g_conversions)[NiD3DShaderDeclaration::CONVERSION_SLOTS] = nullptr;

// Source kinds: groups of four, the position in the group the component count.
enum KindGroup : uint32_t {
  GROUP_FLOAT = 0,
  GROUP_FIXED = 1,
  GROUP_UINT32 = 2,
  GROUP_INT16 = 3,
  GROUP_UINT16 = 4,
  GROUP_INT8 = 5,
  GROUP_UINT8 = 6,
  GROUP_FLOAT_B = 7,
};
// Bytes of one component, indexed by KindGroup; FindSource uses it to check that a stream's unit
// is large enough.
const uint32_t kComponentBytes[8] = {4, 4, 4, 2, 2, 1, 1, 4};
// Kinds count from 1. Kind 14 gives 13 / 4 = 3, the INT16 group, and 13 % 4 + 1 = 2 components.
// Kind 0 would wrap round to a huge group, so it must be ruled out before calling these.
constexpr uint32_t KindGroupOf(uint32_t kind) { return (kind - 1) / 4; }
constexpr uint32_t KindComponents(uint32_t kind) { return (kind - 1) % 4 + 1; }

constexpr uint32_t KIND_FLOAT1 = 1;
constexpr uint32_t KIND_FLOAT3 = 3;
constexpr uint32_t KIND_FLOAT4 = 4;
constexpr uint32_t KIND_FLOAT2 = 2;
constexpr uint32_t KIND_UBYTE1 = 25;

// The conversion of a destination type and source kind (null: an empty slot).
Conversion ChooseConversion(uint32_t type, uint32_t kind) {
  using namespace NiVertexConverters;
  // Kinds outside 1 to 32 have no data format. The first eight types get a converter that writes
  // nothing, while the later types get an empty slot, which PackEntry refuses.
  if (kind == 0 || kind > 32) return type < 8 ? &WriteNothing : nullptr;
  const uint32_t group = KindGroupOf(kind);
  const uint32_t components = KindComponents(kind);
  if (type <= NiShaderDeclaration::SPTYPE_FLOAT4) {
    switch (group) {
      case GROUP_FLOAT:
      case GROUP_FLOAT_B: return &FloatPad;
      case GROUP_FIXED: return &FloatFromFixed;
      case GROUP_UINT32: return &FloatFromUInt32;
      case GROUP_INT16: return &FloatFromInt16;
      case GROUP_UINT16: return &FloatFromUInt16;
      case GROUP_INT8: return &FloatFromInt8;
      case GROUP_UINT8: return &FloatFromUInt8;
      default: return &WriteNothing;
    }
  }
  if (type == NiShaderDeclaration::SPTYPE_UBYTECOLOR) {
    // Plain floats need at least three components to make a colour, but the second float group is
    // accepted with any number.
    if ((group == GROUP_FLOAT && components >= 3) || group == GROUP_FLOAT_B) return &ColorFromFloats;
    // Kinds 5 and 9 are single 32-bit values, read as one word. Kinds 16 and 20 are four 16-bit
    // values, signed and unsigned.
    if (kind == 5 || kind == 9) return &ColorFromWord;
    if (kind == 16 || kind == 20) return &ColorFromShorts4;
    if (group == GROUP_INT8 || group == GROUP_UINT8) return &ColorFromBytes;
    return &WriteNothing;
  }
  if (type == NiShaderDeclaration::SPTYPE_UBYTE4) {
    switch (group) {
      case GROUP_FLOAT: return &Byte4FromFloat;
      case GROUP_FIXED: return &Byte4FromInt32;
      case GROUP_UINT32: return &Byte4FromUInt32;
      case GROUP_INT16: return &Byte4FromInt16;
      case GROUP_UINT16: return &Byte4FromUInt16;
      case GROUP_INT8: return &Byte4FromInt8;
      case GROUP_UINT8: return &Byte4FromUInt8;
      default: return &WriteNothing;
    }
  }
  if (type == NiShaderDeclaration::SPTYPE_SHORT2 || type == NiShaderDeclaration::SPTYPE_SHORT4) {
    switch (group) {
      case GROUP_FLOAT: return &Short16FromFloat;
      case GROUP_FIXED: return &Short16FromInt32;
      case GROUP_UINT32: return &Short16FromUInt32;
      case GROUP_INT16: return &Short16FromInt16;
      case GROUP_UINT16: return &Short16FromUInt16;
      case GROUP_INT8: return &Short16FromInt8;
      case GROUP_UINT8: return &Short16FromUInt8;
      default: return &WriteNothing;
    }
  }
  return nullptr;
}

// Where an entry's data comes from: kind, element size, stride and how many elements exist.
struct EntrySource {
  // May stay null while kind is set: the entry is then valid but has no source, and the converter
  // is called all the same.
  const uint8_t* data = nullptr;
  uint32_t kind = 0;
  uint32_t size = 0;
  uint32_t stride = 0;
  uint64_t elements = 0;
  bool perPartition = false;  // read without the vertex map
};

// False when the entry writes nothing at all.
bool FindSource(const NiGeometryData* data, const NiSkinPartitionRecord* partition, uint32_t parameter,
                EntrySource& s) {
  using Decl = NiShaderDeclaration;
  const uint32_t vertices = data ? data->GetVertexCount() : 0;
  auto fromArray = [&](const void* array, uint32_t kind, uint32_t size) {
    s.data = static_cast<const uint8_t*>(array);
    s.kind = kind;
    s.size = size;
    s.stride = size;
    s.elements = vertices;
  };
  if (parameter == Decl::SHADERPARAM_INVALID) return false;
  // This bit marks an extra data stream, and the remaining bits are the channel number. The test
  // comes before the switch because such a parameter matches none of the fixed ones.
  if (parameter & Decl::SHADERPARAM_EXTRA_DATA_MASK) {
    const uint32_t channel = parameter & ~uint32_t(Decl::SHADERPARAM_EXTRA_DATA_MASK);
    s.kind = 0;
    const NiAdditionalGeometryData* extra = data ? data->GetAdditionalGeometryData() : nullptr;
    // No usable channel: no source data, the conversion fills.
    s.kind = KIND_FLOAT4;
    if (!extra || channel >= extra->GetDataStreamCount()) return true;
    unsigned char* bytes = nullptr;
    uint32_t type = 0, total = 0, unit = 0, stride = 0;
    uint16_t count = 0;
    // A stream that cannot be read, or whose type is outside 1 to 32, is treated like a missing
    // channel: the kind stays FLOAT4 and no data is set.
    if (!extra->GetDataStream(channel, bytes, type, count, total, unit, stride) || type == 0 || type > 32)
      return true;
    // The unit must hold every component its type names.
    if (unit < KindComponents(type) * kComponentBytes[KindGroupOf(type)]) return false;
    s.data = bytes;
    s.kind = type;
    s.size = unit;
    s.stride = stride;
    s.elements = count;
    return true;
  }
  switch (parameter) {
    case Decl::SHADERPARAM_NI_POSITION: fromArray(data ? data->GetVertices() : nullptr, KIND_FLOAT3, 12); return true;
    case Decl::SHADERPARAM_NI_NORMAL: fromArray(data ? data->GetNormals() : nullptr, KIND_FLOAT3, 12); return true;
    case Decl::SHADERPARAM_NI_COLOR: fromArray(data ? data->GetColors() : nullptr, KIND_FLOAT4, 16); return true;
    case Decl::SHADERPARAM_NI_BLENDWEIGHT:
    case Decl::SHADERPARAM_NI_BLENDINDICES: {
      s.perPartition = true;
      const bool weights = parameter == Decl::SHADERPARAM_NI_BLENDWEIGHT;
      s.kind = weights ? KIND_FLOAT1 : KIND_UBYTE1;
      // Without a partition there are no blend arrays; the entry stays valid without a source.
      if (!partition) return true;
      const uint32_t perVertex = partition->m_usBonesPerVertex;
      // Blend data of more than four bones per vertex cannot be packed.
      if (perVertex == 0 || perVertex > NiDX9VertexBufferManager::MAX_BONES_PER_VERTEX) return false;
      const void* array = weights ? static_cast<const void*>(partition->m_pfWeights)
                                  : static_cast<const void*>(partition->m_pucBonePalette);
      if (!array) return true;
      s.data = static_cast<const uint8_t*>(array);
      s.elements = partition->m_usVertices;
      if (weights) {
        // With four bones only the first three weights are read, and the stride of 16 steps over
        // the fourth. With two bones the kind is FLOAT2, and size and stride are both 8.
        s.kind = perVertex == 4 ? KIND_FLOAT3 : perVertex;
        s.size = perVertex == 4 ? 12 : 4 * perVertex;
        s.stride = 4 * perVertex;
      } else {
        // One to four indices per vertex map to kinds 25 to 28, the unsigned byte group.
        s.kind = KIND_UBYTE1 - 1 + perVertex;
        s.size = perVertex;
        s.stride = perVertex;
      }
      return true;
    }
    case Decl::SHADERPARAM_NI_TANGENT:
    case Decl::SHADERPARAM_NI_BINORMAL: {
      // Only data with a binormal/tangent frame has them: normals, binormals, tangents.
      if (!data || !data->GetNormals() || !data->GetNormalBinormalTangentMethod()) return false;
      // The three arrays lie one after another in the normals' block, each as long as the vertex
      // count. For 100 vertices the binormals start at element 100 and the tangents at 200.
      const uint32_t part = parameter == Decl::SHADERPARAM_NI_TANGENT ? 2 : 1;
      fromArray(data->GetNormals() + size_t(part) * vertices, KIND_FLOAT3, 12);
      return true;
    }
    default: break;
  }
  if (parameter >= Decl::SHADERPARAM_NI_TEXCOORD0 && parameter <= Decl::SHADERPARAM_NI_TEXCOORD7) {
    const uint32_t set = parameter - Decl::SHADERPARAM_NI_TEXCOORD0;
    // A texture set the geometry does not have gives a null array and not a failure.
    const void* array = data && set < data->GetTextureSets() ? data->GetTextureSet(set) : nullptr;
    fromArray(array, KIND_FLOAT2, 8);
    return true;
  }
  return false;
}

}  // namespace

uint32_t NiD3DShaderDeclaration::GetTypeSize(uint32_t type) { return type < SPTYPE_NONE ? kTypeSizes[type] : 0; }

NiD3DShaderDeclaration::~NiD3DShaderDeclaration() {
  // Balances the AddRef in Initialize, which is what keeps the device alive for as long as this
  // declaration uses it.
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

bool NiD3DShaderDeclaration::Initialize(NiDX9Renderer* renderer, uint32_t maxEntries, uint32_t streamCount) {
  // Works once per object: a second call is refused, so the device is not referenced twice.
  if (!renderer || m_pkRenderer) return false;
  m_pkRenderer = renderer;
  m_pkVBManager = renderer->GetVBManager();
  m_pkD3DDevice = renderer->GetD3DDevice();
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
  return AllocateStreams(maxEntries, streamCount);
}

uint32_t NiD3DShaderDeclaration::GetStreamStride(uint32_t stream) const {
  return stream < m_uiStreamCount ? m_pkStreamEntries[stream].m_uiStride : 0;
}

bool NiD3DShaderDeclaration::ParameterFromUsage(uint32_t usage, uint32_t usageIndex, uint32_t& parameter,
                                                uint32_t& type, uint32_t& usageOut, uint32_t& extra) {
  // The outputs may be used only when the result is true. The usage index matters for texture
  // coordinates alone, where 0 to 7 are allowed; the other usages ignore it.
  switch (usage) {
    case D3DDECLUSAGE_POSITION: parameter = SHADERPARAM_NI_POSITION; type = SPTYPE_FLOAT3; break;
    case D3DDECLUSAGE_BLENDWEIGHT: parameter = SHADERPARAM_NI_BLENDWEIGHT; type = SPTYPE_FLOAT3; break;
    // The colour type is given here, and PackEntry turns it into UBYTE4 for this input.
    case D3DDECLUSAGE_BLENDINDICES: parameter = SHADERPARAM_NI_BLENDINDICES; type = SPTYPE_UBYTECOLOR; break;
    case D3DDECLUSAGE_NORMAL: parameter = SHADERPARAM_NI_NORMAL; type = SPTYPE_FLOAT3; break;
    case D3DDECLUSAGE_TEXCOORD:
      if (usageIndex > 7) return false;
      parameter = SHADERPARAM_NI_TEXCOORD0 + usageIndex;
      type = SPTYPE_FLOAT2;
      break;
    case D3DDECLUSAGE_TANGENT: parameter = SHADERPARAM_NI_TANGENT; type = SPTYPE_FLOAT3; break;
    case D3DDECLUSAGE_BINORMAL: parameter = SHADERPARAM_NI_BINORMAL; type = SPTYPE_FLOAT3; break;
    case D3DDECLUSAGE_COLOR: parameter = SHADERPARAM_NI_COLOR; type = SPTYPE_UBYTECOLOR; break;
    default: return false;
  }
  usageOut = usage;
  extra = 0;
  return true;
}

// ---- the conversion table -----------------------------------------------------------------

void NiD3DShaderDeclaration::InitializeConversions() {
  if (g_conversions) return;
  // The empty parentheses set every slot to null, so slots past the source kinds registered below
  // are refused by PackEntry.
  g_conversions = new Conversion[CONVERSION_DESTINATIONS][CONVERSION_SLOTS]();
  for (uint32_t type = 0; type < CONVERSION_DESTINATIONS; ++type) {
    for (uint32_t kind = 0; kind < SOURCE_KINDS; ++kind) RegisterConversion(type, kind);
  }
}

void NiD3DShaderDeclaration::ShutdownConversions() {
  // Deleting null is harmless, so this may run without a table. The pointer must be cleared,
  // because the other functions take it as the sign that the table exists.
  delete[] g_conversions;
  g_conversions = nullptr;
}

bool NiD3DShaderDeclaration::AreConversionsInitialized() { return g_conversions != nullptr; }

void NiD3DShaderDeclaration::RegisterConversion(uint32_t type, uint32_t sourceKind) {
  if (!g_conversions || type >= CONVERSION_DESTINATIONS || sourceKind >= CONVERSION_SLOTS) return;
  g_conversions[type][sourceKind] = ChooseConversion(type, sourceKind);
}

uint32_t NiD3DShaderDeclaration::PackEntry(uint32_t vertexCount, const NiGeometryData* data, const NiSkinInstance*,
                                           const NiSkinPartitionRecord* partition, const ShaderRegisterEntry& entry,
                                           uint32_t destinationStride, void* destination) {
  uint32_t type = entry.m_uiType;
  // The converter's record holds the count in sixteen bits, so more than 65535 vertices are
  // refused and not cut short. Each refusal in this function returns 0.
  if (type >= SPTYPE_NONE || !destination || !g_conversions || vertexCount == 0 || vertexCount > 0xFFFF) return 0;
  // Bone indices must reach the program as whole numbers and not as colour channels. The type
  // changes before the table lookup and the size calculation, so both use the new one.
  if (type == SPTYPE_UBYTECOLOR && entry.m_uiInput == SHADERPARAM_NI_BLENDINDICES) type = SPTYPE_UBYTE4;
  EntrySource source;
  if (!FindSource(data, partition, entry.m_uiInput, source)) return 0;
  if (source.kind >= CONVERSION_SLOTS) return 0;
  const Conversion convert = g_conversions[type][source.kind];
  if (!convert) return 0;

  NiVertexConversion c;
  c.destinationType = uint16_t(type);
  c.sourceFormat = uint16_t(source.kind);
  c.vertexCount = uint16_t(vertexCount);
  c.source = source.data;
  c.sourceElementSize = source.size;
  c.sourceStride = source.stride;
  // The last element needs only its own size and not a full stride: 100 elements of 12 bytes at
  // stride 16 span 99 * 16 + 12 = 1596 bytes. No elements give 0, which also avoids the
  // subtraction wrapping.
  c.sourceBytes = source.elements ? (source.elements - 1) * source.stride + source.size : 0;
  c.destinationElementSize = GetTypeSize(type);
  c.destinationStride = destinationStride;
  c.destination = static_cast<uint8_t*>(destination);
  // The caller's destination holds the vertices at its stride.
  c.destinationBytes = uint64_t(vertexCount - 1) * destinationStride + c.destinationElementSize;
  // Geometry arrays are in the order of the whole mesh, so a partition reads them through its
  // vertex map. Blend arrays are already in the partition's order, and mapping them would pair
  // vertices with the wrong bones.
  if (c.source && partition && !source.perPartition) {
    // The vertex map must hold an entry per vertex; the converter checks where they point.
    if (!partition->m_pusVertexMap || vertexCount > partition->m_usVertices) return 0;
    c.indices = partition->m_pusVertexMap;
  }
  return convert(c);
}
