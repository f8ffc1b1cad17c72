// Model loading for logic objects: MeshLoadable (the root of objects that carry a model and its
// loader), MeshLoader (asks for the model's files, shows a placeholder while they are missing
// and swaps in the real model once they arrived), NormalLoader (one model file by path) and the
// placeholder table MeshReplacementManager.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/units/AxClassDesc.h"
#include "engine/entity/GeEntity.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "scenegraph/core/object/NiRefObject.h"

class MeshLoader;
struct AxAppearanceDesc;

// Model path kinds by extension (case-insensitive).
enum class ModelPathKind { kOther, kNif, kKfm };
ModelPathKind ClassifyModelPath(const std::string& path);
// A file name relative to its folder that stays inside it (no drive, no climb above the root).
bool StaysInFolder(const std::string& name);

class MeshLoadable {
public:
  static const AxClassDesc kClassDesc;

  MeshLoadable() = default;
  MeshLoadable(const MeshLoadable&) = delete;
  MeshLoadable& operator=(const MeshLoadable&) = delete;

  virtual const AxClassDesc& GetClassDesc() const { return kClassDesc; }
  // Releases the loader (it deletes itself at count zero).
  virtual ~MeshLoadable();
  virtual GeActor* GetActor() const = 0;
  // Asks the entity module for an actor (foreground, priority 1) and keeps it; true when made.
  virtual bool CreateActor(const GeActor::Desc& desc, bool background);
  // The loader put a model on the object (real: the real model, else a placeholder).
  virtual void OnMeshLoaded(bool reused, bool real) {}
  virtual GeActor* SetActor(GeActor* actor) = 0;

  // The old loader loses its owner; the new one is referenced and owned by this object.
  MeshLoader* SetLoader(MeshLoader* loader);
  MeshLoader* GetLoader() const { return m_loader; }
  void ResetLoad();
  // Nothing without a loader.
  void SetPlaceholderKey(const char* key);
  void SetDownloadPriority(int32_t index);

private:
  NiPointer<MeshLoader> m_loader;
};

// The placeholders of one key: two animated ones (0 while downloading, 1 when downloads are off)
// and a static one.
struct MeshReplacementEntry {
  GeActor::KfmDesc kfm[2];
  GeActor::NifDesc nif;
};

class MeshReplacementManager {
public:
  static MeshReplacementManager& Instance();
  // The key's entry; a key not held gets a copy of the default entry.
  const MeshReplacementEntry& Get(const std::string& key);
  static MeshReplacementEntry DefaultEntry();

private:
  MeshReplacementManager();
  std::map<std::string, MeshReplacementEntry> m_entries;
};

class MeshLoader : public NiRefObject {
public:
  enum State : int32_t { kIdle = 0, kPreparing = 1, kWaitingFiles = 2, kPlaceholder = 3, kReal = 4 };
  static constexpr int32_t kDefaultPriorityIndex = 15;

  class Params : public NiRefObject {
  public:
    explicit Params(bool background) : m_background(background ? 1 : 0) {}
    bool IsBackground() const { return m_background != 0; }

  private:
    uint8_t m_background;
  };

  MeshLoader() = default;
  ~MeshLoader() override;

  virtual bool Load(Params* params, bool reuse);
  virtual void Update(float seconds);
  virtual void Reset();
  virtual bool Prepare();
  virtual bool FilesReady();
  virtual bool IsPlaceholderForced() const { return false; }
  virtual bool BuildRequests() = 0;
  virtual bool LoadPlaceholder() = 0;
  virtual bool LoadReal(bool background) = 0;

  // The owner's new actor, or its existing actor reloaded (reuse flag); false without an owner.
  bool CreateActorWith(const GeActor::Desc& desc, bool background);
  bool CreateActorFromPath(const std::string& path, bool background);
  void RequestKfmFiles(const GeActor::KfmDesc& desc);
  void RequestNifFiles(const GeActor::NifDesc& desc);
  void RequestAvatarFiles(const AxAppearanceDesc& appearance);
  const MeshReplacementEntry& GetPlaceholder() const;
  // Placeholder 1 when downloads are off, else 0.
  const GeActor::KfmDesc& ChooseKfmPlaceholder() const;

  MeshLoadable* GetOwner() const { return m_owner; }
  void SetOwner(MeshLoadable* owner) { m_owner = owner; }
  int32_t GetState() const { return m_state; }
  Params* GetParams() const { return m_params; }
  bool IsReusing() const { return m_reuse != 0; }
  const std::string& GetPlaceholderKey() const { return m_placeholderKey; }
  void SetPlaceholderKey(const char* key) { m_placeholderKey = key ? key : ""; }
  int32_t GetPriorityIndex() const { return m_priorityIndex; }
  // Also re-prioritises every file still followed.
  void SetPriorityIndex(int32_t index);
  const GeFileStateMgrNdls& GetDownloads() const { return m_downloads; }

protected:
  // Under the "Actor" (or another) folder, with the loader's priority index.
  void RequestUnder(const std::string& folder, const std::string& path, int32_t kind);
  bool RunRealLoad();

  MeshLoadable* m_owner = nullptr;
  GeFileStateMgrNdls m_downloads;
  int32_t m_state = kIdle;
  NiPointer<Params> m_params;
  uint8_t m_prepared = 0;
  uint8_t m_reuse = 0;
  std::string m_placeholderKey;
  int32_t m_priorityIndex = kDefaultPriorityIndex;
};

// One model file (".nif" or ".kfm") under the "Actor" folder.
class NormalLoader : public MeshLoader {
public:
  class Params : public MeshLoader::Params {
  public:
    Params(const char* path, bool background) : MeshLoader::Params(background), m_path(path ? path : "") {}
    const std::string& GetPath() const { return m_path; }

  private:
    std::string m_path;
  };

  bool BuildRequests() override;
  bool LoadPlaceholder() override;
  bool LoadReal(bool background) override;

private:
  const Params* GetNormalParams() const;
};
