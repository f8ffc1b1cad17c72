/*
 * Keeps device contexts, bitmaps and window painters in one locked table and hands out its map
 * keys as handles. A memory DC must have a bitmap or DIB section selected before it can be drawn
 * to; a window DC serves as a source, and its pixels are made by the registered painter at the
 * moment BitBlt reads them. GetDIBits copies a bitmap's pixels out, while text calls take the DC's
 * state from the table and leave the glyphs to the font code. A bitmap belongs to one DC at a
 * time, and it must be let go before it can be deleted.
 */
#include "wingdi.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "WindowPixels.h"
#include "internal.h"

// ---- device contexts and bitmaps

namespace {

// The context is passed back to the callback as given and is not owned here.
struct Painter {
  platform::WindowPainter fn = nullptr;
  void* context = nullptr;
};

// Pixels are 0x00RRGGBB words, top row first, width * height of them. selectedInto names the DC
// that holds the bitmap and is kept in step with that DC's bitmap field.
struct GdiBitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  HDC selectedInto = nullptr;
};

// With memory false and window null this is the DC from GetDC(nullptr), which has no surface to
// read.
struct GdiDc {
  HWND window = nullptr;  // window DCs
  bool memory = false;
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap or DIB section
  HFONT font = nullptr;      // null: the default font
  int mapMode = MM_TEXT;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  UINT textAlign = TA_LEFT | TA_TOP;
};

// What SelectObject hands back for the objects a fresh DC holds.
const HGDIOBJ kStockBitmap = reinterpret_cast<HGDIOBJ>(uintptr_t(1));
// Table handles count up from 0x7000 and font handles from 0x40000000, so these small values
// cannot meet one of them.
const HGDIOBJ kStockFont = reinterpret_cast<HGDIOBJ>(uintptr_t(2));

// DCs and bitmaps draw from the same counter, so a handle is in one of the two maps at most. The
// lock covers all fields. Map entries stay in place when others are added, so pointers from FindDc
// and FindBitmap hold until their own entry is erased.
struct GdiTable {
  std::mutex lock;
  uintptr_t next = 0x7000;
  std::map<uintptr_t, GdiDc> dcs;
  std::map<uintptr_t, GdiBitmap> bitmaps;
  std::map<uintptr_t, HDC> sections;  // DIB sections selected into a DC
  std::map<HWND, Painter> painters;
  int drawTextCalls = 0;
  std::vector<std::pair<HWND, UINT>> redraws;
};

GdiTable& Gdi() {
  static GdiTable table;
  return table;
}

// The caller must hold the table's lock for as long as it uses the pointer.
GdiDc* FindDc(GdiTable& t, HDC dc) {
  auto it = t.dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == t.dcs.end() ? nullptr : &it->second;
}

GdiBitmap* FindBitmap(GdiTable& t, HGDIOBJ object) {
  auto it = t.bitmaps.find(reinterpret_cast<uintptr_t>(object));
  return it == t.bitmaps.end() ? nullptr : &it->second;
}

// A memory DC lets go of its bitmap or section.
void ReleaseSelectedBitmap(GdiTable& t, GdiDc& d) {
  // Works for a compatible bitmap, a section or nothing at all: a key that is not found leaves
  // that map as it was.
  if (GdiBitmap* old = FindBitmap(t, d.bitmap)) old->selectedInto = nullptr;
  t.sections.erase(reinterpret_cast<uintptr_t>(d.bitmap));
  d.bitmap = nullptr;
}

// The surface a DC reads: a memory DC's bitmap, or a window's client area painted now.
bool ReadSurface(GdiTable& t, const GdiDc& dc, std::vector<uint32_t>& pixels, int& width, int& height) {
  // Hands out a copy, so the result stays unchanged while the caller writes to a bitmap, even the
  // same one. A memory DC can be read when it holds a compatible bitmap.
  if (dc.memory) {
    GdiBitmap* b = FindBitmap(t, dc.bitmap);
    if (!b) return false;
    pixels = b->pixels;
    width = b->width;
    height = b->height;
    return true;
  }
  RECT r{};
  if (!dc.window || !GetClientRect(dc.window, &r)) return false;
  width = r.right - r.left;
  height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  // Starts from zero, so a window without a painter reads as black.
  pixels.assign(size_t(width) * size_t(height), 0);
  auto p = t.painters.find(dc.window);
  // Runs with the table's lock held. The mutex is not recursive, so a painter must not call the
  // functions here that take it.
  if (p != t.painters.end() && p->second.fn) p->second.fn(p->second.context, dc.window, pixels.data(), width, height);
  return true;
}

}  // namespace

namespace platform {

void SetWindowPainter(HWND hwnd, WindowPainter painter, void* context) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  if (painter) {
    t.painters[hwnd] = Painter{painter, context};
  } else {
    t.painters.erase(hwnd);
  }
}

}  // namespace platform

HDC GetDC(HWND hwnd) {
  // A null window is accepted; a handle that is no window is not.
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  const uintptr_t id = t.next++;
  GdiDc& d = t.dcs[id];
  d.window = hwnd;
  return reinterpret_cast<HDC>(id);
}

int ReleaseDC(HWND, HDC dc) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  // Memory DCs must go through DeleteDC, which also lets go of their bitmap, and DeleteDC in turn
  // refuses window DCs.
  if (!d || d->memory) return 0;
  t.dcs.erase(reinterpret_cast<uintptr_t>(dc));
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  const uintptr_t id = t.next++;
  t.dcs[id].memory = true;
  return reinterpret_cast<HDC>(id);
}

BOOL DeleteDC(HDC dc) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (!d || !d->memory) return FALSE;
  // Has to come before the erase: otherwise the bitmap would go on naming a DC that is gone, and
  // DeleteObject would refuse it.
  ReleaseSelectedBitmap(t, *d);
  t.dcs.erase(reinterpret_cast<uintptr_t>(dc));
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // At the limit, 16384 * 16384 pixels of 4 bytes make 1 GiB.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  const uintptr_t id = t.next++;
  GdiBitmap& b = t.bitmaps[id];
  b.width = width;
  b.height = height;
  b.pixels.assign(size_t(width) * size_t(height), 0);
  return reinterpret_cast<HBITMAP>(id);
}

// Sorts the object into font, stock bitmap, compatible bitmap or DIB section, and returns what it
// replaced so that the caller can put it back. A font fits both kinds of DC, the others need a
// memory DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (!d || !object) return nullptr;
  // IsGdiFont takes the font table's lock while this one is held, so font code must not take this
  // lock while holding its own.
  if (object == kStockFont || platform::detail::IsGdiFont(object)) {
    HGDIOBJ previous = d->font ? d->font : kStockFont;
    d->font = object == kStockFont ? nullptr : object;
    return previous;
  }
  if (!d->memory) return nullptr;
  if (object == kStockBitmap) {
    // The stock bitmap back: the DC lets go of its bitmap.
    HGDIOBJ previous = d->bitmap;
    ReleaseSelectedBitmap(t, *d);
    return previous;
  }
  GdiBitmap* b = FindBitmap(t, object);
  const bool section = !b && platform::detail::FindDibSection(object, nullptr);
  if (!b && !section) return nullptr;
  HDC owner = b ? b->selectedInto : nullptr;
  if (section) {
    auto it = t.sections.find(reinterpret_cast<uintptr_t>(object));
    owner = it == t.sections.end() ? nullptr : it->second;
  }
  // An object held by another DC is refused; selecting it again into the same DC is allowed.
  if (owner && owner != dc) return nullptr;
  HGDIOBJ previous = d->bitmap;
  // Releasing comes before taking hold. If the object is the one already selected, the opposite
  // order would wipe the owner just set.
  ReleaseSelectedBitmap(t, *d);
  d->bitmap = object;
  if (b)
    b->selectedInto = dc;
  else
    t.sections[reinterpret_cast<uintptr_t>(object)] = dc;
  // The stock bitmap of a fresh DC stands in as the previous object.
  return previous ? previous : kStockBitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiTable& t = Gdi();
  {
    // Nothing selected into a DC goes.
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.sections.count(reinterpret_cast<uintptr_t>(object))) return FALSE;
    // A fresh DC stores null for its font, so a null object must not be compared or it would seem
    // to be in use.
    for (const auto& [id, dc] : t.dcs)
      if (object && dc.font == object) return FALSE;
  }
  // Each owner is asked in turn and answers true if the object was its own. The lock above has
  // ended with its block, because it is taken again below for the bitmaps.
  if (platform::detail::DeleteIconBitmap(object)) return TRUE;
  if (platform::detail::DeleteGdiFont(object)) return TRUE;
  std::lock_guard<std::mutex> hold(t.lock);
  GdiBitmap* b = FindBitmap(t, object);
  if (!b || b->selectedInto) return FALSE;
  t.bitmaps.erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

// Copies into a compatible bitmap, with SRCCOPY as the one supported operation. Pixels that fall
// outside either side are skipped and keep their old value: with x = -2, columns 0 and 1 are
// dropped and column 2 lands at 0. A copy that is clipped away entirely still succeeds.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dest);
  GdiDc* s = FindDc(t, src);
  if (!d || !s || rop != SRCCOPY || !d->memory) return FALSE;
  GdiBitmap* target = FindBitmap(t, d->bitmap);
  std::vector<uint32_t> pixels;
  int sw = 0, sh = 0;
  if (!target || !ReadSurface(t, *s, pixels, sw, sh)) return FALSE;
  for (int row = 0; row < height; ++row) {
    // Sums are made in 64 bits so that extreme coordinates cannot overflow before the range
    // checks.
    const int64_t ty = int64_t(y) + row, sy = int64_t(srcY) + row;
    if (ty < 0 || ty >= target->height || sy < 0 || sy >= sh) continue;
    for (int col = 0; col < width; ++col) {
      const int64_t tx = int64_t(x) + col, sx = int64_t(srcX) + col;
      if (tx < 0 || tx >= target->width || sx < 0 || sx >= sw) continue;
      target->pixels[size_t(ty * target->width + tx)] = pixels[size_t(sy * sw + sx)];
    }
  }
  return TRUE;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiBitmap* b = FindBitmap(t, bitmap);
  if (!FindDc(t, dc) || !b || !bits || !info || usage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize != 40) return 0;
  // There is no conversion: the caller must describe a 32-bit uncompressed image of exactly the
  // bitmap's size.
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth != b->width) return 0;
  // A negative height asks for top-down rows. It is widened before the sign changes, as the
  // smallest 32-bit value has no positive counterpart.
  const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  if (rows != b->height || start >= uint64_t(rows)) return 0;
  const UINT count = uint64_t(start) + lines > uint64_t(rows) ? UINT(rows - start) : lines;
  auto* out = static_cast<uint32_t*>(bits);
  for (UINT i = 0; i < count; ++i) {
    // Bottom-up bitmaps number their lines from the bottom row.
    const int64_t line = int64_t(start) + i;
    const int64_t row = h.biHeight < 0 ? line : rows - 1 - line;
    for (int x = 0; x < b->width; ++x) out[size_t(i) * size_t(b->width) + size_t(x)] = b->pixels[size_t(row * b->width + x)] & 0x00FFFFFFu;
  }
  return int(count);
}

// ---- DC text state and text

namespace {

// Stores a DC's text state value and answers the one it replaced (invalid for an unknown DC).
template <class T>
T ExchangeDcState(HDC dc, T GdiDc::*field, T value, T invalid) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (!d) return invalid;
  const T previous = d->*field;
  d->*field = value;
  return previous;
}

}  // namespace

int SetMapMode(HDC dc, int mode) {
  // 0 is the failure result, so it must not become a stored mode.
  if (mode < 1 || mode > 8) return 0;
  return ExchangeDcState(dc, &GdiDc::mapMode, mode, 0);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  // Without the top byte no stored colour can equal CLR_INVALID, so the returned previous value
  // cannot be mistaken for a failure. The casts give the template one type to deduce.
  return ExchangeDcState(dc, &GdiDc::textColour, COLORREF(colour & 0x00FFFFFFu), COLORREF(CLR_INVALID));
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return ExchangeDcState(dc, &GdiDc::backColour, COLORREF(colour & 0x00FFFFFFu), COLORREF(CLR_INVALID));
}

UINT SetTextAlign(HDC dc, UINT align) { return ExchangeDcState(dc, &GdiDc::textAlign, align, UINT(GDI_ERROR)); }

namespace {

size_t TextCount(LPCWSTR text, int count) {
  // A negative count means that the text ends with a null character, so text must not be null in
  // that case.
  if (count >= 0) return size_t(count);
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  HFONT font = nullptr;
  {
    GdiTable& t = Gdi();
    std::lock_guard<std::mutex> hold(t.lock);
    GdiDc* d = FindDc(t, dc);
    if (!d || !size || (!text && count != 0) || count < 0) return FALSE;
    // The font is noted under the lock, and measuring runs after it is released.
    font = d->font;
  }
  return platform::detail::MeasureGdiText(font, text, size_t(count), *size) ? TRUE : FALSE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT) {
  HFONT font = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF textColour = 0, backColour = 0;
  platform::detail::GdiSurface surface;
  {
    GdiTable& t = Gdi();
    std::lock_guard<std::mutex> hold(t.lock);
    // Counted before the checks, so calls that fail are included.
    ++t.drawTextCalls;
    GdiDc* d = FindDc(t, dc);
    if (!d || !d->memory || !rect || (!text && count != 0)) return 0;
    font = d->font;
    bitmap = d->bitmap;
    textColour = d->textColour;
    backColour = d->backColour;
    if (GdiBitmap* b = FindBitmap(t, bitmap)) {
      // Compatible bitmaps keep 0x00RRGGBB words: blue, green, red, unused in memory.
      surface.bits = reinterpret_cast<uint8_t*>(b->pixels.data());
      surface.width = b->width;
      surface.height = b->height;
      surface.bytesPerPixel = 4;
      surface.stride = size_t(b->width) * 4;
    }
  }
  // The bitmap is not in this table, so it can only be a DIB section, whose owner describes its
  // pixels.
  if (!surface.bits && !platform::detail::FindDibSection(bitmap, &surface)) return 0;
  return platform::detail::DrawGdiText(font, text, text ? TextCount(text, count) : 0, *rect, textColour, backColour,
                                       surface);
}

// Records the request and paints nothing; a window's pixels are made when a DC reads them.
BOOL RedrawWindow(HWND hwnd, const RECT*, void*, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  t.redraws.emplace_back(hwnd, flags);
  return TRUE;
}

namespace platform::test {

std::vector<std::pair<HWND, UINT>> RedrawCalls() {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.redraws;
}

void ClearRedrawCalls() {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  t.redraws.clear();
}

int LiveGdiObjects() {
  // These counts are taken before the lock below, so the two tables' locks are not nested here.
  // Window DCs not yet released count as live too.
  int sections = platform::detail::LiveDibSections(), fonts = platform::detail::LiveGdiFonts();
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  return int(t.dcs.size() + t.bitmaps.size()) + sections + fonts;
}

int GdiDrawTextCalls() {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.drawTextCalls;
}


}  // namespace platform::test

void platform::detail::ResetGdiDrawTextCalls() {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  t.drawTextCalls = 0;
}
