/*
 * Maps shader names to the technique sets of the effect files added, and hands lookups and
 * releases on to those sets. AddEffectFile fills three places from one file: the owned file list,
 * the library's description and the name table. GetShader and ReleaseShader read that table under
 * the lock that AddEffectFile takes to change it. The two free functions at the end switch the
 * subsystem on and off; stopping it also shuts down the loader, which SetRenderer keeps informed
 * of the current renderer.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"

#include <string_view>

#include "base/GeGbk.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// The file name of a path without folder and extension, GBK-aware.
std::string_view KeyOf(std::string_view path) {
  // The rightmost of the three separators wins, and the dot is looked for in the file name alone,
  // so a dot in a folder name does not count: "fx.old\Water.fx" gives "Water" and "a.b.fx" gives
  // "a.b". In GBK the second byte of a character can equal a backslash, so a plain byte search
  // would cut some names in the middle.
  size_t start = 0;
  for (char sep : {'\\', '/', ':'}) {
    const size_t at = GbkFindLastChar(path, sep);
    if (at != std::string_view::npos && at + 1 > start) start = at + 1;
  }
  std::string_view name = path.substr(start);
  const size_t dot = GbkFindLastChar(name, '.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

class LockGuard {
public:
  explicit LockGuard(NiRecursiveLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~LockGuard() { m_lock.Unlock(); }

private:
  NiRecursiveLock& m_lock;
};

void Widen(NiShaderRequirementSet& into, const NiShaderRequirementSet& from) {
  for (uint32_t r = 0; r < 3; ++r) {
    const NiShaderRequirementSet::Range& range = from.GetRange(r);
    // Lowest above highest marks an empty range; including its two ends would widen the target by
    // versions the shader never named.
    if (range.lowest > range.highest) continue;
    for (uint32_t v : {range.lowest, range.highest}) {
      if (r == 0) into.IncludeInRange1(v);
      if (r == 1) into.IncludeInRange2(v);
      if (r == 2) into.IncludeInRange3(v);
    }
  }
  into.SetFlags(from.GetFlags());
}

bool g_bEffectSubsystemStarted = false;

}  // namespace

// ---- description --------------------------------------------------------------------------------

void NiShaderLibraryInfo::AddShaderInfo(NiShaderInfo* info) {
  if (!info) return;
  m_kInfos.push_back(info);
  Widen(m_kRequirements, *info);
  // The description's shader list, which the single-shader material library offers as materials
  // (a model file naming the shader finds it there), lists the shader too.
  NiShaderDescPtr desc = new NiShaderDesc;
  desc->SetName(info->GetName());
  // An empty range leaves the new description's own default limits in place.
  const auto copy = [](const NiShaderRequirementSet::Range& range, uint32_t& lowest, uint32_t& highest) {
    if (range.lowest > range.highest) return;
    lowest = range.lowest;
    highest = range.highest;
  };
  copy(info->GetRange(0), desc->m_uiMinVertexShaderVersion, desc->m_uiMaxVertexShaderVersion);
  copy(info->GetRange(1), desc->m_uiMinPixelShaderVersion, desc->m_uiMaxPixelShaderVersion);
  copy(info->GetRange(2), desc->m_uiMinUserVersion, desc->m_uiMaxUserVersion);
  desc->m_uiPlatformFlags = info->GetFlags();
  AddShaderDesc(desc);
}

NiShaderInfo* NiShaderLibraryInfo::FindShaderInfo(const char* name) const {
  if (!name) return nullptr;
  for (const NiShaderInfoPtr& info : m_kInfos) {
    if (info->GetName() && std::string_view(info->GetName()) == name) return info;
  }
  return nullptr;
}

// ---- library ------------------------------------------------------------------------------------

NiD3DXEffectShaderLibrary::NiD3DXEffectShaderLibrary() : NiD3DShaderLibrary(LIBRARY_NAME) {}

NiD3DXEffectShaderLibrary::~NiD3DXEffectShaderLibrary() {
  // The files are owned here, but the set pointers in the name table are not deleted by this
  // class, so the table is just cleared.
  for (NiD3DXEffectFile* file : m_kFiles) delete file;
  m_kFiles.clear();
  LockGuard hold(m_kLock);
  m_kSets.clear();
}

GeD3DXEffectShaderLibrary::~GeD3DXEffectShaderLibrary() = default;

NiShader* NiD3DXEffectShaderLibrary::GetShader(NiRenderer* renderer, const char* name, uint32_t implementation) {
  auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
  if (!dx9 || !name) return nullptr;
  SetRenderer(renderer);
  LockGuard hold(m_kLock);
  for (auto& entry : m_kSets) {
    if (entry.first == name) return entry.second->GetD3DShader(dx9, implementation);
  }
  return nullptr;
}

bool NiD3DShaderLibrary::ReleaseShader(NiShader* shader) {
  // The cast picks the overload by name and number, which derived libraries override, so their own
  // tables decide.
  return shader && ReleaseShader(static_cast<const char*>(shader->GetName()), shader->GetImplementation());
}

bool NiD3DXEffectShaderLibrary::ReleaseShader(const char* name, uint32_t implementation) {
  if (!name) return false;
  LockGuard hold(m_kLock);
  for (auto& entry : m_kSets) {
    if (entry.first != name) continue;
    NiD3DXEffectTechnique* technique = entry.second->GetTechnique(implementation);
    return technique && technique->ReleaseShader();
  }
  return false;
}

void NiD3DXEffectShaderLibrary::SetRenderer(NiRenderer* renderer) {
  // GetShader calls this on each lookup; with an unchanged renderer the call ends here and does
  // not reach the loader.
  if (renderer == m_pkRenderer) return;
  m_pkRenderer = renderer;
  NiD3DXEffectLoader::SetRenderer(renderer);
}

bool NiD3DXEffectShaderLibrary::AddEffectFile(NiD3DXEffectFile* file) {
  if (!file) return false;
  // Checked before anything is stored: a file listed twice would be deleted twice by the
  // destructor.
  for (NiD3DXEffectFile* listed : m_kFiles) {
    if (listed == file) {
      NiDebugMessage("File %s already in list??\n", file->GetNameText());
      return false;
    }
  }
  m_kFiles.push_back(file);
  if (!m_spInfo) m_spInfo = new NiShaderLibraryInfo;
  // A description that is already installed stays; m_spInfo collects the shaders either way.
  if (!GetShaderLibraryDesc()) SetShaderLibraryDesc(m_spInfo);
  NiShaderLibraryInfo* info = m_spInfo;
  for (NiShaderInfo* shader = file->GetFirstShaderDescription(); shader; shader = file->GetNextShaderDescription()) {
    info->AddShaderInfo(shader);
  }
  LockGuard hold(m_kLock);
  for (NiD3DXEffectTechnique* technique = file->GetFirstTechnique(); technique; technique = file->GetNextTechnique()) {
    const std::string& name = technique->GetShaderName();
    NiD3DXEffectTechniqueSet* set = file->GetTechniqueSet(name.c_str());
    bool stored = false;
    for (auto& entry : m_kSets) {
      if (entry.first == name) {
        // Replaced in place, so a name keeps one entry and the lookups can stop at the first
        // match.
        entry.second = set;
        stored = true;
        break;
      }
    }
    if (!stored) m_kSets.emplace_back(name, set);
  }
  return true;
}

NiD3DXEffectFile* NiD3DXEffectShaderLibrary::FindEffectFile(const char* key) const {
  if (!key) return nullptr;
  const std::string_view wanted = KeyOf(key);
  for (NiD3DXEffectFile* file : m_kFiles) {
    // Both sides are cut by KeyOf, so a full path works as the key too. Of two files with equal
    // keys, the one added first is found.
    if (GbkEqualNoCase(KeyOf(file->GetName()), wanted)) return file;
  }
  return nullptr;
}

// ---- effect subsystem -----------------------------------------------------------------------------

void EffectShaderLibraryStart() { g_bEffectSubsystemStarted = true; }

void EffectShaderLibraryStop() {
  if (!g_bEffectSubsystemStarted) return;
  // Cleared first, so a second stop without a new start does nothing.
  g_bEffectSubsystemStarted = false;
  NiD3DXEffectParameterBinding::ReleaseScratch();
  NiD3DXEffectLoader::Shutdown();
}
