/*
 * Loads an effect scene by name, runs its clock and draws it into a screen rectangle. Loading
 * scans the scene into maps of cameras, nodes and geometries, then applies the recorded requests
 * for visibility, textures and images; the setters record first, so they can be called before a
 * scene exists. Render loads on demand and draws through the scene's camera or an orthographic
 * one, both ending in Submit. Update advances the clock and lets go of a scene that has not been
 * used for a while, keeping the settings so that a later Render brings it back.
 */
#include "ui/widgets/GeUINifPlayer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/screen/GeImage.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUIEffectPlayer.h"

namespace {

// The geometry data's change flag for texture coordinates.
constexpr uint16_t kNifTexturesChanged = 0x0008;

uint32_t NifTickNow() { return GetTickCount(); }

NiNode* NifAsNode(NiAVObject* o) { return NiDynamicCast<NiNode>(o); }

NiMaterialProperty* NifMaterialOf(NiAVObject* o) {
  return NiDynamicCast<NiMaterialProperty>(o->GetProperty(NiProperty::MATERIAL));
}

// Every geometry under the object, nodes walked through their children.
template <class F>
void NifForEachGeometry(NiAVObject* o, F&& f) {
  if (!o) return;
  if (NiNode* node = NifAsNode(o)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) NifForEachGeometry(node->GetAt(i), f);
  } else if (NiGeometry* g = NiDynamicCast<NiGeometry>(o)) {
    f(g);
  }
}

// The Z rotation with the rows (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1).
GeMatrix3 NifZRotation(float a) {
  GeMatrix3 m;
  const float c = std::cos(a), s = std::sin(a);
  m.Set(0, 0, c);
  m.Set(0, 1, s);
  m.Set(1, 0, -s);
  m.Set(1, 1, c);
  return m;
}

NiInternedString NifConstantName(GeGraphicsModuleImpl* graphics, uint32_t which, const char* fallback) {
  const NiInternedString* name = graphics ? graphics->GetConstantName(which) : nullptr;
  return name ? *name : NiInternedString(fallback);
}

}  // namespace

GeUINifPlayer::GeUINifPlayer()
    : viewport(nullptr, false, true, false, 0.0f),
      trail(std::make_unique<GeSwooshComponent>(nullptr)),
      download(std::make_unique<GeFileStateMgrNdls>()) {}

// Unload still calls the listener, so an owner that is being destroyed has to clear the pointer
// first.
GeUINifPlayer::~GeUINifPlayer() { Unload(false); }

void GeUINifPlayer::OnUnloading() {
  if (bumpRegistered) GeBumpEffectHelper::UnregisterBumpNodes(this);
  bumpRegistered = false;
  if (listener) listener->OnPlayerUnloading();
}

void GeUINifPlayer::OnLoaded() {
  if (listener) listener->OnPlayerLoaded();
}

std::string GeUINifPlayer::EffectPath(const std::string& file) const {
  // Names come from layouts and scripts: none may leave the effect folder.
  std::string name = file;
  // An empty result stands for a refused name: Load fails on it, and SetBaseMap and
  // RequestResource make no request.
  if (name.empty() || !NormalizeSafeFileName(name)) return std::string();
  const char* folder = PathManager::Instance()->GetFolder("Effect");
  return std::string(folder ? folder : "") + name;
}

void GeUINifPlayer::TouchLoaded() {
  if (scene) lastUseTick = NifTickNow();
}

void GeUINifPlayer::SetNif(const std::string& name, bool loadNow, bool flag) {
  // The same name again changes nothing, even with loadNow set. A failed Load empties nifName, so
  // the same file is then accepted once more.
  if (name == nifName) return;
  Unload(false);
  nifName = name;
  downloadFlag = flag;
  if (!name.empty() && loadNow && (scene || Load(true))) lastUseTick = NifTickNow();
  if (autoPlay && stopped) stopped = 0;
}

void GeUINifPlayer::ReleaseViewport() {
  viewport.SetCamera(nullptr);
  cameras.clear();
  nodes.clear();
  geometries.clear();
}

bool GeUINifPlayer::Load(bool skipDownloadRequest) {
  if (nifName.empty()) return false;
  const std::string path = EffectPath(nifName);
  if (!path.empty() && !skipDownloadRequest) download->RequestFile(path, GeFileStateMgrNdls::kModel, 1, true, downloadFlag);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  scene = module && !path.empty() ? module->RequestAsset(path.c_str()) : nullptr;
  if (!scene) {
    nifName.clear();  // nothing retries
    return false;
  }
  ReleaseViewport();
  Scan(scene);
  trail->SetSceneObject(scene);
  // The recorded camera is tried first; if the scene lacks it, the first one in the map takes over
  // and its name replaces cameraName.
  if (!cameras.empty() && !SetCamera(cameraName)) SetCamera(cameras.begin()->first);
  // The requests are re-applied from copies: each setter records into its own map again.
  const std::map<std::string, bool> visibility = nodeVisibility;
  for (const auto& [node, visible] : visibility) SetNodeVisible(node, visible);
  const std::map<std::string, std::string> maps = baseMaps;
  for (const auto& [geometry, file] : maps) SetBaseMap(geometry, file, skipDownloadRequest);
  const std::map<std::string, std::string> imageRequests = images;
  // Unload(true) gave back the image uses but kept the names. Passing reapply makes SetImage add
  // the use again without removing one for the same name.
  for (const auto& [geometry, image] : imageRequests) SetImage(geometry, image, true, skipDownloadRequest);
  // The maps are filled and the requests applied before the listener hears of the load, so
  // FindNode works inside OnPlayerLoaded.
  OnLoaded();
  prepared = true;
  return true;
}

void GeUINifPlayer::Scan(NiAVObject* object) {
  if (!object) return;
  StartObjectControllers(object, endTime, hasLoopingController);
  if (!overrideDepth && disableDepthTest) {
    if (auto* z = NiDynamicCast<NiZBufferProperty>(object->GetProperty(NiProperty::ZBUFFER))) {
      z->SetZBufferTest(false);
      z->SetZBufferWrite(false);
    } else {
      // Objects without a depth property of their own share this one, which is made when the first
      // of them is met.
      if (!depthOffProperty) {
        depthOffProperty = new NiZBufferProperty;
        depthOffProperty->SetZBufferTest(false);
        depthOffProperty->SetZBufferWrite(false);
      }
      object->AddProperty(depthOffProperty);
    }
  }
  const char* raw = object->GetName().c_str();
  const std::string name = raw ? raw : "";
  if (auto* camera = NiDynamicCast<NiCamera>(object)) {
    cameras.emplace(name, camera);
    return;
  }
  if (NiNode* node = NifAsNode(object)) {
    nodes.emplace(name, node);
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) Scan(node->GetAt(i));
    return;
  }
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) geometries.emplace(name, geometry);
}

bool GeUINifPlayer::SetCamera(const std::string& name) {
  // Recorded even when the scene has no such camera or is not loaded yet, since Load tries the
  // name again.
  cameraName = name;
  auto it = cameras.find(name);
  if (it == cameras.end()) return false;
  it->second->Update(0.0f, true);
  viewport.SetCamera(it->second);
  return true;
}

void GeUINifPlayer::SetNodeVisible(const std::string& nodeName, bool visible) {
  nodeVisibility[nodeName] = visible;
  auto it = nodes.find(nodeName);
  if (it != nodes.end()) it->second->SetAppCulled(!visible);
}

void GeUINifPlayer::SetBaseMap(const std::string& geometryName, const std::string& textureFile,
                               bool skipDownloadRequest) {
  baseMaps[geometryName] = textureFile;
  auto it = geometries.find(geometryName);
  if (it == geometries.end()) return;
  const std::string path = EffectPath(textureFile);
  if (path.empty()) return;
  if (!skipDownloadRequest) download->RequestFile(path, GeFileStateMgrNdls::kFileAlone, 1, true, downloadFlag);
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  NiPointer<NiTexture> texture = entities ? entities->GetTexture(path.c_str()) : nullptr;
  if (texture) GeSetBaseTexture(GeGetTexturingProperty(it->second), texture);
}

bool GeUINifPlayer::SetImage(const std::string& geometryName, const std::string& imageName, bool reapply,
                             bool skipTextureRequest) {
  auto recorded = images.find(geometryName);
  // Read before the entry is overwritten, because the use count of the old image is settled
  // further down.
  const std::string previous = recorded == images.end() ? std::string() : recorded->second;
  images[geometryName] = imageName;
  GeCountedPtr<GeImage> image = GeImageFromName(imageName);
  if (!image) return false;
  if (!skipTextureRequest) image->RequestTexture();
  const GeRect uv = image->GetUVRect();
  NiTexturePtr texture = image->GetTexture();
  if (!texture) return false;
  auto it = geometries.find(geometryName);
  if (it == geometries.end()) return false;
  NiGeometryData* data = it->second->GetModelData();
  // Four corners are written: fewer vertices, or no coordinates, take nothing.
  NiTexCoord* uvs = data ? data->GetTextureSet(0) : nullptr;
  if (!uvs || data->GetVertexCount() < 4) return false;
  // Going from image a to b gives back the use of a. Setting a over a without reapply removes one
  // use and adds one, which leaves the count even; with reapply nothing is removed.
  if ((!reapply || previous != imageName) && !previous.empty()) GeRemoveImageUse(previous);
  GeAddImageUse(imageName);
  GeSetObjectBaseTexture(it->second, texture);
  // Vertices 0 and 1 take the left edge, 2 and 3 the right: a rectangle at 0.25, 0 with size 0.5,
  // 1 gives (0.25, 0), (0.25, 1), (0.75, 0), (0.75, 1).
  uvs[0] = NiTexCoord{uv.x, uv.y};
  uvs[1] = NiTexCoord{uv.x, uv.y + uv.h};
  uvs[2] = NiTexCoord{uv.x + uv.w, uv.y};
  uvs[3] = NiTexCoord{uv.x + uv.w, uv.y + uv.h};
  data->MarkAsChanged(kNifTexturesChanged);
  return true;
}

NiNode* GeUINifPlayer::FindNode(const std::string& name) const {
  auto it = nodes.find(name);
  return it == nodes.end() ? nullptr : it->second;
}

// With keepSettings the name, clock, requests and the prepared flag survive, so Update goes on
// counting and Render can load the scene again. Without it the player returns to an empty, stopped
// state. The listener and the bump nodes come first, while the scene is still held.
void GeUINifPlayer::Unload(bool keepSettings) {
  OnUnloading();
  if (!keepSettings) {
    nifName.clear();
    time = 0.0f;
    endTime = 0.0f;
    prepared = false;
    stopped = 1;
    finished = false;
    hasLoopingController = false;
    nodeVisibility.clear();
    baseMaps.clear();
    images.clear();
    downloadRequested = false;
    downloadDone = false;
    download->Clear();
  }
  ReleaseViewport();
  scene = nullptr;
  trail->SetSceneObject(nullptr);
  if (keepSettings) {
    for (const auto& [geometry, image] : images) GeRemoveImageUse(image);
  }
}

void GeUINifPlayer::Update(float elapsed) {
  // A non-finite step counts as none: the clock would never meet an end again.
  if (elapsed == 0.0f || !std::isfinite(elapsed) || !prepared || nifName.empty()) return;
  trail->Update(elapsed);
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives
  // 32. Drawing and projecting renew lastUseTick through TouchLoaded.
  if (scene && uint32_t(NifTickNow() - lastUseTick) > kIdleReleaseMs) {
    Unload(true);
    lastUseTick = 0;
  }
  finished = false;
  if (stopped) return;
  if (freeUpdate) {
    time = freeTime;
    return;
  }
  time += elapsed;
  // With a looping controller there is no last moment to stop at, so the clock runs on past
  // endTime.
  if (enableInfinite && hasLoopingController) return;
  // Above 0 and up to endTime the effect is still running. With endTime 2.0, a step of 0.25 from
  // 1.9 gives 2.15: mode 0 wraps to 0.15, modes 1 and 3 stop at 0, mode 2 stops at 2.0. A negative
  // step that reaches 0 ends the run as well.
  if (!(time > endTime || time <= 0.0f)) return;
  switch (playMode) {
    case 0:
      // Without a clamped end there is nothing to wrap around.
      time = endTime > 0.0f ? std::fmod(time, endTime) : 0.0f;
      break;
    case 1:
    case 3:
      stopped = 1;
      time = 0.0f;
      break;
    case 2:
      stopped = 1;
      time = endTime;
      break;
    default:
      return;
  }
  finished = true;
}

bool GeUINifPlayer::Render(const GeRect& rect, bool clipToRect, const GeRect& clipRect, float zDepth) {
  const GeRect drawn = clipToRect ? GeRect::Intersect(rect, clipRect) : rect;
  // Written as a negated test so that a NaN size also counts as nothing to draw, which is reported
  // as success and not as an error.
  if (!(drawn.w >= 1.0f && drawn.h >= 1.0f)) return true;
  if (!(alpha >= 0.001f) || (playMode == 3 && stopped)) return true;
  // Covers the first draw and the return after an idle release. Passing false lets Load send the
  // download request too.
  if (!scene) Load(false);
  TouchLoaded();
  if (scene && !bumpRegistered && enableBumpEffect) {
    GeBumpEffectHelper::RegisterBumpNodes(this, viewport.GetCamera(), scene);
    bumpRegistered = true;
  }
  if (orthoCameraMode) return DrawOrtho(rect);
  // A zDepth of 500 adds 0.05 to the offset; the sum is a fraction of the camera's near to far
  // range.
  const float depth = overrideDepth ? overrideDepthOffset + zDepth / 10000.0f : 0.0f;
  return DrawThroughSceneCamera(rect, clipToRect, clipRect, depth);
}

// Both callers have checked the module, the renderer and the scene, so the pointers are used here
// without a test.
bool GeUINifPlayer::Submit(NiCamera* camera) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // Setting the module's camera gives the renderer the camera's data.
  GeCamera view(camera);
  GeCamera* previousCamera = graphics->GetCamera();
  graphics->SetCamera(&view);
  // Made on first draw: windows are built before the engine's memory in some tools and tests.
  if (!sorter) sorter = new NiAlphaAccumulator;
  NiPointer<NiAccumulator> previousSorter = renderer->GetSorter();
  renderer->SetSorter(sorter);
  const bool result = graphics->SubmitObject(scene);
  // The trail is drawn with the same camera and sorter as the scene, so it has to come before they
  // are put back.
  trail->Render();
  renderer->SetSorter(previousSorter);
  // The module keeps no pointer to the local camera.
  graphics->SetCamera(previousCamera);
  graphics->ClearRendererCamera();
  return result;
}

bool GeUINifPlayer::DrawThroughSceneCamera(const GeRect& rect, bool clipToRect, const GeRect& clipRect,
                                           float depthFraction) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiCamera* camera = viewport.GetCamera();
  if (!graphics || !scene || !NiRenderer::GetCurrent() || !camera) return false;
  // The camera belongs to the loaded scene, so its own rotation is kept and put back on both ways
  // out below.
  const GeMatrix3 saved = camera->GetRotate();
  camera->SetRotate(NifZRotation(rotation) * saved);
  if (overrideDepth) {
    const NiFrustum& f = camera->GetViewFrustum();
    GePoint3 t = camera->GetTranslate();
    // With near 1, far 1001 and a fraction of 0.05, z becomes 51. The value is set and not added,
    // so repeated frames do not drift.
    t.z = f.m_fNear + (f.m_fFar - f.m_fNear) * depthFraction;
    camera->SetTranslate(t);
  }
  GeDistanceLOD::Instance()->SetFromCamera(*camera);
  if (!viewport.BeginRender(rect, clipToRect, clipRect)) {
    // The turn is taken back also when nothing is drawn: it would add up frame by frame.
    camera->SetRotate(saved);
    return false;
  }
  scene->Update(time, true);
  // The scene update may let controllers set the material alpha, so the fade is put on after it
  // and taken off once the scene has been submitted.
  AlphaApply();
  const bool result = Submit(camera);
  AlphaUndo();
  viewport.EndRender();
  camera->SetRotate(saved);
  return result;
}

bool GeUINifPlayer::DrawOrtho(const GeRect& rect) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  Ni2DBuffer* back = renderer ? renderer->GetDefaultBackBuffer() : nullptr;
  if (!scene || !graphics || !back) return false;
  const float W = float(back->GetWidth()), H = float(back->GetHeight());
  if (!orthoCamera) orthoCamera = new NiCamera;
  const GePoint3 eye{0.0f, 0.0f, 1024.0f};
  orthoCamera->SetTranslate(eye);
  orthoCamera->Update(0.0f, false);
  orthoCamera->LookAtWorldPoint(GePoint3{0.0f, 0.0f, 0.0f}, GePoint3{0.0f, 1.0f, 0.0f});
  orthoCamera->SetTranslate(eye);
  // One unit is one back buffer pixel, with the origin in the middle and y pointing up.
  orthoCamera->SetViewFrustum(NiFrustum(-W / 2.0f, W / 2.0f, H / 2.0f, -H / 2.0f, 1.0f, 5000.0f, true));
  orthoCamera->Update(0.0f, false);
  GeDistanceLOD::Instance()->SetFromCamera(*orthoCamera);
  const float s0 = scene->GetScale();
  const GePoint3 t0 = scene->GetTranslate();
  // A 1024 by 768 rectangle shows the scene at its own scale. The smaller ratio keeps the
  // proportions: 512 by 768 gives min(0.5, 1.0), so half size.
  scene->SetScale(std::fabs(std::min(rect.w / 1024.0f, rect.h / 768.0f) * s0));
  // Moves the scene to the rectangle's centre, measured from the middle of the buffer; screen y
  // runs down, hence the subtraction. On a buffer 1024 wide, x 100 and width 200 give 100 + 100 -
  // 512 = -312, plus the scene's own offset.
  scene->SetTranslate(GePoint3{rect.x + rect.w / 2.0f - W / 2.0f + t0.x, t0.y - (rect.y + rect.h / 2.0f - H / 2.0f), t0.z});
  scene->Update(time, true);
  AlphaApply();
  const bool result = Submit(orthoCamera);
  scene->SetScale(std::fabs(s0));
  scene->SetTranslate(t0);
  AlphaUndo();
  return result;
}

void GeUINifPlayer::AlphaApply() {
  if (!scene || !(alpha < 0.99f)) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  const NiInternedString alphaName = NifConstantName(graphics, GeGraphicsModuleImpl::ALPHA, "Alpha");
  const NiInternedString blendingName = NifConstantName(graphics, GeGraphicsModuleImpl::ALPHA_BLENDING, "AlphaBlending");
  NifForEachGeometry(scene, [&](NiGeometry* geometry) {
    NiMaterialProperty* material = NifMaterialOf(geometry);
    if (!material) return;
    // The stored value is the material's unfaded alpha, read afresh for each draw since a
    // controller may have changed it. This relies on AlphaUndo having run after the previous draw;
    // otherwise the fade would multiply up.
    auto* stored = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(alphaName));
    if (!stored) {
      geometry->RemoveExtraData(alphaName);
      stored = new NiFloatExtraData(material->GetAlpha());
      geometry->AddExtraData(alphaName, stored);
    } else {
      stored->SetValue(material->GetAlpha());
    }
    const float faded = stored->GetValue() * alpha;
    material->SetAlpha(faded);
    auto* blend = NiDynamicCast<NiAlphaProperty>(geometry->GetProperty(NiProperty::ALPHA));
    if (!blend) {
      // Starts with blending off, so the value recorded below says that the geometry did not blend
      // by itself.
      blend = new NiAlphaProperty;
      blend->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
      blend->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
      blend->SetAlphaBlending(false);
      blend->SetAlphaTesting(false);
      blend->SetTestMode(NiAlphaProperty::TEST_GREATER);
      blend->SetTestRef(1);
      geometry->AddProperty(blend);
      geometry->UpdateProperties();
    }
    auto* recorded = NiDynamicCast<NiBooleanExtraData>(blend->GetExtraData(blendingName));
    // Recorded once and not refreshed, because SetAlphaBlending below overwrites the flag it was
    // read from.
    if (!recorded) {
      blend->RemoveExtraData(blendingName);
      recorded = new NiBooleanExtraData(blend->GetAlphaBlending());
      blend->AddExtraData(blendingName, recorded);
    }
    // A material at 0.8 under a player alpha of 0.5 ends at 0.4 and must blend; one that blended
    // from the start keeps doing so.
    blend->SetAlphaBlending(faded < 0.99f || recorded->GetValue());
  });
}

void GeUINifPlayer::AlphaUndo() {
  // The same test as in AlphaApply, so alpha must not change between the two calls.
  if (!scene || !(alpha < 0.99f)) return;
  const NiInternedString alphaName =
      NifConstantName(GeGraphicsModuleImpl::Peek(), GeGraphicsModuleImpl::ALPHA, "Alpha");
  NifForEachGeometry(scene, [&](NiGeometry* geometry) {
    NiMaterialProperty* material = NifMaterialOf(geometry);
    auto* stored = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(alphaName));
    if (material && stored) material->SetAlpha(stored->GetValue());
  });
}

bool GeUINifPlayer::Project(const GePoint3& worldPoint, bool mirror, float& x, float& y, const GeRect& rect,
                            bool clipToRect, const GeRect& clipRect, float addX, float addY) {
  x = 0.0f;
  y = 0.0f;
  if (!scene) Load(false);
  TouchLoaded();
  if (!GeGraphicsModuleImpl::Peek() || !NiRenderer::GetCurrent() || !scene) return false;
  NiCamera* camera = viewport.GetCamera();
  if (!camera) return false;
  const GeMatrix3 saved = camera->GetRotate();
  camera->SetRotate(NifZRotation(rotation) * saved);
  // The render is begun so that the viewport sets the camera up for this rectangle. Nothing is
  // drawn, so the depth buffer has to keep its contents: the clear flags are switched off around
  // the begin and end calls and then restored.
  const bool clear = viewport.GetClearDepthAtBegin();
  viewport.SetClearDepthAtBegin(false);
  const bool begun = viewport.BeginRender(rect, clipToRect, clipRect);
  viewport.SetClearDepthAtBegin(clear);
  if (!begun) {
    camera->SetRotate(saved);
    camera->Update(time, false);
    return false;
  }
  camera->Update(time, false);
  float px = 0.0f, py = 0.0f;
  const bool projected = camera->ProjectToScreen(worldPoint, px, py, 1e-5f);
  const NiViewport& port = camera->GetViewPort();
  const float Wt = float(int32_t(rect.w)), Ht = float(int32_t(rect.h));
  if (projected && port.m_right != port.m_left && port.m_top != port.m_bottom) {
    x = (px - port.m_left) / (port.m_right - port.m_left) * Wt;
    // The port's y runs up and the result's y runs down: with a port from 0 to 1, a height of 100
    // and py 0.75, y is 25.
    y = Ht - Ht * (py - port.m_bottom) / (port.m_top - port.m_bottom);
    // Mirrors inside the rectangle before the offset is added: 30 of 200 becomes 170.
    if (mirror) x = Wt - x;
    x += addX;
    y += addY;
  }
  const bool reset = viewport.GetClearDepthAtEnd();
  viewport.SetClearDepthAtEnd(false);
  const bool ended = viewport.EndRender();
  viewport.SetClearDepthAtEnd(reset);
  camera->SetRotate(saved);
  camera->Update(time, false);
  return projected && ended;
}

bool GeUINifPlayer::ProjectToRect(const GePoint3& worldPoint, bool mirror, float& x, float& y, const GeRect& rect,
                                  bool clipToRect, const GeRect& clipRect) {
  return Project(worldPoint, mirror, x, y, rect, clipToRect, clipRect, rect.x, rect.y);
}

bool GeUINifPlayer::ProjectAroundPoint(const GePoint3& worldPoint, const GePoint& centre, bool mirror, float& x,
                                       float& y, const GeRect& rect, bool clipToRect, const GeRect& clipRect) {
  // The offset centres a rectangle of this size on the point: centre x 500 and width 200 give 400.
  return Project(worldPoint, mirror, x, y, rect, clipToRect, clipRect, centre.x - rect.w / 2.0f,
                 centre.y - rect.h / 2.0f);
}

// Works over repeated calls: the first sends the request, and each call polls the status. Once it
// is 0, the scene is dropped with its settings kept and loaded anew, so that the arrived file is
// picked up; downloadDone then ends the polling.
void GeUINifPlayer::RequestResource() {
  if (nifName.empty() || downloadDone) return;
  if (!downloadRequested) {
    const std::string path = EffectPath(nifName);
    if (!path.empty()) download->RequestFile(path, GeFileStateMgrNdls::kModel, 1, true, downloadFlag);
    downloadRequested = true;
  }
  if (downloadRequested && download->GetStatus() == 0) {
    Unload(true);
    if (!scene) Load(true);
    TouchLoaded();
    downloadDone = true;
  }
}

bool GeUINifPlayer::IsResourceReady() {
  // A player without a name counts as ready, which includes one whose Load failed and emptied the
  // name.
  return nifName.empty() || downloadDone || (downloadRequested && download->GetStatus() == 0);
}
