// Cursor files, bitmaps and icons. A cursor file's handle stands for a file that exists (the real
// windows decode it when it is shown). Bitmaps and icons keep copies of their pixels.
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PathMap.h"
#include "internal.h"

namespace {

struct Bitmap {
  int width = 0, height = 0, bitCount = 0;
  bool bottomUp = false;
  bool section = false;  // made by CreateDIBSection
  DWORD masks[4] = {0, 0, 0, 0};
  std::vector<uint8_t> pixels;
};

struct CursorState {
  std::mutex lock;
  std::vector<std::string> calls;
  std::map<uintptr_t, std::string> files;  // cursor handle -> file name
  std::map<std::string, uintptr_t> byPath; // disk path -> cursor handle
  std::map<uintptr_t, std::unique_ptr<Bitmap>> bitmaps;
  std::map<uintptr_t, platform::test::IconRecord> icons;
  std::map<uintptr_t, uintptr_t> ids;
  uintptr_t next = 0x00050000;
};

CursorState& State() {
  static CursorState state;
  return state;
}

uintptr_t NewHandleLocked(CursorState& s) {
  s.next += 4;
  return s.next;
}

constexpr int kMaxSide = 4096;

}  // namespace

namespace platform::detail {

void RecordCursorCall(const std::string& line) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  s.calls.push_back(line);
}

}  // namespace platform::detail

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
  const std::string name = fileName ? fileName : "";
  platform::detail::RecordCursorCall("LoadCursorFromFileA(" + name + ")");
  if (name.empty()) return nullptr;
  const std::string path = platform::MapPath(name);
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.byPath.find(path);
  if (it != s.byPath.end()) return reinterpret_cast<HCURSOR>(it->second);
  const uintptr_t h = NewHandleLocked(s);
  s.byPath[path] = h;
  s.files[h] = name;
  return reinterpret_cast<HCURSOR>(h);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || platform::detail::ShouldFail(platform::test::Fail::CreateDIBSection)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > kMaxSide || height <= 0 ||
      height > kMaxSide || (h.biBitCount != 32 && h.biBitCount != 24))
    return nullptr;
  auto bmp = std::make_unique<Bitmap>();
  bmp->width = h.biWidth;
  bmp->height = height;
  bmp->bitCount = h.biBitCount;
  bmp->bottomUp = h.biHeight > 0;
  bmp->section = true;
  if (h.biSize >= sizeof(BITMAPV5HEADER)) {
    const auto* v5 = reinterpret_cast<const BITMAPV5HEADER*>(info);
    bmp->masks[0] = v5->bV5RedMask;
    bmp->masks[1] = v5->bV5GreenMask;
    bmp->masks[2] = v5->bV5BlueMask;
    bmp->masks[3] = v5->bV5AlphaMask;
  }
  const size_t stride = (size_t(bmp->width) * bmp->bitCount / 8 + 3) & ~size_t(3);
  bmp->pixels.assign(stride * size_t(height), 0);
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  const uintptr_t handle = NewHandleLocked(s);
  if (bits) *bits = bmp->pixels.data();
  s.bitmaps[handle] = std::move(bmp);
  return reinterpret_cast<HBITMAP>(handle);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1 ||
      (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
    return nullptr;
  auto bmp = std::make_unique<Bitmap>();
  bmp->width = width;
  bmp->height = height;
  bmp->bitCount = int(bitsPerPixel);
  const size_t stride = ((size_t(width) * bitsPerPixel + 15) / 16) * 2;
  bmp->pixels.assign(stride * size_t(height), 0);
  if (bits) std::memcpy(bmp->pixels.data(), bits, bmp->pixels.size());
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  const uintptr_t handle = NewHandleLocked(s);
  s.bitmaps[handle] = std::move(bmp);
  return reinterpret_cast<HBITMAP>(handle);
}

std::string platform::detail::CursorFile(HCURSOR cursor) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.files.find(reinterpret_cast<uintptr_t>(cursor));
  return it == s.files.end() ? std::string() : it->second;
}

std::string platform::detail::CursorDiskPath(HCURSOR cursor) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  for (const auto& [path, handle] : s.byPath)
    if (handle == reinterpret_cast<uintptr_t>(cursor)) return path;
  return std::string();
}

bool platform::detail::IconImage(HICON icon, platform::test::IconRecord& out) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.icons.find(reinterpret_cast<uintptr_t>(icon));
  if (it == s.icons.end()) return false;
  out = it->second;
  return true;
}

bool platform::detail::DeleteIconBitmap(HGDIOBJ object) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.bitmaps.erase(reinterpret_cast<uintptr_t>(object)) != 0;
}

bool platform::detail::FindDibSection(HGDIOBJ object, GdiSurface* surface) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.bitmaps.find(reinterpret_cast<uintptr_t>(object));
  if (it == s.bitmaps.end() || !it->second->section) return false;
  if (surface) {
    Bitmap& b = *it->second;
    surface->bits = b.pixels.data();
    surface->width = b.width;
    surface->height = b.height;
    surface->bytesPerPixel = b.bitCount / 8;
    surface->stride = (size_t(b.width) * size_t(b.bitCount) / 8 + 3) & ~size_t(3);
    surface->bottomUp = b.bottomUp;
  }
  return true;
}

int platform::detail::LiveDibSections() {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  int n = 0;
  for (const auto& [handle, bitmap] : s.bitmaps) n += bitmap->section ? 1 : 0;
  return n;
}

HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) return nullptr;
  CursorState& s = State();
  uintptr_t handle = 0;
  {
    std::lock_guard<std::mutex> lock(s.lock);
    auto colour = s.bitmaps.find(reinterpret_cast<uintptr_t>(info->hbmColor));
    auto mask = s.bitmaps.find(reinterpret_cast<uintptr_t>(info->hbmMask));
    if (colour == s.bitmaps.end() || mask == s.bitmaps.end()) return nullptr;
    platform::test::IconRecord r;
    r.icon = info->fIcon != 0;
    r.hotX = info->xHotspot;
    r.hotY = info->yHotspot;
    r.width = colour->second->width;
    r.height = colour->second->height;
    r.bitCount = colour->second->bitCount;
    r.bottomUp = colour->second->bottomUp;
    std::memcpy(r.masks, colour->second->masks, sizeof(r.masks));
    r.colour = colour->second->pixels;
    r.mask = mask->second->pixels;
    handle = NewHandleLocked(s);
    s.icons[handle] = std::move(r);
  }
  platform::detail::RecordCursorCall("CreateIconIndirect(" +
                                     std::to_string(platform::test::CursorId(reinterpret_cast<HICON>(handle))) + ")");
  return reinterpret_cast<HICON>(handle);
}

BOOL DestroyIcon(HICON icon) {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.icons.erase(reinterpret_cast<uintptr_t>(icon)) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

namespace platform::test {

std::vector<std::string> CursorCalls() {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  return s.calls;
}

void ClearCursorCalls() {
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  s.calls.clear();
}

std::string CursorFileName(HCURSOR cursor) { return platform::detail::CursorFile(cursor); }

uintptr_t CursorId(HCURSOR cursor) {
  if (!cursor) return 0;
  CursorState& s = State();
  std::lock_guard<std::mutex> lock(s.lock);
  const uintptr_t key = reinterpret_cast<uintptr_t>(cursor);
  auto it = s.ids.find(key);
  if (it != s.ids.end()) return it->second;
  const uintptr_t id = s.ids.size() + 1;
  s.ids[key] = id;
  return id;
}

bool IconPixels(HICON icon, IconRecord& out) { return platform::detail::IconImage(icon, out); }

}  // namespace platform::test
