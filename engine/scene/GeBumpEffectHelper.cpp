/*
 * Keeps the scene nodes and the optional full-screen quad that make up the bump picture and draws
 * them into a render target. Registered nodes are held app-culled, so the ordinary scene pass
 * skips them; Render uncovers each one just for its own draw. A node can carry a tag with a token
 * that leads to the camera it must be drawn with. All state is static and shared, and bumpActive
 * tells whether there is anything to draw. The functions at the end set single texture maps on
 * geometry.
 */
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/entity/GeModelShading.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

// The flat draw list. nodesByOwner holds the same nodes grouped by who registered them, so the two
// must change together.
std::vector<NiPointer<NiAVObject>> GeBumpEffectHelper::bumpNodes;
std::map<const void*, std::vector<NiPointer<NiAVObject>>> GeBumpEffectHelper::nodesByOwner;
NiPointer<NiScreenElements> GeBumpEffectHelper::fullScreenQuad;
std::string GeBumpEffectHelper::fullScreenName;
// Says that a full-screen bump was requested and its texture found. It can be true while
// fullScreenQuad is null, when the shader was not available.
bool GeBumpEffectHelper::fullScreenActive = false;
bool GeBumpEffectHelper::bumpActive = false;
// In texture widths per second: at 0.1 the picture shifts by one whole width in ten seconds.
float GeBumpEffectHelper::scrollSpeedU = 0.1f;
float GeBumpEffectHelper::scrollSpeedV = 0.1f;

namespace {

const char kCameraTag[] = "BumpNodeCamera";

// Tagged cameras by token; a token is never reused.
std::map<uint32_t, NiPointer<NiCamera>> g_cameras;
uint32_t g_nextToken = 1;

// The scroll clock of the full-screen quad (seconds of the tick count).
bool g_scrollStarted = false;
// Valid only while g_scrollStarted is true.
uint32_t g_lastScrollTick = 0;

// Hands one engine camera to the renderer for the node it tags.
class CDummyCamera : public GeCamera {
public:
  // Borrows the camera without taking a reference; the object lives for one pass of Render's node
  // loop.
  explicit CDummyCamera(NiCamera* camera) : m_camera(camera) {}
  void Apply() override {
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (renderer && m_camera) renderer->SetCameraData(m_camera);
  }
  NiCamera* GetNiCamera() const override { return m_camera; }

private:
  NiCamera* m_camera;
};

// The match may sit anywhere in the name and ignores case, so "Water_Bump_01" counts as well.
bool IsBumpName(const NiAVObject* object) {
  const char* name = object->GetName().c_str();
  return name && GbkFindNoCase(name, "bump_") != std::string::npos;
}

void ClearAppCulledBelow(NiAVObject* object) {
  object->SetAppCulled(false);
  if (auto* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) ClearAppCulledBelow(child);
}

void CollectBumpNodes(NiAVObject* object, std::vector<NiPointer<NiAVObject>>& out) {
  if (!object) return;
  if (IsBumpName(object)) {
    // Flags below the node are cleared so that the node's own flag alone decides whether the
    // subtree is drawn. Render switches just that one.
    ClearAppCulledBelow(object);
    object->SetAppCulled(true);
    out.emplace_back(object);
    // The search stops at the topmost match; a nested bump node is drawn with its parent and must
    // not be listed a second time.
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectBumpNodes(node->GetAt(i), out);
}

void RemoveAll(std::vector<NiPointer<NiAVObject>>& list, const std::vector<NiPointer<NiAVObject>>& gone) {
  for (const NiPointer<NiAVObject>& node : gone)
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

// Returns false when there is no tag or when its data is not exactly one token long, and then
// leaves token untouched.
bool ReadToken(NiAVObject* node, uint32_t& token) {
  if (!node) return false;
  auto* tag = NiDynamicCast<NiBinaryExtraData>(node->GetExtraData(NiInternedString(kCameraTag)));
  if (!tag || tag->GetSize() != sizeof(uint32_t) || !tag->GetData()) return false;
  std::memcpy(&token, tag->GetData(), sizeof token);
  return true;
}

// Sets the map on all geometry below object, but skips a node with an effect part name together
// with everything under it. The name test applies to nodes, not to the geometry itself.
void SetRecursive(NiAVObject* object, uint32_t slot, NiTexture* texture) {
  if (!object) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    SetShaderMapTexture(geometry, slot, texture);
    return;
  }
  auto* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  const char* name = node->GetName().c_str();
  if (IsEffectPartName(name)) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetRecursive(node->GetAt(i), slot, texture);
}

}  // namespace

// ---- bump nodes

void GeBumpEffectHelper::RegisterBumpNodes(const void* owner, NiCamera* camera, NiAVObject* root) {
  std::vector<NiPointer<NiAVObject>> found;
  CollectBumpNodes(root, found);
  // A root without bump nodes changes nothing, so an earlier registration of the same owner stays
  // in force.
  if (found.empty()) return;
  auto previous = nodesByOwner.find(owner);
  if (previous != nodesByOwner.end()) {
    RemoveAll(bumpNodes, previous->second);
    // The old tokens must go before the new cameras are attached. If the same nodes are registered
    // again, releasing afterwards would erase the cameras just given to them.
    ReleaseCameraTokens(previous->second);
    nodesByOwner.erase(previous);
  }
  for (const NiPointer<NiAVObject>& node : found) {
    bumpNodes.push_back(node);
    if (camera) AttachBumpNodeCamera(node, camera);
  }
  // Moved last, because the loop above still reads the list.
  nodesByOwner[owner] = std::move(found);
  if (!bumpNodes.empty()) bumpActive = true;
}

// Drops the owner's nodes and their cameras; an unknown owner is ignored. The nodes themselves
// stay app-culled.
void GeBumpEffectHelper::UnregisterBumpNodes(const void* owner) {
  auto it = nodesByOwner.find(owner);
  if (it == nodesByOwner.end()) return;
  RemoveAll(bumpNodes, it->second);
  ReleaseCameraTokens(it->second);
  nodesByOwner.erase(it);
  // The quad and the active flag are tested separately because a requested full-screen bump may
  // have no quad.
  if (bumpNodes.empty() && !fullScreenQuad && !fullScreenActive) bumpActive = false;
}

// Removes only the camera entries. The tags stay on the nodes, but as tokens are not reused they
// lead to nothing from then on.
void GeBumpEffectHelper::ReleaseCameraTokens(const std::vector<NiPointer<NiAVObject>>& nodes) {
  for (const NiPointer<NiAVObject>& node : nodes) {
    uint32_t token = 0;
    if (ReadToken(node, token)) g_cameras.erase(token);
  }
}

// The node stores just a number, while g_cameras holds the reference that keeps the camera alive.
void GeBumpEffectHelper::AttachBumpNodeCamera(NiAVObject* node, NiCamera* camera) {
  if (!node || !camera) return;
  const uint32_t token = g_nextToken++;
  // Stored before the old entry is erased, so attaching the same camera again never drops its last
  // reference.
  g_cameras[token] = camera;
  const NiInternedString name(kCameraTag);
  uint32_t old = 0;
  // The old token has to be read before the tag is removed, or its camera entry could no longer be
  // found.
  if (ReadToken(node, old)) g_cameras.erase(old);
  node->RemoveExtraData(name);
  auto* tag = new NiBinaryExtraData;
  tag->SetData(sizeof token, &token);
  node->AddExtraData(name, tag);
}

// Null means that the node has no tag or that its camera was released; Render then keeps the
// current camera.
NiCamera* GeBumpEffectHelper::GetBumpNodeCamera(NiAVObject* node) {
  uint32_t token = 0;
  if (!ReadToken(node, token)) return nullptr;
  auto it = g_cameras.find(token);
  return it == g_cameras.end() ? nullptr : it->second.Get();
}

// ---- full-screen bump

void GeBumpEffectHelper::StartFullScreenBump(const char* name) {
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  if (!entities || !name) return;
  std::string safe = name;
  if (!NormalizeSafeFileName(safe)) return;
  const char* folder = PathManager::Instance()->GetFolder("FullScreenBump");
  const std::string path = std::string(folder ? folder : "") + name;
  NiPointer<NiTexture> texture = entities->GetTexture(path.c_str());
  // Every refusal up to here comes before any state is changed, so a bump that is already running
  // carries on.
  if (!texture) return;
  ReplaceQuad(texture);
  bumpActive = true;
  fullScreenName = name;
  fullScreenActive = true;
}

void GeBumpEffectHelper::ReplaceQuad(NiTexture* texture) {
  // The old quad is dropped before the shader is looked up; without a shader there is no quad, and
  // Render skips this part.
  fullScreenQuad = nullptr;
  g_scrollStarted = false;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiShader* shader = graphics ? graphics->GetEffectShader("FullScreenBump") : nullptr;
  if (!shader) return;
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
  const int32_t polygon = data->Insert(4);
  // One rectangle over the whole unit square, with the texture laid across it exactly once.
  data->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
  data->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  NiPointer<NiScreenElements> quad = new NiScreenElements(data);
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  quad->AddProperty(texturing);
  quad->ApplyMaterial(NiSingleShaderMaterial::GetOrCreate(shader, true));
  // The quad hangs under no scene node, so nothing else would update its transform and property
  // state before it is drawn.
  quad->Update(0.0f);
  quad->UpdateProperties();
  fullScreenQuad = quad;
}

void GeBumpEffectHelper::StopFullScreenBump() {
  fullScreenActive = false;
  fullScreenName.clear();
  fullScreenQuad = nullptr;
  g_scrollStarted = false;
  // Registered nodes still need the bump pass, so it ends only when there are none.
  if (bumpNodes.empty()) bumpActive = false;
}

// ---- drawing

void GeBumpEffectHelper::Render(NiRenderTargetGroup* group) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!group || !renderer || !graphics) return;
  NiColorA saved;
  renderer->GetBackgroundColor(saved);
  // Areas no bump object covers keep this colour. The alpha is taken from the renderer's own
  // background.
  NiColorA neutral;
  neutral.r = 0.5f;
  neutral.g = 0.5f;
  neutral.b = 0.0f;
  neutral.a = saved.a;
  // Set before the target is bound, because clearing a target fills it with the current background
  // colour.
  renderer->SetBackgroundColor(neutral);
  const bool bound = renderer->BeginUsingRenderTargetGroup(group, 7);

  // A snapshot: drawing may reach code that registers or unregisters nodes.
  const std::vector<NiPointer<NiAVObject>> nodes = bumpNodes;
  // The copied list holds references, so a node unregistered during the loop stays alive until the
  // loop ends.
  for (const NiPointer<NiAVObject>& node : nodes) {
    node->SetAppCulled(false);
    GeCamera* previous = graphics->GetCamera();
    NiCamera* tagged = GetBumpNodeCamera(node);
    CDummyCamera dummy(tagged);
    if (tagged) graphics->SetCamera(&dummy);
    graphics->SubmitObject(node);
    // The previous camera must be back before this pass ends, since dummy is a local object and is
    // destroyed then.
    graphics->SetCamera(previous);
    // Hidden again so that the next ordinary scene pass skips the node.
    node->SetAppCulled(true);
  }

  if (fullScreenQuad) {
    NiTexturingProperty* texturing =
        NiDynamicCast<NiTexturingProperty>(fullScreenQuad->GetProperty(NiProperty::TEXTURING));
    NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
    if (base) {
      const uint32_t now = GetTickCount();
      NiTextureTransform* transform = base->GetTextureTransform();
      // The first draw after a start only sets an unshifted transform and the clock, so time that
      // passed before it causes no jump.
      if (!transform || !g_scrollStarted) {
        auto* fresh = new NiTextureTransform;
        fresh->SetTranslate(0.0f, 0.0f);
        fresh->SetRotate(0.0f);
        fresh->SetScale(1.0f, 1.0f);
        fresh->SetCenter(0.5f, 0.5f);
        fresh->SetMethod(NiTextureTransform::MAYA_TRANSFORM);
        base->SetTextureTransform(fresh);
        g_scrollStarted = true;
      } else {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms, giving 0.032 seconds.
        const float dt = float(uint32_t(now - g_lastScrollTick)) / 1000.0f;
        transform->SetTranslate(transform->m_afTranslate[0] + scrollSpeedU * dt,
                                transform->m_afTranslate[1] + scrollSpeedU * dt);
      }
      g_lastScrollTick = now;
    }
    const uint32_t state = renderer->GetFrameState();
    // In states 1 and 2 the quad also needs an active target group, so it may be skipped when the
    // bind above failed.
    if ((state == 1 || state == 2 || state == 4) && (renderer->IsRenderTargetGroupActive() || state == 4)) {
      renderer->SetScreenSpaceCameraData(nullptr);
      fullScreenQuad->RenderImmediate(renderer);
    }
  }

  // Ended only if the bind succeeded, whereas the background colour is restored in either case.
  if (bound) renderer->EndUsingRenderTargetGroup();
  renderer->SetBackgroundColor(saved);
}

// Drops all nodes, cameras and the quad. The token counter keeps running, so a tag left on a
// surviving node cannot match a camera attached later. The scroll speeds are kept too.
void GeBumpEffectHelper::Reset() {
  fullScreenQuad = nullptr;
  fullScreenName.clear();
  fullScreenActive = false;
  nodesByOwner.clear();
  bumpNodes.clear();
  g_cameras.clear();
  g_scrollStarted = false;
  bumpActive = false;
}

// ---- texture operations

void SetBaseTexture(NiGeometry* geometry, NiTexture* texture) { GeSetObjectBaseTexture(geometry, texture); }

void SetShaderMapTexture(NiGeometry* geometry, uint32_t slot, NiTexture* texture) {
  // A null texture leaves the present map as it is; it does not clear the slot.
  if (!geometry || !texture) return;
  auto* map = new NiTexturingProperty::ShaderMap(texture, 0);
  // The slot serves both as the map's texture index and as its place in the property, so the two
  // agree.
  map->SetTextureIndex(slot);
  map->SetClampMode(NiTexturingProperty::WRAP_S_WRAP_T);
  map->SetFilterMode(NiTexturingProperty::FILTER_BILERP);
  GeGetTexturingProperty(geometry)->SetShaderMap(slot, map);
}

void SetShaderMapTextureRecursive(NiAVObject* object, uint32_t slot, NiTexture* texture) {
  SetRecursive(object, slot, texture);
}

void SetGlowTexture(NiGeometry* geometry, NiTexture* texture) {
  if (!geometry || !texture) return;
  SetGlowMap(new NiTexturingProperty::Map(texture, 0), GeGetTexturingProperty(geometry));
}

// Takes over the map: the property owns it afterwards, and without a property it is deleted here,
// so the caller must not delete it.
void SetGlowMap(NiTexturingProperty::Map* map, NiTexturingProperty* property) {
  if (!property) {
    delete map;
    return;
  }
  // SetMap deletes a different previous map and keeps the multi-texture flag.
  property->SetMap(NiTexturingProperty::GLOW_INDEX, map);
}
