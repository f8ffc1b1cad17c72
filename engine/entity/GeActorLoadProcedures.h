// The actors' load tasks: each builds a model on the loader thread and hands it to its actor on
// the main thread, dropped unfinished when the actor is gone or was reloaded since. Also the
// "FX" attachments a model carries ("BN:" bone name, its first child "FN:" file name).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "engine/loader/GeProcedure.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiAVObject.h"

class GeActorKFMImpl;
class GeActorNIFImpl;
class NiGeometry;

// The "Actor" folder's path, ending in its separator; empty when it is not registered.
std::string GetActorFolder();
// True when the text after the name's last '.' is the extension, ASCII case aside.
bool HasActorFileExtension(const std::string& name, const char* extension);
// Depth first, children in order: the first geometry, skipping hidden objects and their subtrees.
NiGeometry* FindFirstVisibleGeometry(NiAVObject* root);

// One "FX" attachment: a copy of the file hung under the bone, placed as the placeholder.
struct GeFxAttachment {
  std::string boneName;
  std::string path;
  NiPointer<NiAVObject> placeholder;
};
// The entries of every "FX" node below root (not searched inside an "FX" node). A misnamed child
// ends its node's entries; a file name that climbs out of the folder is refused the same way.
void CollectFxAttachments(NiAVObject* root, const std::string& folder, std::vector<GeFxAttachment>& out);
// Hangs a shaded, started copy of each entry's file under its bone; entries whose bone or copy
// is missing are skipped. The count attached.
int AttachFxAttachments(NiAVObject* root, const std::vector<GeFxAttachment>& entries);
// The folder of a path with its separator: up to the last '\', else the last '/', else ".\".
std::string FolderOfPath(const std::string& path);

// The static actor's task: a copy of the model, its first geometry given the second file as
// base texture, installed in the actor.
class GeActorCreateNifNodeProcedure : public GeProcedure {
public:
  GeActorCreateNifNodeProcedure(GeActorNIFImpl* actor, const std::string& modelPath, const std::string& secondPath);
  ~GeActorCreateNifNodeProcedure() override;
  bool IsValid() override;
  void Run() override;
  void Finish() override;

  NiAVObject* GetModel() const { return m_model; }
  uint32_t GetGeneration() const { return m_generation; }

private:
  GeActorNIFImpl* m_actor;
  uint32_t m_actorHandle;
  std::string m_modelPath;
  std::string m_secondPath;
  NiPointer<NiAVObject> m_model;
  uint32_t m_generation;
};

// The animated actor's tasks share the actor, its handle and its model generation.
class GeActorKfmProcedure : public GeProcedure {
public:
  explicit GeActorKfmProcedure(GeActorKFMImpl* actor);
  // The entity module still knows the handle and the actor's generation is unchanged.
  bool IsValid() override;
  void Run() override {}
  void Finish() override {}

protected:
  GeActorKFMImpl* m_actor;
  uint32_t m_actorHandle;
  uint32_t m_generation;
};

class GeActorCreateActorManagerProcedure : public GeActorKfmProcedure {
public:
  // Full paths; an absent file is an empty string. The fourth is not requested for download.
  GeActorCreateActorManagerProcedure(GeActorKFMImpl* actor, const std::string& kfmPath, const std::string& secondPath,
                                     const std::string& texturePath, const std::string& glowPath);
  ~GeActorCreateActorManagerProcedure() override;
  void Run() override;
  void Finish() override;

  NiActorManager* GetManager() const { return m_manager; }

private:
  std::string m_paths[4];
  NiPointer<NiActorManager> m_manager;
};

class GeActorCreateRideActorManagerProcedure : public GeActorKfmProcedure {
public:
  // Names relative to the "Actor" folder; an empty mount name dismounts.
  GeActorCreateRideActorManagerProcedure(GeActorKFMImpl* actor, const std::string& mountModel,
                                         const std::string& secondFile, const std::string& thirdFile,
                                         int32_t riderParam, float mountScale);
  ~GeActorCreateRideActorManagerProcedure() override;
  // Only once the actor's own model is ready.
  bool CanStart() override;
  void Run() override;
  void Finish() override;

  NiActorManager* GetManager() const { return m_manager; }

private:
  NiPointer<NiActorManager> m_manager;
  std::string m_mountModel;
  std::string m_secondFile;
  std::string m_thirdFile;
  NiPointer<NiTexture> m_baseTexture;
  NiPointer<NiTexture> m_glowTexture;
  int32_t m_riderParam;
  float m_mountScale;
  std::string m_folder;
};
