/*
 * Pads text items to their field, keeps them by geometry name and has an installed hook paint them
 * onto a model's geometries. Load stores the items first, and painting waits for a model: kind 10
 * paints from OnModelLoaded, kind 11 from Update once its binding has a node. Both go through
 * ApplyTextItems, which moves an item's geometry and then draws its text. Without a hook the
 * geometries are still moved, but nothing is painted.
 */
#include "engine/entity/GeEffectText.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEffectNifCache.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/util/GeCodePage.h"

namespace texteffect {
GeEffectTextTextureHook g_textTextureHook = nullptr;

bool DrawTextItem(NiAVObject* root, const GeEffectTextItem& item) {
  if (!root || !g_textTextureHook) return false;
  float size[2] = {0.0f, 0.0f};
  float font = 0.0f;
  if (!TextTextureSize(item.fontSize, size, font)) return false;
  return g_textTextureHook(root, item.composed.c_str(), size, font, item.geometryName.c_str());
}

// Null for an empty name, and also when the object found under that name is not a node, so callers
// skip the move.
NiNode* TextNodeNamed(NiAVObject* root, const std::string& name) {
  return root && !name.empty() ? NiDynamicCast<NiNode>(root->GetObjectByName(NiInternedString(name.c_str()))) : nullptr;
}

NiAVObject* TextObjectNamed(NiAVObject* root, const std::string& name) {
  return root && !name.empty() ? root->GetObjectByName(NiInternedString(name.c_str())) : nullptr;
}
}  // namespace texteffect

using namespace texteffect;

void SetEffectTextTextureHook(GeEffectTextTextureHook hook) { g_textTextureHook = hook; }
GeEffectTextTextureHook GetEffectTextTextureHook() { return g_textTextureHook; }

std::string ComposeAttachString(const AxNifAttachString& item, const std::string& prefix) {
  // Two GBK Chinese characters take four bytes but count as two here, so the field is measured in
  // characters.
  const size_t len = ToWide(item.strAttachString, GE_CP_GBK).size();
  // The cap bounds the padding a record can ask for. A zero or negative maximum rejects every
  // text, because a length of at least 1 exceeds it.
  const int64_t width = std::min<int64_t>(item.iTextMaxNum, GeEffectTextItems::kMaxFieldWidth);
  if (len == 0 || int64_t(len) > width) return {};
  const size_t pad = size_t(width - int64_t(len));
  std::string padded;
  // With 3 characters in a field of 8, pad is 5: format 0 adds no spaces, format 1 puts 2 before
  // and 3 after, and other formats put all 5 before.
  if (pad == 0 || item.iTextFormat == 0) padded = item.strAttachString;
  else if (item.iTextFormat == 1)
    padded = std::string(pad / 2, ' ') + item.strAttachString + std::string(pad - pad / 2, ' ');
  else padded = std::string(pad, ' ') + item.strAttachString;
  return prefix + padded;
}

bool TextTextureSize(int32_t fontSize, float size[2], float& font) {
  if (fontSize <= 0) return false;
  int64_t f = fontSize;
  const GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (const GeDX9Renderer* renderer = graphics ? graphics->GetRenderer() : nullptr) {
    const D3DCAPS9& caps = renderer->GetDeviceCaps();
    // The divisors match the 4f x 2f texture. On a 4096 x 4096 device a size of 1500 drops to 1024
    // here, passes the height limit of 2048 and gives 4096 x 2048. The lower bounds on the caps
    // keep f at 1 or more.
    if (caps.MaxTextureWidth >= 4 && f > int64_t(caps.MaxTextureWidth / 4)) f = caps.MaxTextureWidth / 4;
    if (caps.MaxTextureHeight >= 2 && f > int64_t(caps.MaxTextureHeight / 2)) f = caps.MaxTextureHeight / 2;
  }
  size[0] = float(4 * f);
  size[1] = float(2 * f);
  font = float(f);
  return true;
}

// ---- item map

void GeEffectTextItems::SetTextItems(const std::string& prefix, const std::vector<AxNifAttachString>& items,
                                     int32_t fontSize) {
  // Entries are added or updated, never removed: a geometry missing from the new list keeps its
  // earlier text.
  for (const AxNifAttachString& item : items)
    SetTextItem(item.strGeometryName, item, ComposeAttachString(item, prefix), fontSize);
}

void GeEffectTextItems::SetTextItem(const std::string& key, const AxNifAttachString& item, const std::string& composed,
                                    int32_t fontSize) {
  auto found = m_items.find(key);
  if (found != m_items.end() && found->second.composed == composed) return;
  GeEffectTextItem& entry = m_items[key];
  entry.geometryName = item.strGeometryName;
  entry.evenAttachNodeName = item.strEvenAttachNodeName;
  entry.oddAttachNodeName = item.strOddAttachNodeName;
  entry.composed = composed;
  entry.fontSize = fontSize;
  entry.odd = item.bOdd;
}

// ---- kind 10

GeEffectNIFDrawText::GeEffectNIFDrawText() : GeEffectNIFImpl(TYPE_NIF_DRAW_TEXT) {}
GeEffectNIFDrawText::~GeEffectNIFDrawText() = default;

bool GeEffectNIFDrawText::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_NIF_DRAW_TEXT) return false;
  const auto& text = static_cast<const NifDrawTextDesc&>(desc);
  const std::string path = EffectFolderPath("Effect") + text.modelFile;
  SetFilePath(path);
  SetDrawFlags(text.drawWithOwner, text.drawLate);
  m_useCache = text.sharedModel;
  // The items must be in place before the model is asked for: a pooled model reaches
  // OnModelLoaded, and so ApplyTextItems, before Load returns.
  SetTextItems(text.text, text.items, text.fontSize);
  SetFollowFlags(text.followPosition, text.followRotation, text.followScale);
  SetPosition(text.position);
  SetRotation(text.rotation);
  SetScale(text.scale);
  if (NiPointer<NiNode> pooled = GeEffectNifCache::Instance()->Take(m_type, path)) {
    OnModelLoaded(pooled);
    return true;
  }
  auto* procedure = new GeEffectCreateNifNodeProcedure(this, path, text.textureFile);
  procedure->SetLoadPriority(async ? 1 : 0);
  procedure->SubmitWith(async);
  return true;
}

void GeEffectNIFDrawText::OnModelLoaded(NiNode* node) {
  NiNode* before = m_root;
  GeEffectNIFImpl::OnModelLoaded(node);
  // Paints only when the base class has really put another root in place; otherwise the current
  // model is left as it is.
  if (m_root != before) ApplyTextItems();
}

void GeEffectNIFDrawText::ApplyTextItems() {
  for (const auto& [key, item] : m_textItems.Items()) {
    AttachItemGeometry(item);
    DrawItemText(item);
  }
}

// This kind uses the even node whatever the item's odd flag says, and moves the geometry even when
// the composed text is empty.
void GeEffectNIFDrawText::AttachItemGeometry(const GeEffectTextItem& item) {
  if (!m_root || item.evenAttachNodeName.empty()) return;
  NiAVObject* geometry = TextObjectNamed(m_root, item.geometryName);
  if (!geometry) return;
  if (NiNode* node = TextNodeNamed(m_root, item.evenAttachNodeName)) node->AttachChild(geometry);
}

void GeEffectNIFDrawText::DrawItemText(const GeEffectTextItem& item) { DrawTextItem(m_root, item); }

// ---- kind 11

GeEffectReplaceTextTexture::GeEffectReplaceTextTexture() : GeEffectImpl(TYPE_REPLACE_TEXT_TEXTURE) {}
GeEffectReplaceTextTexture::~GeEffectReplaceTextTexture() = default;

bool GeEffectReplaceTextTexture::Load(const Desc& desc, bool) {
  if (desc.GetKind() != TYPE_REPLACE_TEXT_TEXTURE) return false;
  const auto& text = static_cast<const ReplaceTextTextureDesc&>(desc);
  SetTextItems(text.text, text.items, text.fontSize);
  return true;
}

void GeEffectReplaceTextTexture::Update(float dt) {
  m_age += dt;
  if (!m_binding.GetTarget()) return;
  // Already painted into this model, so there is nothing to do. While no node is found, each
  // update tries again. Items changed after painting show only once ApplyTextItems is called or
  // the target's root changes.
  if (m_binding.GetNode() && m_binding.ResolveRoot() == m_binding.GetRoot()) return;
  m_binding.Refresh();
  if (m_binding.GetNode()) ApplyTextItems();
}

void GeEffectReplaceTextTexture::ApplyTextItems() {
  for (const auto& [key, item] : m_textItems.Items()) {
    AttachItemGeometry(item);
    DrawItemText(item);
  }
}

void GeEffectReplaceTextTexture::AttachItemGeometry(const GeEffectTextItem& item) {
  NiNode* node = NiDynamicCast<NiNode>(m_binding.GetNode());
  // An empty text leaves the geometry under its present parent. Both names are searched below the
  // bound node, not the whole model, so geometry and attach node must lie beneath it.
  if (!node || item.composed.empty()) return;
  NiAVObject* geometry = TextObjectNamed(node, item.geometryName);
  if (!geometry) return;
  if (NiNode* to = TextNodeNamed(node, item.odd ? item.oddAttachNodeName : item.evenAttachNodeName)) to->AttachChild(geometry);
}

void GeEffectReplaceTextTexture::DrawItemText(const GeEffectTextItem& item) {
  DrawTextItem(NiDynamicCast<NiNode>(m_binding.GetNode()), item);
}

GeEffect* CreateNifDrawTextEffect() { return new GeEffectNIFDrawText; }
GeEffect* CreateReplaceTextTextureEffect() { return new GeEffectReplaceTextTexture; }
