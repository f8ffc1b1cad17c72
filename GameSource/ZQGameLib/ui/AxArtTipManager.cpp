/*
 * Keeps the list of live art tips and runs each from creation to removal. Callers create a tip,
 * then add image components and keyed controllers to it by id. Update drops tips whose life has
 * run out, moves the rest by their loaded effect or their controllers, lays out their images, then
 * pushes older tips away from newly placed ones. DrawLayer paints the tips that have had an
 * update. The list owns the tips, while the grid and the queue hold plain pointers to them, so no
 * such pointer may outlive its tip.
 */
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "engine/entity/GeEntityModule.h"
#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeImage.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUINif.h"

namespace {

constexpr int32_t kCellCount = AxArtTipManager::kGridSide * AxArtTipManager::kGridSide;
constexpr float kPlaceAfterSeconds = 0.16f;
// Pushes chain from tip to tip; depths 0 to 3 are worked, so a chain ends after four levels.
constexpr int32_t kMaxPushDepth = 3;

// Each tip has its own allocation, so its address holds while others come and go; the grid and the
// queue depend on that.
std::list<std::unique_ptr<AxArtTip>> g_tips;  // in creation order
uint32_t g_nextId = 0;
std::vector<std::vector<AxArtTip*>> g_grid;   // built at the first update
std::vector<AxArtTip*> g_queue;               // tips to place in this update
int32_t g_cellWidth = 0;
int32_t g_cellHeight = 0;
// A unit's (or world entity's) position, else the position its record holds, else the origin.
Unit* FindUnitOrEntity(const AxIdType& id) {
  Unit* unit = FindUnitById(id.ToValue());
  return unit ? unit : FindEntityById(id.ToValue());
}
GePoint3 WorldUnitPosition(const AxIdType& id) {
  if (const Unit* unit = FindUnitOrEntity(id)) return unit->GetPosition();
  if (const GeBaseInfoData* info = FindBaseInfoData(id.ToValue()))
    return GePoint3{info->GetPositionX(), info->GetPositionY(), 0.0f};
  return GePoint3{};
}
bool WorldUnitCentreOnScreen(const AxIdType& id, GePoint& out) {
  GeSceneModule* scene = GetGeSceneModule();
  const Unit* unit = FindUnitOrEntity(id);
  return scene && unit && scene->ProjectToScreen(unit->GetCentre(), out.x, out.y);
}
AxArtTipUnitServices g_units{&WorldUnitPosition, &WorldUnitCentreOnScreen};
GeSize (*g_screenSize)() = nullptr;
NiCamera* (*g_camera)() = nullptr;
AxArtTipManager::ModelProjection g_modelProjection = nullptr;

NiCamera* GameCamera() {
  if (g_camera) return g_camera();
  GeSceneModule* scene = GetGeSceneModule();
  GeSceneCamera* camera = scene ? scene->GetSceneCamera() : nullptr;
  return camera ? camera->GetNiCamera() : nullptr;
}

// The current renderer's default back buffer.
GeSize ScreenSize() {
  // Without a renderer the size is 0 by 0, which turns registration in the grid off and sends
  // effect tips to the model window's projection.
  if (g_screenSize) return g_screenSize();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  const Ni2DBuffer* buffer = renderer ? renderer->GetDefaultBackBuffer() : nullptr;
  return buffer ? GeSize{float(buffer->GetWidth()), float(buffer->GetHeight())} : GeSize{};
}

// Casting a float outside the int range is undefined in C++, so values are clamped first. NaN
// fails the first test and becomes INT32_MIN, which RegisterInGrid rejects as a negative column or
// row. In range the cut is toward zero: 2.9 gives 2.
int32_t ToInt(float value) {
  if (!(value > -2147483648.0f)) return INT32_MIN;
  if (!(value < 2147483648.0f)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

const std::vector<AxArtTip*>& EmptyCell() {
  static const std::vector<AxArtTip*> empty;
  return empty;
}

bool Finite(float v) { return std::isfinite(v); }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Where a key goes: after every key of its time or earlier, so keys given out of order still
// run forward in time.
template <class Keys, class Time>
typename Keys::iterator KeyPlace(Keys& keys, float time, Time timeOf) {
  return std::upper_bound(keys.begin(), keys.end(), time,
                          [&](float t, const typename Keys::value_type& k) { return t < timeOf(k); });
}

}  // namespace

// ---- controllers

void AxArtTipController::AddKey(float time, float key) {
  // A NaN time would compare false with every key and break the sorted order that the search and
  // Advance rely on.
  if (!Finite(time) || !Finite(key)) return;
  const auto at = KeyPlace(keys, time, [](const GePoint& k) { return k.x; });
  // A key slid in before the walk's place moves the place with the key it stood on.
  if (index >= 0 && at - keys.begin() <= index) ++index;
  keys.insert(at, GePoint{time, key});
  if (time == 0.0f) value = key;
}

// index is the last key reached, -1 before the first, and keeps its place between calls. With keys
// (0, 1) and (2, 0), an elapsed time of 0.5 leaves index at 0 and gives 1 + (0 - 1) * 0.25 = 0.75.
// Without keys the value stays and the time still counts.
void AxArtTipController::Advance(float seconds) {
  elapsed += seconds;
  if (keys.empty()) return;
  const int32_t last = int32_t(keys.size()) - 1;
  while (index < last && keys[index + 1].x <= elapsed) ++index;
  if (index < 0) {
    value = keys.front().y;
  } else if (index == last) {
    value = keys.back().y;
  } else {
    // Keys of equal time are stepped over together above, so these two differ in time and the
    // division has no zero divisor.
    const GePoint& a = keys[index];
    const GePoint& b = keys[index + 1];
    value = a.y + (b.y - a.y) * ((elapsed - a.x) / (b.x - a.x));  // b.x > elapsed >= a.x
  }
}

void AxArtTipSpeedController::AddKey(float time, const GePoint& key) {
  if (!Finite(time) || !Finite(key.x) || !Finite(key.y)) return;
  const auto at = KeyPlace(keys, time, [](const std::pair<float, GePoint>& k) { return k.first; });
  if (index >= 0 && at - keys.begin() <= index) ++index;
  keys.emplace(at, time, key);
  if (time == 0.0f) velocity = key;
}

// x and y are blended with the same fraction, so between two keys the velocity changes in a
// straight line.
void AxArtTipSpeedController::Advance(float seconds) {
  elapsed += seconds;
  if (keys.empty()) return;
  const int32_t last = int32_t(keys.size()) - 1;
  while (index < last && keys[index + 1].first <= elapsed) ++index;
  if (index < 0) {
    velocity = keys.front().second;
  } else if (index == last) {
    velocity = keys.back().second;
  } else {
    const auto& a = keys[index];
    const auto& b = keys[index + 1];
    const float t = (elapsed - a.first) / (b.first - a.first);
    velocity = GePoint{a.second.x + (b.second.x - a.second.x) * t, a.second.y + (b.second.y - a.second.y) * t};
  }
}

// ---- one tip

void AxArtTip::ComputeContentSize() {
  // The component's scale applies to its image and not to its margins: 40 wide at scale 0.5 with
  // margins 2 and 3 takes 20 + 5 = 25. The tip's own scale is left out, so Layout can apply a
  // changing one without measuring again.
  contentWidth = 0.0f;
  contentHeight = 0.0f;
  for (const AxArtTipComponent& c : components) {
    if (!c.image) continue;
    const GeSize size = c.image->GetSize();
    contentWidth += size.w * c.scale + c.leftMargin + c.rightMargin;
    contentHeight = std::max(contentHeight, size.h * c.scale);
  }
}

void AxArtTip::Layout() {
  // The row is centred on the screen position and filled from left to right. ComputeContentSize
  // must have run before, since the row's size comes from it.
  const float w = contentWidth * scale;
  const float h = contentHeight * scale;
  float x = screen.x - w * 0.5f;
  const float top = screen.y - h * 0.5f;
  // Edges below 0 count as unset.
  float left = -1.0f, upper = -1.0f, right = -1.0f, lower = -1.0f;
  for (AxArtTipComponent& c : components) {
    if (!c.image) continue;
    // The tip's alpha replaces the alpha that the component's colours were created with.
    c.first.a = alpha;
    c.second.a = alpha;
    const GeSize size = c.image->GetSize();
    const float cw = size.w * c.scale * scale;
    const float ch = size.h * c.scale * scale;
    const float cl = x + scale * c.leftMargin;
    const float ct = top + (h - ch) * 0.5f;
    c.rect = GeRect{cl, ct, cw, ch};
    left = left < 0.0f ? cl : std::min(left, cl);
    upper = upper < 0.0f ? ct : std::min(upper, ct);
    right = right < 0.0f ? cl + cw : std::max(right, cl + cw);
    lower = lower < 0.0f ? ct + ch : std::max(lower, ct + ch);
    x = cl + cw + scale * c.rightMargin;
  }
  bounds = GeRect{left, upper, right - left, lower - upper};
}

GeUINifArtTip* AxArtTip::GetModelWindow() const {
  return window.handle ? dynamic_cast<GeUINifArtTip*>(GeWindow::Resolve(window)) : nullptr;
}

void AxArtTip::SetEffect(GeUINifArtTip* modelWindow, const char* name) {
  if (!modelWindow) return;
  const std::string file = name && *name ? std::string(name) : modelWindow->player.GetNifName();
  if (file.empty()) return;
  // A name that climbs out of the effect folder or names a drive is refused.
  std::string checked = file;
  if (!NormalizeSafeFileName(checked)) return;
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  PathManager* paths = PathManager::Peek();
  const char* folder = paths ? paths->GetFolder("Effect") : nullptr;
  if (!entities) return;
  effect = entities->LoadModel((std::string(folder ? folder : "") + file).c_str());
  if (!effect) return;
  // The model is brought to time 0 here because UpdateEffectTip reads the nodes before it updates
  // the effect, and its first call needs their transforms.
  NiTimeController::StartAnimations(effect);
  effect->UpdateProperties();
  effect->UpdateEffects();
  effect->Update(0.0f);
  scaleNode = effect->GetObjectByName(NiInternedString("Scale"));
  planeNode = effect->GetObjectByName(NiInternedString("Plane01"));
  meshNode = effect->GetObjectByName(NiInternedString("Editable Mesh"));
}

// Bounds of 100 by 50 give a box of 100 by 30. Bounds of 20 by 30 give 40 by 25, because 0.6 of 30
// is 18 and below 20.
GeRect AxArtTip::OverlapBox() const {
  float w = bounds.w;
  float h = bounds.h * 0.6f;
  if (w < 30.0f) w = 40.0f;
  if (h < 20.0f) h = 25.0f;
  const float cx = bounds.x + bounds.w * 0.5f;
  const float cy = bounds.y + bounds.h * 0.5f;
  return GeRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
}

bool AxArtTip::Overlaps(const AxArtTip& other) const {
  const GeRect a = OverlapBox();
  const GeRect b = other.OverlapBox();
  // Edges cut toward zero; touching edges overlap.
  const int32_t al = ToInt(a.x), at = ToInt(a.y), ar = ToInt(a.x + a.w), ab = ToInt(a.y + a.h);
  const int32_t bl = ToInt(b.x), bt = ToInt(b.y), br = ToInt(b.x + b.w), bb = ToInt(b.y + b.h);
  return !(ab < bt || bb < at || ar < bl || br < al);
}

// ---- the manager

void AxArtTipManager::SetUnitServices(const AxArtTipUnitServices& services) {
  g_units = services.position && services.centreOnScreen ? services
                                                         : AxArtTipUnitServices{&WorldUnitPosition, &WorldUnitCentreOnScreen};
}
void AxArtTipManager::SetScreenSizeSource(GeSize (*source)()) { g_screenSize = source; }
void AxArtTipManager::SetCameraSource(NiCamera* (*source)()) { g_camera = source; }
void AxArtTipManager::SetModelProjection(ModelProjection projection) { g_modelProjection = projection; }

AxArtTip* AxArtTipManager::FindTip(uint32_t id) {
  for (const auto& tip : g_tips) {
    if (tip->id == id) return tip.get();
  }
  return nullptr;
}

size_t AxArtTipManager::GetTipCount() { return g_tips.size(); }

std::vector<const AxArtTip*> AxArtTipManager::GetTips() {
  std::vector<const AxArtTip*> tips;
  for (const auto& tip : g_tips) tips.push_back(tip.get());
  return tips;
}

const std::vector<AxArtTip*>& AxArtTipManager::GetCell(int32_t cell) {
  return cell >= 0 && cell < int32_t(g_grid.size()) ? g_grid[cell] : EmptyCell();
}

// Images and controllers are added later by id, and drawing waits for the first update. An
// infinite life is kept and lasts until RemoveTip or RemoveAll.
uint32_t AxArtTipManager::CreateTip(AxIdType first, AxIdType second, float life, float scale, float alpha,
                                    int32_t layer, uint32_t window, float effectScale, float distanceFactor,
                                    const char* effect, float offsetX, float offsetY, int32_t anchorMode,
                                    bool flipTest, bool avoidOverlap) {
  auto tip = std::make_unique<AxArtTip>();
  tip->id = g_nextId++;
  // A life that is not a number ends at the next update; scale, alpha and the effect's numbers
  // that are not finite take their defaults.
  tip->life = std::isnan(life) ? 0.0f : life;
  tip->scale = FiniteOr(scale, 1.0f);
  tip->alpha = FiniteOr(alpha, 1.0f);
  tip->layer = layer == ATLO_UI_FRONT ? ATLO_UI_FRONT : ATLO_UI_BACK;
  // The model window: a window of the art-tip class (or one derived from it).
  GeUIModuleImpl* ui = window ? GeUIModuleImpl::Peek() : nullptr;
  GeUINifArtTip* modelWindow = ui ? dynamic_cast<GeUINifArtTip*>(ui->GetWindow(window)) : nullptr;
  if (modelWindow) tip->window = modelWindow->GetRef();
  tip->SetEffect(modelWindow, effect);
  tip->effectScale = FiniteOr(effectScale, 0.1f);
  tip->avoidOverlap = avoidOverlap;
  tip->distanceFactor = FiniteOr(distanceFactor, 1.0f);
  tip->offset = GePoint{FiniteOr(offsetX, 0.0f), FiniteOr(offsetY, 0.0f)};
  tip->anchorMode = anchorMode;
  const GePoint3 a = g_units.position ? g_units.position(first) : GePoint3{};
  const GePoint3 b = g_units.position ? g_units.position(second) : GePoint3{};
  // Points from the second unit toward the first. From (0, 0, 0) to (3, 4, 0) the length is 5 and
  // the direction (0.6, 0.8, 0). Two units at one spot leave it at zero.
  GePoint3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f && std::isfinite(length)) d = GePoint3{d.x / length, d.y / length, d.z / length};
  tip->direction = d;
  tip->anchor = a;
  tip->first = first;
  tip->second = second;
  GePoint centre;
  // If the first unit has no screen centre, screen and start keep kNoPosition and the flip test is
  // skipped.
  if (g_units.centreOnScreen && g_units.centreOnScreen(first, centre)) {
    tip->screen = centre;
    tip->start = centre;
    GePoint other;
    if (flipTest && g_units.centreOnScreen(second, other) && centre.x > other.x) tip->flip = true;
  }
  const uint32_t id = tip->id;
  g_tips.push_back(std::move(tip));
  return id;
}

// An unknown id is ignored. The grid and queue entries go first, because both hold the pointer
// that the erase makes invalid.
void AxArtTipManager::RemoveTip(uint32_t id) {
  for (auto it = g_tips.begin(); it != g_tips.end(); ++it) {
    if ((*it)->id != id) continue;
    LeaveCell(**it);
    g_queue.erase(std::remove(g_queue.begin(), g_queue.end(), it->get()), g_queue.end());
    g_tips.erase(it);
    return;
  }
}

// margins holds the left margin in x and the right one in y. The row is measured at the tip's
// first update, from the components it has by then.
void AxArtTipManager::CreateComponent(uint32_t id, const char* imageset, const char* image, const GeColor& first,
                                      const GeColor& second, float scale, const GePoint& margins) {
  AxArtTip* tip = FindTip(id);
  if (!tip || !imageset || !image) return;
  // A scale below 0 or numbers that are not finite would break the row's rectangle.
  if (!(scale >= 0.0f) || !Finite(scale) || !Finite(margins.x) || !Finite(margins.y)) return;
  for (const GeColor* c : {&first, &second})
    if (!Finite(c->r) || !Finite(c->g) || !Finite(c->b) || !Finite(c->a)) return;
  AxArtTipComponent component;
  component.image = GeImageFromName(std::string(imageset) + "." + image);
  component.first = first;
  component.second = second;
  component.scale = scale;
  component.leftMargin = margins.x;
  component.rightMargin = margins.y;
  tip->components.push_back(std::move(component));
}

// Starts from the tip's present alpha, so without keys nothing changes. A second call replaces the
// controller together with its keys and elapsed time.
void AxArtTipManager::CreateAlphaController(uint32_t id) {
  if (AxArtTip* tip = FindTip(id)) tip->alphaController = std::make_unique<AxArtTipController>(tip->alpha);
}

// The controller has to exist already; without one the key is dropped.
void AxArtTipManager::CreateAlphaControllerKey(uint32_t id, float time, float value) {
  AxArtTip* tip = FindTip(id);
  if (tip && tip->alphaController) tip->alphaController->AddKey(time, value);
}

void AxArtTipManager::CreateScaleController(uint32_t id) {
  if (AxArtTip* tip = FindTip(id)) tip->scaleController = std::make_unique<AxArtTipController>(tip->scale);
}

void AxArtTipManager::CreateScaleControllerKey(uint32_t id, float time, float value) {
  AxArtTip* tip = FindTip(id);
  if (tip && tip->scaleController) tip->scaleController->AddKey(time, value);
}

void AxArtTipManager::CreateSpeedController(uint32_t id) {
  if (AxArtTip* tip = FindTip(id)) tip->speedController = std::make_unique<AxArtTipSpeedController>();
}

void AxArtTipManager::CreateSpeedControllerKey(uint32_t id, float time, const GePoint& velocity) {
  AxArtTip* tip = FindTip(id);
  if (tip && tip->speedController) tip->speedController->AddKey(time, velocity);
}

// Works in two passes: the tips are all moved and registered first, and overlaps are resolved
// afterwards, so pushes see this frame's positions.
void AxArtTipManager::Update(float seconds) {
  if (!Finite(seconds)) seconds = 0.0f;
  g_queue.clear();
  const GeSize size = ScreenSize();
  // Whole pixels per cell: a width of 1366 gives 68, which covers 1360 pixels, so a centre in the
  // last 6 lies outside the grid.
  g_cellWidth = ToInt(size.w) / kGridSide;
  g_cellHeight = ToInt(size.h) / kGridSide;
  if (g_grid.empty()) g_grid.assign(kCellCount, {});
  for (auto it = g_tips.begin(); it != g_tips.end();) {
    AxArtTip& tip = **it;
    // Tested before this step is taken off, so a tip whose life reaches 0 now can still be drawn
    // and goes at the next update.
    if (!(tip.life > 0.0f)) {
      LeaveCell(tip);
      it = g_tips.erase(it);
      continue;
    }
    UpdateTip(tip, seconds);
    ++it;
  }
  // Resolving may push queued tips again; the queue itself stays as filled.
  const std::vector<AxArtTip*> queue = g_queue;
  for (AxArtTip* tip : queue) {
    if (tip->avoidOverlap) ResolveOverlap(*tip, 0);
  }
  g_queue.clear();
}

// ResolveOverlap calls this with 0 seconds to bring a pushed tip to its new place without ageing
// it.
void AxArtTipManager::UpdateTip(AxArtTip& tip, float seconds) {
  if (tip.dirty) {
    tip.ComputeContentSize();
    tip.dirty = false;
  }
  tip.life -= seconds;
  tip.age += seconds;
  // An effect tip whose window is gone falls back to its controllers.
  GeUINifArtTip* window = tip.effect ? tip.GetModelWindow() : nullptr;
  if (window) {
    UpdateEffectTip(tip, *window);
  } else {
    UpdateControllers(tip, seconds);
  }
  // Layout comes before registration, because the cell is taken from the fresh bounds.
  tip.Layout();
  if (!tip.avoidOverlap) return;
  RegisterInGrid(tip);
  // Queued once in its life. With steps of 0.1 s the age is 0.1 after the first update, too young,
  // and 0.2 after the second, when it is placed.
  if (!tip.placed && tip.age > kPlaceAfterSeconds) {
    tip.placed = true;
    g_queue.push_back(&tip);
  }
}

// Effect mode: the effect's "Scale" node scales the tip, its "Plane01" node places it (through the
// game camera from the anchor, or through the model window around the start), the material of its
// "Editable Mesh" fades it; the effect plays at the tip's age.
void AxArtTipManager::UpdateEffectTip(AxArtTip& tip, GeUINifArtTip& window) {
  if (tip.scaleNode) tip.scale = tip.scaleNode->GetScale() * tip.effectScale;
  if (tip.planeNode) {
    const GePoint3 t = tip.planeNode->GetTranslate();
    NiCamera* camera = GameCamera();
    const GeSize size = ScreenSize();
    if (tip.anchorMode != 1 && camera && size.w > 0.0f && size.h > 0.0f) {
      // Mode 2 follows the first unit by reading its position anew; the other modes that get here
      // keep the anchor from creation.
      if (tip.anchorMode == 2 && g_units.position) tip.anchor = g_units.position(tip.first);
      // The node's x becomes a distance along the direction, its sign dropped: -3 with a factor of
      // 2 moves the tip 6 away from the second unit. y and z are turned by the camera's rotation,
      // so they shift the tip relative to the view.
      const float reach = std::fabs(t.x) * tip.distanceFactor;
      const GePoint3 lift = camera->GetWorldRotate() * GePoint3{0.0f, t.y, t.z};
      const GePoint3 world{tip.anchor.x + tip.direction.x * reach + lift.x * tip.distanceFactor,
                           tip.anchor.y + tip.direction.y * reach + lift.y * tip.distanceFactor,
                           tip.anchor.z + tip.direction.z * reach + lift.z * tip.distanceFactor};
      float px = 0.0f, py = 0.0f;
      // The projection's y is a fraction counted from the bottom, hence the flip: on a height of
      // 1080, 0.25 becomes 810. If it fails, the tip keeps its last screen position.
      if (camera->ProjectToScreen(world, px, py, 1e-5f))
        tip.screen = GePoint{size.w * px + tip.offset.x, size.h - size.h * py + tip.offset.y};
    } else {
      float x = 0.0f, y = 0.0f;
      const GePoint centre{tip.start.x + tip.offset.x, tip.start.y + tip.offset.y};
      const bool projected = g_modelProjection ? g_modelProjection(window, t, centre, tip.flip, x, y)
                                               : window.ProjectAroundPoint(t, centre, tip.flip, x, y);
      if (projected) tip.screen = GePoint{x, y};
    }
  }
  if (tip.meshNode) {
    if (auto* material = NiDynamicCast<NiMaterialProperty>(tip.meshNode->GetProperty(NiProperty::MATERIAL)))
      tip.alpha = material->GetAlpha();
  }
  // Runs after the nodes were read, so the tip takes its place from the pose of the preceding
  // update.
  tip.effect->Update(tip.age);
}

// Controller mode: the tip runs on its keyed controllers.
void AxArtTipManager::UpdateControllers(AxArtTip& tip, float seconds) {
  if (tip.alphaController) {
    tip.alphaController->Advance(seconds);
    tip.alpha = tip.alphaController->value;
  }
  if (tip.scaleController) {
    tip.scaleController->Advance(seconds);
    tip.scale = tip.scaleController->value;
  }
  if (tip.speedController) {
    // The move uses the mean of the velocities before and after the step: from 0 to -100 over 0.1
    // s gives -50 * 0.1 = -5.
    const GePoint before = tip.speedController->velocity;
    tip.speedController->Advance(seconds);
    const GePoint after = tip.speedController->velocity;
    tip.screen.x += (before.x + after.x) * 0.5f * seconds;
    tip.screen.y += (before.y + after.y) * 0.5f * seconds;
  }
}

// Leaves the grid alone for a tip in no cell. It must run before a tip is erased, since the cell
// holds its pointer.
void AxArtTipManager::LeaveCell(AxArtTip& tip) {
  if (tip.cell >= 0 && tip.cell < int32_t(g_grid.size())) {
    std::vector<AxArtTip*>& cell = g_grid[tip.cell];
    cell.erase(std::remove(cell.begin(), cell.end(), &tip), cell.end());
  }
  tip.cell = -1;
}

void AxArtTipManager::RegisterInGrid(AxArtTip& tip) {
  if (g_cellWidth <= 0 || g_cellHeight <= 0 || g_grid.empty()) return;  // no screen to cut
  const float cx = tip.bounds.x + tip.bounds.w * 0.5f;
  const float cy = tip.bounds.y + tip.bounds.h * 0.5f;
  const int32_t column = ToInt(cx / float(g_cellWidth));
  const int32_t row = ToInt(cy / float(g_cellHeight));
  if (column < 0 || column >= kGridSide || row < 0 || row >= kGridSide) return;
  LeaveCell(tip);
  // Cells count along a column first: row 3, column 2 is 3 + 2 * 20 = 43. Its neighbours are 42
  // and 44 in the column, 23 and 63 in the row.
  const int32_t c = row + column * kGridSide;
  g_grid[c].push_back(&tip);
  tip.cell = c;
  tip.neighbours.clear();
  for (int32_t n : {c - 1, c - kGridSide, c + 1, c + kGridSide}) {
    if (n >= 0 && n < kCellCount) tip.neighbours.push_back(n);
  }
}

// Moves the placed tips that this one covers up above it, then does the same for each of those
// until nothing overlaps or the depth limit is passed.
void AxArtTipManager::ResolveOverlap(AxArtTip& tip, int32_t depth) {
  if (depth > kMaxPushDepth || tip.cell < 0) return;
  // A copy, because LeaveCell and UpdateTip below change the cells.
  std::vector<AxArtTip*> near = g_grid[tip.cell];
  for (int32_t n : tip.neighbours) near.insert(near.end(), g_grid[n].begin(), g_grid[n].end());
  // Once out of the grid, this tip is not found by those it pushes, so they do not push it in
  // turn. A later UpdateTip can register it again.
  LeaveCell(tip);
  const GeRect box = tip.OverlapBox();
  const float tipCentreY = box.y + box.h * 0.5f;
  std::vector<AxArtTip*> pushed;
  for (AxArtTip* q : near) {
    if (q == &tip || q->dirty || !q->placed || !tip.Overlaps(*q)) continue;
    if (std::find(pushed.begin(), pushed.end(), q) != pushed.end()) continue;
    const GeRect qBox = q->OverlapBox();
    const float qCentreY = qBox.y + qBox.h * 0.5f;
    // Sets q's bottom edge on this box's top edge. With this box centred at 100 and 30 high, and q
    // centred at 110 and 20 high, the push is -10 - 15 - 10 = -35: q's centre goes to 75 and its
    // bottom to 85, which is 100 - 15. It is added to the offset, which UpdateEffectTip uses
    // whenever it places the tip.
    q->offset.y += -(qCentreY - tipCentreY) - box.h * 0.5f - qBox.h * 0.5f;
    pushed.push_back(q);
  }
  tip.placed = true;
  // The boxes have been measured by now. Each pushed tip is laid out and registered again before
  // the recursion below reads the cells.
  for (AxArtTip* q : pushed) {
    q->placed = true;
    UpdateTip(*q, 0.0f);
  }
  for (AxArtTip* q : pushed) ResolveOverlap(*q, depth + 1);
}

void AxArtTipManager::DrawLayer(int32_t layer) {
  for (const auto& tip : g_tips) {
    // A dirty tip has had no update, so its size is not known yet.
    if (tip->layer != layer || tip->dirty) continue;
    tip->Layout();
    for (const AxArtTipComponent& c : tip->components) {
      if (!c.image) continue;
      c.image->DrawGradient(c.rect, c.rect, c.first, c.second, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, nullptr);
    }
  }
}

// The queue and the grid are emptied with the list, as their pointers die with the tips. The id
// counter runs on, so old ids are not handed out again until it wraps.
void AxArtTipManager::RemoveAll() {
  g_queue.clear();
  g_tips.clear();
  g_grid.assign(kCellCount, {});
}
