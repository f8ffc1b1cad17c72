// Texts drawn onto models: a line of mark-up drawn character by character on a grid of square
// cells into a render target whose texture becomes the base map of a named geometry's texturing
// property. Every drawn texture is remembered, drawn again after the display device was reset, and
// forgotten when its property goes.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "ui/hypertext/GuiHypertextParser.h"

class GeStyle;
class GeTarget;
class NiAVObject;
class NiTexturingProperty;

// What drawing into a target saves and puts back.
struct GeTextTextureRenderState {
  GeColor clearColor;
  GeTarget* previousTarget = nullptr;
};

namespace TextTexture {

// Attached to a property that received a text texture; removes the property's entry when the
// property lets it go.
class CTextureDestroyExtraData : public NiExtraData {
  NiDeclareRTTI
public:
  CTextureDestroyExtraData();
  ~CTextureDestroyExtraData() override;
  bool IsStreamable() const override { return false; }
  bool IsCloneable() const override { return false; }
};

}  // namespace TextTexture

// The grid one layout draws on.
struct GuiTextCellLayout {
  const float* size = nullptr;  // width, height
  float cell = 0.0f;
  int32_t columns = 0;
  const GeStyle* style = nullptr;
};

class AxExtendStyle : public GuiHypertextParserBase {
public:
  explicit AxExtendStyle(GuiTextCellLayout* layout);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty value;

private:
  GuiTextCellLayout* m_layout;
};

class AxExtendText : public GuiHypertextParserBase {
public:
  explicit AxExtendText(GuiTextCellLayout* layout) : GuiHypertextParserBase(u"Text"), m_layout(layout) {}
  void ParseItem(const GuiParserItem& item) override { m_text = item.text; }
  void Clear() override { m_text = nullptr; }
  void Apply(IHypertextDocument* document) override;

private:
  const char16_t* m_text = nullptr;
  GuiTextCellLayout* m_layout;
};

// Draws the text's characters into the current target: false when no whole cell fits across
// (cell 0, negative or NaN included).
bool LayoutTextCells(const float size[2], const char* text, float cell);
// Draws the text into a new target of the size and puts its texture into the property's base
// map; true when the target had a texture.
bool RenderTextTexture(const char* text, GeTextTextureRenderState& state, NiTexturingProperty* property,
                       const float size[2], float cell);
// The geometry of that name below the object: its texturing property remembers the text and is
// drawn by RenderTextTexture.
bool DrawTextToTexture(GeTextTextureRenderState& state, NiAVObject* object, const char* text, const float size[2],
                       float cell, const char* geometryName);
// The text effects' service: DrawTextToTexture with a state of its own.
bool DrawEffectText(NiAVObject* root, const char* text, const float size[2], float fontSize, const char* geometryName);
// The per-frame step: after a display reset every remembered texture is drawn again, once.
void RedrawTextTextures();
// The display-changed callback: marks the textures for drawing again.
void OnDisplayChanged();
// Adds OnDisplayChanged to the screen module's display-reset event (once).
void AddDisplayChangedCallback();
// Takes the first delegate calling the function off the display-reset event; false when none.
bool RemoveDisplayChangedCallback(void (*callback)());
// The number of remembered textures.
size_t CountTextTextures();
// Installs the three steps into the interface module's start, frame and end, and the text effects'
// service into the entity module's hook.
void InstallTextTextureLayer();
