// Avatar canvases: a live model drawn into an interface window under its own camera and sun.
// AxAppAvatarCanvas shows an appearance of table 28, AxManAvatarCanvas a character dressed from a
// description, AxPlayerAvatarCanvas a unit's character with single part and mount changes.
// A canvas keeps its model only while its window shows: hidden for more than 30 s it lets the
// model go and rebuilds it when the window shows again. It keeps the window's handle, never the
// window, so it may outlive it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"
#include "engine/screen/GeScreenRectCameraWrapper.h"
#include "engine/util/GeAutoRecycle.h"
#include "ui/framework/GeUIWindowRenderListener.h"
#include "ui/framework/GeWindow.h"

inline constexpr char kCanvasDefaultRotateFunction[] = "GetAvatarCanvasDefultRotate";
inline constexpr float kCanvasRecycleDelay = 30.0f;
inline constexpr float kCanvasSizeLimit = 350.0f;
inline constexpr float kCanvasPi = 3.1415925f;

class AxAvatarCanvasBase : public GeUIWindowRenderListener, public GeAutoRecycle, public MeshLoadable {
public:
  // Canvas recycle states.
  enum : int32_t { kNone = 0, kReleased = 1, kInUse = 2 };

  AxAvatarCanvasBase();
  ~AxAvatarCanvasBase() override;

  // Binds the canvas to the window of that name (a box when it is missing) and reads the
  // distance, height and rotation properties of the window.
  void Attach(const char* window, const char* distanceProperty, const char* heightProperty,
              const char* rotationProperty, uint32_t expectedHandle, int32_t animation);
  // GeUIWindowRenderListener: the model under the canvas camera and sun.
  void Render(GeWindow* window) override;
  virtual void ReleaseModel();
  // GeAutoRecycle, with the canvas states (2 in use, 1 released).
  void Update(float dt) override;
  void Recycle() override;
  void Restore() override {}
  virtual bool IsIdle();
  // MeshLoadable.
  GeActor* GetActor() const override { return m_model; }
  // The loader's two callbacks: a model made for the canvas (null: taken away), and a model put
  // on it (set-up done, complete).
  GeActor* SetActor(GeActor* actor) override {
    OnModelCreated(actor);
    return actor;
  }
  void OnMeshLoaded(bool reused, bool real) override { OnModelLoaded(reused, real); }
  // The old model is released and the new one kept.
  virtual void OnModelCreated(GeActor* model);
  virtual void OnModelLoaded(bool setupDone, bool complete) {}

  // Enabled, attached to a live window visible with its ancestors.
  bool IsShown() const;
  GeWindow* GetWindow() const { return GeWindow::Resolve(m_window); }
  uint32_t GetWindowHandle() const { return m_window.handle; }
  // The window loses the canvas as its listener, when it still exists and still has it.
  void Detach();

  void SetEnabled(bool on) { m_enabled = on; }
  bool IsEnabled() const { return m_enabled; }
  void SetTurnLeft(bool on) { m_turningLeft = on; }
  void SetTurnRight(bool on) { m_turningRight = on; }
  void SetDistance(int32_t value) { m_distance = value; }
  void SetHeight(int32_t value) { m_height = value; }
  void SetPitchDegrees(float degrees) { m_pitch = degrees / 180.0f * kCanvasPi; }
  void SetShowShadow(bool on);
  int32_t GetRotation() const;
  int32_t GetDistance() const { return m_distance; }
  int32_t GetHeight() const { return m_height; }
  float GetPitch() const { return m_pitch; }
  int32_t GetInitialRotation() const { return m_initialRotation; }
  int32_t GetAnimation() const { return m_animation; }
  int32_t GetTurnSpeed() const { return m_turnSpeed; }
  uint64_t GetSceneHandle() const { return m_sceneHandle; }
  GeScreenRectCameraWrapper& GetCamera() { return m_camera; }

protected:
  // Throttle exemption, facing, shadow; the model is registered with the scene's canvas actors.
  void SetUpModel(int32_t facingDegrees);
  uint64_t RegisterModel();

  GeActor* m_model = nullptr;
  uint64_t m_sceneHandle = 0;
  GeWindowRef m_window;
  int32_t m_animation = 0;
  int32_t m_distance = 600;
  int32_t m_height = 120;
  float m_pitch = 0.0f;
  int32_t m_initialRotation = 0;
  int32_t m_turnSpeed = 0;
  bool m_turningLeft = false;
  bool m_turningRight = false;
  GeScreenRectCameraWrapper m_camera;
  bool m_enabled = true;
  bool m_showShadow = false;
};

// Loads the appearance of a canvas: the appearance loader's files and models, with avatar rows
// dressed through a part set bound to the canvas model.
class AppAvatarCanvasLoader : public AppearanceLoader {
public:
  bool Load(MeshLoader::Params* params, bool reuse) override;
  bool LoadReal(bool background) override;
};

// Loads a character from its description: the model file and the part files.
class ManAvatarCanvasLoader : public MeshLoader {
public:
  class Params : public MeshLoader::Params {
  public:
    explicit Params(const AxAppearanceDesc& desc) : MeshLoader::Params(false), m_desc(desc) {}
    const AxAppearanceDesc& GetDesc() const { return m_desc; }

  private:
    AxAppearanceDesc m_desc;
  };
  bool BuildRequests() override;
  bool LoadPlaceholder() override;
  bool LoadReal(bool background) override;

private:
  const Params* GetDescParams() const;
};

class AxAppAvatarCanvas : public AxAvatarCanvasBase {
public:
  AxAppAvatarCanvas();
  ~AxAppAvatarCanvas() override;
  // Nothing for the id already shown; rotation -360 keeps the initial rotation.
  void SetAppearance(uint32_t appearanceId, float targetSize, int32_t rotation);
  void ReleaseModel() override;
  void Restore() override { Reload(); }
  void OnModelLoaded(bool setupDone, bool complete) override;
  uint32_t GetAppearanceId() const { return m_appearanceId; }
  uint64_t GetCinematic() const { return m_cinematic; }

private:
  void Reload();
  void StartCinematic();

  uint32_t m_appearanceId = 0;
  int32_t m_rotation = 0;
  float m_targetSize = 0.0f;
  uint64_t m_cinematic = 0;
};

class AxManAvatarCanvas : public AxAvatarCanvasBase {
public:
  AxManAvatarCanvas();
  ~AxManAvatarCanvas() override;
  // The figure (may be null) is copied: callers hand in records of their own stack.
  void SetAvatar(const AxAppearanceDesc& desc, const GeFigureInfoData* figure);
  virtual void ApplyEquipSets();
  void Recycle() override;
  void Restore() override { Rebuild(); }
  // The model is kept and registered with the scene: its handle is the cinematics' caster.
  void OnModelCreated(GeActor* model) override;
  void OnModelLoaded(bool setupDone, bool complete) override;
  const AxAppearanceDesc& GetDesc() const { return m_desc; }
  const AvatarModelHolder* GetPartSet() const { return m_parts.get(); }
  const GeFigureInfoData* GetFigure() const { return m_figure.get(); }

protected:
  void Rebuild();
  void DropParts();
  // The figure's active sets (none without one) on the part set, with the owner's values.
  void ApplySets(const GeFigureInfoData* figure, int32_t career, int32_t body);

  std::unique_ptr<EquipSetVisual> m_sets;
  std::unique_ptr<GeFigureInfoData> m_figure;
  AxAppearanceDesc m_desc;
  std::unique_ptr<AvatarModelHolder> m_parts;
};

class AxPlayerAvatarCanvas : public AxManAvatarCanvas {
public:
  // Unknown units do nothing but keep the id.
  void SetUnit(uint64_t unitId);
  void SetAppearanceDesc(const AxAppearanceDesc& desc);
  void Reset();
  bool ChangePart(int32_t value);
  // 0 takes the mount off; an unknown mount is false.
  bool ChangeHorse(uint32_t mountId);
  void ApplyEquipSets() override;
  uint64_t GetUnitId() const { return m_unitId; }
  uint32_t GetMountId() const { return m_mountId; }

private:
  uint64_t m_unitId = 0;
  uint32_t m_mountId = 0;
};
