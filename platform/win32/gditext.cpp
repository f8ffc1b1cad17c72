// GDI fonts and text over FreeType: the font-resource registry (each file's faces and their
// family names), fonts chosen from it by family, and the glyphs they measure and draw; box glyphs
// for exact tests.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PathMap.h"
#include "PlatformTest.h"
#include "base/GeGbk.h"
#include "internal.h"

namespace {

// The face GDI substitutes when no registered family matches.
constexpr char kSubstituteFamily[] = "DejaVu Sans";
// Opened directly when the substitute family is not registered either; it does not enter the
// registry.
constexpr char kSubstitutePath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kDefaultHeight = 16;
// Bounds the glyph images: the largest slanted box is 2048 + 435 pixels wide and 2048 high, about
// 5 MB of coverage.
constexpr int kMaxHeight = 2048;
// The slant of made-up italics: x grows by 0x366A / 65536 of the height above the baseline.
constexpr FT_Fixed kShear = 0x366A;

// One file can hold several faces, so a face is known by path and index together. MakeFont works
// from a copy, which stays good after the file is unregistered.
struct RegisteredFace {
  std::string path;  // on disk
  FT_Long index = 0;
  std::string family;
  bool bold = false;
  bool italic = false;
};

struct RegisteredFile {
  // How many adds have not yet been matched by a remove; the entry goes when it reaches 0.
  int count = 0;
  std::vector<RegisteredFace> faces;
};

// A rasterised character: coverage rows of width bytes, placed from the pen and the baseline.
struct Glyph {
  // The pen moves by advance, which is separate from the image: a slanted box is wider than its
  // advance, and a blank character can have an advance without an image.
  int advance = 0;
  int left = 0;  // pen to the image's left edge
  int top = 0;   // baseline up to the image's top edge
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;
};

// Owns its FreeType face but has no destructor to close it, so CloseFont must run before a font is
// dropped. The glyph in last is reused for the next character, so a pointer from Rasterise is good
// until the next call for the same font.
struct GdiFont {
  int boxHeight = kDefaultHeight;  // the height asked for, the box glyphs' size
  int cellHeight = kDefaultHeight;
  int ascent = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool syntheticBold = false;
  bool syntheticItalic = false;
  std::string family;
  std::string path;
  FT_Face face = nullptr;  // null: none could be opened
  int underlineTop = 0;    // below the baseline
  int underlineHeight = 1;
  int strikeTop = 0;  // above the baseline
  int strikeHeight = 1;
  // The character rasterised last (measuring and drawing one character load it once).
  bool lastValid = false;
  bool lastLoaded = false;
  char16_t lastCode = 0;
  Glyph last;
};

// One lock covers the registry, the fonts and the FreeType library, and the functions that take
// this struct expect it to be held.
struct TextState {
  std::mutex lock;
  FT_Library library = nullptr;
  bool libraryTried = false;
  std::map<std::string, RegisteredFile> files;  // by the name given
  // The map sorts by name; this list keeps which file came first, which decides between equally
  // good faces in FindFace. Both must change together.
  std::vector<std::string> order;               // registration order
  std::vector<std::string> calls;
  std::map<uintptr_t, std::unique_ptr<GdiFont>> fonts;
  std::unique_ptr<GdiFont> defaultFont;
  uintptr_t next = 0x40000000;
  platform::test::GdiBoxGlyphs box;
};

TextState& Text() {
  static TextState state;
  return state;
}

FT_Library Library(TextState& s) {
  if (!s.libraryTried) {
    // Marked before the attempt, so a failed start is remembered and not tried again.
    s.libraryTried = true;
    if (FT_Init_FreeType(&s.library) != 0) s.library = nullptr;
  }
  return s.library;
}

// FreeType positions are in 1/64 pixel. 96 is 1.5 pixels and gives 2, 95 gives 1, and -96 gives
// -1, since halves go up.
int Round26(FT_Pos value) { return int((value + 32) >> 6); }

void CloseFont(GdiFont& font) {
  if (font.face) FT_Done_Face(font.face);
  // Nulled so that a second call does nothing and the font reads as one without a face.
  font.face = nullptr;
}

// Opens the face at the font's height and reads its line and decoration metrics.
void OpenFace(TextState& s, GdiFont& font, const RegisteredFace& chosen, int height) {
  FT_Library library = Library(s);
  if (!library || FT_New_Face(library, chosen.path.c_str(), chosen.index, &font.face) != 0) {
    font.face = nullptr;
    return;
  }
  FT_Face face = font.face;
  const int pixels = std::min(height == 0 ? kDefaultHeight : height < 0 ? -height : height, kMaxHeight);
  // A font with outlines can be scaled to the height asked for. One with bitmaps alone takes its
  // first fixed size, whatever the height was.
  if (FT_IS_SCALABLE(face)) {
    FT_Size_RequestRec request{};
    // As in GDI, a negative height is the size of the em and a positive one the height of the
    // whole cell, ascent plus descent. The request is in 1/64 pixel.
    request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = FT_Long(pixels) * 64;
    if (FT_Request_Size(face, &request) != 0) {
      CloseFont(font);
      return;
    }
  } else if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) {
    CloseFont(font);
    return;
  }
  font.family = chosen.family;
  font.path = chosen.path;
  const FT_Size_Metrics& m = face->size->metrics;
  const int ascent = std::max(Round26(m.ascender), 0), descent = std::max(-Round26(m.descender), 0);
  // A positive height is kept exactly. Otherwise the face decides: an ascender of 15 and a
  // descender of -4 pixels make a cell of 19.
  font.cellHeight = height > 0 ? pixels : std::max(ascent + descent, 1);
  // Rounding may push the ascent above the cell, and the baseline has to stay inside it.
  font.ascent = std::min(ascent, font.cellHeight);
  if (FT_IS_SCALABLE(face)) {
    const FT_Fixed scale = m.y_scale;
    // FreeType counts upwards from the baseline and underlineTop downwards, hence the sign.
    font.underlineTop = -Round26(FT_MulFix(face->underline_position, scale));
    font.underlineHeight = std::max(Round26(FT_MulFix(face->underline_thickness, scale)), 1);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable values the line goes
    // at a third of the ascent, as thick as the underline.
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      font.strikeTop = Round26(FT_MulFix(os2->yStrikeoutPosition, scale));
      font.strikeHeight = std::max(Round26(FT_MulFix(os2->yStrikeoutSize, scale)), 1);
    } else {
      font.strikeTop = font.ascent / 3;
      font.strikeHeight = font.underlineHeight;
    }
  } else {
    font.underlineTop = 1;
    font.strikeTop = font.ascent / 3;
  }
  // Boldness and slant are made up only when asked for and missing from the chosen face, so a bold
  // face is not thickened twice.
  font.syntheticBold = font.weight >= FW_SEMIBOLD && !chosen.bold;
  font.syntheticItalic = font.italic && !chosen.italic;
}

// The registered face of the family that best fits the weight and slant; false when none has it.
bool FindFace(const TextState& s, const std::string& family, bool bold, bool italic, RegisteredFace& out) {
  const RegisteredFace* best = nullptr;
  int bestScore = -1;
  for (const std::string& name : s.order) {
    auto it = s.files.find(name);
    if (it == s.files.end()) continue;
    for (const RegisteredFace& face : it->second.faces) {
      if (!GbkEqualNoCase(face.family, family)) continue;
      // Weight outranks slant: for bold italic, an upright bold face scores 2 and a regular italic
      // one 1. Even a face that matches neither scores 0 and beats the starting -1, so a family
      // with a face is not passed over.
      const int score = (face.bold == bold ? 2 : 0) + (face.italic == italic ? 1 : 0);
      // Strictly greater, so the face registered first wins a tie.
      if (score > bestScore) best = &face, bestScore = score;
    }
  }
  if (!best) return false;
  out = *best;
  return true;
}

// The choice is made once, from the registry as it stands: files added later do not change an
// existing font. The result is not null even if no face opens; such a font still serves box
// glyphs.
std::unique_ptr<GdiFont> MakeFont(TextState& s, int height, int weight, bool italic, bool underline, bool strikeOut,
                                  const std::string& name) {
  auto font = std::make_unique<GdiFont>();
  font->weight = weight;
  font->italic = italic;
  font->underline = underline;
  font->strikeOut = strikeOut;
  const int pixels = std::min(height == 0 ? kDefaultHeight : height < 0 ? -height : height, kMaxHeight);
  font->boxHeight = pixels;
  const bool bold = weight >= FW_SEMIBOLD;
  RegisteredFace chosen;
  // The named family first, then the substitute among the registered files, and last the
  // substitute's own path.
  if (FindFace(s, name, bold, italic, chosen) || FindFace(s, kSubstituteFamily, bold, italic, chosen)) {
    OpenFace(s, *font, chosen, height);
  } else {
    chosen.path = kSubstitutePath;
    chosen.family = kSubstituteFamily;
    OpenFace(s, *font, chosen, height);
  }
  // Without a face the metrics are made up: a height of 20 puts the baseline at 16.
  if (!font->face) {
    font->cellHeight = pixels;
    font->ascent = pixels * 4 / 5;
  }
  return font;
}

GdiFont* FindFont(TextState& s, HGDIOBJ handle) {
  if (!handle) {
    // Built on the first use of a null handle and then kept, so it stays with the face found at
    // that time.
    if (!s.defaultFont) s.defaultFont = MakeFont(s, kDefaultHeight, FW_NORMAL, false, false, false, kSubstituteFamily);
    return s.defaultFont.get();
  }
  auto it = s.fonts.find(reinterpret_cast<uintptr_t>(handle));
  return it == s.fonts.end() ? nullptr : it->second.get();
}

bool HasNoExtent(const TextState& s, char16_t code) { return s.box.noExtent.find(code) != std::u16string::npos; }

// A box glyph: the cell's box, each row shifted right for an italic font.
const Glyph* BoxGlyph(TextState& s, GdiFont& font, char16_t code) {
  // Null makes MeasureGdiText fail as a whole, while DrawGdiText passes over the character.
  if (HasNoExtent(s, code)) return nullptr;
  Glyph& g = font.last;
  const int h = font.boxHeight;
  // ASCII takes half a cell, other characters a full one: 8 and 16 pixels at height 16.
  const int w = code < 0x80 ? h / 2 : h;
  // Rows lean further the higher they are. At height 16 the top row moves by 15 * 0x366A >> 16 = 3
  // pixels and the bottom row by 0, so an ASCII box is 11 pixels wide while the pen still moves 8.
  const auto shift = [&](int row) { return font.italic ? int((int64_t(h - 1 - row) * kShear) >> 16) : 0; };
  g.advance = w;
  g.left = 0;
  g.top = 0;  // drawn from the line's top
  g.rows = h;
  g.width = w + shift(0);
  g.coverage.assign(size_t(g.width) * size_t(g.rows), 0);
  for (int row = 0; row < h; ++row)
    std::fill_n(g.coverage.begin() + ptrdiff_t(size_t(row) * size_t(g.width) + size_t(shift(row))), w, s.box.fill);
  // The box has overwritten the cached image, so the cache must not claim to hold a rasterised
  // character.
  font.lastValid = false;  // the mode may change between calls
  return &g;
}

// The character's glyph, rasterised once for consecutive requests; null when it cannot load.
const Glyph* Rasterise(TextState& s, GdiFont& font, char16_t code) {
  if (s.box.on) return BoxGlyph(s, font, code);
  if (font.lastValid && font.lastCode == code) return font.lastLoaded ? &font.last : nullptr;
  // The entry is written as a failure first. The early returns below thus leave a remembered
  // failure, and the same character is not loaded again just to fail.
  font.lastValid = true;
  font.lastCode = code;
  font.lastLoaded = false;
  FT_Face face = font.face;
  if (!face) return nullptr;
  // Embedded bitmaps are passed over in scalable fonts, because thickening and slanting need an
  // outline.
  const FT_Int32 flags = FT_IS_SCALABLE(face) ? FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
  if (FT_Load_Char(face, FT_ULong(code), flags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos advance = slot->advance.x;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (font.syntheticBold) {
      // About one pixel wider per 32 pixels of em, as GDI's emboldening.
      const FT_Pos strength = std::max<FT_Pos>(64, (face->size->metrics.x_ppem * 64 / 32 + 32) & ~FT_Pos(63));
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
      advance += strength;
    }
    if (font.syntheticItalic) {
      // x gains a share of y and y stays. The advance is left alone, so slanted text is as wide as
      // upright text.
      FT_Matrix shear{0x10000, kShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  // Rendering comes after the outline changes, since it turns the outline into the image. Glyphs
  // that came as bitmaps skip it.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_Bitmap& bm = slot->bitmap;
  Glyph& g = font.last;
  g.advance = std::max(Round26(advance), 0);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  g.coverage.assign(size_t(g.width) * size_t(g.rows), 0);
  const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
  if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || mono) {
    for (int r = 0; r < g.rows; ++r) {
      // The pitch is signed and can be larger than the width, so rows are found by it and not by
      // the width.
      const unsigned char* row = bm.buffer + ptrdiff_t(r) * bm.pitch;
      // One-bit images keep the leftmost pixel in the highest bit: column 10 is byte 1, bit 5.
      // They become 0 or 255 so that Blend can treat both kinds alike.
      for (int c = 0; c < g.width; ++c)
        g.coverage[size_t(r) * size_t(g.width) + size_t(c)] =
            mono ? ((row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0) : row[c];
    }
  }
  font.lastLoaded = true;
  return &g;
}

// Blends the colour into the surface pixel by the coverage.
void Blend(const platform::detail::GdiSurface& surface, int x, int y, DWORD colour, uint8_t coverage) {
  // Does no range check; callers clip x and y to the surface first. Rows are counted from the top,
  // so a bottom-up surface needs them turned over.
  const int row = surface.bottomUp ? surface.height - 1 - y : y;
  uint8_t* p = surface.bits + size_t(row) * surface.stride + size_t(x) * size_t(surface.bytesPerPixel);
  const int channel[3] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};  // b, g, r
  // Adding 127 rounds to the nearest step. Coverage 255 gives the colour itself and 0 keeps the
  // pixel. A fourth byte, if there is one, is not touched.
  for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * (255 - coverage) + channel[c] * coverage + 127) / 255);
}

struct ClipBox {
  // right and bottom lie just outside the box, so left >= right means that it is empty.
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

void FillBox(const platform::detail::GdiSurface& surface, const ClipBox& clip, int left, int top, int right,
             int bottom, DWORD colour) {
  // Bounds are cut to the clip box before the loops, so a far-reaching rectangle costs no more
  // than its visible part.
  for (int y = std::max(top, clip.top); y < std::min(bottom, clip.bottom); ++y)
    for (int x = std::max(left, clip.left); x < std::min(right, clip.right); ++x) Blend(surface, x, y, colour, 255);
}

}  // namespace

int WINAPI AddFontResourceA(LPCSTR fileName) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = fileName ? fileName : "";
  // Logged before the checks, so failed and empty calls appear in GdiFontCalls too.
  s.calls.push_back("AddFontResourceA(" + name + ")");
  if (name.empty()) return 0;
  auto known = s.files.find(name);
  if (known != s.files.end()) {
    // The file is not read again: a repeated add raises the count and reports the same number of
    // faces. The name counts as spelled, so another spelling is a separate entry.
    ++known->second.count;
    return int(known->second.faces.size());
  }
  FT_Library library = Library(s);
  if (!library) return 0;
  RegisteredFile file;
  const std::string path = platform::MapPath(name);
  FT_Face probe = nullptr;
  // Index -1 opens the file just to learn how many faces it holds.
  if (FT_New_Face(library, path.c_str(), -1, &probe) != 0) return 0;
  const FT_Long count = probe->num_faces;
  FT_Done_Face(probe);
  for (FT_Long i = 0; i < count && i < 64; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), i, &face) != 0) continue;
    // FindFace searches by family, so a face without a name could not be found and is left out.
    if (face->family_name && *face->family_name)
      file.faces.push_back(RegisteredFace{path, i, face->family_name, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                          (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
    FT_Done_Face(face);
  }
  // Nothing is stored on failure, so a later call tries the file afresh.
  if (file.faces.empty()) return 0;
  file.count = 1;
  const int added = int(file.faces.size());
  s.files.emplace(name, std::move(file));
  s.order.push_back(name);
  return added;
}

BOOL WINAPI RemoveFontResourceA(LPCSTR fileName) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = fileName ? fileName : "";
  s.calls.push_back("RemoveFontResourceA(" + name + ")");
  auto it = s.files.find(name);
  if (it == s.files.end()) return FALSE;
  // A file added twice stays registered after one remove. Fonts already made from it keep their
  // open face.
  if (--it->second.count == 0) {
    s.files.erase(it);
    std::erase(s.order, name);
  }
  return TRUE;
}

// The unnamed parameters, such as width and character set, have no effect. A name that matches no
// family still gives a font, through the substitutes in MakeFont.
HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD,
                  DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  std::unique_ptr<GdiFont> font =
      MakeFont(s, height, weight, italic != 0, underline != 0, strikeOut != 0, faceName ? faceName : "");
  const uintptr_t handle = s.next;
  s.next += 4;
  s.fonts.emplace(handle, std::move(font));
  return reinterpret_cast<HFONT>(handle);
}

namespace platform::detail {

// SelectObject calls this with the GDI table locked, so nothing here may take that lock.
bool IsGdiFont(HGDIOBJ object) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.fonts.count(reinterpret_cast<uintptr_t>(object)) != 0;
}

bool DeleteGdiFont(HGDIOBJ object) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.fonts.find(reinterpret_cast<uintptr_t>(object));
  if (it == s.fonts.end()) return false;
  // Comes before the erase, as dropping the font does not release its face.
  CloseFont(*it->second);
  s.fonts.erase(it);
  return true;
}

int LiveGdiFonts() {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  // The default font is kept outside this map and is not counted.
  return int(s.fonts.size());
}

bool MeasureGdiText(HGDIOBJ handle, const char16_t* text, size_t count, SIZE& size) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  GdiFont* font = FindFont(s, handle);
  // Box glyphs need no face, so a font that could not be opened still measures in that mode.
  if (!font || (!s.box.on && !font->face)) return false;
  int64_t width = 0;
  for (size_t i = 0; i < count; ++i) {
    const Glyph* g = Rasterise(s, *font, text[i]);
    // One character that cannot be loaded fails the whole measurement. size is written at the end,
    // so it then keeps its old value.
    if (!g) return false;
    width += g->advance;
  }
  size.cx = LONG(std::min<int64_t>(width, INT32_MAX));
  size.cy = s.box.on ? font->boxHeight : font->cellHeight;
  return true;
}

// Draws one line from the rectangle's top left: background cells, then glyphs, then underline and
// strikeout. It goes through the text twice, as the background needs the full width before the
// first glyph is laid on it. The result is the line height, even if clipping hid everything, and 0
// means that it could not draw.
int DrawGdiText(HGDIOBJ handle, const char16_t* text, size_t count, const RECT& rect, DWORD textColour,
                DWORD backColour, const GdiSurface& surface) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  GdiFont* font = FindFont(s, handle);
  if (!font || (!s.box.on && !font->face) || !surface.bits ||
      (surface.bytesPerPixel != 3 && surface.bytesPerPixel != 4))
    return 0;
  // The part of the rectangle that lies on the surface. This clipping is what keeps Blend inside
  // the pixel buffer.
  const ClipBox clip{std::max<int>(rect.left, 0), std::max<int>(rect.top, 0), std::min<int>(rect.right, surface.width),
                     std::min<int>(rect.bottom, surface.height)};
  const int cell = s.box.on ? font->boxHeight : font->cellHeight;
  // A box glyph has top 0 and hangs from the line's top, so in that mode the line's top serves as
  // the baseline.
  const int64_t top = rect.top, baseline = s.box.on ? top : top + font->ascent;
  // The line's cells in the background colour first, then the glyphs over them.
  int64_t pen = rect.left;
  for (size_t i = 0; i < count; ++i)
    if (const Glyph* g = Rasterise(s, *font, text[i])) pen += g->advance;
  // Held to half the int range so that the casts and sums below stay within int.
  const int64_t end = std::min<int64_t>(pen, INT32_MAX / 2);
  if (clip.left < clip.right && clip.top < clip.bottom)
    FillBox(surface, clip, int(std::max<int64_t>(rect.left, INT32_MIN / 2)), int(top), int(end),
            int(std::min<int64_t>(top + cell, INT32_MAX)), backColour);
  pen = rect.left;
  // Stops once the pen passes the right edge. A character that cannot be loaded is passed over
  // without moving the pen, just as in the width pass above.
  for (size_t i = 0; i < count && pen < clip.right; ++i) {
    const Glyph* g = Rasterise(s, *font, text[i]);
    if (!g) continue;
    const int64_t left = pen + g->left, rowTop = baseline - g->top;
    for (int r = 0; r < g->rows; ++r)
      for (int c = 0; c < g->width; ++c) {
        const int64_t x = left + c, y = rowTop + r;
        const uint8_t v = g->coverage[size_t(r) * size_t(g->width) + size_t(c)];
        if (v && x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
          Blend(surface, int(x), int(y), textColour, v);
      }
    pen += g->advance;
  }
  // Box mode leaves out underline and strikeout, so its output is the boxes and their background
  // alone.
  if (!s.box.on && end > rect.left) {
    const int lineLeft = int(std::max<int64_t>(rect.left, INT32_MIN / 2));
    if (font->underline) {
      const int64_t y = std::clamp<int64_t>(baseline + font->underlineTop, INT32_MIN / 2, INT32_MAX / 2);
      FillBox(surface, clip, lineLeft, int(y), int(end), int(y + font->underlineHeight), textColour);
    }
    if (font->strikeOut) {
      const int64_t y = std::clamp<int64_t>(baseline - font->strikeTop, INT32_MIN / 2, INT32_MAX / 2);
      FillBox(surface, clip, lineLeft, int(y), int(end), int(y + font->strikeHeight), textColour);
    }
  }
  return cell;
}

}  // namespace platform::detail

namespace platform::test {

std::vector<std::string> GdiFontResources() {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  std::vector<std::string> names;
  // Names come in the map's sorted order, not in the order of registration.
  for (const auto& [name, file] : s.files) names.push_back(name);
  return names;
}

std::vector<std::string> GdiFontCalls() {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.calls;
}

// Clears the registry, the call log and the box mode. Fonts that callers created stay alive and
// keep their handles.
void ResetGdiFonts() {
  {
    TextState& s = Text();
    std::lock_guard<std::mutex> hold(s.lock);
    s.files.clear();
    s.order.clear();
    s.calls.clear();
    s.box = GdiBoxGlyphs{};
  }
  // Called after the block has released the font lock. SelectObject takes the GDI lock first and
  // this one second, so taking them the other way round could deadlock.
  platform::detail::ResetGdiDrawTextCalls();
}

void SetGdiBoxGlyphs(const GdiBoxGlyphs& mode) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  s.box = mode;
  // A glyph or a failure remembered before the switch must not answer for the new mode.
  for (auto& [handle, font] : s.fonts) font->lastValid = false;
  if (s.defaultFont) s.defaultFont->lastValid = false;
}

bool GdiFontFace(HFONT handle, GdiFontInfo& out) {
  TextState& s = Text();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.fonts.find(reinterpret_cast<uintptr_t>(handle));
  // A null handle is not treated as the default font here and gives false.
  if (it == s.fonts.end()) return false;
  const GdiFont& f = *it->second;
  // Without an open face both names are empty, while the made-up cell height and ascent are still
  // reported.
  out.family = f.face ? f.family : std::string();
  out.path = f.face ? f.path : std::string();
  out.syntheticBold = f.syntheticBold;
  out.syntheticItalic = f.syntheticItalic;
  out.cellHeight = f.cellHeight;
  out.ascent = f.ascent;
  return true;
}

}  // namespace platform::test
