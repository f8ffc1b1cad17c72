// A binary shader in memory: name, description, user data, attribute and object tables, named
// packing definitions and implementations for several kinds of hardware; the choice of the
// implementation a device runs and the renderer shader made from it; the shader description.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/d3dxeffect/NiShaderInfo.h"
#include "scenegraph/shaderlib/NSBAttributeDesc.h"
#include "scenegraph/shaderlib/NSBImplementation.h"
#include "scenegraph/shaderlib/NSBObjectTable.h"
#include "scenegraph/shaderlib/NSBPackingDef.h"

class NiBinaryShader;
class NiBinaryStream;
class NiRenderer;

// Makes the renderer shader of a custom class; null: the standard NiBinaryShader.
using CreateNiBinaryShaderCallback = NiBinaryShader* (*)(const char* className);

class NSBShader : public NiRefObject {
public:
  static constexpr uint32_t BEST_IMPLEMENTATION = 0xFFFFFFFFu;

  NSBShader();
  ~NSBShader() override;

  const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
  void SetName(const char* name) { m_kName = name ? name : ""; }
  const char* GetDescription() const { return m_kDescription.empty() ? nullptr : m_kDescription.c_str(); }
  void SetDescription(const char* text) { m_kDescription = text ? text : ""; }

  NSBPackingDef* GetPackingDef(const char* name, bool create);
  NSBImplementation* GetImplementation(const char* name) const;
  NSBImplementation* GetImplementation(uint32_t index) const;
  // Null past NSB_MAX_SLOT_INDEX.
  NSBImplementation* GetImplementation(const char* name, bool create, uint32_t index);
  // Non-empty slots; the used size of the array.
  uint32_t GetImplementationCount() const;
  uint32_t GetImplementationSlotCount() const { return uint32_t(m_kImplementations.size()); }

  NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
  void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }
  NSBAttributeTable* GetGlobalAttributeTable() { return &m_kGlobalAttributes; }
  NSBAttributeTable* GetAttributeTable() { return &m_kAttributes; }
  NSBObjectTable* GetObjectTable() { return &m_kObjects; }

  // The ranges, lowest then highest; the lowest starts at 0xFFFFFFFF, the highest at 0.
  uint32_t GetMinVertexShaderVersion() const { return m_auiVS[0]; }
  uint32_t GetMaxVertexShaderVersion() const { return m_auiVS[1]; }
  uint32_t GetMinGeometryShaderVersion() const { return m_auiGS[0]; }
  uint32_t GetMaxGeometryShaderVersion() const { return m_auiGS[1]; }
  uint32_t GetMinPixelShaderVersion() const { return m_auiPS[0]; }
  uint32_t GetMaxPixelShaderVersion() const { return m_auiPS[1]; }
  uint32_t GetMinUserVersion() const { return m_auiUser[0]; }
  uint32_t GetMaxUserVersion() const { return m_auiUser[1]; }
  uint32_t GetPlatformFlags() const { return m_uiPlatformFlags; }
  // An implementation's raw versions widen the ranges (geometry only when asked); its platform
  // flags are ORed in.
  void WidenRanges(const NSBRequirements& requirements, bool geometry);

  // Built once and kept.
  NiShaderInfo* GetShaderDesc();

  // The device's capabilities as a Direct3D 9 renderer reports them (defaults for another).
  static NSBHardwareCaps BuildHardwareCaps(NiRenderer* renderer);
  // 0 invalid, 1 valid, 2 every version the preferred one; marks software vertex processing.
  static uint32_t IsImplementationValid(NSBImplementation* implementation, const NSBHardwareCaps& caps);
  // Null (reported) when no valid implementation stays within the preferred versions.
  NSBImplementation* GetBestImplementation(NiRenderer* renderer);
  NSBImplementation* GetBestImplementation(const NSBHardwareCaps& caps);
  // A new renderer shader of the implementation at the index (BEST_IMPLEMENTATION, an index
  // past the array or an invalid one: the best); null when none can be made. The caller owns it.
  NiBinaryShader* GetD3DShader(NiRenderer* renderer, uint32_t index);
  NiBinaryShader* GetD3DShader(NiRenderer* renderer, const NSBHardwareCaps& caps, uint32_t index);

  // Global constants for the stages whose transforms come from global attributes; false when
  // an attribute is missing (the walk goes on).
  bool RegisterGlobalTextureStageVariables(NiRenderer* renderer, NSBImplementation* implementation);
  bool ReleaseGlobalTextureStageVariables(NiRenderer* renderer, NSBImplementation* implementation);

  // The .NSB file (NSBFormat.h). Reading sets the process-wide read version, widens the ranges
  // by each implementation read (the geometry range from NSB_VERSION_D3D10) and marks software
  // vertex processing required on implementations with a pass that uses it; false at the
  // first part that cannot be read, what was read staying. Writing: version
  // NSB_VERSION_CURRENT, byte-swapped after the endian byte when asked.
  bool LoadBinary(NiBinaryStream& stream);
  bool SaveBinary(NiBinaryStream& stream, bool swap = false) const;
  // Through NiFile::Create with a 0x8000-byte buffer; false when the file does not open.
  bool LoadFromFile(const char* path);
  bool SaveToFile(const char* path, bool swap = false) const;

  static NiBinaryShader* DefaultCreateNiBinaryShader(const char* className);
  static CreateNiBinaryShaderCallback GetCreateNiBinaryShaderCallback() { return ms_pfnCreateNiBinaryShader; }
  static void SetCreateNiBinaryShaderCallback(CreateNiBinaryShaderCallback callback) {
    ms_pfnCreateNiBinaryShader = callback ? callback : &DefaultCreateNiBinaryShader;
  }

private:
  template <class Visit>
  bool WalkGlobalStages(NSBImplementation* implementation, Visit visit);

  std::string m_kName;
  std::string m_kDescription;
  uint32_t m_auiVS[2] = {0xFFFFFFFFu, 0};
  uint32_t m_auiGS[2] = {0xFFFFFFFFu, 0};
  uint32_t m_auiPS[2] = {0xFFFFFFFFu, 0};
  uint32_t m_auiUser[2] = {0xFFFFFFFFu, 0};
  uint32_t m_uiPlatformFlags = 0;
  NSBUserDefinedDataSetPtr m_spUserData;
  NSBAttributeTable m_kGlobalAttributes;
  NSBAttributeTable m_kAttributes;
  NSBObjectTable m_kObjects;
  std::map<std::string, std::unique_ptr<NSBPackingDef>> m_kPackingDefs;
  std::vector<std::unique_ptr<NSBImplementation>> m_kImplementations;
  NiPointer<NiShaderInfo> m_spShaderDesc;

  static inline CreateNiBinaryShaderCallback ms_pfnCreateNiBinaryShader = &DefaultCreateNiBinaryShader;
};

using NSBShaderPtr = NiPointer<NSBShader>;
