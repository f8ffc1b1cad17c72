// A static model of the world (one NIF or one KFM file) with its placement, tints, light map and
// fade. It draws what the download state let it load at once (full, "_mipmap" or nothing) and a
// background procedure swaps in the full version once the files are delivered.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeModelShading.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/loader/GeProcedure.h"
#include "engine/scene/GeMapStaticLight.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeCamera;
class GeFactory;
class NiActorManager;
class NiAVObject;
class NiGeometry;
class NiNode;
class NiDynamicEffect;
class NiProperty;
class NiTexture;

// What the projected-texture decal effect hands to the models: two render properties that
// replace a decal clone's own.
struct GeDecalParameters {
  NiPointer<NiProperty> properties[2];
};

class GeModel : public NiRefObject {
public:
  // Download priority index of a full load, by kind 0..4.
  static constexpr int32_t kFullLoadPriority[5] = {3, 4, 5, 6, 2};
  static constexpr int32_t kKfmPriority = 7;
  static constexpr float kRefreshSeconds = 0.05f;
  static constexpr float kTouchRadius = 200.0f;

  // A NIF or KFM model by the path's extension (any case); null for other extensions. The
  // factory is the asset factory the loads go through (null: the scene module's).
  static NiPointer<GeModel> Create(const char* path, int32_t kind, bool fading, GeFactory* factory = nullptr);

  ~GeModel() override;

  virtual bool IsShadowReceiver() const { return false; }
  virtual bool HasCollision() const { return false; }
  virtual bool TouchesPoint(float x, float y, float z) { return false; }
  virtual void Render();
  virtual void DrawProjectedDecal(const GeDecalParameters* parameters, GeCamera* projector) {}
  virtual void Refresh(bool force, int32_t lightLevel) = 0;
  // 0 runs the load at once when its files are present; any other value queues it.
  virtual void RequestFullLoad(uint8_t async) = 0;
  // NIF: a scene root; KFM: an actor manager.
  virtual bool AttachRoot(NiRefObject* source, bool reapply) = 0;

  void SetTranslate(float x, float y, float z);
  // Row-major 3 × 3.
  void SetRotate(const float rotation[9]);
  // A negative scale mirrors the model: its stencil property draws clockwise faces.
  void SetScale(float scale);
  void SetLightMap(const float composeRect[4], NiTexture* texture, const float atlasRect[4]);
  void AdvanceTime(float dt);
  void Tick(float dt, int32_t lightLevel, bool allowLoad);
  void ReapplySettings();
  void ApplyLighting(int32_t lightLevel, bool force);

  void SetColorA(float r, float g, float b);
  void SetColorB(float r, float g, float b);
  void SetCastsShadow(bool on) { castsShadow = on; }
  void SetLightMapMode(int32_t mode) { lightMapMode = mode; }
  void SetStaticLights(GeMapStaticLight* lights) { staticLights = lights; }

  NiNode* GetRoot() const { return root; }
  const std::vector<NiPointer<NiGeometry>>& GetGeometry() const { return geometry; }
  GeModelFade* GetFade() const { return fade.get(); }
  const std::string& GetPath() const { return path; }
  int32_t GetKind() const { return kind; }
  bool IsFullyLoaded() const { return fullyLoaded; }
  bool CastsShadow() const { return castsShadow; }
  bool ReceivesShadow() const { return receivesShadow; }
  int32_t GetLightLevel() const { return lightLevel; }
  int32_t GetLightMapMode() const { return lightMapMode; }
  float GetClock() const { return clock; }
  float GetLastRefresh() const { return lastRefresh; }
  bool IsRefreshed() const { return refreshedOnce; }
  float GetScale() const { return scale; }
  NiTexture* GetLightMap() const { return lightMap; }
  GeMapStaticLight* GetStaticLights() const { return staticLights; }
  GeFactory* GetFactory() const;
  GeFileStateMgrNdls& GetDownloads() { return downloads; }

  // The distance fade of the chunk model sets.
  bool near = false;

protected:
  GeModel(const char* path, int32_t kind, bool fading, GeFactory* factory);
  // Stores the root and collects its geometry (every NiGeometry leaf).
  void CollectGeometry(NiNode* newRoot);
  void CreateFadeIfWanted();
  // Takes the root out of the lights' affected nodes it was put in.
  void ForgetLights();

  NiPointer<NiNode> root;
  std::vector<NiPointer<NiGeometry>> geometry;
  float clock = 0.0f;
  float lastRefresh = 0.0f;
  bool castsShadow = false;
  bool receivesShadow = false;
  std::unique_ptr<GeModelFade> fade;
  NiPointer<GeMapStaticLight> staticLights;
  int32_t lightLevel = 0;
  int32_t lightMapMode = 1;
  bool refreshedOnce = false;
  std::string path;
  int32_t kind = 1;
  bool fading = false;
  float translate[3] = {0, 0, 0};
  float rotate[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float scale = 1.0f;
  float colorA[3] = {1, 1, 1};
  float colorB[3] = {1, 1, 1};
  NiPointer<NiTexture> lightMap;
  float composeRect[4] = {0, 0, 1, 1};
  float atlasRect[4] = {0, 0, 1, 1};
  bool fullyLoaded = false;
  GeFileStateMgrNdls downloads;
  GeFactory* factory = nullptr;
  NiPointer<NiDynamicEffect> litBy[2];
};
using GeModelPtr = NiPointer<GeModel>;

class GeModelNIFImpl : public GeModel {
public:
  GeModelNIFImpl(const char* path, int32_t kind, bool fading, GeFactory* factory = nullptr);
  ~GeModelNIFImpl() override;

  bool IsShadowReceiver() const override { return shadowReceiver; }
  bool HasCollision() const override { return hasCollision; }
  bool TouchesPoint(float x, float y, float z) override;
  void DrawProjectedDecal(const GeDecalParameters* parameters, GeCamera* projector) override;
  void Refresh(bool force, int32_t lightLevel) override;
  void RequestFullLoad(uint8_t async) override;
  bool AttachRoot(NiRefObject* source, bool reapply) override;

  bool HasControllers() const { return hasControllers; }
  NiAVObject* GetCollisionObject() const { return collisionObject; }
  NiNode* GetDecalRoot() const { return decalRoot; }

private:
  bool shadowReceiver = false;
  bool hasControllers = false;
  bool hasCollision = false;
  NiAVObject* collisionObject = nullptr;
  NiPointer<NiNode> decalRoot;
  bool decalRefused = false;
};

class GeModelKFMImpl : public GeModel {
public:
  static constexpr uint32_t kTargetSequence = 100;

  GeModelKFMImpl(const char* path, int32_t kind, bool fading, GeFactory* factory = nullptr);
  ~GeModelKFMImpl() override;

  void Refresh(bool force, int32_t lightLevel) override;
  void RequestFullLoad(uint8_t async) override;
  bool AttachRoot(NiRefObject* source, bool reapply) override;

  NiActorManager* GetActorManager() const;

private:
  NiPointer<NiActorManager> actorManager;
};

// The background full load of a NIF model: waits for the file and its dependent files, loads
// it on the loader thread and swaps it into the model on the main thread.
class GeModelNifProcedure : public GeProcedure {
public:
  GeModelNifProcedure(GeModel* model, const std::string& path, int32_t priorityIndex);
  ~GeModelNifProcedure() override;
  // While someone besides this procedure holds the model.
  bool IsValid() override;
  void Run() override;
  void Finish() override;
  // 0 after a load, -1 when nothing was produced.
  int32_t GetRunResult() const { return m_runResult; }

private:
  NiPointer<GeModel> model;
  GeFactory* factory;  // taken on the main thread
  NiPointer<NiAVObject> result;
  std::string path;
  int32_t m_runResult = -1;
};

class GeModelKfmProcedure : public GeProcedure {
public:
  GeModelKfmProcedure(GeModel* model, const std::string& path);
  ~GeModelKfmProcedure() override;
  bool IsValid() override;
  void Run() override;
  void Finish() override;
  int32_t GetRunResult() const { return m_runResult; }

private:
  NiPointer<GeModel> model;
  GeFactory* factory;
  NiPointer<NiActorManager> result;
  std::string path;
  int32_t m_runResult = -1;
};
