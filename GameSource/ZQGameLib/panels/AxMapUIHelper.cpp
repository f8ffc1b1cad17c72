/*
 * Keeps the description of the chosen map picture and converts between world positions and picture
 * pixels. Both directions pass through the map square: a world position becomes a fraction of the
 * grid, is scaled to squareSize, then turned if needed and shifted by the origin.
 * MakeMapImageFrame works out scale and origin once, and a round trip needs the same frame both
 * ways. Cell sizes are read from the current map logic at each conversion, so a frame belongs with
 * the map it was made for.
 */
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeWindow.h"

AxMapUIHelper& AxMapUIHelper::Instance() {
  static AxMapUIHelper helper;
  return helper;
}

AxMapUIHelper& GetMapUIHelper() { return AxMapUIHelper::Instance(); }

void AxMapUIHelper::ChangeMapImage(int32_t mapId, int32_t pictureIndex) {
  if (mapId == m_mapId && pictureIndex == m_picture) return;
  m_mapId = mapId;
  m_picture = pictureIndex;
  // A failed load is remembered too: the default description stays until a different pair is
  // requested.
  m_current = LoadMapImageInfo(mapId, pictureIndex);
}

MapImageInfo AxMapUIHelper::LoadMapImageInfo(int32_t mapId, int32_t pictureIndex) const {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  return map ? ReadMapImageIni(map->dir.Get(), pictureIndex) : MapImageInfo{};
}

MapImageInfo AxMapUIHelper::ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex) {
  // The leading :: picks the free function; without it the member would call itself without end.
  return ::ReadMapImageIni(sceneName, pictureIndex);
}

// ---- geometry

float MapImageFit(float ClipW, float imageW) { return ClipW > 0.001f ? imageW / ClipW : 1.0f; }

float MapSquareSize(bool noRotate, const MapClip& clip, float imageW, float, int32_t OriginalSize) {
  // Written as a negation so that a NaN width also ends here.
  if (!(clip.ClipW >= 0.001f)) return 1.0f;
  const float scaled = imageW / clip.ClipW * float(OriginalSize);
  if (!std::isfinite(scaled)) return 1.0f;
  const int32_t n = SaturateToInt32(scaled);
  // With imageW 512, ClipW 256 and OriginalSize 1000, n is 2000. A turned square's bounding box is
  // cos + sin times its side, so the side becomes about 1417.65 and the box stays 2000 wide.
  const float s = noRotate ? float(n) : float(double(n) / kMapTurnedBound);
  return std::isfinite(s) ? s : 1.0f;
}

// Q is measured from the top because v runs upwards and ClipY downwards: ClipX 10, ClipY 20, fit 2
// and S 2000 give P = 20 and Q = 1960. When turned, the same offsets are taken from the left and
// top edges of the turned square's bounding box.
MapVec2 MapClipOrigin(bool noRotate, float ClipX, float ClipY, float, float, float S, float fit) {
  const float h = S / 2.0f;
  if (noRotate) return {ClipX * fit, S - ClipY * fit};
  const float P = float(double(ClipX * fit + h) - double(h) * kMapAngleCos - double(h) * kMapAngleSin);
  const float Q = float(double(h) + double(h) * kMapAngleCos + double(h) * kMapAngleSin - double(ClipY * fit));
  return {P, Q};
}

// With P = 20 and Q = 1960, the square point (120, 1900) is pixel (100, 60). A turned map is first
// rotated about the centre h, then shifted.
MapVec2 MapSquareToImage(bool noRotate, float u, float v, float S, float P, float Q) {
  if (noRotate) return {u - P, Q - v};
  const double h = double(S) / 2.0, X = double(u) - h, Y = double(v) - h;
  const double x = h + kMapAngleCos * X - kMapAngleSin * Y - double(P);
  const double y = double(Q) - (h + kMapAngleSin * X + kMapAngleCos * Y);
  return {float(x), float(y)};
}

// Undoes MapSquareToImage in reverse order, shift first and then the opposite rotation, so pixel
// (100, 60) gives (120, 1900) again. Change the two together.
MapVec2 ImageToMapSquare(bool noRotate, float x, float y, float S, float P, float Q) {
  if (noRotate) return {P + x, Q - y};
  const double h = double(S) / 2.0, X = double(P) + double(x) - h, Y = double(Q) - double(y) - h;
  return {float(h + kMapAngleCos * X + kMapAngleSin * Y), float(h + kMapAngleCos * Y - kMapAngleSin * X)};
}

MapImageFrame MakeMapImageFrame(const MapImageInfo& info, bool noRotate, bool flip, int32_t gridCells, float imageW,
                                float imageH) {
  MapImageFrame frame;
  frame.noRotate = noRotate;
  frame.flip = flip;
  frame.gridCells = gridCells;
  frame.imageW = imageW;
  frame.imageH = imageH;
  const float fit = MapImageFit(info.ClipW, imageW);
  frame.squareSize = MapSquareSize(noRotate, MapClip{info.ClipX, info.ClipY, info.ClipW, info.ClipH}, imageW, imageH,
                                   info.OriginalSize);
  // The origin needs the finished squareSize, so it is computed last.
  const MapVec2 origin = MapClipOrigin(noRotate, info.ClipX, info.ClipY, info.ClipW, info.ClipH, frame.squareSize, fit);
  frame.originX = origin.x;
  frame.originY = origin.y;
  return frame;
}

namespace {

bool UsableScale(const MapImageFrame& f, const AxMapLogic& logic) {
  return f.squareSize != 0.0f && std::isfinite(f.squareSize) && f.gridCells > 0 && logic.GetCellWidth() > 0 &&
         logic.GetCellHeight() > 0;
}

}  // namespace

MapVec2 WorldToMapImage(int32_t wx, int32_t wy, const MapImageFrame& f) {
  MapVec2 at;
  const AxMapLogic* logic = GetCurrentMapLogic();
  if (logic && UsableScale(f, *logic)) {
    const float S = f.squareSize;
    // With S 1000, cells 32 wide and 1024 cells, wx 16384 lands at u = 500, the middle of the
    // square.
    const float u = float(wx) * S / float(logic->GetCellWidth()) / float(f.gridCells);
    const float v = float(wy) * S / float(logic->GetCellHeight()) / float(f.gridCells);
    at = MapSquareToImage(f.noRotate, u, v, S, f.originX, f.originY);
  }
  if (f.flip) at = {f.imageW - at.x, f.imageH - at.y};
  return at;
}

MapVec2 MapImageToWorld(int32_t x, int32_t y, const MapImageFrame& f) {
  if (f.squareSize == 0.0f || !std::isfinite(f.squareSize)) return {};
  float px = float(x), py = float(y);
  // The flip mirrors both axes and is its own inverse, so it is undone first here and applied last
  // in WorldToMapImage.
  if (f.flip) px = f.imageW - px, py = f.imageH - py;
  const MapVec2 square = ImageToMapSquare(f.noRotate, px, py, f.squareSize, f.originX, f.originY);
  const float u = square.x / f.squareSize, v = square.y / f.squareSize;
  const AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return {u, v};
  if (!UsableScale(f, *logic)) return {};
  const int32_t cw = logic->GetCellWidth(), ch = logic->GetCellHeight();
  // A fraction of 0.5 with 1024 cells of width 32 is cell 512, whose centre is 16400. The product
  // is 64-bit because a saturated cell index times the cell size can exceed 32 bits.
  const int64_t wx = int64_t(SaturateToInt32(u * float(f.gridCells))) * cw + cw / 2;
  const int64_t wy = int64_t(SaturateToInt32(v * float(f.gridCells))) * ch + ch / 2;
  return {float(wx), float(wy)};
}

// ---- small helpers

void MapDelayedShow::Arm() {
  if (GeWindow* w = GeWindow::Resolve(window)) w->SetVisible(false);
  elapsed = 0.0f;
  done = false;
}

void MapDelayedShow::Update(float seconds) {
  // Once done, updates leave the window alone, so one hidden later by other code isn't shown
  // again. With steps of 0.2 s the window appears on the third update.
  if (done) return;
  elapsed += seconds;
  if (elapsed < kDelay) return;
  elapsed = 0.0f;
  done = true;
  if (GeWindow* w = GeWindow::Resolve(window)) w->SetVisible(true);
}

void MapDelayedShow::Cancel() {
  if (GeWindow* w = GeWindow::Resolve(window)) w->SetVisible(false);
  elapsed = 0.0f;
  // Setting done to true is what separates this from Arm: both hide the window, but after Cancel
  // no update brings it back.
  done = true;
}
