// GDI fonts and text: the font-resource registry over FreeType, fonts chosen by family with made-up
// bold and italic, text drawn into DIB sections (box glyphs exactly, real faces by their ink), and
// the object rules of DCs, sections and fonts.
#include <gtest/gtest.h>
#include <windows.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "tests/support/PlatformTempDir.h"

namespace {

namespace pt = platform::test;

// Serves both as a file to register and as the system font that is expected when no registered
// family fits.
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kDejaVuBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Binary mode keeps the font's bytes as they are. A file that can't be opened gives an empty
// string, so callers check for the font first.
std::string ReadFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A memory DC holding a top-down 32-bit section of w x h, cleared to 0.
class Section {
public:
  Section(int w, int h) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes row 0 the top one, which the plain y * width arithmetic of the
    // accessors relies on.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    // The pixels belong to the bitmap, so bits is good only until DeleteObject in the destructor.
    bits = static_cast<uint8_t*>(p);
    old = SelectObject(dc, bitmap);
  }
  ~Section() {
    // The bitmap must leave the DC before it is deleted, because DeleteObject refuses a selected
    // object. A font given to Use is put aside here but not deleted; that is left to the caller.
    SelectObject(dc, old);
    if (oldFont) SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Use(HFONT font) {
    HGDIOBJ previous = SelectObject(dc, font);
    // Only the first call stores the font it replaced, so after several calls oldFont is still the
    // one the DC began with.
    if (!oldFont) oldFont = previous;
  }
  // Blue, green, red of a pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    // Rows of 32-bit pixels need no padding, so pixel (3, 2) in a section 128 wide starts at byte
    // (2 * 128 + 3) * 4 = 1036. Nothing checks the range: x and y must lie inside the section.
    const uint8_t* p = bits + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  // For white text on black the three channels are equal, so this one byte serves as the coverage
  // of the pixel.
  uint8_t Blue(int x, int y) const { return bits[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  void Clear() { std::fill_n(bits, size_t(width) * size_t(height) * 4, 0); }
  // The rectangle runs from (x, y) to the far corner of the section, and -1 means the text ends at
  // its zero. Returns the height of the line as DrawTextW reports it.
  int Draw(const char16_t* text, int x = 0, int y = 0) {
    RECT r{x, y, width, height};
    return DrawTextW(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE);
  }
  // Columns and rows that hold ink: [left, right) x [top, bottom); all 0 without ink.
  void InkBox(int& left, int& top, int& right, int& bottom) const {
    left = top = INT32_MAX;
    // right doubles as the sign for "no ink": a single lit pixel makes it at least 1, so 0 at the
    // end means that left and top were never set.
    right = bottom = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Blue(x, y)) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    if (right == 0) left = top = 0;
  }
  // Sums coverage rather than counting pixels, so soft edges weigh in by their strength. A full
  // 128 x 128 section gives about 4.2 million, well within an int.
  int Ink() const {
    int sum = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sum += Blue(x, y);
    return sum;
  }

  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  // Null until Use is called, which is how the destructor knows whether there is a font to put
  // back.
  HGDIOBJ oldFont = nullptr;
  uint8_t* bits = nullptr;
};

// A positive height is that of the cell, a negative one that of the em, and 0 asks for the
// default. The caller owns the font and must take it out of its DC before deleting it.
HFONT MakeFont(int height, int weight, bool italic, const char* name, bool underline = false, bool strike = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, strike, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, name);
}

// Every test must give back the GDI objects it makes: the count taken at the start is compared
// with the one at the end, so a forgotten font or DC fails the test that made it.
class GdiTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset comes before the count, so fonts left registered earlier cannot shift the
    // baseline.
    pt::ResetGdiFonts();
    live = pt::LiveGdiObjects();
  }
  void TearDown() override {
    pt::ResetGdiFonts();
    // A test that stops at a fatal assertion may leave a failure switch on; clearing it here keeps
    // it from reaching the next test.
    pt::ResetFailures();
    EXPECT_EQ(pt::LiveGdiObjects(), live) << "GDI objects left behind";
  }
  static bool HasDejaVu() {
    struct stat st{};
    return stat(kDejaVu, &st) == 0;
  }
  int live = 0;
};

// ---- the registry ---------------------------------------------------------------------------------

TEST_F(GdiTextTest, FontFilesRegisterTheirFamiliesThroughThePathLayer) {
  if (!HasDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempDir dir;
  ASSERT_EQ(mkdir("fonts", 0755), 0);
  // Stored in lower case, while the test asks for Fonts\DejaVu.TTF, so registration works only if
  // the name goes through the path mapping.
  TempDir::Write("fonts/dejavu.ttf", ReadFileBytes(kDejaVu));
  TempDir::Write("fonts/junk.ttf", "not a font at all");
  // The game's name, in its own case and separators, finds the file on disk.
  EXPECT_EQ(AddFontResourceA("Fonts\\DejaVu.TTF"), 1);
  // A missing file, a file that is no font and an empty name each add nothing and return 0.
  EXPECT_EQ(AddFontResourceA("Fonts\\missing.ttf"), 0);
  EXPECT_EQ(AddFontResourceA("Fonts\\junk.ttf"), 0);
  EXPECT_EQ(AddFontResourceA(""), 0);
  // Only the successful call is kept, and under the name as it was given, not the mapped disk
  // path.
  EXPECT_EQ(pt::GdiFontResources(), std::vector<std::string>{"Fonts\\DejaVu.TTF"});

  HFONT byName = MakeFont(20, FW_NORMAL, false, "dejavu sans");
  pt::GdiFontInfo info;
  ASSERT_TRUE(pt::GdiFontFace(byName, info));
  EXPECT_EQ(info.family, "DejaVu Sans");
  // The face comes from the copy in the temporary folder, which shows that a registered file wins
  // over the system's font of the same family.
  EXPECT_NE(info.path.find("fonts/dejavu.ttf"), std::string::npos) << info.path;
  EXPECT_EQ(info.cellHeight, 20);
  EXPECT_GT(info.ascent, 10);
  EXPECT_LT(info.ascent, 20);
  EXPECT_FALSE(info.syntheticBold);
  EXPECT_FALSE(info.syntheticItalic);

  // Once the file goes, the same family comes from the system's DejaVu Sans; unknown names too.
  EXPECT_TRUE(RemoveFontResourceA("Fonts\\DejaVu.TTF"));
  // The first removal took the entry away, so the same name is now unknown.
  EXPECT_FALSE(RemoveFontResourceA("Fonts\\DejaVu.TTF"));
  HFONT substituted = MakeFont(20, FW_NORMAL, false, "No Such Face");
  ASSERT_TRUE(pt::GdiFontFace(substituted, info));
  EXPECT_EQ(info.family, "DejaVu Sans");
  EXPECT_EQ(info.path, kDejaVu);
  EXPECT_TRUE(DeleteObject(byName));
  EXPECT_TRUE(DeleteObject(substituted));
  // A deleted handle is refused, not accepted twice.
  EXPECT_FALSE(DeleteObject(substituted));
}

TEST_F(GdiTextTest, BoldAndItalicAreMadeUpOnlyWhenTheFamilyLacksThem) {
  if (!HasDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  // The first four rows register the regular face alone, the last two add the bold one. Together
  // they place the step to bold between 500 and FW_SEMIBOLD (600): 500 stays regular, 600 is
  // thickened.
  const struct {
    const char* name;
    bool registerBold;
    int weight;
    bool italic;
    bool syntheticBold, syntheticItalic;
  } cases[] = {
      {"regular", false, FW_NORMAL, false, false, false},
      {"medium stays", false, 500, false, false, false},
      {"semibold made up", false, FW_SEMIBOLD, false, true, false},
      {"italic made up", false, FW_NORMAL, true, false, true},
      {"bold face chosen", true, FW_BOLD, false, false, false},
      {"bold face, slanted", true, FW_BOLD, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Registration outlasts a row, so without this reset a bold face from an earlier row could be
    // chosen in a later one.
    pt::ResetGdiFonts();
    ASSERT_EQ(AddFontResourceA(kDejaVu), 1);
    // The skip leaves the whole test, not just this row; the rows before it have been checked by
    // then.
    if (c.registerBold && AddFontResourceA(kDejaVuBold) != 1) GTEST_SKIP() << "no DejaVu Sans Bold";
    HFONT font = MakeFont(16, c.weight, c.italic, "DejaVu Sans");
    pt::GdiFontInfo info;
    ASSERT_TRUE(pt::GdiFontFace(font, info));
    EXPECT_EQ(info.syntheticBold, c.syntheticBold);
    EXPECT_EQ(info.syntheticItalic, c.syntheticItalic);
    // A registered bold face is used for a bold weight instead of thickening the regular one. Its
    // slant is still made up, as no italic face is registered.
    EXPECT_EQ(info.path, c.registerBold ? kDejaVuBold : kDejaVu);
    DeleteObject(font);
  }
}

// ---- real faces -------------------------------------------------------------------------------------

TEST_F(GdiTextTest, FacesDrawWhiteOnBlackWithTheirWeightSlantAndLines) {
  if (!HasDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  ASSERT_EQ(AddFontResourceA(kDejaVu), 1);
  struct Drawn {
    SIZE extent{};
    int ink = 0, left = 0, top = 0, right = 0, bottom = 0, fullPixels = 0;
  };
  // Measures and draws one text in a fresh section and returns the figures for comparison. It
  // takes over the font and deletes it, so each call passes a new one.
  const auto draw = [](HFONT font, const char16_t* text) {
    Section s(128, 128);
    s.Use(font);
    SetTextColor(s.dc, RGB(255, 255, 255));
    SetBkColor(s.dc, RGB(0, 0, 0));
    Drawn d;
    EXPECT_TRUE(GetTextExtentPoint32W(s.dc, text, int(std::char_traits<char16_t>::length(text)), &d.extent));
    EXPECT_EQ(s.Draw(text), d.extent.cy);
    d.ink = s.Ink();
    s.InkBox(d.left, d.top, d.right, d.bottom);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) d.fullPixels += s.At(x, y) == 0xFFFFFF;
    // White text: the three channels agree.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        // At returns 24 bits, so p >> 16 is the red byte alone and needs no mask.
        const uint32_t p = s.At(x, y);
        EXPECT_TRUE((p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16)) << x << "," << y;
      }
    // The font must leave the DC before it can be deleted. The section's destructor selects the
    // same old font again, which changes nothing.
    SelectObject(s.dc, s.oldFont);
    EXPECT_TRUE(DeleteObject(font));
    return d;
  };
  const Drawn plain = draw(MakeFont(32, FW_NORMAL, false, "DejaVu Sans"), u"H");
  EXPECT_EQ(plain.extent.cy, 32);
  EXPECT_GT(plain.extent.cx, 16);
  EXPECT_GT(plain.fullPixels, 20) << "the stems are fully covered";
  EXPECT_GE(plain.left, 0);
  EXPECT_LE(plain.right, plain.extent.cx);
  EXPECT_LE(plain.bottom, 32);

  const Drawn bold = draw(MakeFont(32, FW_BOLD, false, "DejaVu Sans"), u"H");
  // Made-up bold widens the advance by one pixel, so text laid out with the plain width would come
  // out too narrow.
  EXPECT_EQ(bold.extent.cx, plain.extent.cx + 1);
  // Asks for over a tenth more ink. Multiplying before dividing keeps the integer arithmetic from
  // losing the tenth.
  EXPECT_GT(bold.ink, plain.ink * 11 / 10);

  // Slanted: the top of the "l" leans right past where the upright one ends.
  const Drawn upright = draw(MakeFont(32, FW_NORMAL, false, "DejaVu Sans"), u"l");
  const Drawn slanted = draw(MakeFont(32, FW_NORMAL, true, "DejaVu Sans"), u"l");
  // The slant moves pixels but not the advance, so the ink may pass the measured width, as the
  // last check here requires.
  EXPECT_EQ(slanted.extent.cx, upright.extent.cx);
  EXPECT_GT(slanted.right, upright.right + 2);
  EXPECT_GE(slanted.right, slanted.extent.cx);

  // The lines run across the advance, below and through the letters.
  const Drawn underlined = draw(MakeFont(32, FW_NORMAL, false, "DejaVu Sans", true), u"H");
  EXPECT_GT(underlined.bottom, plain.bottom);
  // A bare "H" has blank columns at its sides; ink from 0 to the full advance can only come from
  // the line.
  EXPECT_EQ(underlined.left, 0);
  EXPECT_EQ(underlined.right, underlined.extent.cx);
  const Drawn struck = draw(MakeFont(32, FW_NORMAL, false, "DejaVu Sans", false, true), u"H");
  // This line crosses the letter instead of passing under it, so the lowest inked row stays the
  // same and the fully covered pixels grow by more than half the advance.
  EXPECT_EQ(struck.bottom, plain.bottom);
  EXPECT_EQ(struck.left, 0);
  EXPECT_GT(struck.fullPixels, plain.fullPixels + struck.extent.cx / 2);
}

// ---- box glyphs -------------------------------------------------------------------------------------

TEST_F(GdiTextTest, BoxGlyphsMeasureAndFillTheirBoxesExactly) {
  // Box glyphs replace font outlines with plain filled boxes, so sizes and pixels can be compared
  // exactly and no installed font is needed.
  pt::GdiBoxGlyphs mode;
  mode.on = true;
  mode.fill = 0x80;
  mode.noExtent = u"#";
  // Changes to mode count only once they are handed over here, which is why the call is repeated
  // after fill changes below.
  pt::SetGdiBoxGlyphs(mode);
  // "A" is half as wide as the cell is high; U+0080 and the ideograph take the full height. So A
  // plus an ideograph at 16 is 8 + 16 = 24, and two letters at em height 10 are 5 + 5 = 10.
  const struct {
    const char* name;
    int height;
    bool italic;
    const char16_t* text;
    LONG cx, cy;
  } extents[] = {
      {"latin", 16, false, u"A", 8, 16},          {"ideograph", 16, false, u"\u4E2D", 16, 16},
      {"U+0080", 16, false, u"\u0080", 16, 16},   {"two", 16, false, u"A\u4E2D", 24, 16},
      {"italic keeps its advance", 16, true, u"A", 8, 16},
      {"em height", -10, false, u"AA", 10, 10},   {"default", 0, false, u"A", 8, 16},
      {"none", 16, false, u"", 0, 16},
  };
  Section s(128, 64);
  for (const auto& c : extents) {
    SCOPED_TRACE(c.name);
    HFONT font = MakeFont(c.height, FW_NORMAL, c.italic, "Whatever");
    s.Use(font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc, c.text, int(std::char_traits<char16_t>::length(c.text)), &size));
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
    // Each round takes its font out before deleting it, since DeleteObject refuses one that is
    // still selected.
    SelectObject(s.dc, s.oldFont);
    DeleteObject(font);
  }
  HFONT font = MakeFont(16, FW_NORMAL, false, "Whatever");
  s.Use(font);
  SIZE size{};
  // One character without an extent makes the whole measurement fail, even though "A" alone could
  // be measured.
  EXPECT_FALSE(GetTextExtentPoint32W(s.dc, u"A#", 2, &size)) << "a character without extent";

  // Red on blue at half coverage; the box, the line's background, and nothing else.
  SetTextColor(s.dc, RGB(255, 0, 0));
  SetBkColor(s.dc, RGB(0, 0, 255));
  EXPECT_EQ(s.Draw(u"A#\u4E2D", 4, 2), 16);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      // The "#" adds no width when drawn, so the line covers 8 + 16 = 24 columns from x = 4 and 16
      // rows from y = 2.
      const bool line = x >= 4 && x < 4 + 24 && y >= 2 && y < 18;
      // Coverage 0x80 of 255 leaves red at 0x80 and blue at 255 - 0x80 = 0x7F, giving 0x80007F.
      // Pixels outside the line keep the 0 the section began with.
      EXPECT_EQ(s.At(x, y), line ? 0x80007Fu : 0u) << x << "," << y;
    }
  SelectObject(s.dc, s.oldFont);
  DeleteObject(font);

  // Italic rows shift right by (h - 1 - row) x 0x366A / 65536: 3 pixels at the top of 16.
  s.Clear();
  mode.fill = 0xFF;
  pt::SetGdiBoxGlyphs(mode);
  HFONT italic = MakeFont(16, FW_NORMAL, true, "Whatever");
  s.Use(italic);
  SetTextColor(s.dc, RGB(255, 255, 255));
  SetBkColor(s.dc, RGB(0, 0, 0));
  s.Draw(u"A");
  for (int row = 0; row < 16; ++row) {
    // The product is formed before the shift. 0x366A is 13930: row 0 gives 208950 >> 16 = 3, row
    // 10 gives 69650 >> 16 = 1, and rows 11 to 15 give 0.
    const int shift = (15 - row) * 0x366A >> 16;
    for (int x = 0; x < 16; ++x) EXPECT_EQ(s.Blue(x, row), x >= shift && x < shift + 8 ? 255 : 0) << x << "," << row;
  }
  SelectObject(s.dc, s.oldFont);
  DeleteObject(italic);
}

TEST_F(GdiTextTest, DrawingStaysInsideTheRectangleAndTheSection) {
  pt::GdiBoxGlyphs mode;
  mode.on = true;
  pt::SetGdiBoxGlyphs(mode);
  // Slanted on purpose: in section row 0, which is glyph row 70, the shift is 229 * 13930 >> 16 =
  // 48, so the box starts at -50 + 48 = -2 and still covers column 0.
  HFONT font = MakeFont(300, FW_NORMAL, true, "Whatever");
  Section s(32, 32);
  s.Use(font);
  SetTextColor(s.dc, RGB(255, 255, 255));
  SetBkColor(s.dc, RGB(0, 0, 0));
  // Far larger than the section, and from a corner outside it: ASan sees every write.
  RECT r{-50, -70, 20, 24};
  // The result is the full height of the line, 300, although just 24 of its rows fall inside both
  // the rectangle and the section.
  EXPECT_EQ(DrawTextW(s.dc, u"\u4E2D\u4E2D", -1, &r, DT_NOPREFIX | DT_SINGLELINE), 300);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(s.Blue(x, y), x < 20 && y < 24 ? 255 : 0) << x << "," << y;
  // A DC without a bitmap, or no DC, draws nothing.
  HDC bare = CreateCompatibleDC(nullptr);
  EXPECT_EQ(DrawTextW(bare, u"A", 1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(nullptr, u"A", 1, &r, 0), 0);
  SIZE size{};
  // Measuring without a DC fails outright, where drawing reports a height of 0.
  EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"A", 1, &size));
  DeleteDC(bare);
  SelectObject(s.dc, s.oldFont);
  DeleteObject(font);
}

// ---- objects ----------------------------------------------------------------------------------------

TEST_F(GdiTextTest, SelectedFontsAndSectionsStayUntilLetGo) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT a = MakeFont(12, FW_NORMAL, false, "A");
  HFONT b = MakeFont(12, FW_NORMAL, false, "B");
  // The font a new DC starts with is kept, as it has to be selected again before b can be deleted.
  HGDIOBJ stock = SelectObject(dc, a);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(dc, b), a);
  EXPECT_FALSE(DeleteObject(b)) << "selected";
  // Selecting b released a, so it may go while the DC lives on.
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_EQ(SelectObject(dc, stock), b);
  EXPECT_TRUE(DeleteObject(b));

  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, section);
  ASSERT_NE(oldBitmap, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  // A bitmap can be in one DC at a time. The refused call returns null and leaves the section
  // where it was.
  EXPECT_EQ(SelectObject(other, section), nullptr) << "held by the first DC";
  EXPECT_FALSE(DeleteObject(section));
  EXPECT_EQ(SelectObject(dc, oldBitmap), section);
  EXPECT_NE(SelectObject(other, section), nullptr);
  // Deleting a DC lets go of what was selected in it, so the section can be deleted next without
  // being taken out first.
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(section));

  pt::FailAlways(pt::Fail::CreateDIBSection);
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // bits still pointed at the deleted section's pixels, so null here shows that the failed call
  // cleared it.
  EXPECT_EQ(bits, nullptr);
  pt::ResetFailures();

  // The text state answers its previous values, and nothing for an unknown DC.
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
  // The first answers show a new DC's defaults: black text on a white background, aligned left and
  // top.
  EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextAlign(dc, TA_LEFT | TA_TOP), UINT(TA_LEFT | TA_TOP));
  // Each call has its own value for failure: CLR_INVALID for colours, GDI_ERROR for the alignment
  // and 0 for the map mode.
  EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
  EXPECT_EQ(SetTextAlign(nullptr, 0), GDI_ERROR);
  EXPECT_EQ(SetMapMode(nullptr, MM_TEXT), 0);
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
