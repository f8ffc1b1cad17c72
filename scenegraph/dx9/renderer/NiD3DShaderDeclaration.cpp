#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"

#include <cmath>
#include <cstring>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

NiImplementRTTI(NiD3DShaderDeclaration, NiShaderDeclaration);

namespace {

// One conversion call: `count` elements from the source (element i at index list[i] when a
// list is given) into the destination.
struct ConversionContext {
  uint16_t destinationType = 0;
  uint16_t sourceKind = 0;
  uint16_t count = 0;
  const uint16_t* indices = nullptr;
  const uint8_t* source = nullptr;
  uint32_t sourceSize = 0;
  uint32_t sourceStride = 0;
  uint32_t destinationSize = 0;
  uint32_t destinationStride = 0;
  uint8_t* destination = nullptr;
};

using Conversion = uint32_t (*)(const ConversionContext&);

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
const uint32_t kComponentBytes[8] = {4, 4, 4, 2, 2, 1, 1, 4};
constexpr uint32_t KindGroupOf(uint32_t kind) { return (kind - 1) / 4; }
constexpr uint32_t KindComponents(uint32_t kind) { return (kind - 1) % 4 + 1; }

constexpr uint32_t KIND_FLOAT1 = 1;
constexpr uint32_t KIND_FLOAT3 = 3;
constexpr uint32_t KIND_FLOAT4 = 4;
constexpr uint32_t KIND_FLOAT2 = 2;
constexpr uint32_t KIND_UBYTE1 = 25;

const uint8_t* SourceElement(const ConversionContext& c, uint32_t i) {
  const uint32_t index = c.indices ? c.indices[i] : i;
  return c.source + size_t(index) * c.sourceStride;
}

uint8_t* DestinationElement(const ConversionContext& c, uint32_t i) {
  return c.destination + size_t(i) * c.destinationStride;
}

uint32_t Written(const ConversionContext& c) { return uint32_t(c.count) * c.destinationSize; }

// Without source data every element gets the same bytes.
uint32_t FillElements(const ConversionContext& c, uint8_t byte) {
  for (uint32_t i = 0; i < c.count; ++i) std::memset(DestinationElement(c, i), byte, c.destinationSize);
  return Written(c);
}

uint32_t WriteNothing(const ConversionContext&) { return 0; }

// Copies of a fixed size, the rest of the destination zeroed; no index list or one.
template <uint32_t Bytes>
void CopyElements(const ConversionContext& c) {
  const uint32_t rest = c.destinationSize - Bytes;
  uint8_t* out = c.destination;
  if (!c.indices) {
    const uint8_t* in = c.source;
    for (uint32_t i = 0; i < c.count; ++i, in += c.sourceStride, out += c.destinationStride) {
      std::memcpy(out, in, Bytes);
      if (rest) std::memset(out + Bytes, 0, rest);
    }
    return;
  }
  for (uint32_t i = 0; i < c.count; ++i, out += c.destinationStride) {
    std::memcpy(out, c.source + size_t(c.indices[i]) * c.sourceStride, Bytes);
    if (rest) std::memset(out + Bytes, 0, rest);
  }
}

// Floats to floats: the bytes both sides have are copied, the rest of the destination zeroed.
uint32_t CopyFloats(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0);
  switch (c.sourceSize < c.destinationSize ? c.sourceSize : c.destinationSize) {
    case 4: CopyElements<4>(c); break;
    case 8: CopyElements<8>(c); break;
    case 12: CopyElements<12>(c); break;
    case 16: CopyElements<16>(c); break;
    default: return FillElements(c, 0);
  }
  return Written(c);
}

template <class T>
T ReadComponent(const uint8_t* element, uint32_t component) {
  T value;
  std::memcpy(&value, element + component * sizeof(T), sizeof(T));
  return value;
}

template <class T>
void WriteComponent(uint8_t* element, uint32_t component, T value) {
  std::memcpy(element + component * sizeof(T), &value, sizeof(T));
}

// Integers to floats: each component scaled, optionally not below -1; the destination's
// further components are 0.
template <class T>
uint32_t ScaleToFloats(const ConversionContext& c, double scale, bool clampBelow) {
  if (!c.source) return FillElements(c, 0);
  const uint32_t have = KindComponents(c.sourceKind);
  const uint32_t want = c.destinationSize / 4;
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* in = SourceElement(c, i);
    uint8_t* out = DestinationElement(c, i);
    for (uint32_t k = 0; k < want; ++k) {
      float value = 0.0f;
      if (k < have) {
        value = float(double(ReadComponent<T>(in, k)) * scale);
        if (clampBelow && value < -1.0f) value = -1.0f;
      }
      WriteComponent<float>(out, k, value);
    }
  }
  return Written(c);
}

uint32_t FixedToFloats(const ConversionContext& c) { return ScaleToFloats<int32_t>(c, 1.0 / 2147483648.0, true); }
uint32_t Uint32ToFloats(const ConversionContext& c) { return ScaleToFloats<uint32_t>(c, 1.0 / 4294967296.0, false); }
uint32_t Int16ToFloats(const ConversionContext& c) { return ScaleToFloats<int16_t>(c, 1.0 / 32767.0, true); }
uint32_t Uint16ToFloats(const ConversionContext& c) { return ScaleToFloats<uint16_t>(c, 1.0 / 65535.0, false); }
uint32_t Int8ToFloats(const ConversionContext& c) { return ScaleToFloats<int8_t>(c, 1.0 / 127.0, true); }
uint32_t Uint8ToFloats(const ConversionContext& c) { return ScaleToFloats<uint8_t>(c, 1.0 / 255.0, false); }

void WriteColor(const ConversionContext& c, uint32_t i, uint32_t color) {
  std::memcpy(DestinationElement(c, i), &color, sizeof color);
}

// Float colours r, g, b, a (a 1.0 when the source lacks it) rounded into 0xAARRGGBB.
uint32_t FloatsToColor(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0xFF);
  const uint32_t have = KindComponents(c.sourceKind);
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* in = SourceElement(c, i);
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (uint32_t k = 0; k < have; ++k) v[k] = ReadComponent<float>(in, k);
    WriteColor(c, i, NiDX9VertexBufferManager::PackColor(v[0], v[1], v[2], v[3]));
  }
  return Written(c);
}

uint32_t WordToColor(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0xFF);
  for (uint32_t i = 0; i < c.count; ++i) WriteColor(c, i, ReadComponent<uint32_t>(SourceElement(c, i), 0));
  return Written(c);
}

uint32_t PackChannels(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// r, g, b, a of 16-bit values: their high bytes.
uint32_t Shorts4ToColor(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0xFF);
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* in = SourceElement(c, i);
    uint32_t v[4];
    for (uint32_t k = 0; k < 4; ++k) v[k] = ReadComponent<uint16_t>(in, k) >> 8;
    WriteColor(c, i, PackChannels(v[0], v[1], v[2], v[3]));
  }
  return Written(c);
}

// r, g, b, a bytes; a source without alpha gives 255, missing colour channels 0.
uint32_t BytesToColor(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0xFF);
  const uint32_t have = KindComponents(c.sourceKind);
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* in = SourceElement(c, i);
    uint32_t v[4] = {0, 0, 0, 255};
    for (uint32_t k = 0; k < have; ++k) v[k] = in[k];
    WriteColor(c, i, PackChannels(v[0], v[1], v[2], v[3]));
  }
  return Written(c);
}

// Integer destinations (UBYTE4, SHORT2, SHORT4) of components of type D; the components the
// source lacks are 0.
template <class D>
void WriteIntegers(const ConversionContext& c, auto&& component) {
  const uint32_t want = c.destinationSize / sizeof(D);
  const uint32_t have = KindComponents(c.sourceKind);
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint8_t* in = SourceElement(c, i);
    uint8_t* out = DestinationElement(c, i);
    for (uint32_t k = 0; k < want; ++k) WriteComponent<D>(out, k, k < have ? D(component(in, k)) : D(0));
  }
}

// A float truncated toward zero, kept within 32 bits (NaN gives 0).
int32_t TruncateFloat(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return int32_t(-2147483647 - 1);
  return int32_t(value);
}

template <class D, class S>
uint32_t ToIntegers(const ConversionContext& c) {
  if (!c.source) return FillElements(c, 0);
  WriteIntegers<D>(c, [](const uint8_t* in, uint32_t k) -> uint32_t {
    if constexpr (std::is_same_v<S, float>) {
      return uint32_t(TruncateFloat(ReadComponent<float>(in, k)));
    } else {
      // Sign-extended for signed sources, zero-extended for unsigned ones.
      return uint32_t(int64_t(ReadComponent<S>(in, k)));
    }
  });
  return Written(c);
}

// The conversion of a destination type and source kind (null: an empty slot).
Conversion ChooseConversion(uint32_t type, uint32_t kind) {
  if (kind == 0 || kind > 32) return type < 8 ? &WriteNothing : nullptr;
  const uint32_t group = KindGroupOf(kind);
  const uint32_t components = KindComponents(kind);
  if (type <= NiShaderDeclaration::SPTYPE_FLOAT4) {
    switch (group) {
      case GROUP_FLOAT:
      case GROUP_FLOAT_B: return &CopyFloats;
      case GROUP_FIXED: return &FixedToFloats;
      case GROUP_UINT32: return &Uint32ToFloats;
      case GROUP_INT16: return &Int16ToFloats;
      case GROUP_UINT16: return &Uint16ToFloats;
      case GROUP_INT8: return &Int8ToFloats;
      case GROUP_UINT8: return &Uint8ToFloats;
      default: return &WriteNothing;
    }
  }
  if (type == NiShaderDeclaration::SPTYPE_UBYTECOLOR) {
    if ((group == GROUP_FLOAT && components >= 3) || group == GROUP_FLOAT_B) return &FloatsToColor;
    if (kind == 5 || kind == 9) return &WordToColor;
    if (kind == 16 || kind == 20) return &Shorts4ToColor;
    if (group == GROUP_INT8 || group == GROUP_UINT8) return &BytesToColor;
    return &WriteNothing;
  }
  if (type == NiShaderDeclaration::SPTYPE_UBYTE4) {
    switch (group) {
      case GROUP_FLOAT: return &ToIntegers<uint8_t, float>;
      case GROUP_FIXED: return &ToIntegers<uint8_t, int32_t>;
      case GROUP_UINT32: return &ToIntegers<uint8_t, uint32_t>;
      case GROUP_INT16: return &ToIntegers<uint8_t, int16_t>;
      case GROUP_UINT16: return &ToIntegers<uint8_t, uint16_t>;
      case GROUP_INT8: return &ToIntegers<uint8_t, int8_t>;
      case GROUP_UINT8: return &ToIntegers<uint8_t, uint8_t>;
      default: return &WriteNothing;
    }
  }
  if (type == NiShaderDeclaration::SPTYPE_SHORT2 || type == NiShaderDeclaration::SPTYPE_SHORT4) {
    switch (group) {
      case GROUP_FLOAT: return &ToIntegers<int16_t, float>;
      case GROUP_FIXED: return &ToIntegers<int16_t, int32_t>;
      case GROUP_UINT32: return &ToIntegers<int16_t, uint32_t>;
      case GROUP_INT16: return &ToIntegers<int16_t, int16_t>;
      case GROUP_UINT16: return &ToIntegers<int16_t, uint16_t>;
      case GROUP_INT8: return &ToIntegers<int16_t, int8_t>;
      case GROUP_UINT8: return &ToIntegers<int16_t, uint8_t>;
      default: return &WriteNothing;
    }
  }
  return nullptr;
}

// Where an entry's data comes from: kind, element size, stride and how many elements exist.
struct EntrySource {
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
        s.kind = perVertex == 4 ? KIND_FLOAT3 : perVertex;
        s.size = perVertex == 4 ? 12 : 4 * perVertex;
        s.stride = 4 * perVertex;
      } else {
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
      const uint32_t part = parameter == Decl::SHADERPARAM_NI_TANGENT ? 2 : 1;
      fromArray(data->GetNormals() + size_t(part) * vertices, KIND_FLOAT3, 12);
      return true;
    }
    default: break;
  }
  if (parameter >= Decl::SHADERPARAM_NI_TEXCOORD0 && parameter <= Decl::SHADERPARAM_NI_TEXCOORD7) {
    const uint32_t set = parameter - Decl::SHADERPARAM_NI_TEXCOORD0;
    const void* array = data && set < data->GetTextureSets() ? data->GetTextureSet(set) : nullptr;
    fromArray(array, KIND_FLOAT2, 8);
    return true;
  }
  return false;
}

}  // namespace

uint32_t NiD3DShaderDeclaration::GetTypeSize(uint32_t type) { return type < SPTYPE_NONE ? kTypeSizes[type] : 0; }

NiD3DShaderDeclaration::~NiD3DShaderDeclaration() {
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

bool NiD3DShaderDeclaration::Initialize(NiDX9Renderer* renderer, uint32_t maxEntries, uint32_t streamCount) {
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
  switch (usage) {
    case D3DDECLUSAGE_POSITION: parameter = SHADERPARAM_NI_POSITION; type = SPTYPE_FLOAT3; break;
    case D3DDECLUSAGE_BLENDWEIGHT: parameter = SHADERPARAM_NI_BLENDWEIGHT; type = SPTYPE_FLOAT3; break;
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
  g_conversions = new Conversion[CONVERSION_DESTINATIONS][CONVERSION_SLOTS]();
  for (uint32_t type = 0; type < CONVERSION_DESTINATIONS; ++type) {
    for (uint32_t kind = 0; kind < SOURCE_KINDS; ++kind) RegisterConversion(type, kind);
  }
}

void NiD3DShaderDeclaration::ShutdownConversions() {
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
  if (type >= SPTYPE_NONE || !destination || !g_conversions || vertexCount == 0 || vertexCount > 0xFFFF) return 0;
  if (type == SPTYPE_UBYTECOLOR && entry.m_uiInput == SHADERPARAM_NI_BLENDINDICES) type = SPTYPE_UBYTE4;
  EntrySource source;
  if (!FindSource(data, partition, entry.m_uiInput, source)) return 0;
  if (source.kind >= CONVERSION_SLOTS) return 0;
  const Conversion convert = g_conversions[type][source.kind];
  if (!convert) return 0;

  ConversionContext c;
  c.destinationType = uint16_t(type);
  c.sourceKind = uint16_t(source.kind);
  c.count = uint16_t(vertexCount);
  c.source = source.data;
  c.sourceSize = source.size;
  c.sourceStride = source.stride;
  c.destinationSize = GetTypeSize(type);
  c.destinationStride = destinationStride;
  c.destination = static_cast<uint8_t*>(destination);
  if (c.source) {
    // Every element read must lie within the source array.
    if (partition && !source.perPartition) {
      if (!partition->m_pusVertexMap || vertexCount > partition->m_usVertices) return 0;
      for (uint32_t i = 0; i < vertexCount; ++i) {
        if (partition->m_pusVertexMap[i] >= source.elements) return 0;
      }
      c.indices = partition->m_pusVertexMap;
    } else if (vertexCount > source.elements) {
      return 0;
    }
  }
  return convert(c);
}
