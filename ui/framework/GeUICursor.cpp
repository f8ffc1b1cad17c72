/*
 * Decides which system cursor shows and keeps its handle so that it can be set again. Named
 * cursors go through a cache of loaded files and are applied either at once by SetCursorByName or
 * by Animate, which asks the scripts how long a frame lasts. Goods cursors are built in memory
 * from an atlas icon under the base image. A lock or an active goods cursor holds named cursors
 * back on both paths. The animation clock, frame time and last applied name are static, so all
 * instances share them.
 */
#include "ui/framework/GeUICursor.h"

#include <cstring>

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeAtlasesImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextureFormats.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/windows.h"
#include "scenegraph/core/render/NiPixelData.h"

uint64_t GeUICursor::ms_uiAnimClock = 0;
uint32_t GeUICursor::ms_uiFrameTime = 0;
std::string GeUICursor::ms_kLastApplied;

void GeUICursor::ResetAnimation() {
  ms_uiAnimClock = 0;
  ms_uiFrameTime = 0;
  ms_kLastApplied.clear();
}

namespace {

// Callers append the file name directly, so the separator has to be part of the folder text.
const char* CursorFolder() {
  PathManager* paths = PathManager::Instance();
  return paths ? paths->GetFolder("Cursor") : "";
}

// The name without a trailing '_'.
std::string AnimBase(const std::string& name) {
  if (!name.empty() && name.back() == '_') return name.substr(0, name.size() - 1);
  return name;
}

}  // namespace

GeUICursor::GeUICursor() { Load(); }

GeUICursor::~GeUICursor() {
  // Windows must not be asked to destroy a cursor that is in use, so the shown one is unset before
  // the goods cursor goes.
  if (m_bAnyLoaded) ::SetCursor(nullptr);
  if (m_hGoodsCursor) DestroyCursor(m_hGoodsCursor);
  m_kMouseImages.clear();
}

void GeUICursor::Load() {
  m_kNamedCursor.clear();
  m_hCurrent = nullptr;
  m_kMousePosition = GePoint{};
  m_kShowFlags = GeUICursorFlags{};
  m_bLocked = false;
  m_bGoodsActive = false;
  m_kGoodsIconName.clear();
  m_kMouseImages.clear();
  // Both cleared: without "cursor.tga" goods cursors show the icon alone.
  m_kBaseImage.assign(kImageBytes, 0);
  m_kWorkImage.assign(kImageBytes, 0);
  LoadCursorImage();
}

bool GeUICursor::LoadCursorImage() {
  const std::string path = std::string(CursorFolder()) + "cursor.tga";
  NiPixelDataPtr pixels = GeAtlasesImageset::LoadAtlasImageFile(path.c_str());
  if (!pixels) return false;
  return GeConvertPixels(m_kBaseImage.data(), NiPixelFormatDesc::RGBA32, kImageSide, kImageSide,
                         pixels->GetPixelFormat(), pixels->GetPixels(0), pixels->GetWidth(0), pixels->GetHeight(0),
                         false);
}

HCURSOR GeUICursor::LoadCursorByName(const char* name) {
  if (!name || !*name) return nullptr;
  auto it = m_kCache.find(name);
  // The entry found may be null: that is a remembered failure, and no file is tried again.
  if (it != m_kCache.end()) return it->second;
  // Names come from scripts: nothing outside the cursor folder.
  std::string file = name;
  if (!NormalizeSafeFileName(file) || file.empty()) return nullptr;
  const std::string path = std::string(CursorFolder()) + file;
  HCURSOR cursor = LoadCursorFromFileA((path + ".ani").c_str());
  if (!cursor) cursor = LoadCursorFromFileA((path + ".cur").c_str());
  // A name without a file is kept too: the cursor is asked for every frame, and looking for
  // files that are not there costs a folder listing each time.
  m_kCache[name] = cursor;
  return cursor;
}

void GeUICursor::ShowCurrent(HCURSOR cursor) {
  ::SetCursor(cursor);
  m_hCurrent = cursor;
  // Tells the destructor that a cursor was set here and has to be unset.
  if (cursor) m_bAnyLoaded = true;
}

void GeUICursor::Apply() { ::SetCursor(m_hCurrent); }

void GeUICursor::SetCursorByName(const char* name, bool apply) {
  if (!name || !*name) return;
  // While held back, the requested name is dropped, not stored for later; the current handle is
  // just set again.
  if (m_bLocked || m_bGoodsActive) {
    Apply();
    return;
  }
  // Stored even without apply: the next Animate step sees a name that differs from the last
  // applied one and shows it then.
  m_kNamedCursor = name;
  if (!apply) return;
  if (HCURSOR cursor = LoadCursorByName(name)) ShowCurrent(cursor);
}

void GeUICursor::Animate(float seconds) {
  // Milliseconds: a step of 0.25 s adds 250. The clock also runs while named cursors are held
  // back.
  ms_uiAnimClock += SaturateToUInt32(double(seconds) * 1000.0);
  if (m_bLocked || m_bGoodsActive) {
    // A frame time of 0 makes the first step after the hold, once the clock is above 0, apply the
    // named cursor again even if its name is unchanged.
    ms_uiFrameTime = 0;
    return;
  }
  // Goes on when the frame has run out or another animation was chosen. With a frame time of 100,
  // a clock of 100 still waits and 101 goes on. Names that differ by one trailing '_' count as the
  // same animation, so switching between them waits for the frame to end.
  if (!(ms_uiFrameTime < ms_uiAnimClock || AnimBase(m_kNamedCursor) != AnimBase(ms_kLastApplied))) return;
  ms_kLastApplied = m_kNamedCursor;
  // Stays 0 if the script call writes nothing; the next step with time on the clock then asks
  // again.
  double ms = 0.0;
  GeLuaCall("CursorAnimGetTime").Invoke(&GeLuaReadNumber, &ms, m_kNamedCursor);
  ms_uiFrameTime = SaturateToUInt32(ms);
  ms_uiAnimClock = 0;
  // The name is read again here, so one set during the script call is the one that loads.
  HCURSOR cursor = LoadCursorByName(m_kNamedCursor.c_str());
  if (cursor && cursor != m_hCurrent) ShowCurrent(cursor);
}

void GeUICursor::SetShown(bool on, int bit) {
  if (bit < 0 || bit > 2) return;
  const bool was = m_kShowFlags.AllSet();
  m_kShowFlags.Set(bit, on);
  const bool now = m_kShowFlags.AllSet();
  // The system keeps a display counter, so ShowCursor runs just when the combined state flips.
  // From all set, clearing bits 0 and 1 hides once, at bit 0; setting both again shows once, at
  // the second.
  if (was != now) ::ShowCursor(now ? TRUE : FALSE);
}

void GeUICursor::Unlock() {
  m_bLocked = false;
  if (m_bGoodsActive) {
    Apply();
  } else {
    // Just the name changes here; the handle on screen stays until Animate or SetCursorByName
    // applies another.
    m_kNamedCursor = "Scene";
  }
}

void GeUICursor::SetGoodsCursor(const char* iconName) {
  const std::string icon = iconName ? iconName : "";
  // Asking again for the active icon returns early, so the cursor is not rebuilt for repeated
  // calls.
  if (m_bLocked || (m_bGoodsActive && m_kGoodsIconName == icon)) return;
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  auto* atlas = screen ? dynamic_cast<GeAtlasesImageset*>(screen->FindImageset("Icons")) : nullptr;
  if (!atlas || icon.empty()) return;
  GeCountedPtr<GeImage> image = atlas->GetImage((icon + ".tga").c_str());
  auto* cell = dynamic_cast<GeAtlasesImage*>(image.Get());
  const AtlasSlot* slot = cell ? atlas->GetSlot(cell->GetSlotIndex()) : nullptr;
  if (!slot || !slot->ready || slot->pixels.empty()) return;  // the icon is missing
  // The icon goes into the work image because MakeIconCursor blends in place there. A failure up
  // to the handle test below leaves the shown cursor and the goods state as they were.
  if (!GeConvertPixels(m_kWorkImage.data(), NiPixelFormatDesc::RGBA32, kImageSide, kImageSide,
                       atlas->GetLayout().format, slot->pixels.data(), slot->width, slot->height, false))
    return;
  HCURSOR cursor = MakeIconCursor();
  if (!cursor) return;
  m_kGoodsIconName = icon;
  // The new cursor is set before the old goods cursor is destroyed, since the old one may still be
  // in use.
  ShowCurrent(cursor);
  if (m_hGoodsCursor) DestroyCursor(m_hGoodsCursor);
  m_hGoodsCursor = cursor;
  m_bGoodsActive = true;
}

HCURSOR GeUICursor::MakeIconCursor() {
  uint8_t* work = m_kWorkImage.data();
  const uint8_t* base = m_kBaseImage.data();
  for (size_t p = 0; p < kImageSide * kImageSide; ++p) {
    const float a = float(base[p * 4 + 3]) / 255.0f;
    for (size_t c = 0; c < 4; ++c) {
      // The base image's alpha weighs all four channels, alpha included: base 200 with alpha 51
      // (0.2) over icon 100 gives 40 + 80 = 120. Alpha 0 leaves the icon pixel, alpha 255 replaces
      // it.
      const float v = float(base[p * 4 + c]) * a + float(work[p * 4 + c]) * (1.0f - a);
      work[p * 4 + c] = uint8_t(v);
    }
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = LONG(kImageSide);
  header.bV5Height = LONG(kImageSide);  // bottom-up
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // The masks match the RGBA byte order of the work image, with red in the lowest byte of each
  // little-endian pixel.
  header.bV5RedMask = 0xFF;
  header.bV5GreenMask = 0xFF00;
  header.bV5BlueMask = 0xFF0000;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
  if (!colour || !bits) {
    if (colour) DeleteObject(colour);
    return nullptr;
  }
  const size_t stride = kImageSide * 4;
  // The bitmap is bottom-up and the work image top-down, so work row 31 goes to bitmap row 0.
  for (size_t row = 0; row < kImageSide; ++row)
    std::memcpy(static_cast<uint8_t*>(bits) + row * stride, work + (kImageSide - 1 - row) * stride, stride);
  HBITMAP mask = CreateBitmap(int(kImageSide), int(kImageSide), 1, 1, nullptr);
  HICON cursor = nullptr;
  if (mask) {
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = 0;
    info.yHotspot = 0;
    info.hbmMask = mask;
    info.hbmColor = colour;
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeds.
    cursor = CreateIconIndirect(&info);
    DeleteObject(mask);
  }
  DeleteObject(colour);
  return cursor;
}

// The goods handle is kept, because it can remain the cursor on screen until a named one is shown.
void GeUICursor::ClearGoodsCursor() {
  if (!m_bGoodsActive) return;
  m_kGoodsIconName.clear();
  m_bGoodsActive = false;
  if (!m_bLocked) m_kNamedCursor = "Scene";
}

GePoint GeUICursor::GetTipAnchor() const {
  if (!m_kMouseImages.empty()) {
    const MouseImage& m = m_kMouseImages.front();
    // Ten units inside the first image's lower right corner: mouse x 100, offset 5 and width 40
    // give 135. Without images the anchor is 20 past the mouse, here 120.
    return GePoint{m_kMousePosition.x + m.x + m.width - 10.0f, m_kMousePosition.y + m.y + m.height - 10.0f};
  }
  return GePoint{m_kMousePosition.x + 20.0f, m_kMousePosition.y + 20.0f};
}

void GeUICursor::AddMouseImage(const GeCountedPtr<GeImage>& image, const GeSize& size, const GePoint& offset) {
  if (!image) return;
  m_kMouseImages.push_back(MouseImage{image, offset.x, offset.y, size.w, size.h});
}

void GeUICursor::DrawMouseImages() {
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  for (const MouseImage& m : m_kMouseImages) {
    const GeRect dest{m_kMousePosition.x + m.x, m_kMousePosition.y + m.y, m.width, m.height};
    // No null test is needed, as AddMouseImage refuses empty images.
    m.image->Draw(dest, dest, white, 3, 3, 0.0f, GeSize{}, nullptr);
  }
}
