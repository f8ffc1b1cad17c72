// Plays one NIF scene from the "Effect" folder inside a rectangle of the interface: loads it
// through the interface's asset requests, indexes its cameras, nodes and geometry by name,
// re-applies visibility, texture and image requests over reloads, keeps its own clock with four
// end-of-play modes, fades its materials by the window's alpha and draws it through one of its
// cameras (or a private orthographic one). A scene not drawn for 10 s is released and reloaded
// on the next draw.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/GeTypes.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/screen/GeScreenRectCameraWrapper.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"

class NiGeometry;

class IGeUINifPlayerResourceListener {
public:
  virtual ~IGeUINifPlayerResourceListener() = default;
  virtual void OnPlayerUnloading() = 0;
  virtual void OnPlayerLoaded() = 0;
};

class GeUINifPlayer {
public:
  static constexpr uint32_t kIdleReleaseMs = 10000;

  GeUINifPlayer();
  virtual ~GeUINifPlayer();
  GeUINifPlayer(const GeUINifPlayer&) = delete;
  GeUINifPlayer& operator=(const GeUINifPlayer&) = delete;
  // Unregisters the bump nodes, then tells the listener.
  virtual void OnUnloading();
  virtual void OnLoaded();

  void SetNif(const std::string& name, bool loadNow, bool downloadFlag);
  std::string GetNifName() const { return nifName; }
  std::string GetCameraName() const { return cameraName; }
  bool Load(bool skipDownloadRequest);
  void Unload(bool keepSettings);
  bool SetCamera(const std::string& name);
  void SetNodeVisible(const std::string& nodeName, bool visible);
  void SetBaseMap(const std::string& geometryName, const std::string& textureFile, bool skipDownloadRequest);
  bool SetImage(const std::string& geometryName, const std::string& imageName, bool reapply, bool skipTextureRequest);
  NiNode* FindNode(const std::string& name) const;
  void Update(float elapsed);
  bool Render(const GeRect& rect, bool clipToRect, const GeRect& clipRect, float zDepth);
  bool ProjectToRect(const GePoint3& worldPoint, bool mirror, float& x, float& y, const GeRect& rect, bool clipToRect,
                     const GeRect& clipRect);
  bool ProjectAroundPoint(const GePoint3& worldPoint, const GePoint& centre, bool mirror, float& x, float& y,
                          const GeRect& rect, bool clipToRect, const GeRect& clipRect);
  void RequestResource();
  // Ready when there is no name, the download is done, or it was requested and has settled.
  bool IsResourceReady();

  NiAVObject* GetScene() const { return scene; }
  NiCamera* GetViewportCamera() const { return viewport.GetCamera(); }
  uint32_t GetLastUseTick() const { return lastUseTick; }
  bool IsBumpRegistered() const { return bumpRegistered; }
  float GetEndTime() const { return endTime; }
  bool HasLoopingController() const { return hasLoopingController; }
  bool IsPrepared() const { return prepared; }
  const std::map<std::string, bool>& GetNodeVisibility() const { return nodeVisibility; }
  const std::map<std::string, std::string>& GetBaseMaps() const { return baseMaps; }
  const std::map<std::string, std::string>& GetImages() const { return images; }
  GeFileStateMgrNdls& GetDownload() { return *download; }
  // Replaces the download state (tests give one that reports what they script).
  void SetDownloadState(std::unique_ptr<GeFileStateMgrNdls> state) {
    if (state) download = std::move(state);
  }
  // Keep-aspect, depth-clear and depth-reset flags live in the viewport.
  GeScreenRectCameraWrapper& GetViewport() { return viewport; }

  // ---- read and written by the owning window
  float rotation = 0.0f;
  bool autoPlay = false;
  int32_t playMode = 2;
  int32_t stopped = 1;
  float alpha = 1.0f;
  float time = 0.0f;
  bool finished = false;
  bool disableDepthTest = false;
  bool enableBumpEffect = true;
  bool freeUpdate = false;
  float freeTime = 0.0f;
  bool orthoCameraMode = false;
  bool overrideDepth = false;
  float overrideDepthOffset = 0.0f;
  bool enableInfinite = false;
  bool downloadRequested = false;
  bool downloadDone = false;
  IGeUINifPlayerResourceListener* listener = nullptr;  // not owned

private:
  std::string EffectPath(const std::string& file) const;
  void Scan(NiAVObject* object);
  void ReleaseViewport();
  bool DrawThroughSceneCamera(const GeRect& rect, bool clipToRect, const GeRect& clipRect, float depthFraction);
  bool DrawOrtho(const GeRect& rect);
  // Camera data, the graphics module's camera, the sorter swap, the submit and the trail draw.
  bool Submit(NiCamera* camera);
  void AlphaApply();
  void AlphaUndo();
  bool Project(const GePoint3& worldPoint, bool mirror, float& x, float& y, const GeRect& rect, bool clipToRect,
               const GeRect& clipRect, float addX, float addY);
  void TouchLoaded();

  NiPointer<NiAVObject> scene;
  std::string nifName;
  std::string cameraName;
  std::map<std::string, NiCamera*> cameras;      // held by the scene
  std::map<std::string, NiNode*> nodes;          // held by the scene
  std::map<std::string, NiGeometry*> geometries;  // held by the scene
  std::map<std::string, bool> nodeVisibility;
  std::map<std::string, std::string> baseMaps;
  std::map<std::string, std::string> images;
  GeScreenRectCameraWrapper viewport;
  float endTime = 0.0f;
  NiPointer<NiZBufferProperty> depthOffProperty;
  NiPointer<NiAlphaAccumulator> sorter;
  NiPointer<NiCamera> orthoCamera;
  bool hasLoopingController = false;
  bool bumpRegistered = false;
  uint32_t lastUseTick = 0;
  bool downloadFlag = true;
  std::unique_ptr<GeSwooshComponent> trail;
  std::unique_ptr<GeFileStateMgrNdls> download;
  bool prepared = false;
};
