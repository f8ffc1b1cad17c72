// Art tips: short-lived rows of images the scripts pop up next to a unit, moved, faded and scaled
// by keyed controllers, older tips pushed upwards out of a newer one's way, drawn by the main
// layer's two art-tip windows ("_BackArtTips", "_FrontArtTips").
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "ui/framework/GeWindow.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class GeImage;
class GeUINifArtTip;
class NiCamera;

enum AxArtTipLayerOrder : int32_t { ATLO_UI_BACK = 0, ATLO_UI_FRONT = 1 };

// A keyed value (alpha or scale): keys (time, value) in time order (a key given out of order
// goes after the keys of its time or earlier); keys that are not finite are refused.
class AxArtTipController {
public:
  explicit AxArtTipController(float start) : value(start) {}
  // A key at time 0 also sets the current value.
  void AddKey(float time, float key);
  // Moves past every key reached; before the first: its value, after the last: its value,
  // between two: the linear blend.
  void Advance(float seconds);

  float elapsed = 0.0f;
  float value;
  std::vector<GePoint> keys;  // (time, value)
  int32_t index = -1;
};

// A keyed velocity: keys (time, x, y), kept and refused as the value's.
class AxArtTipSpeedController {
public:
  void AddKey(float time, const GePoint& velocity);
  void Advance(float seconds);

  float elapsed = 0.0f;
  GePoint velocity{0.0f, 0.0f};
  std::vector<std::pair<float, GePoint>> keys;
  int32_t index = -1;
};

struct AxArtTipComponent {
  GeCountedPtr<GeImage> image;  // null when the name did not resolve: no room, not drawn
  GeColor first{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor second{1.0f, 1.0f, 1.0f, 1.0f};
  float scale = 1.0f;
  float leftMargin = 0.0f;
  float rightMargin = 0.0f;
  GeRect rect;  // where the last layout put it
};

class AxArtTip {
public:
  static constexpr float kNoPosition = -3.40282347e38f;

  uint32_t id = 0;
  float life = 1.0f;
  float alpha = 1.0f;
  float scale = 1.0f;
  int32_t layer = ATLO_UI_BACK;
  GePoint screen{kNoPosition, kNoPosition};
  std::vector<AxArtTipComponent> components;
  std::unique_ptr<AxArtTipController> alphaController;
  std::unique_ptr<AxArtTipController> scaleController;
  std::unique_ptr<AxArtTipSpeedController> speedController;
  bool dirty = true;
  float contentWidth = 0.0f;
  float contentHeight = 0.0f;
  float age = 0.0f;
  float effectScale = 0.1f;
  GePoint start{kNoPosition, kNoPosition};
  bool flip = false;
  GePoint3 anchor{0.0f, 0.0f, 0.0f};
  float distanceFactor = 1.0f;
  int32_t anchorMode = 1;
  GePoint offset{0.0f, 0.0f};
  AxIdType first;
  AxIdType second;
  GePoint3 direction{0.0f, 0.0f, 0.0f};
  // The effect model and the nodes that drive the tip in effect mode (held by the model).
  NiPointer<NiAVObject> effect;
  NiAVObject* scaleNode = nullptr;   // "Scale"
  NiAVObject* planeNode = nullptr;   // "Plane01"
  NiAVObject* meshNode = nullptr;    // "Editable Mesh"
  // The model window by its registration, looked up at every use (handle 0 for none): a window may
  // go first, and a later window taking its handle is not it.
  GeWindowRef window;
  bool avoidOverlap = true;
  int32_t cell = -1;  // the grid cell the tip is registered in, -1 for none
  std::vector<int32_t> neighbours;
  bool placed = false;
  GeRect bounds{-1.0f, -1.0f, 0.0f, 0.0f};

  // Sum of the widths (with margins) and the largest height of the components with an image.
  void ComputeContentSize();
  // Loads the effect (the window's own model when the name is empty) from the "Effect" folder,
  // starts its animations, brings it to time 0 and finds its three nodes. Nothing without a window.
  void SetEffect(GeUINifArtTip* window, const char* name);
  // The model window, or null when it is gone or none was given.
  GeUINifArtTip* GetModelWindow() const;
  // Lays the components out around the screen position; the bounding rectangle follows.
  void Layout();
  // The overlap box: the bounds' centre, width, 0.6 of the height, small boxes widened.
  GeRect OverlapBox() const;
  bool Overlaps(const AxArtTip& other) const;
};

// The services a tip asks of the world: a unit's position and its centre on the screen.
struct AxArtTipUnitServices {
  GePoint3 (*position)(const AxIdType& id) = nullptr;
  bool (*centreOnScreen)(const AxIdType& id, GePoint& out) = nullptr;
};

class AxArtTipManager {
public:
  static constexpr int32_t kGridSide = 20;

  // ---- the scripts' operations
  // The optional arguments as the scripts' defaults give them; returns the new tip's id.
  static uint32_t CreateTip(AxIdType first, AxIdType second, float life, float scale, float alpha, int32_t layer,
                            uint32_t window = 0, float effectScale = 0.1f, float distanceFactor = 1.0f,
                            const char* effect = "", float offsetX = 0.0f, float offsetY = 0.0f,
                            int32_t anchorMode = 1, bool flipTest = true, bool avoidOverlap = false);
  static void RemoveTip(uint32_t id);
  static void CreateComponent(uint32_t id, const char* imageset, const char* image, const GeColor& first,
                              const GeColor& second, float scale, const GePoint& margins);
  static void CreateAlphaController(uint32_t id);
  static void CreateAlphaControllerKey(uint32_t id, float time, float value);
  static void CreateScaleController(uint32_t id);
  static void CreateScaleControllerKey(uint32_t id, float time, float value);
  static void CreateSpeedController(uint32_t id);
  static void CreateSpeedControllerKey(uint32_t id, float time, const GePoint& velocity);

  // ---- the engine's operations
  // Once per frame from the main layer's update.
  static void Update(float seconds);
  // Every tip of the layer in list order; from the art-tip window of that layer.
  static void DrawLayer(int32_t layer);
  // Deletes every tip and empties the grid; when the main layer is released.
  static void RemoveAll();

  // The world's units by default (a service left null restores the defaults).
  static void SetUnitServices(const AxArtTipUnitServices& services);
  // The back buffer's size the grid is cut from (null: the current renderer's default back buffer).
  static void SetScreenSizeSource(GeSize (*source)());
  // The game camera effect tips project through (null: the scene module's camera).
  static void SetCameraSource(NiCamera* (*source)());
  // How a model window projects a point of its effect around a screen point, x mirrored when
  // asked (null: the window's own projection).
  using ModelProjection = bool (*)(GeUINifArtTip& window, const GePoint3& point, const GePoint& centre, bool mirror,
                                   float& x, float& y);
  static void SetModelProjection(ModelProjection projection);

  static AxArtTip* FindTip(uint32_t id);
  static size_t GetTipCount();
  // The tips in list order.
  static std::vector<const AxArtTip*> GetTips();
  static const std::vector<AxArtTip*>& GetCell(int32_t cell);

private:
  static void UpdateTip(AxArtTip& tip, float seconds);
  static void UpdateEffectTip(AxArtTip& tip, GeUINifArtTip& window);
  static void UpdateControllers(AxArtTip& tip, float seconds);
  static void RegisterInGrid(AxArtTip& tip);
  static void LeaveCell(AxArtTip& tip);
  static void ResolveOverlap(AxArtTip& tip, int32_t depth);
};
