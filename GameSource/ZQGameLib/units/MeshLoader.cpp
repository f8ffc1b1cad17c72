#include "GameSource/ZQGameLib/units/MeshLoader.h"

#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"

ModelPathKind ClassifyModelPath(const std::string& path) {
  // The dot must stand fourth from the end: "a.nif" passes, "a.kf" does not. The length test keeps
  // the index from running below zero.
  if (path.size() < 4 || path[path.size() - 4] != '.') return ModelPathKind::kOther;
  const std::string_view ext(path.data() + path.size() - 3, 3);
  if (GbkEqualNoCase(ext, "nif")) return ModelPathKind::kNif;
  if (GbkEqualNoCase(ext, "kfm")) return ModelPathKind::kKfm;
  return ModelPathKind::kOther;
}

bool StaysInFolder(const std::string& name) {
  // The check rewrites its argument, so it works on a copy and the caller's name stays as it was.
  std::string copy = name;
  return NormalizeSafeFileName(copy);
}

// ---- MeshLoadable

const AxClassDesc MeshLoadable::kClassDesc{"MeshLoadable", nullptr};

bool IsKindOf(const MeshLoadable* object, const AxClassDesc& desc) {
  if (!object) return false;
  for (const AxClassDesc* d = &object->GetClassDesc(); d; d = d->base)
    if (d == &desc) return true;
  return false;
}

MeshLoadable::~MeshLoadable() {
  // Others may still hold the loader, so its back pointer is cleared before this object goes away.
  if (m_loader) m_loader->SetOwner(nullptr);
  m_loader = nullptr;
}

bool MeshLoadable::CreateActor(const GeActor::Desc& desc, bool) {
  GeEntityModule* module = GetGeEntityModule();
  GeActor* actor = module ? module->CreateActor(desc, 0, 1) : nullptr;
  SetActor(actor);
  return actor != nullptr;
}

MeshLoader* MeshLoadable::SetLoader(MeshLoader* loader) {
  // The old loader is detached first, even if the same one is passed again; the last step then
  // attaches it anew. Passing null just detaches.
  if (m_loader) m_loader->SetOwner(nullptr);
  if (loader != m_loader.Get()) m_loader = loader;
  if (loader) loader->SetOwner(this);
  return loader;
}

void MeshLoadable::ResetLoad() {
  if (m_loader) m_loader->Reset();
}

void MeshLoadable::SetPlaceholderKey(const char* key) {
  if (m_loader) m_loader->SetPlaceholderKey(key);
}

void MeshLoadable::SetDownloadPriority(int32_t index) {
  if (m_loader) m_loader->SetPriorityIndex(index);
}

// ---- placeholders

MeshReplacementEntry MeshReplacementManager::DefaultEntry() {
  MeshReplacementEntry entry;
  // Entry 0 serves while files are still to be downloaded, entry 1 when all are there or no
  // download manager exists.
  entry.kfm[0].kfmFile = "Monster\\M049.kfm";
  entry.kfm[1].kfmFile = "PNone\\Pnone.kfm";
  entry.nif.modelFile = "Monster\\M049.nif";
  return entry;
}

MeshReplacementManager::MeshReplacementManager() {
  MeshReplacementEntry trophy = DefaultEntry();
  trophy.nif.modelFile = "Trophy\\P_Bd_01_01.nif";
  m_entries.emplace("Trophy", trophy);
}

MeshReplacementManager& MeshReplacementManager::Instance() {
  static MeshReplacementManager manager;
  return manager;
}

const MeshReplacementEntry& MeshReplacementManager::Get(const std::string& key) {
  auto it = m_entries.find(key);
  // An unknown key gets its own default entry on first use, so a lookup always yields a
  // placeholder.
  if (it == m_entries.end()) it = m_entries.emplace(key, DefaultEntry()).first;
  return it->second;
}

// ---- MeshLoader

MeshLoader::~MeshLoader() { m_downloads.Clear(); }

bool MeshLoader::RunRealLoad() {
  // Set before the attempt, so Update does not retry a real load that fails.
  m_state = kReal;
  // Replacing an existing actor always loads in the background; only a first load follows the
  // parameters.
  const bool background = m_reuse ? true : m_params->IsBackground();
  const bool loaded = LoadReal(background);
  if (loaded && m_owner) m_owner->OnMeshLoaded(m_reuse != 0, true);
  return loaded;
}

bool MeshLoader::Load(Params* params, bool reuse) {
  m_params = params;
  if (!m_params) return false;
  // A second Load drops the requests of the one before, so the new parameters get their own.
  if (m_state != kIdle) Reset();
  m_reuse = reuse ? 1 : 0;
  m_state = kPreparing;
  // The object holds a reference while it loads: an owner's callback may let go of it.
  NiPointer<MeshLoader> self(this);
  bool result;
  if (Prepare() && FilesReady()) {
    result = RunRealLoad();
  } else {
    m_state = kPlaceholder;
    result = LoadPlaceholder();
    if (result && m_owner) m_owner->OnMeshLoaded(m_reuse != 0, false);
  }
  // From here on loads go into the existing actor. If the files were missing, the first load
  // creates the placeholder actor and the later real load reloads that same actor.
  m_reuse = 1;
  return result;
}

void MeshLoader::Update(float) {
  switch (m_state) {
    // After a placeholder, the real model comes at the third update at the earliest: one to
    // preparing, one to waiting, one to load.
    case kPreparing:
      if (Prepare()) m_state = kWaitingFiles;
      break;
    case kWaitingFiles:
      if (FilesReady() && m_params) {
        NiPointer<MeshLoader> self(this);
        RunRealLoad();
      }
      break;
    case kPlaceholder:
      m_state = kPreparing;
      break;
    default:
      break;
  }
}

void MeshLoader::Reset() {
  m_state = kIdle;
  // Without this the next Prepare would skip building the requests. Parameters and the reuse flag
  // are kept.
  m_prepared = 0;
  m_downloads.Clear();
}

bool MeshLoader::Prepare() {
  // Requests are built once per load; a failed attempt is repeated on the next call.
  if (m_prepared) return true;
  m_prepared = BuildRequests() ? 1 : 0;
  return m_prepared != 0;
}

// Only status 1 holds the load back; any other status lets it go ahead.
bool MeshLoader::FilesReady() { return m_downloads.GetStatus() != 1; }

bool MeshLoader::CreateActorWith(const GeActor::Desc& desc, bool background) {
  if (!m_owner) return false;
  if (!m_reuse) return m_owner->CreateActor(desc, background);
  // Reuse needs an actor that already exists; without one the load fails and none is created.
  GeActor* actor = m_owner->GetActor();
  return actor && actor->Reload(desc, background);
}

bool MeshLoader::CreateActorFromPath(const std::string& path, bool background) {
  if (!StaysInFolder(path)) return false;
  switch (ClassifyModelPath(path)) {
    case ModelPathKind::kNif: {
      GeActor::NifDesc desc;
      desc.modelFile = path;
      return CreateActorWith(desc, background);
    }
    case ModelPathKind::kKfm: {
      GeActor::KfmDesc desc;
      desc.kfmFile = path;
      return CreateActorWith(desc, background);
    }
    default:
      return false;
  }
}

void MeshLoader::RequestUnder(const std::string& folder, const std::string& path, int32_t kind) {
  // Empty names are skipped silently, so callers can pass optional files unchecked. The check
  // covers the path, not the folder in front of it.
  if (path.empty() || !StaysInFolder(path)) return;
  m_downloads.RequestFile(folder + path, kind, m_priorityIndex, true, false);
}

void MeshLoader::RequestKfmFiles(const GeActor::KfmDesc& desc) {
  const std::string folder = GetActorFolder();
  RequestUnder(folder, desc.kfmFile, GeFileStateMgrNdls::kAnimationSet);
  RequestUnder(folder, desc.secondFile, GeFileStateMgrNdls::kModel);
  RequestUnder(folder, desc.baseTextureFile, GeFileStateMgrNdls::kFileAlone);
}

void MeshLoader::RequestNifFiles(const GeActor::NifDesc& desc) {
  RequestUnder(GetActorFolder(), desc.modelFile, GeFileStateMgrNdls::kModel);
}

void MeshLoader::RequestAvatarFiles(const AxAppearanceDesc& appearance) {
  const char* avatar = PathManager::Instance()->GetFolder("Avatar");
  const std::string folder = avatar ? avatar : "";
  int32_t kind = 0;
  std::vector<ArmorPartEntry> parts;
  BuildPartList(appearance, kind, parts);
  for (const ArmorPartEntry& part : parts) {
    if (part.slot.empty()) continue;
    RequestUnder(folder, part.modelFile, GeFileStateMgrNdls::kModel);
    // A texture brings its glow variant along: body.dds also requests body_glow.dds, the last four
    // characters being taken as the extension.
    RequestUnder(folder, part.textureFile, GeFileStateMgrNdls::kFileAlone);
    // A name too short to hold an extension has no glow texture.
    if (part.textureFile.size() > 4)
      RequestUnder(folder, part.textureFile.substr(0, part.textureFile.size() - 4) + "_glow.dds",
                   GeFileStateMgrNdls::kFileAlone);
  }
}

const MeshReplacementEntry& MeshLoader::GetPlaceholder() const {
  return MeshReplacementManager::Instance().Get(m_placeholderKey);
}

const GeActor::KfmDesc& MeshLoader::ChooseKfmPlaceholder() const {
  GeFileMgrNdls* downloads = GeFileMgrNdls::Peek();
  const bool off = !downloads || downloads->IsAllDownloaded();
  return GetPlaceholder().kfm[off ? 1 : 0];
}

void MeshLoader::SetPriorityIndex(int32_t index) {
  m_priorityIndex = index;
  // Requests already made change priority too; the stored index serves the later ones.
  m_downloads.SetPriority(NdlsPriority::GetPriority(index));
}

// ---- NormalLoader

const NormalLoader::Params* NormalLoader::GetNormalParams() const {
  // Gives null for missing parameters and for those of another loader type, so each caller tests
  // the result.
  return dynamic_cast<const Params*>(m_params.Get());
}

bool NormalLoader::BuildRequests() {
  const Params* params = GetNormalParams();
  if (!params) return false;
  const std::string& path = params->GetPath();
  switch (ClassifyModelPath(path)) {
    case ModelPathKind::kNif: RequestUnder(GetActorFolder(), path, GeFileStateMgrNdls::kModel); break;
    case ModelPathKind::kKfm: RequestUnder(GetActorFolder(), path, GeFileStateMgrNdls::kAnimationSet); break;
    // An unknown extension requests nothing but still counts as prepared; both load methods then
    // refuse the path.
    default: break;
  }
  return true;
}

bool NormalLoader::LoadPlaceholder() {
  const Params* params = GetNormalParams();
  if (!params || !StaysInFolder(params->GetPath())) return false;
  // The placeholder is of the same kind as the real file, so the later reload gets the same kind
  // of description. It is not loaded in the background.
  switch (ClassifyModelPath(params->GetPath())) {
    case ModelPathKind::kNif: return CreateActorWith(GetPlaceholder().nif, false);
    case ModelPathKind::kKfm: return CreateActorWith(ChooseKfmPlaceholder(), false);
    default: return false;
  }
}

bool NormalLoader::LoadReal(bool background) {
  const Params* params = GetNormalParams();
  return params && CreateActorFromPath(params->GetPath(), background);
}
