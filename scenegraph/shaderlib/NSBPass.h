// One pass of a binary shader implementation: its programs for each platform, render states,
// constant maps, user data, texture stages and textures; and the set-up of the Direct3D 9
// renderer's pass and stages from them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <d3d9.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/shaderlib/NSBConstantMap.h"
#include "scenegraph/shaderlib/NSBUserDefinedDataSet.h"

class NiBinaryStream;
class NiD3DRenderPass;
class NiD3DStage;
class NiShaderInfo;
class NSBStateGroup;

// Highest slot index a growable array of this folder takes; beyond it (or where index + 1 would
// wrap) creation yields null.
constexpr uint32_t NSB_MAX_SLOT_INDEX = 0xFFFF;

// The constant maps of one program type, created on demand by index: the index equal to the
// count appends, a smaller one fills an empty slot, a larger one yields null.
class NSBConstantMapArray {
public:
  explicit NSBConstantMapArray(uint32_t programType) : m_uiProgramType(programType) {}
  NSBConstantMap* Get(uint32_t index, bool create = true);
  NSBConstantMap* First() const { return m_kMaps.empty() ? nullptr : m_kMaps[0].Get(); }
  uint32_t GetCount() const { return uint32_t(m_kMaps.size()); }

  // The list record: the slot count, then each slot as an optional map (empty slots absent).
  bool SaveBinary(NiBinaryStream& stream) const;
  // Appends the slots read (absent maps as empty slots).
  bool LoadBinary(NiBinaryStream& stream);
  // The single optional map of older files, into slot 0.
  bool LoadSingle(NiBinaryStream& stream);

private:
  uint32_t m_uiProgramType;
  std::vector<NSBConstantMapPtr> m_kMaps;
};

class NSBTextureStage : public NiMemObject {
public:
  // The top four bits of the transform flags: the transform comes from a global attribute.
  static constexpr uint32_t TRANSFORM_FROM_GLOBAL = 0x1;

  NSBTextureStage();
  ~NSBTextureStage();
  NSBTextureStage(const NSBTextureStage&) = delete;
  NSBTextureStage& operator=(const NSBTextureStage&) = delete;

  const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
  void SetName(const char* name) { m_kName = name ? name : ""; }
  uint32_t GetStage() const { return m_uiStage; }
  void SetStage(uint32_t stage) { m_uiStage = stage; }
  uint32_t GetTextureFlags() const { return m_uiTextureFlags; }
  void SetTextureFlags(uint32_t flags) { m_uiTextureFlags = flags; }
  uint16_t GetObjectTextureFlags() const { return m_usObjectTextureFlags; }
  void SetObjectTextureFlags(uint16_t flags) { m_usObjectTextureFlags = flags; }
  NSBStateGroup* GetTextureStageGroup();
  NSBStateGroup* GetSamplerStageGroup();
  bool GetUseTextureTransform() const { return m_bUseTextureTransform; }
  void SetUseTextureTransform(bool on) { m_bUseTextureTransform = on; }
  const D3DMATRIX& GetTextureTransform() const { return m_kTransform; }
  void SetTextureTransform(const D3DMATRIX& matrix) { m_kTransform = matrix; }
  uint32_t GetTextureTransformFlags() const { return m_uiTransformFlags; }
  void SetTextureTransformFlags(uint32_t flags) { m_uiTransformFlags = flags; }
  const char* GetGlobalName() const { return m_kGlobalName.empty() ? nullptr : m_kGlobalName.c_str(); }
  void SetGlobalName(const char* name) { m_kGlobalName = name ? name : ""; }

  // Stage number, flags, transform source and name, states, matrix; false when a state group
  // cannot be set up (the renderer stage's states are then cleared).
  bool SetupTextureStage(NiD3DStage& stage) const;

  // The records (NSBFormat.h), read in the layout of the read version.
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  std::string m_kName;
  uint32_t m_uiStage = 0;
  uint32_t m_uiTextureFlags = 0;
  std::unique_ptr<NSBStateGroup> m_pkStageGroup;
  std::unique_ptr<NSBStateGroup> m_pkSamplerGroup;
  uint16_t m_usObjectTextureFlags = 0;
  bool m_bUseTextureTransform = false;
  D3DMATRIX m_kTransform{};
  uint32_t m_uiTransformFlags = 0;
  std::string m_kGlobalName;
};

class NSBTexture : public NiMemObject {
public:
  // The bit of the texture flags a texture leaves as the renderer stage has it.
  static constexpr uint32_t KEEP_STAGE_BIT = 0x10000000u;

  const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
  void SetName(const char* name) { m_kName = name ? name : ""; }
  uint32_t GetStage() const { return m_uiStage; }
  void SetStage(uint32_t stage) { m_uiStage = stage; }
  uint32_t GetTextureFlags() const { return m_uiTextureFlags; }
  void SetTextureFlags(uint32_t flags) { m_uiTextureFlags = flags; }
  uint16_t GetObjectTextureFlags() const { return m_usObjectTextureFlags; }
  void SetObjectTextureFlags(uint16_t flags) { m_usObjectTextureFlags = flags; }

  // Always true.
  bool SetupTextureStage(NiD3DStage& stage) const;

  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  std::string m_kName;
  uint32_t m_uiStage = 0;
  uint32_t m_uiTextureFlags = 0;
  uint16_t m_usObjectTextureFlags = 0;
};

class NSBPass : public NiMemObject {
public:
  // The four platform files, the entry point and the target of a program.
  enum ProgramText : uint32_t { FILE_DX9, FILE_XENON, FILE_PS3, FILE_D3D10, ENTRY_POINT, SHADER_TARGET, TEXT_COUNT };
  enum ProgramKind : uint32_t { VERTEX_PROGRAM, GEOMETRY_PROGRAM, PIXEL_PROGRAM, PROGRAM_KINDS };

  NSBPass();
  ~NSBPass();
  NSBPass(const NSBPass&) = delete;
  NSBPass& operator=(const NSBPass&) = delete;

  const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
  void SetName(const char* name) { m_kName = name ? name : ""; }
  NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
  void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }
  NSBStateGroup* GetRenderStateGroup();
  NSBStateGroup* PeekRenderStateGroup() const { return m_pkRenderStates.get(); }

  NSBConstantMap* GetVertexConstantMap(uint32_t index) { return m_kVertexMaps.Get(index); }
  NSBConstantMap* GetGeometryConstantMap(uint32_t index) { return m_kGeometryMaps.Get(index); }
  NSBConstantMap* GetPixelConstantMap(uint32_t index) { return m_kPixelMaps.Get(index); }
  NSBConstantMapArray& GetConstantMaps(ProgramKind kind) {
    return kind == VERTEX_PROGRAM ? m_kVertexMaps : kind == PIXEL_PROGRAM ? m_kPixelMaps : m_kGeometryMaps;
  }

  // A copy; null or empty clears. Kinds and texts past their ranges are ignored (null).
  void SetProgramText(ProgramKind kind, ProgramText text, const char* value);
  const char* GetProgramText(ProgramKind kind, ProgramText text) const;
  // Any of the four platform files of the vertex program named.
  bool NamesVertexProgram() const;

  bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
  void SetSoftwareVertexProcessing(bool on) { m_bSoftwareVP = on; }

  uint32_t GetStageCount() const { return uint32_t(m_kStages.size()); }
  uint32_t GetTextureCount() const { return uint32_t(m_kTextures.size()); }
  // The stage in the slot; with create, slots from the used size up to the index are filled
  // with stages numbered by slot and the last returned. An empty slot below the used size, an
  // index past NSB_MAX_SLOT_INDEX: null.
  NSBTextureStage* GetStage(uint32_t index, bool create);
  NSBTexture* GetTexture(uint32_t index, bool create);
  // Places a stage or texture read from a file in the next slot (ownership taken).
  void AppendStage(std::unique_ptr<NSBTextureStage> stage) { m_kStages.push_back(std::move(stage)); }
  void AppendTexture(std::unique_ptr<NSBTexture> texture) { m_kTextures.push_back(std::move(texture)); }

  // Render states, the first vertex and pixel maps, programs, stages and textures; false for
  // a state group that cannot be set up, a renderer that is not Direct3D 9, or more stages
  // than the device blends.
  bool SetupRenderPass(NiD3DRenderPass& pass, NiShaderInfo* shaderInfo);

  // The pass record (NSBFormat.h): written in the newest layout, read in that of the read
  // version; false at the first part that cannot be read (what was read stays).
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  bool SaveProgramBlock(NiBinaryStream& stream, ProgramKind kind) const;
  bool LoadProgramBlock(NiBinaryStream& stream, ProgramKind kind, uint32_t version);

  std::string m_kName;
  NSBUserDefinedDataSetPtr m_spUserData;
  std::unique_ptr<NSBStateGroup> m_pkRenderStates;
  NSBConstantMapArray m_kVertexMaps{NSBConstantMap::PROGRAM_VERTEX};
  NSBConstantMapArray m_kGeometryMaps{NSBConstantMap::PROGRAM_GEOMETRY};
  NSBConstantMapArray m_kPixelMaps{NSBConstantMap::PROGRAM_PIXEL};
  std::string m_akPrograms[PROGRAM_KINDS][TEXT_COUNT];
  bool m_bSoftwareVP = false;
  std::vector<std::unique_ptr<NSBTextureStage>> m_kStages;
  std::vector<std::unique_ptr<NSBTexture>> m_kTextures;
};
