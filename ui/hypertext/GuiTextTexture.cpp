/*
 * Draws text into textures for model geometry and redraws them after a display reset.
 * DrawTextToTexture records text, size and cell in a process-wide registry, keyed by an extra data
 * object attached to the texturing property, and then calls RenderTextTexture, which sets up a
 * target and has LayoutTextCells draw into it. A display reset just raises a flag;
 * RedrawTextTextures, installed as the interface's update step, sees it and renders each entry
 * again. The extra data's destructor removes the entry, which keeps the registry from holding on
 * to a property that is gone.
 */
#include "ui/hypertext/GuiTextTexture.h"

#include <atomic>
#include <cmath>
#include <map>

#include "engine/entity/GeEffectText.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "platform/win32/winkernel.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/render/NiTexture.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiChatText.h"
#include "ui/hypertext/GuiHypertextServers.h"

namespace {

constexpr const char* kExtraDataName = "TextTextureDestroy";

// Everything RenderTextTexture needs to repeat the drawing without the original caller. The text
// is a copy, since the caller's pointer may be gone by the time of a reset.
struct TextTextureEntry {
  NiTexturingProperty* property = nullptr;  // not owned
  std::string text;
  float size[2] = {0.0f, 0.0f};
  float cell = 0.0f;
};

// The lock guards entries. The redraw flag is atomic instead, so the reset callback and the
// per-frame check can use it without taking the lock.
struct TextTextureRegistry {
  TextTextureRegistry() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  std::map<TextTexture::CTextureDestroyExtraData*, TextTextureEntry> entries;
  std::atomic<bool> redraw{false};
};

// Never destroyed: extra data may go after static destructors have run.
TextTextureRegistry& Registry() {
  static TextTextureRegistry* registry = new TextTextureRegistry;
  return *registry;
}

// Holds the registry lock for a scope, so early returns release it too. A critical section may be
// entered again by the thread that owns it, so nested use on one thread does not block.
class RegistryLock {
public:
  RegistryLock() { EnterCriticalSection(&Registry().lock); }
  ~RegistryLock() { LeaveCriticalSection(&Registry().lock); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
};

// A null size counts as no area. Otherwise both sides must be 0, so {0, 64} passes here, and
// LayoutTextCells then refuses the zero width.
bool NoArea(const float size[2]) { return !size || (size[0] == 0.0f && size[1] == 0.0f); }

}  // namespace

namespace TextTexture {

NiImplementRTTI(CTextureDestroyExtraData, NiExtraData);

CTextureDestroyExtraData::CTextureDestroyExtraData() : NiExtraData(kExtraDataName) {}

CTextureDestroyExtraData::~CTextureDestroyExtraData() {
  RegistryLock lock;
  // Erasing by key does nothing when there is no entry, as for extra data that could not be
  // attached to its property.
  Registry().entries.erase(this);
}

}  // namespace TextTexture

// ---- cell layout

AxExtendStyle::AxExtendStyle(GuiTextCellLayout* layout) : GuiHypertextParserBase(u"style"), m_layout(layout) {
  BindAttribute(u"value", &value);
}

// Changes the layout shared with AxExtendText, so the style holds for the runs applied after it.
// Until a style has been found, m_layout->style is null and AxExtendText draws nothing.
void AxExtendStyle::Apply(IHypertextDocument*) {
  m_layout->style = GeStyleManager::GetInstance().FindStyle(value.GetNarrow().c_str());
}

void AxExtendText::Apply(IHypertextDocument*) {
  const GeStyle* style = m_layout->style;
  GeFont* font = style ? style->GetFont() : nullptr;
  const GeTextStyle* entry = style ? style->GetEntry(0) : nullptr;
  if (!m_text || !font || !entry || m_layout->columns <= 0) return;
  const float cell = m_layout->cell;
  // Centres the font's line height in the cell and is used for both axes: a cell of 32 with a line
  // height of 20 gives 6. A font taller than the cell gives a negative offset.
  const float offset = (cell - font->GetLineHeight()) * 0.5f;
  const GeRect clip{0.0f, 0.0f, 2048.0f, 2048.0f};
  const int64_t columns = m_layout->columns;
  // Escape pairs show as their character.
  std::u16string text(m_text);
  // Has to happen before the loop, because the index decides the cell and an escape pair would
  // otherwise take up two.
  UnescapeMarkup(text);
  for (int64_t i = 0; i < static_cast<int64_t>(text.size()); ++i) {
    const std::string ch = WideToGbk(std::u16string_view(text).substr(static_cast<size_t>(i), 1));
    // Cells fill row by row. With 4 columns, a cell of 32 and an offset of 6, character 5 goes to
    // column 1 of row 1, at x = 38 and y = 38.
    const GeRect area{offset + static_cast<float>(i % columns) * cell, offset + static_cast<float>(i / columns) * cell,
                      cell, cell};
    font->DrawTextEx(ch.c_str(), area, clip, &entry->bottomColor, &entry->topColor, entry->horzFormat,
                     entry->vertFormat, entry->effect, &entry->effectColor, nullptr, -100, entry->flags, 1.0f,
                     nullptr);
  }
}

bool LayoutTextCells(const float size[2], const char* text, float cell) {
  // A cell of 0 or NaN fits no column.
  if (!size || !(cell > 0.0f)) return false;
  // The number of whole cells across: a width of 256 with a cell of 30 gives 8.53, so 8 columns.
  const double across = std::floor(static_cast<double>(size[0]) / static_cast<double>(cell));
  // Zero, negative and NaN cells or widths fit no column.
  if (!(across >= 1.0)) return false;
  GuiTextCellLayout layout;
  layout.size = size;
  layout.cell = cell;
  // Clamped before the cast, since converting a double outside the int32_t range is undefined. A
  // tiny cell can produce such a value.
  layout.columns = across >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(across);
  GuiTagsServerHandle tags;
  // The parsers are locals sharing one layout by pointer, so they and the layout must stay alive
  // until Parse returns.
  AxExtendStyle style(&layout);
  AxExtendText runs(&layout);
  GuiHypertextParserBase others(u"Default");
  tags.AddParser(&style);
  tags.AddParser(&runs);
  tags.AddParser(&others);
  tags.Parse(GbkToWide(text ? text : ""));
  // True means that at least one column fits, even if the text was empty or had no usable style.
  return true;
}

// ---- targets

bool RenderTextTexture(const char* text, GeTextTextureRenderState& state, NiTexturingProperty* property,
                       const float size[2], float cell) {
  // Refused before a target is created, so the property keeps the texture it had.
  if (!property || !text || NoArea(size)) return false;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GeTarget* target = graphics ? graphics->CreateTarget(size[0], size[1]) : nullptr;
  if (!target) return false;
  auto* impl = static_cast<GeTargetImpl*>(target);
  if (!impl->GetTexture()) impl->CreateBuffers();
  NiRenderedTexture* texture = impl->GetTexture();
  if (texture && graphics->BeginFrame()) {
    // The old clear colour and target go into state and are put back below. In between, the clear
    // colour is black with zero alpha.
    state.clearColor = graphics->GetClearColor();
    graphics->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 0.0f});
    state.previousTarget = graphics->SetTargetNoClear(target, 7);
    // Screen-space drawing in the target's pixels.
    graphics->ClearRendererCamera();
    LayoutTextCells(size, text, cell);
    // Flushed while the text target is still set, so that pending quads end up in it and not in
    // the previous target.
    if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
    graphics->SetClearColor(state.clearColor);
    graphics->SetTargetNoClear(state.previousTarget, 0);
    graphics->EndFrame();
    // The property takes the texture while the target still exists; DestroyTarget comes after.
    GeSetBaseTexture(property, texture);
  }
  // Also reached without a texture or when BeginFrame fails, so a created target is destroyed in
  // those cases too.
  graphics->DestroyTarget(target);
  return texture != nullptr;
}

bool DrawTextToTexture(GeTextTextureRenderState& state, NiAVObject* object, const char* text, const float size[2],
                       float cell, const char* geometryName) {
  if (!object || !geometryName || NoArea(size)) return false;
  auto* geometry = NiDynamicCast<NiGeometry>(object->GetObjectByName(NiInternedString(geometryName)));
  if (!geometry) return false;
  auto* property = static_cast<NiTexturingProperty*>(geometry->GetProperty(NiProperty::TEXTURING));
  if (!property) return false;
  // One entry per property: a second text replaces the first.
  auto* extra = NiDynamicCast<TextTexture::CTextureDestroyExtraData>(property->GetExtraData(kExtraDataName));
  if (!extra) {
    extra = new TextTexture::CTextureDestroyExtraData;
    // Extra data that was not attached has no owner, so it is deleted here. It has no registry
    // entry yet.
    if (!property->AddExtraData(kExtraDataName, extra)) {
      delete extra;
      return false;
    }
  }
  // Held through the rendering as well, so this drawing and a pass of RedrawTextTextures on
  // another thread cannot overlap.
  RegistryLock lock;
  // Stored before rendering: if the drawing fails now, the entry stays and is tried again after
  // the next display reset.
  TextTextureEntry& entry = Registry().entries[extra];
  entry.property = property;
  entry.text = text ? text : "";
  entry.size[0] = size[0];
  entry.size[1] = size[1];
  entry.cell = cell;
  return RenderTextTexture(text, state, property, size, cell);
}

// ---- display resets

void RedrawTextTextures() {
  TextTextureRegistry& registry = Registry();
  // The usual frame ends here, without taking the lock.
  if (!registry.redraw.load()) return;
  RegistryLock lock;
  GeTextTextureRenderState state;
  for (auto& [key, entry] : registry.entries)
    RenderTextTexture(entry.text.c_str(), state, entry.property, entry.size, entry.cell);
  // Lowered after one pass whatever the single drawings returned, so a failed one waits for the
  // next reset.
  registry.redraw.store(false);
}

// Draws nothing itself; the work is left to the next RedrawTextTextures.
void OnDisplayChanged() { Registry().redraw.store(true); }

void AddDisplayChangedCallback() {
  // Once, however often the interface starts.
  RemoveDisplayChangedCallback(&OnDisplayChanged);
  GeScreenModuleImpl::GetDisplayResetEvent().Add(&OnDisplayChanged);
}

bool RemoveDisplayChangedCallback(void (*callback)()) {
  return GeScreenModuleImpl::GetDisplayResetEvent().Remove(callback);
}

size_t CountTextTextures() {
  RegistryLock lock;
  return Registry().entries.size();
}

// The font size serves as the edge of the square cell, so it sets the spacing of the characters
// and the number of columns, while the glyph size comes from the style's font.
bool DrawEffectText(NiAVObject* root, const char* text, const float size[2], float fontSize, const char* geometryName) {
  GeTextTextureRenderState state;
  return DrawTextToTexture(state, root, text, size, fontSize, geometryName);
}

namespace {
// Just stops listening for resets. Remembered entries stay until their extra data is destroyed.
void ReleaseTextTextureLayer() { RemoveDisplayChangedCallback(&OnDisplayChanged); }
}  // namespace

void InstallTextTextureLayer() {
  SetEffectTextTextureHook(&DrawEffectText);
  GeUIRichTextLayerHooks hooks;
  hooks.init = &AddDisplayChangedCallback;
  // Needed for resets to have an effect: OnDisplayChanged sets a flag, and this step acts on it.
  hooks.update = &RedrawTextTextures;
  hooks.release = &ReleaseTextTextureLayer;
  SetUIRichTextLayerHooks(hooks);
}
