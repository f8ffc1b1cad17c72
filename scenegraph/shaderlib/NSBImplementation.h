// One implementation of a binary shader, written for one class of hardware: what it requires
// of the device, its render states and constant maps, its passes, and the set-up of the renderer
// shader (NiBinaryShader) from them. The device's side of the match is NSBHardwareCaps.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/shaderlib/NSBPass.h"

class NiBinaryShader;
class NiBinaryStream;
class NiShaderInfo;

// Version encodings; 0 in a requirement means "none" and compares as the kind's none value.
constexpr uint32_t NSB_VERTEX_NONE = 0xFFFE0000u;
constexpr uint32_t NSB_GEOMETRY_NONE = 0xFFFD0000u;
constexpr uint32_t NSB_PIXEL_NONE = 0xFFFF0000u;
constexpr uint32_t NSB_USER_NONE = 0xFFFE0000u;
constexpr uint32_t NSBVertexVersion(uint32_t major, uint32_t minor) { return NSB_VERTEX_NONE + (major << 8) + minor; }
constexpr uint32_t NSBGeometryVersion(uint32_t major, uint32_t minor) {
  return NSB_GEOMETRY_NONE + (major << 8) + minor;
}
constexpr uint32_t NSBPixelVersion(uint32_t major, uint32_t minor) { return NSB_PIXEL_NONE + (major << 8) + minor; }

// Platform flags of requirements and capabilities.
enum NSBPlatform : uint32_t { NSB_PLATFORM_DX9 = 0x2, NSB_PLATFORM_XENON = 0x8, NSB_PLATFORM_PS3 = 0x10,
                              NSB_PLATFORM_D3D10 = 0x20 };

struct NSBRequirements : public NiMemObject {
  uint32_t m_uiVSVersion = 0;
  uint32_t m_uiGSVersion = 0;
  uint32_t m_uiPSVersion = 0;
  uint32_t m_uiUserVersion = 0;
  uint32_t m_uiPlatformFlags = 0;
  bool m_bUsesNiRenderState = false;
  bool m_bUsesNiLightState = false;
  uint32_t m_uiBonesPerPartition = 0;
  uint32_t m_uiBoneMatrixRegisters = 0;
  uint32_t m_uiBoneCalcMethod = 0;
  uint32_t m_uiBinormalTangentMethod = 0;
  uint32_t m_uiBinormalTangentUVSource = 0xFFFF;
  bool m_bSoftwareVPFallback = false;
  bool m_bSoftwareVPRequired = false;

  // The versions with 0 replaced by their kind's none value.
  uint32_t VertexForCompare() const { return m_uiVSVersion ? m_uiVSVersion : NSB_VERTEX_NONE; }
  uint32_t GeometryForCompare() const { return m_uiGSVersion ? m_uiGSVersion : NSB_GEOMETRY_NONE; }
  uint32_t PixelForCompare() const { return m_uiPSVersion ? m_uiPSVersion : NSB_PIXEL_NONE; }
  uint32_t UserForCompare() const { return m_uiUserVersion ? m_uiUserVersion : NSB_USER_NONE; }

  // The record (NSBFormat.h), read in the layout of the read version.
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);
};

// What the device offers, as a selection sees it.
struct NSBHardwareCaps {
  uint32_t m_uiVSMax = NSB_VERTEX_NONE, m_uiVSMin = NSB_VERTEX_NONE, m_uiVSPreferred = NSB_VERTEX_NONE;
  uint32_t m_uiGSMax = 0xFFFD0400u, m_uiGSMin = NSB_GEOMETRY_NONE, m_uiGSPreferred = 0xFFFD0400u;
  uint32_t m_uiPSMax = NSB_PIXEL_NONE, m_uiPSMin = NSB_PIXEL_NONE, m_uiPSPreferred = NSB_PIXEL_NONE;
  uint32_t m_uiUserMax = NSB_USER_NONE, m_uiUserMin = NSB_USER_NONE, m_uiUserPreferred = NSB_USER_NONE;
  uint32_t m_uiPlatformFlags = NSB_PLATFORM_DX9;
  bool m_bSWVertexCapable = false;

  // Each preferred value lowered to its maximum.
  void ClampPreferred();
};

class NSBImplementation : public NiMemObject {
public:
  NSBImplementation();
  ~NSBImplementation();
  NSBImplementation(const NSBImplementation&) = delete;
  NSBImplementation& operator=(const NSBImplementation&) = delete;

  // Texts are copied; null or empty clears.
  const char* GetName() const { return Text(m_kName); }
  void SetName(const char* text) { m_kName = text ? text : ""; }
  const char* GetDescription() const { return Text(m_kDescription); }
  void SetDescription(const char* text) { m_kDescription = text ? text : ""; }
  const char* GetClassName() const { return Text(m_kClassName); }
  void SetClassName(const char* text) { m_kClassName = text ? text : ""; }
  const char* GetPackingDef() const { return Text(m_kPackingDef); }
  void SetPackingDef(const char* text) { m_kPackingDef = text ? text : ""; }
  uint32_t GetIndex() const { return m_uiIndex; }
  void SetIndex(uint32_t index) { m_uiIndex = index; }

  NSBRequirements* GetRequirements();
  const NSBRequirements* PeekRequirements() const { return m_pkRequirements.get(); }
  NSBStateGroup* GetRenderStateGroup();
  NSBStateGroup* PeekRenderStateGroup() const { return m_pkRenderStates.get(); }
  NSBUserDefinedDataSet* GetUserDefinedDataSet() const { return m_spUserData; }
  void SetUserDefinedDataSet(NSBUserDefinedDataSet* set) { m_spUserData = set; }

  NSBConstantMap* GetVertexShaderConstantMap(uint32_t index) { return m_kVertexMaps.Get(index); }
  NSBConstantMap* GetGeometryShaderConstantMap(uint32_t index) { return m_kGeometryMaps.Get(index); }
  NSBConstantMap* GetPixelShaderConstantMap(uint32_t index) { return m_kPixelMaps.Get(index); }
  NSBConstantMapArray& GetConstantMaps(NSBPass::ProgramKind kind) {
    return kind == NSBPass::VERTEX_PROGRAM  ? m_kVertexMaps
           : kind == NSBPass::PIXEL_PROGRAM ? m_kPixelMaps
                                            : m_kGeometryMaps;
  }

  // The pass in the slot; with create an empty slot or one past the array gets a new pass.
  // Null past NSB_MAX_SLOT_INDEX.
  NSBPass* GetPass(uint32_t index, bool create);
  // Non-empty pass slots; the used size of the array.
  uint32_t GetPassCount() const;
  uint32_t GetPassSlotCount() const { return uint32_t(m_kPasses.size()); }

  bool GetSoftwareVP() const { return m_bSoftwareVP; }
  void SetSoftwareVP(bool on) { m_bSoftwareVP = on; }
  NiBinaryShader* GetLastShader() const;
  // Drops the reference to the last shader set up; false when there was none.
  bool ReleaseLastShader();

  // Requirements, maps, render states and one renderer pass per pass; false (reported) for a
  // pass naming a vertex program without a packing definition, or a pass that fails.
  bool SetupNiBinaryShader(NiBinaryShader& shader, NiShaderInfo* shaderInfo);

  // The implementation record (NSBFormat.h): written in the newest layout with the existing
  // passes in slot order, read in that of the read version with passes in slots 0, 1, ...;
  // false at the first part that cannot be read (what was read stays).
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  static const char* Text(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

  std::string m_kName, m_kDescription, m_kClassName;
  uint32_t m_uiIndex = 0;
  std::unique_ptr<NSBRequirements> m_pkRequirements;
  NSBUserDefinedDataSetPtr m_spUserData;
  std::string m_kPackingDef;
  std::unique_ptr<NSBStateGroup> m_pkRenderStates;
  NSBConstantMapArray m_kVertexMaps{NSBConstantMap::PROGRAM_VERTEX};
  NSBConstantMapArray m_kGeometryMaps{NSBConstantMap::PROGRAM_GEOMETRY};
  NSBConstantMapArray m_kPixelMaps{NSBConstantMap::PROGRAM_PIXEL};
  std::vector<std::unique_ptr<NSBPass>> m_kPasses;
  NiPointer<NiRefObject> m_spLastShader;
  bool m_bSoftwareVP = false;
};
