/*
 * Measures and draws single-line text with glyphs supplied by a derived font. Both follow the same
 * path: load if needed, split or convert the text, start a glyph round, ask GetGlyph for the
 * characters, and only then read their records through FindGlyph. Drawing adds quads pass by pass,
 * then underline and strike-out. The unit and glyph scratch vectors are members reused between
 * calls, so their contents last only until the next one.
 */
#include "engine/screen/GeFontImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/GeGbkRule.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeSaturate.h"

namespace {

// Indexed by effect kind. Each list ends with {0, 0}, the pass that gets the text's own colours;
// the passes before it get the effect colour and lie beneath.
const std::vector<GeTextEffectPass> kFontEffectPasses[4] = {
    {{0, 0}},
    {{1, 1}, {0, 0}},
    {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, 0}},
    {{-1, -1}, {1, 1}, {0, 0}},
};

uint32_t PackFontChannel(float value) {
  const float scaled = value * 255.0f;
  if (!std::isfinite(scaled)) return 0;
  // Values outside 0..1 wrap instead of clamping: 1.5 scales to 382 and packs as 126.
  return uint32_t(TruncateToInt32(scaled)) & 0xFFu;
}

size_t TextLength(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

}  // namespace

const std::vector<GeTextEffectPass>* GeTextEffectPasses(int32_t kind) {
  return kind >= 0 && kind < 4 ? &kFontEffectPasses[kind] : nullptr;
}

uint32_t GePackGlyphColour(const GeColor& c, float alphaFactor) {
  return PackFontChannel(c.a * alphaFactor) << 24 | PackFontChannel(c.r) << 16 | PackFontChannel(c.g) << 8 |
         PackFontChannel(c.b);
}

void GeSplitGbkText(const char* text, std::vector<GeGbkUnit>& out) {
  out.clear();
  if (!text || !*text) return;
  const std::string_view bytes(text);
  size_t count = 0;
  // Steps exactly like the loop below, since the count decides whether wide[k] belongs to
  // character k. Three bytes holding 'A' and one double-byte character count as 2.
  for (size_t i = 0; i < bytes.size(); i += GbkCharLength(bytes, i)) ++count;
  out.reserve(count);
  const std::u16string wide = ToWide(bytes, GE_CP_GBK);
  // Code page 936 maps every character to one unit; should the converter disagree, each
  // character is converted on its own.
  const bool oneToOne = wide.size() == count;
  size_t k = 0;
  for (size_t i = 0; i < bytes.size(); ++k) {
    const size_t n = GbkCharLength(bytes, i);
    GeGbkUnit unit;
    unit.bytes = uint8_t(n);
    if (oneToOne) {
      unit.code = wide[k];
    } else {
      const std::u16string one = ToWide(bytes.substr(i, n), GE_CP_GBK);
      unit.code = one.size() == 1 ? one[0] : u'?';
    }
    out.push_back(unit);
    i += n;
  }
}

GeFont* GeLoadedFont(GeFontImpl* font, int32_t spacing) {
  // Takes ownership: a font that fails to load is deleted here, so the caller must not use its
  // pointer afterwards.
  if (!font || !font->Load()) {
    delete font;
    return nullptr;
  }
  font->SetSpacing(spacing);
  return font;
}

GeFontImpl::GeFontImpl(GeScreenModuleImpl* module, const char* name, const char* fileName, int32_t size)
    : m_pkModule(module), m_iSize(size), m_kName(name ? name : ""), m_kFileName(fileName ? fileName : "") {}

GeFontImpl::~GeFontImpl() = default;

bool GeFontImpl::UpdatePixelSize() {
  const float scale = m_pkModule ? m_pkModule->GetScreenScale() : 1.0f;
  // Adding 0.6 before truncation rounds up from a fraction of 0.4: size 18 at scale 1.25 gives
  // 23.1 and so 23, size 17 gives 21.85 and so 21.
  float v = float(m_iSize) * scale + 0.6f;
  if (!(v >= 1.0f)) v = 1.0f;  // NaN too
  if (v > 100.0f) v = 100.0f;
  const int32_t pixels = int32_t(v);
  if (pixels == m_iPixelSize) return false;
  m_iPixelSize = pixels;
  return true;
}

// ---- measuring ----------------------------------------------------------------------------------

void GeFontImpl::MakeResident(const std::vector<GeGbkUnit>& units) {
  BeginGlyphRound();
  for (const GeGbkUnit& u : units) GetGlyph(u.code);
}

void GeFontImpl::MakeResident(const char16_t* text, size_t length) {
  BeginGlyphRound();
  for (size_t i = 0; i < length; ++i) GetGlyph(text[i]);
}

float GeFontImpl::AdvanceOf(char16_t code) {
  const GeCharGlyph* glyph = FindGlyph(code);
  return glyph ? float(glyph->advance) : 0.0f;
}

// Returns one position per byte plus the leading 0, so a byte offset indexes the result directly.
// With spacing 1, an 8-wide letter and a 16-wide double-byte character give 0, 9, 26, 26.
std::vector<float> GeFontImpl::GetCaretPositions(const char* text, int32_t spacing) {
  EnsureLoaded();
  const float extra = float(EffectiveSpacing(spacing));
  std::vector<float> carets{0.0f};
  GeSplitGbkText(text, m_kUnits);
  if (m_kUnits.empty()) return carets;
  MakeResident(m_kUnits);
  carets.reserve(m_kUnits.size() * 2 + 1);
  float x = 0.0f;
  for (const GeGbkUnit& u : m_kUnits) {
    x += AdvanceOf(u.code);
    x += extra;
    carets.push_back(x);
    if (u.bytes == 2) carets.push_back(x);
  }
  return carets;
}

uint32_t GeFontImpl::MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity, int32_t spacing) {
  EnsureLoaded();
  if (!positions || capacity == 0) return 0;
  positions[0] = 0.0f;
  const size_t length = TextLength(text);
  MakeResident(text, length);
  const float extra = float(EffectiveSpacing(spacing));
  for (size_t k = 0; k < length; ++k) {
    // Three characters need a capacity of 4; with less the result is 0, though the positions that
    // fitted are already written.
    if (k + 1 >= capacity) return 0;
    positions[k + 1] = positions[k] + AdvanceOf(text[k]) + extra;
  }
  return uint32_t(std::min<size_t>(length + 1, UINT32_MAX));
}

float GeFontImpl::GetTextWidth(const char* text, int32_t spacing) {
  if (!text || !*text) return 0.0f;
  const std::u16string wide = ToWideString(text, GE_CP_GBK);
  return GetTextWidthW(wide.c_str(), spacing);
}

float GeFontImpl::GetTextWidthW(const char16_t* text, int32_t spacing) {
  EnsureLoaded();
  const size_t length = TextLength(text);
  if (length == 0) return 0.0f;
  MakeResident(text, length);
  float width = 0.0f;
  for (size_t k = 0; k < length; ++k) width += AdvanceOf(text[k]);
  return width + float(length) * float(EffectiveSpacing(spacing));
}

// ---- drawing ------------------------------------------------------------------------------------

void GeFontImpl::DrawText(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* colour,
                          int32_t horizontalAlign, int32_t verticalAlign, int32_t effect, const GeColor* effectColour,
                          const float* depth, int32_t spacing, uint32_t decorations, float alphaFactor,
                          const GeQuadTransform* transform) {
  DrawTextEx(text, layout, clip, colour, colour, horizontalAlign, verticalAlign, effect, effectColour, depth, spacing,
             decorations, alphaFactor, transform);
}

void GeFontImpl::DrawTextEx(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* bottomColour,
                            const GeColor* topColour, int32_t horizontalAlign, int32_t verticalAlign, int32_t effect,
                            const GeColor* effectColour, const float* depth, int32_t spacing, uint32_t decorations,
                            float alphaFactor, const GeQuadTransform* transform) {
  EnsureLoaded();
  if (!m_bLoaded) return;
  const GeColor kNoColour{};
  const GeColor& bottom = bottomColour ? *bottomColour : kNoColour;
  const GeColor& top = topColour ? *topColour : kNoColour;
  const float z = depth ? *depth : 0.0f;
  const float advanceExtra = float(EffectiveSpacing(spacing));

  GeRect widened = m_pkModule ? GeRect::Intersect(clip, m_pkModule->GetScreenRect()) : clip;
  // Grown by 1 on every side, the farthest an effect pass is shifted. Quads are clipped to this
  // rectangle, while the layout only decides whether to draw, so long text may run past its
  // layout.
  widened = GeRect{widened.x - 1.0f, widened.y - 1.0f, widened.w + 2.0f, widened.h + 2.0f};
  const GeRect visible = GeRect::Intersect(layout, widened);
  if (visible.w == 0.0f || visible.h == 0.0f) return;

  if (m_pkModule) m_pkModule->MakeCurrentScreenObject(this);

  GeSplitGbkText(text, m_kUnits);
  // The glyphs are requested before any record pointer is collected below, since a later GetGlyph
  // could hand a cell to another code.
  BeginGlyphRound();
  for (const GeGbkUnit& u : m_kUnits)
    if (u.code != u'\n') GetGlyph(u.code);

  const std::vector<GeTextEffectPass>* passes = GeTextEffectPasses(effect);
  if (!passes) return;
  const size_t passCount = passes->size();
  GeColor shade = effectColour ? *effectColour : kNoColour;
  // More passes get a fainter shade: alpha 0.5 becomes 0.25 for two or three passes and 0.125 for
  // nine, while 0 and 1 stay as they are.
  if (passCount > 3)
    shade.a = shade.a * shade.a * shade.a;
  else if (passCount > 1)
    shade.a = shade.a * shade.a;
  const float alpha = transform ? alphaFactor * transform->alphaFactor : alphaFactor;
  const uint32_t shadePacked = GePackGlyphColour(shade, alpha);
  const uint32_t topPacked = GePackGlyphColour(top, alpha);
  const uint32_t bottomPacked = GePackGlyphColour(bottom, alpha);

  m_kGlyphScratch.clear();
  m_kGlyphScratch.reserve(m_kUnits.size());
  float width = 0.0f;
  for (const GeGbkUnit& u : m_kUnits) {
    const GeCharGlyph* glyph = FindGlyph(u.code);
    // A missing glyph keeps its null slot, so the drawing loop advances by the spacing just as the
    // width does here.
    m_kGlyphScratch.push_back(glyph);
    width += (glyph ? float(glyph->advance) : 0.0f) + advanceExtra;
  }

  float startX = layout.x;
  // The width includes the spacing after the last glyph. Three 10-wide glyphs with spacing 2
  // measure 36, so in a layout from 0 to 100 they start at 32 centred and at 64 right-aligned,
  // where the last one ends at 98.
  if (horizontalAlign == 1 || horizontalAlign == 4)
    startX = layout.x + (layout.w - width) * 0.5f;
  else if (horizontalAlign == 2 || horizontalAlign == 5)
    startX = layout.x + layout.w - width;
  const float textHeight = float(m_uiTextHeight);
  float baseline = layout.y + float(m_uiBaselineOffset);
  // For y 10, height 30, text height 20 and baseline offset 16, the baseline is 26 at the top, 31
  // in the middle and 36 at the bottom.
  if (verticalAlign == 1)
    baseline += (layout.h - textHeight) * 0.5f;
  else if (verticalAlign == 2)
    baseline += layout.h - textHeight;

  // Passes form the outer loop so that the whole string's effect is laid down before its faces;
  // glyph by glyph, a shadow could cover its left neighbour.
  for (size_t p = 0; p < passCount; ++p) {
    const bool last = p + 1 == passCount;
    const uint32_t upper = last ? topPacked : shadePacked;
    const uint32_t lower = last ? bottomPacked : shadePacked;
    float penX = startX + float((*passes)[p].dx);
    const float penY = baseline + float((*passes)[p].dy);
    for (const GeCharGlyph* glyph : m_kGlyphScratch) {
      if (!glyph) {
        penX += advanceExtra;
        continue;
      }
      const GeRect dest{penX + float(glyph->bearingX), penY - float(glyph->bearingY), float(glyph->width),
                        float(glyph->height)};
      const GeRect source{float(glyph->x), float(glyph->y), float(glyph->width), float(glyph->height)};
      AddPackedColourQuad(dest, widened, source, upper, lower, z, transform);
      penX += float(glyph->advance) + advanceExtra;
    }
  }

  // Lines under or through no text (or text that measures nothing) are not drawn.
  if (decorations && width > 0.0f) {
    const float lineX = startX < DECORATION_START_LIMIT ? startX : DECORATION_START_LIMIT;
    const GeRect white{1.0f, 1.0f, 2.0f, 2.0f};  // inside the 4 x 4 block at the corner
    if (decorations & 1u) {
      // y is the lower edge of the line, as the quad starts 1 above it. With y 10, height 30 and
      // text height 20 it is 30, 35 or 40 for top, middle and bottom.
      float y = layout.y + layout.h;
      if (verticalAlign == 0)
        y = layout.y + textHeight;
      else if (verticalAlign == 1)
        y = layout.y + textHeight + (layout.h - textHeight) * 0.5f;
      AddQuad({lineX, y - 1.0f, width, 1.0f}, widened, white, top, top, 0.0f, transform);
    }
    if (decorations & 2u) {
      float y = layout.y + layout.h - textHeight * 0.5f;
      if (verticalAlign == 0)
        y = layout.y + textHeight * 0.5f;
      else if (verticalAlign == 1)
        y = layout.y + layout.h * 0.5f;
      AddQuad({lineX, y - 1.0f, width, 2.0f}, widened, white, bottom, top, 0.0f, transform);
    }
  }
  m_bUsed = true;
}

int32_t GeFontImpl::ReleaseUnusedTexture() {
  // Only a font that no draw has marked as used is unloaded; the size is read afterwards and
  // capped to fit the signed result.
  if (!m_bUsed) Unload();
  return int32_t(std::min<uint32_t>(GetTextureByteSize(), INT32_MAX));
}
