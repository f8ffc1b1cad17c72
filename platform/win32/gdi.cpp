#include "wingdi.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "WindowPixels.h"
#include "internal.h"

namespace {

struct FontRegistry {
  std::mutex lock;
  std::map<std::string, int> counts;  // exact names
  std::vector<std::string> calls;
};

FontRegistry& Fonts() {
  static FontRegistry registry;
  return registry;
}

}  // namespace

int WINAPI AddFontResourceA(LPCSTR fileName) {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  const std::string name = fileName ? fileName : "";
  r.calls.push_back("AddFontResourceA(" + name + ")");
  if (name.empty()) return 0;
  ++r.counts[name];
  return 1;
}

BOOL WINAPI RemoveFontResourceA(LPCSTR fileName) {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  const std::string name = fileName ? fileName : "";
  r.calls.push_back("RemoveFontResourceA(" + name + ")");
  auto it = r.counts.find(name);
  if (it == r.counts.end()) return FALSE;
  if (--it->second == 0) r.counts.erase(it);
  return TRUE;
}

namespace platform::test {

std::vector<std::string> GdiFontResources() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  std::vector<std::string> names;
  for (const auto& [name, count] : r.counts) names.push_back(name);
  return names;
}

std::vector<std::string> GdiFontCalls() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.calls;
}

void ResetGdiFonts() {
  FontRegistry& r = Fonts();
  std::lock_guard<std::mutex> hold(r.lock);
  r.counts.clear();
  r.calls.clear();
}

}  // namespace platform::test

// ---- device contexts and bitmaps

namespace {

struct Painter {
  platform::WindowPainter fn = nullptr;
  void* context = nullptr;
};

struct GdiBitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  HDC selectedInto = nullptr;
};

struct GdiDc {
  HWND window = nullptr;  // window DCs
  bool memory = false;
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
};

struct GdiTable {
  std::mutex lock;
  uintptr_t next = 0x7000;
  std::map<uintptr_t, GdiDc> dcs;
  std::map<uintptr_t, GdiBitmap> bitmaps;
  std::map<HWND, Painter> painters;
  std::vector<std::pair<HWND, UINT>> redraws;
};

GdiTable& Gdi() {
  static GdiTable table;
  return table;
}

GdiDc* FindDc(GdiTable& t, HDC dc) {
  auto it = t.dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == t.dcs.end() ? nullptr : &it->second;
}

GdiBitmap* FindBitmap(GdiTable& t, HGDIOBJ object) {
  auto it = t.bitmaps.find(reinterpret_cast<uintptr_t>(object));
  return it == t.bitmaps.end() ? nullptr : &it->second;
}

// The surface a DC reads: a memory DC's bitmap, or a window's client area painted now.
bool ReadSurface(GdiTable& t, const GdiDc& dc, std::vector<uint32_t>& pixels, int& width, int& height) {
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
  pixels.assign(size_t(width) * size_t(height), 0);
  auto p = t.painters.find(dc.window);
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
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  const uintptr_t id = t.next++;
  t.dcs[id] = GdiDc{hwnd, false, nullptr};
  return reinterpret_cast<HDC>(id);
}

int ReleaseDC(HWND, HDC dc) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (!d || d->memory) return 0;
  t.dcs.erase(reinterpret_cast<uintptr_t>(dc));
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  const uintptr_t id = t.next++;
  t.dcs[id] = GdiDc{nullptr, true, nullptr};
  return reinterpret_cast<HDC>(id);
}

BOOL DeleteDC(HDC dc) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (!d || !d->memory) return FALSE;
  if (GdiBitmap* b = FindBitmap(t, d->bitmap)) b->selectedInto = nullptr;
  t.dcs.erase(reinterpret_cast<uintptr_t>(dc));
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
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

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiDc* d = FindDc(t, dc);
  if (d && d->memory && object == reinterpret_cast<HGDIOBJ>(uintptr_t(1))) {
    // The stock bitmap back: the DC lets go of its bitmap.
    HGDIOBJ previous = d->bitmap;
    if (GdiBitmap* old = FindBitmap(t, previous)) old->selectedInto = nullptr;
    d->bitmap = nullptr;
    return previous;
  }
  GdiBitmap* b = FindBitmap(t, object);
  if (!d || !d->memory || !b || (b->selectedInto && b->selectedInto != dc)) return nullptr;
  HGDIOBJ previous = d->bitmap;
  if (GdiBitmap* old = FindBitmap(t, previous)) old->selectedInto = nullptr;
  d->bitmap = object;
  b->selectedInto = dc;
  // The stock bitmap of a fresh DC stands in as the previous object.
  return previous ? previous : reinterpret_cast<HGDIOBJ>(uintptr_t(1));
}

BOOL DeleteObject(HGDIOBJ object) {
  if (platform::detail::DeleteIconBitmap(object)) return TRUE;
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  GdiBitmap* b = FindBitmap(t, object);
  if (!b || b->selectedInto) return FALSE;
  t.bitmaps.erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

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
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth != b->width) return 0;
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
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> hold(t.lock);
  return int(t.dcs.size() + t.bitmaps.size());
}

}  // namespace platform::test
