/*
 * Runs a font whose glyph images come from a GDI-drawn face and land in the texture
 * GeGlyphCacheFont manages. Load makes the texture, the face and the prepared glyphs in that
 * order, and the base class then reaches the face through GlyphFace and the two cell size methods.
 * Measuring adds up face advances and spacing, so it needs the face but makes no glyph resident.
 * ResetGlyphs runs Unload and Load again only when UpdatePixelSize returns true.
 */
#include "engine/screen/GeFontPixelType.h"

#include <algorithm>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/screen/GeFontPixelFace.h"
#include "engine/screen/GeScreenModule.h"

namespace {

// A null text counts as empty, because length would read through the pointer.
size_t CodeUnits(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

}  // namespace

GeFontPixelTypeImpl::GeFontPixelTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name,
                                         const char* faceName, int32_t size, const char* style, float offset)
    : GeGlyphCacheFont(module, name, fileName, size), m_kStyle(style ? style : ""),
      m_kFaceName(faceName ? faceName : ""), m_fOffset(offset) {
  UpdatePixelSize();
}

GeFontPixelTypeImpl::~GeFontPixelTypeImpl() {
  ClearGlyphs();
  DeleteFace();
  ReleaseTexture();
}

IFontFace* GeFontPixelTypeImpl::GlyphFace() const { return m_pkFace; }

uint32_t GeFontPixelTypeImpl::CellWidth() const {
  return m_pkFace ? uint32_t(std::max(m_pkFace->GetCellWidth(), 1)) : 1u;
}

uint32_t GeFontPixelTypeImpl::CellHeight() const {
  return m_pkFace ? uint32_t(std::max(m_pkFace->GetTextHeight(), 1)) : 1u;
}

void GeFontPixelTypeImpl::DeleteFace() {
  delete m_pkFace;
  m_pkFace = nullptr;
}

bool GeFontPixelTypeImpl::Load() {
  // Besides freeing the old glyphs this puts the pen back at (0, 0); PrepareGlyphs sets only the
  // pen's x at its start and relies on y being 0.
  ClearGlyphs();
  DeleteFace();
  if (!CreateGlyphTexture()) return false;
  const std::string path = std::string(PathManager::Instance()->GetFolder("Font")) + m_kFileName;
  // GDI picks a font by face name, so the file has to be registered before the face is made.
  GeRegisterFontFile(path.c_str());
  SourceName = path;
  m_pkFace = new GeFontPixelFace(m_kFaceName.c_str(), m_kStyle.c_str(), m_iPixelSize, m_fOffset);
  PrepareGlyphs();
  // Negative metrics are raised to 0 before the cast; -1 would otherwise become 4294967295.
  m_uiBaselineOffset = uint32_t(std::max(m_pkFace->GetAscent(), 0));
  m_uiTextHeight = uint32_t(std::max(m_pkFace->GetTextHeight(), 0));
  m_uiLineHeight = uint32_t(std::max(m_pkFace->GetLineHeight(), 0));
  SetShader("GeFont");
  m_bLoaded = true;
  return true;
}

void GeFontPixelTypeImpl::Unload() {
  ClearGlyphs();
  DeleteFace();
  ClearPendingRegions();
  ReleaseTexture();
  m_bLoaded = false;
}

void GeFontPixelTypeImpl::ResetGlyphs() {
  if (!UpdatePixelSize()) return;
  Unload();
  Load();
}

// ---- measuring through the face ----------------------------------------------------------------

bool GeFontPixelTypeImpl::AdvanceOfCode(char16_t code, float& advance) {
  GeGlyphMetrics metrics;
  if (!m_pkFace || !m_pkFace->GetGlyphMetrics(code, metrics)) return false;
  advance = float(metrics.advance);
  return true;
}

// With spacing 1, a one-byte character of advance 8 followed by a two-byte one of advance 16 gives
// 0, 9, 26, 26.
std::vector<float> GeFontPixelTypeImpl::GetCaretPositions(const char* text, int32_t spacing) {
  EnsureLoaded();
  const float extra = float(EffectiveSpacing(spacing));
  std::vector<float> carets{0.0f};
  std::vector<GeGbkUnit> units;
  GeSplitGbkText(text, units);
  carets.reserve(units.size() * 2 + 1);
  float x = 0.0f;
  for (const GeGbkUnit& u : units) {
    float advance = 0.0f;
    if (!AdvanceOfCode(u.code, advance)) continue;
    x += extra + advance;
    carets.push_back(x);
    // Both bytes of a double-byte character share the position.
    if (u.bytes == 2) carets.push_back(x);
  }
  return carets;
}

// Returns the number of positions written, the leading 0 included, or 0 when they do not fit.
// Advances 8 and 9 with spacing 1 write 0, 9, 19 and return 3; with capacity 2 the result is 0,
// though two positions are already filled in.
uint32_t GeFontPixelTypeImpl::MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity,
                                                int32_t spacing) {
  EnsureLoaded();
  if (!positions || capacity == 0) return 0;
  positions[0] = 0.0f;
  const float extra = float(EffectiveSpacing(spacing));
  const size_t length = CodeUnits(text);
  uint32_t written = 1;
  for (size_t k = 0; k < length; ++k) {
    float advance = 0.0f;
    if (!AdvanceOfCode(text[k], advance)) continue;
    // Tested after the metrics, so a character that adds no position cannot exhaust the capacity.
    if (written >= capacity) return 0;
    positions[written] = positions[written - 1] + advance + extra;
    ++written;
  }
  return written;
}

float GeFontPixelTypeImpl::GetTextWidthW(const char16_t* text, int32_t spacing) {
  EnsureLoaded();
  const size_t length = CodeUnits(text);
  if (length == 0) return 0.0f;
  float width = 0.0f;
  for (size_t k = 0; k < length; ++k) {
    float advance = 0.0f;
    if (AdvanceOfCode(text[k], advance)) width += advance;
  }
  // Spacing also follows the last character: advances 8 and 9 with spacing 1 give 19.
  return width + float(length) * float(EffectiveSpacing(spacing));
}

GeFont* GeCreatePixelTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name,
                              const char* faceName, int32_t size, const char* style, float offset, int32_t spacing) {
  return GeLoadedFont(new GeFontPixelTypeImpl(module, fileName, name, faceName, size, style, offset), spacing);
}
