/*
 * Loads and saves the shader container, picks the implementation that fits a set of hardware
 * capabilities and makes a renderer shader from it. LoadBinary fills the tables, packing
 * definitions and implementation slots and widens the version ranges; GetShaderDesc then condenses
 * that state into a description that is cached and not rebuilt, so loading has to come first.
 * GetD3DShader filters the slots through IsImplementationValid and GetBestImplementation, then
 * hands the new shader its user data, stage setup and vertex declaration. Implementation slots may
 * be empty, so code that walks them has to cope with null.
 */
#include "scenegraph/shaderlib/NSBShader.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"

NSBShader::NSBShader() = default;

NSBShader::~NSBShader() {
  // Uses m_kName directly because GetName() gives null for an empty name, which %s cannot take.
  NiDebugMessage("Killing NSBShader %s\n", m_kName.c_str());
  m_spShaderDesc = nullptr;
}

// The map owns the definition and the caller gets a plain pointer, which stays valid while other
// names are added but not once LoadBinary replaces the entry of the same name.
NSBPackingDef* NSBShader::GetPackingDef(const char* name, bool create) {
  if (!name) return nullptr;
  auto found = m_kPackingDefs.find(name);
  if (found != m_kPackingDefs.end()) return found->second.get();
  if (!create) return nullptr;
  auto def = std::make_unique<NSBPackingDef>();
  def->SetName(name);
  return m_kPackingDefs.emplace(name, std::move(def)).first->second.get();
}

NSBImplementation* NSBShader::GetImplementation(const char* name) const {
  if (!name) return nullptr;
  for (const auto& implementation : m_kImplementations) {
    // Empty slots and unnamed implementations both end up with a null name here and never match.
    const char* own = implementation ? implementation->GetName() : nullptr;
    if (own && std::strcmp(own, name) == 0) return implementation.get();
  }
  return nullptr;
}

NSBImplementation* NSBShader::GetImplementation(uint32_t index) const {
  return index < m_kImplementations.size() ? m_kImplementations[index].get() : nullptr;
}

NSBImplementation* NSBShader::GetImplementation(const char* name, bool create, uint32_t index) {
  // A name that already exists wins over the index: the implementation is returned from whatever
  // slot it occupies, even when create is false.
  if (NSBImplementation* found = GetImplementation(name)) return found;
  if (!create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  // Growing fills the gap with empty slots. With two slots and index 5 the array becomes six long,
  // and slots 2 to 4 hold null. The bound checked above keeps the array from growing without
  // limit.
  if (index >= m_kImplementations.size()) m_kImplementations.resize(size_t(index) + 1);
  auto implementation = std::make_unique<NSBImplementation>();
  implementation->SetName(name);
  implementation->SetIndex(index);
  // An implementation of another name already in this slot is destroyed here, so pointers to it
  // must not be kept across this call.
  m_kImplementations[index] = std::move(implementation);
  return m_kImplementations[index].get();
}

uint32_t NSBShader::GetImplementationCount() const {
  uint32_t count = 0;
  // Counts only filled slots, so it can be smaller than the array: slots 0 and 2 filled out of
  // three give 2. Use GetImplementationSlotCount to loop over indices.
  for (const auto& implementation : m_kImplementations) count += implementation ? 1 : 0;
  return count;
}

void NSBShader::WidenRanges(const NSBRequirements& r, bool geometry) {
  // Both tests must run for each value, because the first one has to replace both starting ends.
  // From {0xFFFFFFFF, 0}, the value 2 gives {2, 2}, and a following 3 gives {2, 3}; with an else
  // the upper end would have stayed 0 after the first.
  auto widen = [](uint32_t* range, uint32_t value) {
    if (value < range[0]) range[0] = value;
    if (value > range[1]) range[1] = value;
  };
  widen(m_auiVS, r.m_uiVSVersion);
  if (geometry) widen(m_auiGS, r.m_uiGSVersion);
  widen(m_auiPS, r.m_uiPSVersion);
  widen(m_auiUser, r.m_uiUserVersion);
  m_uiPlatformFlags |= r.m_uiPlatformFlags;
}

// ---- the description ----------------------------------------------------------------------

NiShaderInfo* NSBShader::GetShaderDesc() {
  // Later changes to the name, ranges or implementations do not reach a description that already
  // exists. GetD3DShader passes on this same cached object without building it.
  if (m_spShaderDesc) return m_spShaderDesc;
  NiPointer<NiShaderInfo> info = new NiShaderInfo;
  info->SetName(GetName());
  info->SetDescription(GetDescription());
  // Feeding in the lowest and the highest value is enough to make the description's range span
  // everything between them.
  info->IncludeInRange1(m_auiVS[0]);
  info->IncludeInRange1(m_auiVS[1]);
  info->IncludeInRange4(m_auiGS[0]);
  info->IncludeInRange4(m_auiGS[1]);
  info->IncludeInRange2(m_auiPS[0]);
  info->IncludeInRange2(m_auiPS[1]);
  info->IncludeInRange3(m_auiUser[0]);
  info->IncludeInRange3(m_auiUser[1]);
  info->SetFlags(m_uiPlatformFlags);

  // The table itself keeps the position of this walk, since GetNextAttribute takes no argument.
  // Nothing inside the loop may start another walk over the same table.
  for (NSBAttributeDesc* a = m_kAttributes.GetFirstAttribute(); a; a = m_kAttributes.GetNextAttribute()) {
    info->AddAttributeInfo(a->CreateShaderAttributeInfo());
  }
  info->SetNumImplementations(GetImplementationCount());
  // The u suffix selects the index overload; a plain 0 would be ambiguous, as it converts equally
  // well to a null name. The shader-wide bone and tangent settings come from slot 0 alone and are
  // left unset if it is empty.
  if (NSBImplementation* first = GetImplementation(0u)) {
    const NSBRequirements* r = first->GetRequirements();
    info->SetWord1(r->m_uiBonesPerPartition);
    info->SetWord2(r->m_uiBinormalTangentMethod);
    info->SetShortWord(uint16_t(r->m_uiBinormalTangentUVSource));
  }
  for (uint32_t i = 0; i < m_kImplementations.size(); ++i) {
    NSBImplementation* implementation = m_kImplementations[i].get();
    if (!implementation) continue;
    const NSBRequirements* r = implementation->GetRequirements();
    auto* entry = new NiShaderRequirementSet;
    entry->SetName(implementation->GetName());
    entry->SetDescription(implementation->GetDescription());
    entry->IncludeInRange1(r->m_uiVSVersion);
    entry->IncludeInRange4(r->m_uiGSVersion);
    entry->IncludeInRange2(r->m_uiPSVersion);
    entry->IncludeInRange3(r->m_uiUserVersion);
    entry->SetFlags(r->m_uiPlatformFlags);
    entry->SetWord1(r->m_uiBonesPerPartition);
    entry->SetWord2(r->m_uiBinormalTangentMethod);
    entry->SetShortWord(uint16_t(r->m_uiBinormalTangentUVSource));
    entry->SetFirstByte(r->m_bSoftwareVPRequired ? 1 : 0);
    entry->SetSecondByte(r->m_bSoftwareVPFallback ? 1 : 0);
    info->SetImplementationRequirements(i, entry);
  }
  m_spShaderDesc = info;
  return m_spShaderDesc;
}

// ---- selection ----------------------------------------------------------------------------

NSBHardwareCaps NSBShader::BuildHardwareCaps(NiRenderer* renderer) {
  NSBHardwareCaps caps;
  // Only a Direct3D 9 renderer supplies values. Preferred starts out equal to the maximum, so
  // selection aims for the highest versions the device reports.
  if (auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer)) {
    caps.m_uiVSMax = caps.m_uiVSPreferred = dx9->GetVertexShaderVersion();
    caps.m_uiPSMax = caps.m_uiPSPreferred = dx9->GetPixelShaderVersion();
    caps.m_bSWVertexCapable = dx9->GetSWVertexCapable();
  }
  // Has to follow the assignments above, so that it works on the device's versions and not on the
  // defaults.
  caps.ClampPreferred();
  return caps;
}

// Besides judging the implementation, this may mark it for software vertex processing.
// GetBestImplementation reads that mark back, so validation must run before the choice.
uint32_t NSBShader::IsImplementationValid(NSBImplementation* implementation, const NSBHardwareCaps& caps) {
  if (!implementation) return 0;
  const NSBRequirements& r = *implementation->GetRequirements();
  const uint32_t vs = r.VertexForCompare(), gs = r.GeometryForCompare(), ps = r.PixelForCompare(),
                 user = r.UserForCompare();
  // Zero flags mean no platform restriction; otherwise one shared bit is enough. Required 0x3
  // against available 0x1 passes, while 0x2 against 0x1 fails.
  if (r.m_uiPlatformFlags != 0 && (r.m_uiPlatformFlags & caps.m_uiPlatformFlags) == 0) return 0;
  if (ps > caps.m_uiPSMax) return 0;
  // Software processing is the only way an implementation may exceed the vertex limit. One that
  // requires it needs a capable device whatever its version; one that merely allows it as a
  // fallback is marked only when its version is above the maximum. Pixel versions have no such way
  // out and were rejected just before.
  if (r.m_bSoftwareVPRequired) {
    if (!caps.m_bSWVertexCapable) return 0;
    implementation->SetSoftwareVP(true);
  } else if (vs > caps.m_uiVSMax) {
    if (!r.m_bSoftwareVPFallback || !caps.m_bSWVertexCapable) return 0;
    implementation->SetSoftwareVP(true);
  }
  if (vs < caps.m_uiVSMin || gs < caps.m_uiGSMin || ps < caps.m_uiPSMin) return 0;
  if (user > caps.m_uiUserMax || user < caps.m_uiUserMin) return 0;
  // Callers in this class only compare the result with 0, so 1 and 2 count the same for them.
  if (vs == caps.m_uiVSPreferred && gs == caps.m_uiGSPreferred && ps == caps.m_uiPSPreferred &&
      user == caps.m_uiUserPreferred) {
    return 2;
  }
  return 1;
}

NSBImplementation* NSBShader::GetBestImplementation(NiRenderer* renderer) {
  return GetBestImplementation(BuildHardwareCaps(renderer));
}

// Works in two passes: the first validates each slot and sets the software marks, the second
// returns the first survivor within the preferred versions. Slot order therefore decides, not the
// highest version. If pixel version 3 is preferred and slots 0 and 1 need 2 and 3, with all else
// fitting, slot 0 is returned.
NSBImplementation* NSBShader::GetBestImplementation(const NSBHardwareCaps& caps) {
  std::vector<NSBImplementation*> valid;
  for (const auto& slot : m_kImplementations) {
    NSBImplementation* implementation = slot.get();
    if (IsImplementationValid(implementation, caps) == 0) continue;
    if (std::find(valid.begin(), valid.end(), implementation) == valid.end()) valid.push_back(implementation);
  }
  for (NSBImplementation* implementation : valid) {
    const NSBRequirements& r = *implementation->GetRequirements();
    const uint32_t vs = r.VertexForCompare(), gs = r.GeometryForCompare(), ps = r.PixelForCompare(),
                   user = r.UserForCompare();
    if (vs < caps.m_uiVSMin) continue;
    if (gs < caps.m_uiGSMin || gs > caps.m_uiGSPreferred) continue;
    if (ps < caps.m_uiPSMin || ps > caps.m_uiPSPreferred) continue;
    if (user < caps.m_uiUserMin || user > caps.m_uiUserPreferred) continue;
    // A vertex version above the preferred one is accepted only if validation marked the
    // implementation for software processing and the device can do it.
    if (vs <= caps.m_uiVSPreferred || (caps.m_bSWVertexCapable && implementation->GetSoftwareVP())) {
      return implementation;
    }
  }
  NiShaderFactory::ReportError(1, 0, "* ERROR: Unable to find usable implementation for %s\n", m_kName.c_str());
  return nullptr;
}

// Null tells GetD3DShader to fall back on a standard NiBinaryShader. The message appears only when
// the implementation names a class, since that suggests a callback was expected.
NiBinaryShader* NSBShader::DefaultCreateNiBinaryShader(const char* className) {
  if (className && *className) {
    NiDebugMessage("NSBShader::DefaultCreateNiBinaryShader called for class name %s\n"
                   "   Did you intend to have a callback set for this???\n",
                   className);
  }
  return nullptr;
}

NiBinaryShader* NSBShader::GetD3DShader(NiRenderer* renderer, uint32_t index) {
  return GetD3DShader(renderer, BuildHardwareCaps(renderer), index);
}

NiBinaryShader* NSBShader::GetD3DShader(NiRenderer* renderer, const NSBHardwareCaps& caps, uint32_t index) {
  const char* name = m_kName.c_str();
  bool best = false;
  NSBImplementation* implementation = nullptr;
  // BEST_IMPLEMENTATION, an index past the array, and an empty or invalid slot all leave
  // implementation null and fall through to the automatic choice below.
  if (index != BEST_IMPLEMENTATION && index < m_kImplementations.size()) {
    NSBImplementation* requested = m_kImplementations[index].get();
    if (IsImplementationValid(requested, caps) == 0) {
      NiDebugMessage("NSBShader::GetD3DShader - %s - Requested implementation (%d) invalid on operating hardware.\n",
                     name, int(index));
    } else {
      // The flag records whether the result is what the automatic choice would give, so it can
      // also be true for an explicitly requested index.
      best = requested == GetBestImplementation(caps);
      implementation = requested;
    }
  }
  if (!implementation) {
    implementation = GetBestImplementation(caps);
    if (!implementation) {
      NiDebugMessage("NSBShader::GetD3DShader - %s - Unable to find valid implementation for hardware.\n", name);
      return nullptr;
    }
    best = true;
  }

  // The callback pointer is never null, because its setter replaces null with the default; only
  // its result needs a check.
  NiBinaryShaderPtr shader = ms_pfnCreateNiBinaryShader(implementation->GetClassName());
  if (!shader) shader = new NiBinaryShader;
  shader->SetD3DRenderer(NiDynamicCast<NiDX9Renderer>(renderer));
  shader->SetName(NiInternedString(name));
  shader->SetImplementation(index);
  shader->SetImplementationFlag(best);

  shader->SetShaderUserDefinedDataSet(m_spUserData);
  shader->SetImplementationUserDefinedDataSet(implementation->GetUserDefinedDataSet());
  for (uint32_t i = 0; i < implementation->GetPassSlotCount(); ++i) {
    // Passing false avoids creating passes in empty slots. The slot number is kept as the pass
    // index, so gaps do not shift the data of later passes.
    if (NSBPass* pass = implementation->GetPass(i, false)) shader->SetPassUserDefinedDataSet(i, pass->GetUserDefinedDataSet());
  }

  // Runs before SetupNiBinaryShader so that the global constants are registered while the stages
  // are set up. A missing attribute is only logged and does not stop the shader from being made.
  if (!RegisterGlobalTextureStageVariables(renderer, implementation)) {
    NiDebugMessage("NSBShader::GetD3DShader - %s - Failed to register global texture stage variables.\n", name);
  }
  if (!implementation->SetupNiBinaryShader(*shader, m_spShaderDesc)) {
    NiDebugMessage("NSBShader::GetD3DShader - %s - Failed to setup the binary shader.\n", name);
    return nullptr;
  }
  NiD3DShaderDeclaration* declaration = nullptr;
  // An implementation that names no packing definition is valid and gets a null declaration. One
  // that names a definition which is missing or cannot be converted makes the whole call fail.
  if (const char* packing = implementation->GetPackingDef()) {
    NSBPackingDef* def = GetPackingDef(packing, false);
    if (!def) {
      NiDebugMessage("NSBShader::GetD3DShader - %s - Failed to find packing definition for implementation.\n", name);
      return nullptr;
    }
    declaration = def->GetShaderDeclaration(0, renderer);
    if (!declaration) {
      NiDebugMessage(
          "NSBShader::GetD3DShader - %s - Failed to convert packing definition to NiD3DShaderDeclaration.\n", name);
      return nullptr;
    }
  }
  shader->SetShaderDecl(declaration);
  if (!ReleaseGlobalTextureStageVariables(renderer, implementation)) {
    NiDebugMessage("NSBShader::GetD3DShader - %s - Failed to release global texture stage variables.\n", name);
  }
  if (!shader->Initialize()) {
    NiDebugMessage("NSBShader::GetD3DShader - %s -  Failed to initialize shader.\n", name);
    return nullptr;
  }
  // The implementation keeps a reference as its last shader; the caller takes its own.
  return shader.Get();
}

// ---- global texture-stage variables --------------------------------------------------------

template <class Visit>
bool NSBShader::WalkGlobalStages(NSBImplementation* implementation, Visit visit) {
  // Having nothing to walk counts as success. Register and release share this walk, so both visit
  // the same attributes; one used by two stages is visited twice in each.
  if (!implementation) return true;
  bool allFound = true;
  for (uint32_t p = 0; p < implementation->GetPassCount(); ++p) {
    NSBPass* pass = implementation->GetPass(p, false);
    for (uint32_t s = 0; pass && s < pass->GetStageCount(); ++s) {
      NSBTextureStage* stage = pass->GetStage(s, false);
      // The transform's source sits in the top four bits of the flags: 0x50000001 shifted right by
      // 28 leaves 5, and the lower bits play no part in the comparison.
      if (!stage || (stage->GetTextureTransformFlags() >> 28) != NSBTextureStage::TRANSFORM_FROM_GLOBAL) continue;
      NSBAttributeDesc* attribute = m_kGlobalAttributes.GetAttributeByName(stage->GetGlobalName());
      if (!attribute) {
        // Remembers the failure but goes on, so the remaining stages still get their constants.
        allFound = false;
        continue;
      }
      visit(*attribute);
    }
  }
  return allFound;
}

bool NSBShader::RegisterGlobalTextureStageVariables(NiRenderer*, NSBImplementation* implementation) {
  return WalkGlobalStages(implementation, [](NSBAttributeDesc& attribute) {
    // Zeroed so that an attribute that is not a 4x4 matrix is registered with defined contents.
    // The size passed is always that of 16 floats, 64 bytes.
    float value[16] = {};
    if (attribute.GetType() == NSBAttributeDesc::TYPE_MATRIX4) attribute.GetValue_Matrix4(value);
    NiShaderFactory::RegisterGlobalConstant(NiInternedString(attribute.GetName()), attribute.GetType(),
                                            sizeof value, value);
  });
}

bool NSBShader::ReleaseGlobalTextureStageVariables(NiRenderer*, NSBImplementation* implementation) {
  return WalkGlobalStages(implementation, [](NSBAttributeDesc& attribute) {
    NiShaderFactory::ReleaseGlobalConstant(NiInternedString(attribute.GetName()));
  });
}

// ---- the file -----------------------------------------------------------------------------

bool NSBShader::LoadBinary(NiBinaryStream& stream) {
  // The header is read as single bytes and assembled lowest byte first, so it means the same on
  // every host: 01 02 00 00 becomes 0x201. The top byte is widened before its shift, since
  // shifting it as an int could run into the sign bit.
  stream.SetEndianSwap(false);
  uint8_t head[8] = {};
  if (!stream.ReadValues(head, 8)) return false;
  const uint32_t magic = head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24;
  const uint32_t version = head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24;
  if (magic != NSB_MAGIC || version > NSB_VERSION_CURRENT) return false;
  // Set before the nested parts are loaded, so they are read under this file's version.
  NSBSetReadVersion(version);
  // Files older than NSB_VERSION_ENDIAN have no such byte; the default of 1 then leaves swapping
  // off. Any stored value other than 1 turns it on for everything that follows.
  uint8_t endian = 1;
  if (version >= NSB_VERSION_ENDIAN && !stream.ReadValue(endian)) return false;
  stream.SetEndianSwap(endian != 1);

  if (!NSBLoadString(stream, m_kName) || !NSBLoadString(stream, m_kDescription)) return false;
  if (version >= NSB_VERSION_USER_DATA && !NSBLoadUserData(stream, m_spUserData)) return false;
  if (!m_kGlobalAttributes.LoadBinary(stream) || !m_kAttributes.LoadBinary(stream)) return false;

  uint32_t count = 0;
  // The count comes from the file, so it is checked against the smallest possible record size
  // before the loop starts.
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_PACKING_DEF_MIN_BYTES)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto def = std::make_unique<NSBPackingDef>();
    if (!def->LoadBinary(stream)) return false;
    const std::string name = def->GetName() ? def->GetName() : "";
    // The key is taken from the definition's own name; when two records share a name, the later
    // one replaces the earlier.
    m_kPackingDefs[name] = std::move(def);
  }

  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_IMPLEMENTATION_MIN_BYTES)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > NSB_MAX_SLOT_INDEX) return false;
    auto implementation = std::make_unique<NSBImplementation>();
    const bool read = implementation->LoadBinary(stream);
    // Taken before the move, which leaves the local unique_ptr null. The object stays where it is,
    // so the pointer remains usable below.
    NSBImplementation* held = implementation.get();
    if (i >= m_kImplementations.size()) m_kImplementations.resize(size_t(i) + 1);
    // Stored before the result is tested, so a partly read implementation also stays in its slot
    // when loading fails.
    m_kImplementations[i] = std::move(implementation);
    if (!read) return false;
    // One pass with software vertex processing makes it a requirement of the whole implementation,
    // which is what IsImplementationValid tests.
    for (uint32_t p = 0; p < held->GetPassSlotCount(); ++p) {
      NSBPass* pass = held->GetPass(p, false);
      if (pass && pass->GetSoftwareVertexProcessing()) held->GetRequirements()->m_bSoftwareVPRequired = true;
    }
    if (const NSBRequirements* requirements = held->PeekRequirements()) {
      WidenRanges(*requirements, version >= NSB_VERSION_D3D10);
    }
  }
  return true;
}

bool NSBShader::SaveBinary(NiBinaryStream& stream, bool swap) const {
  stream.SetEndianSwap(false);
  const uint32_t version = NSB_VERSION_CURRENT;
  // Nine bytes, mirroring LoadBinary: four of magic, four of version, one for endianness. They go
  // out before swapping is enabled, so a reader can interpret them without knowing the byte order.
  // The last byte is 0 for a swapped file.
  const uint8_t head[9] = {uint8_t(NSB_MAGIC),       uint8_t(NSB_MAGIC >> 8),  uint8_t(NSB_MAGIC >> 16),
                           uint8_t(NSB_MAGIC >> 24), uint8_t(version),         uint8_t(version >> 8),
                           uint8_t(version >> 16),   uint8_t(version >> 24),   uint8_t(swap ? 0 : 1)};
  if (!stream.WriteValues(head, 9)) return false;
  stream.SetEndianSwap(swap);
  if (!NSBSaveString(stream, m_kName) || !NSBSaveString(stream, m_kDescription) ||
      !NSBSaveUserData(stream, m_spUserData) || !m_kGlobalAttributes.SaveBinary(stream) ||
      !m_kAttributes.SaveBinary(stream) || !stream.WriteValue(uint32_t(m_kPackingDefs.size()))) {
    return false;
  }
  // The map yields names in sorted order, so the order in the file does not depend on the order of
  // insertion.
  for (const auto& [name, def] : m_kPackingDefs) {
    if (!def->SaveBinary(stream)) return false;
  }
  // The number written must match the records that follow, so both leave out empty slots. Gaps are
  // not preserved: implementations in slots 0 and 2 come back in slots 0 and 1.
  if (!stream.WriteValue(GetImplementationCount())) return false;
  for (const auto& implementation : m_kImplementations) {
    if (implementation && !implementation->SaveBinary(stream)) return false;
  }
  return true;
}

bool NSBShader::LoadFromFile(const char* path) {
  if (!path) return false;
  std::unique_ptr<NiFile> file(NiFile::Create(path, NiFile::READ_ONLY, 0x8000));
  return file && file->IsGood() && LoadBinary(*file);
}

bool NSBShader::SaveToFile(const char* path, bool swap) const {
  if (!path) return false;
  std::unique_ptr<NiFile> file(NiFile::Create(path, NiFile::WRITE_ONLY, 0x8000));
  // The flush is part of the result, so success is not reported when it fails.
  return file && file->IsGood() && SaveBinary(*file, swap) && file->Flush();
}
