// Glyphs across a device reset: the resolution change resets the device and the screen rectangle's
// update makes every font's glyph textures again; text drawn afterwards shows on the frame as before.
#include "tests/engine/screen/ScreenFontFixture.h"

namespace fonttest {
namespace {

TEST_F(FontDrawTest, GlyphsShowAgainAfterTheDeviceResetAndTheFontReload) {
  Start();
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  Module()->SetClearColor(GeColor{0, 0, 0, 1});
  GeFontFreeTypeImpl* box = MakeFont("box.bdf", 16);
  ASSERT_NE(box, nullptr);
  // "A" of the box font in red at (40, 40): its box placed by its bearings, black around it.
  const auto drawAndCount = [&](int& bad) {
    bad = -1;
    ASSERT_NO_FATAL_FAILURE(BeginDrawnFrame());
    const GeColor red{1, 0, 0, 1}, white{1, 1, 1, 1};
    const float z = 0;
    box->DrawText("A", {40, 40, 200, 40}, GeRect{0, 0, 640, 480}, &red, 0, 0, 0, &white, &z, 0, 0, 1, nullptr);
    std::vector<uint8_t> frame;
    ASSERT_NO_FATAL_FAILURE(EndDrawnFrame(frame));
    const GeCharGlyph* a = box->FindGlyph(u'A');
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->width, 4);
    const int left = 40 + a->bearingX, top = 40 + int(box->GetBaselineOffset()) - a->bearingY;
    bad = 0;
    for (int y = top - 4; y < top + a->height + 4; ++y)
      for (int x = left - 4; x < left + a->width + 4; ++x) {
        const bool inside = x >= left + 2 && x < left + a->width - 2 && y >= top + 2 && y < top + a->height - 2;
        const bool outside = x < left - 2 || x >= left + a->width + 2 || y < top - 2 || y >= top + a->height + 2;
        const uint32_t p = FramePixel(frame, x, y);
        if (inside) bad += p != 0xFF0000u;
        if (outside) bad += p != 0u;
      }
  };
  int bad = -1;
  ASSERT_NO_FATAL_FAILURE(drawAndCount(bad));
  EXPECT_EQ(bad, 0) << "before the reset";
  for (int reset = 1; reset <= 2; ++reset) {
    SCOPED_TRACE(reset);
    ASSERT_TRUE(Module()->ChangeResolution(640, 480));
    Screen()->UpdateScreenRect();
    ASSERT_NO_FATAL_FAILURE(drawAndCount(bad));
    EXPECT_EQ(bad, 0) << "after the reset";
  }
}

}  // namespace
}  // namespace fonttest
