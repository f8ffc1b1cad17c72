// The vertex data a shader is drawn with: per stream, a list of entries (parameter, data
// type, semantic, usage index, method). The renderer's subclass lays the entries out and
// builds the device declaration; this base keeps the entries, the shared table of vertex
// semantic names and the vertex input lists materials fill, and builds a geometry's
// declaration from its materials.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiGeometry;

// One vertex element. In a vertex input list the first field is the stream; in a
// declaration's own entries it is the byte offset in the stream, set by the renderer.
struct NiShaderRegisterEntry {
  // Stream 0, no parameter, no data, "POSITION" (null before the names exist), index 0.
  NiShaderRegisterEntry();

  uint32_t m_uiPackingOffset = 0;
  uint32_t m_uiInput = 0xFFFFFFFFu;
  uint32_t m_uiType = 17;
  NiInternedString m_kSemantic;
  uint32_t m_uiUsageIndex = 0;
  uint32_t m_uiExtraData = 0;  // tessellation method
};

class NiShaderDeclaration : public NiObject {
  NiDeclareRTTI
public:
  using ShaderRegisterEntry = NiShaderRegisterEntry;

  // Parameter numbers. A parameter with the top bit set names an additional-data channel.
  enum ShaderParameter : uint32_t {
    SHADERPARAM_NI_POSITION = 0,
    SHADERPARAM_NI_BLENDWEIGHT = 1,
    SHADERPARAM_NI_BLENDINDICES = 2,
    SHADERPARAM_NI_NORMAL = 3,
    SHADERPARAM_NI_COLOR = 4,
    SHADERPARAM_NI_TEXCOORD0 = 5,
    SHADERPARAM_NI_TEXCOORD7 = 12,
    SHADERPARAM_NI_TANGENT = 13,
    SHADERPARAM_NI_BINORMAL = 14,
    SHADERPARAM_NI_COUNT = 15,
    SHADERPARAM_EXTRA_DATA_MASK = 0x80000000u,
    SHADERPARAM_INVALID = 0xFFFFFFFFu,
  };
  // Data types, with the values of the device's declaration types.
  enum ShaderParameterType : uint32_t {
    SPTYPE_FLOAT1 = 0,
    SPTYPE_FLOAT2 = 1,
    SPTYPE_FLOAT3 = 2,
    SPTYPE_FLOAT4 = 3,
    SPTYPE_UBYTECOLOR = 4,
    SPTYPE_UBYTE4 = 5,
    SPTYPE_SHORT2 = 6,
    SPTYPE_SHORT4 = 7,
    SPTYPE_NONE = 17,
    SPTYPE_COUNT = 18,
  };
  // Positions of the semantic names, in the order of the device's vertex usages.
  enum Semantic : uint32_t {
    SEMANTIC_POSITION = 0,
    SEMANTIC_BLENDWEIGHT,
    SEMANTIC_BLENDINDICES,
    SEMANTIC_NORMAL,
    SEMANTIC_PSIZE,
    SEMANTIC_TEXCOORD,
    SEMANTIC_TANGENT,
    SEMANTIC_BINORMAL,
    SEMANTIC_TESSFACTOR,
    SEMANTIC_POSITIONT,
    SEMANTIC_COLOR,
    SEMANTIC_FOG,
    SEMANTIC_DEPTH,
    SEMANTIC_SAMPLE,
    SEMANTIC_COUNT,
  };
  // Vertex input lists: 16 entries, ended by the usage index END_OF_INPUTS; DEFAULT_INPUTS in
  // the first entry after a failed fill asks for the geometry's own data.
  static constexpr uint32_t MAX_VERTEX_INPUTS = 16;
  static constexpr uint32_t END_OF_INPUTS = 0xFFFFFFFFu;
  static constexpr uint32_t DEFAULT_INPUTS = 0xFFFFFFFEu;
  // No device has more vertex streams; an input list naming a later one is refused.
  static constexpr uint32_t MAX_STREAMS = 16;

  // One stream: the entries in use (one past the highest set), the entries, and the stride
  // and in-use flag the renderer's declaration computes.
  struct ShaderRegisterStream {
    uint32_t m_uiEntryCount = 0;
    ShaderRegisterEntry* m_pkEntries = nullptr;
    uint32_t m_uiStride = 0;
    bool m_bInUse = false;
  };

  ~NiShaderDeclaration() override;
  NiShaderDeclaration(const NiShaderDeclaration&) = delete;
  NiShaderDeclaration& operator=(const NiShaderDeclaration&) = delete;

  // ---- own virtual operations, in order ----
  // Parameters 0-14 with their own semantic and usage index (method 0); false for others.
  virtual bool SetEntryByParameter(uint32_t entry, uint32_t parameter, uint32_t type, uint32_t stream = 0);
  // False when the stream or entry index is out of range. Blend weights are stored as three
  // floats. Same values change nothing (the modified flag stays).
  virtual bool SetEntry(uint32_t stream, uint32_t entry, uint32_t parameter, uint32_t type,
                        const NiInternedString& semantic, uint32_t usageIndex, uint32_t method);
  // The entry becomes empty; the stream's entry count stays.
  virtual bool RemoveEntry(uint32_t entry, uint32_t stream = 0);
  virtual void MarkAsModified();

  uint32_t GetMaxEntriesPerStream() const { return m_uiMaxStreamEntryCount; }
  uint32_t GetStreamCount() const { return m_uiStreamCount; }
  // Entries in use in the stream; 0 beyond the streams.
  uint32_t GetEntryCount(uint32_t stream) const;
  // Null out of range.
  const ShaderRegisterEntry* GetEntry(uint32_t stream, uint32_t entry) const;
  bool IsModified() const { return m_bModified; }

  // ---- semantic names (engine start-up and shutdown) ----
  static void CreateSemanticNames();
  static void ReleaseSemanticNames();
  // The null string beyond the 14 names or before they exist.
  static const NiInternedString& GetSemanticName(uint32_t semantic);
  // Position of the name among the 14; SEMANTIC_COUNT when it is none of them.
  static uint32_t GetSemanticIndex(const NiInternedString& semantic);
  // Semantic and usage index of parameters 0-14; false for others.
  static bool GetParameterSemantic(uint32_t parameter, uint32_t& semantic, uint32_t& usageIndex);

  // ---- vertex input lists ----
  // Appends the source entries up to their terminator, skipping those whose semantic and usage
  // index are merged already; false when a further entry meets a full list.
  static bool MergeVertexInputs(ShaderRegisterEntry* merged, const ShaderRegisterEntry* source, uint32_t& mergedCount);
  // The inputs the geometry's own data provides, ended by END_OF_INPUTS.
  static void GetDefaultVertexInputs(ShaderRegisterEntry* inputs, NiGeometry* geometry);
  // Builds the declaration from the geometry's materials and attaches it; false (the old one
  // stays) when no material yields inputs or the renderer refuses the declaration.
  static bool CreateForGeometry(NiGeometry* geometry);

protected:
  NiShaderDeclaration() = default;
  // Creates the stream records with fresh entries; false for sizes the caller must refuse.
  bool AllocateStreams(uint32_t maxEntries, uint32_t streamCount);

  uint32_t m_uiMaxStreamEntryCount = 0;
  uint32_t m_uiStreamCount = 0;
  ShaderRegisterStream* m_pkStreamEntries = nullptr;
  bool m_bModified = false;
};

using NiShaderDeclarationPtr = NiPointer<NiShaderDeclaration>;
