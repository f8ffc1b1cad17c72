// Scene module: owns the loaded map, the scene camera, the actor cameras, the shadow map and the
// scene texture factory; updates registered objects each frame and draws the world; projects
// between the world and the screen.
#pragma once
#include <cstdint>
#include <map>

#include "base/GeTypes.h"
#include "engine/entity/GeModelShading.h"  // the actor colours and environment texture it sets
#include "engine/scene/GeSceneCamera.h"
#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeActor;
class GeAssetFactory;
class GeSceneMapImpl;
class GeScene;
class GeShadowMap;
class NiTexture;
struct GeInputEvent;

// An object updated every frame by the scene module; it unregisters itself when destroyed.
class GeSceneUpdatable {
public:
  virtual ~GeSceneUpdatable();
  virtual void Update(float dt) = 0;
};

class GeSceneModule {
public:
  virtual ~GeSceneModule() = default;
  virtual bool Init() = 0;
  virtual bool LoadMap(const char* name) = 0;
  virtual void UnloadMap() = 0;
  virtual GeSceneMapImpl* GetSceneMap() = 0;
  virtual void SetFocusActor(GeActor* actor) = 0;
  virtual GeActor* GetFocusActor() = 0;
  virtual uint64_t RegisterUpdatable(GeSceneUpdatable* object) = 0;
  virtual void UnregisterUpdatable(GeSceneUpdatable* object) = 0;
  virtual GeSceneUpdatable* FindUpdatable(uint32_t low, uint32_t high) = 0;
  virtual GeSceneCameraImpl* GetSceneCamera() = 0;
  virtual GeActorCameraImpl* GetActorCamera() = 0;
  virtual void Reserved(uint32_t, uint32_t) {}
  virtual bool ProjectToScreen(const GePoint3& point, float& x, float& y) = 0;
  virtual bool ProjectToScreenInt(const GePoint3& point, int32_t& x, int32_t& y) = 0;
  virtual bool ScreenToRay(int32_t x, int32_t y, GePoint3& origin, GePoint3& direction) = 0;
  virtual bool ProjectToScreenDepth(const GePoint3& point, float& x, float& y, float& depth) = 0;
  virtual bool OnInput(GeInputEvent& event) = 0;
  virtual void Update(float dt) = 0;
  virtual void Render() = 0;
  virtual void DrawStatistics() = 0;
  virtual void DrawProjectedDecal(uint32_t a, uint32_t b) = 0;
  virtual void PurgeCaches() = 0;
};

// The next registration id (1 at start; the high word grows when the low word wraps).
uint64_t PeekUpdatableCounter();
void SetUpdatableCounter(uint32_t low, uint32_t high);
// Set by "EnablePrintResourceCacheInfo": the statistics overlay draws cache counts.
extern bool ResourceCachePrintFlag;

class GeSceneModuleImpl : public GeSceneModule, public TSingleton<GeSceneModuleImpl> {
public:
  ~GeSceneModuleImpl() override;

  bool Init() override;
  bool LoadMap(const char* name) override;
  void UnloadMap() override;
  GeSceneMapImpl* GetSceneMap() override { return m_map; }
  void SetFocusActor(GeActor* actor) override;
  GeActor* GetFocusActor() override { return m_focus; }
  uint64_t RegisterUpdatable(GeSceneUpdatable* object) override;
  void UnregisterUpdatable(GeSceneUpdatable* object) override;
  GeSceneUpdatable* FindUpdatable(uint32_t low, uint32_t high) override;
  GeSceneCameraImpl* GetSceneCamera() override { return m_camera; }
  GeActorCameraImpl* GetActorCamera() override { return m_followCamera; }
  bool ProjectToScreen(const GePoint3& point, float& x, float& y) override;
  bool ProjectToScreenInt(const GePoint3& point, int32_t& x, int32_t& y) override;
  bool ScreenToRay(int32_t x, int32_t y, GePoint3& origin, GePoint3& direction) override;
  bool ProjectToScreenDepth(const GePoint3& point, float& x, float& y, float& depth) override;
  bool OnInput(GeInputEvent& event) override;
  void Update(float dt) override;
  void Render() override;
  void DrawStatistics() override;
  void DrawProjectedDecal(uint32_t a, uint32_t b) override;
  void PurgeCaches() override;
  // The highlighted actor's entity handle (0: none).
  virtual void SetHighlightActor(uint32_t handle);
  virtual uint32_t GetHighlightActor() { return m_highlight; }
  virtual GeActorCameraImpl* GetModelViewCamera() { return m_modelViewCamera; }

  void RefreshCameraProjection();
  bool SetCameraMoveState(bool start, bool zoomIn);

  // The application's clock: its current time and its time scale (0 and 1 without one).
  void SetClock(float (*time)(), float (*timeScale)());
  GeAssetFactory* GetSceneAssetFactory() const { return m_factory; }
  GeShadowMap* GetShadowMap() const;
  const std::map<uint64_t, GeSceneUpdatable*>& GetUpdatables() const { return m_updatables; }
  // Drops every reference to an actor being destroyed.
  void ForgetActor(GeActor* actor);
  // The actors of interface canvases under 64-bit ids (1 first, never given twice): the casters
  // of the cinematics those canvases play. A destroyed actor leaves the map.
  uint64_t RegisterCanvasActor(GeActor* actor);
  void UnregisterCanvasActor(GeActor* actor);
  GeActor* FindCanvasActor(uint64_t id) const;

private:
  friend class TSingleton<GeSceneModuleImpl>;
  GeSceneModuleImpl();
  void DeleteFactory();

  NiPointer<NiTexture> m_defaultTexture;
  GeSceneMapImpl* m_map = nullptr;
  GeSceneCameraImpl* m_camera = nullptr;
  GeActor* m_focus = nullptr;
  GeActorCameraImpl* m_followCamera = nullptr;
  GeActorCameraImpl* m_modelViewCamera = nullptr;
  uint32_t m_highlight = 0;
  GeAssetFactory* m_factory = nullptr;
  NiPointer<GeShadowMap> m_shadowMap;
  std::map<uint64_t, GeSceneUpdatable*> m_updatables;
  std::map<uint64_t, GeActor*> m_canvasActors;
  uint64_t m_lastCanvasActor = 0;
  uint8_t m_keepLOD = 0;
  float (*m_time)() = nullptr;
  float (*m_timeScale)() = nullptr;
};
GeSceneModule* GetGeSceneModule();
