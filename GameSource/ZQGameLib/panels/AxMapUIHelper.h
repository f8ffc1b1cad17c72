// The map panels' helper: the chosen picture of the current map with its description (read from
// the map's .ini through the map table), and the geometry that turns world positions into pixels
// of such a picture and back.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindow.h"

#include "GameSource/ZQGameLib/navigation/MapImageIni.h"
#include "GameSource/ZQGameLib/navigation/MapLogicFiles.h"

class AxMapUIHelper {
public:
  static AxMapUIHelper& Instance();

  // Nothing for the cached pair; otherwise the pair is cached and the current info becomes the
  // picture's description.
  void ChangeMapImage(int32_t mapId, int32_t pictureIndex);
  const MapImageInfo& GetCurrentInfo() const { return m_current; }
  int32_t GetCachedMapId() const { return m_mapId; }
  int32_t GetCachedPicture() const { return m_picture; }

  // The description of a map's picture: the map's scene name from the map table, then its
  // .ini; a default description without the store, the table or the map.
  MapImageInfo LoadMapImageInfo(int32_t mapId, int32_t pictureIndex) const;
  // The description of a picture from the .ini of a scene name.
  static MapImageInfo ReadMapImageIni(const std::string& sceneName, int32_t pictureIndex);

private:
  AxMapUIHelper() = default;
  int32_t m_mapId = 0;
  int32_t m_picture = 0;
  MapImageInfo m_current;
};

// The one map UI helper.
AxMapUIHelper& GetMapUIHelper();

// ---- picture geometry. The map square has its origin at its lower left corner, v upwards; a
// turned map is turned by the fixed map angle about the square's centre.
inline constexpr double kMapAngleCos = 0.65619738;
inline constexpr double kMapAngleSin = 0.75458929;
inline constexpr double kMapTurnedBound = 1.41078667;  // cos + sin

struct MapClip {
  float ClipX = 0.0f, ClipY = 0.0f, ClipW = 0.0f, ClipH = 0.0f;
};
struct MapVec2 {
  float x = 0.0f, y = 0.0f;
};

// What a map panel keeps of the picture it shows.
struct MapImageFrame {
  bool noRotate = true;
  bool flip = false;
  int32_t gridCells = 1024;  // N
  float imageW = 0.0f, imageH = 0.0f;
  float squareSize = 0.0f;  // S
  float originX = 0.0f, originY = 0.0f;  // P, Q
};

// fit = imageW / ClipW, 1 for a clip narrower than 0.001.
float MapImageFit(float ClipW, float imageW);
// S: 1 for a clip narrower than 0.001; otherwise trunc(imageW / ClipW * OriginalSize), divided by
// the turned bound for a turned map. The truncation saturates; a non-finite result counts as 1.
float MapSquareSize(bool noRotate, const MapClip& clip, float imageW, float imageH, int32_t OriginalSize);
// (P, Q): the square coordinates of the picture's left and top edges.
MapVec2 MapClipOrigin(bool noRotate, float ClipX, float ClipY, float ClipW, float ClipH, float S, float fit);
MapVec2 MapSquareToImage(bool noRotate, float u, float v, float S, float P, float Q);
MapVec2 ImageToMapSquare(bool noRotate, float x, float y, float S, float P, float Q);
// A frame for a picture of that size from a description: fit, S, P and Q computed.
MapImageFrame MakeMapImageFrame(const MapImageInfo& info, bool noRotate, bool flip, int32_t gridCells, float imageW,
                                float imageH);
// A world position as picture pixels: (0, 0) without a current map logic, or with S, N or a
// cell size of 0 (then flipped like any other result).
MapVec2 WorldToMapImage(int32_t wx, int32_t wy, const MapImageFrame& frame);
// A picture pixel as the centre of the map cell under it, in world units; (0, 0) when S is 0;
// the unscaled square fractions without a current map logic.
MapVec2 MapImageToWorld(int32_t x, int32_t y, const MapImageFrame& frame);

// ---- small helpers of the map panels

// Shows a window once it has waited 0.5 s of updates after Arm; the window is held by its serial
// reference (one gone is left alone).
struct MapDelayedShow {
  static constexpr float kDelay = 0.5f;
  GeWindowRef window;
  float elapsed = 0.0f;
  bool done = true;
  // Hides the window and starts the wait.
  void Arm();
  void Update(float seconds);
  // Hides the window and ends the wait.
  void Cancel();
};

// Whether a pixel lies on a mini-map image of that size.
inline bool IsPointInMapImage(float x, float y, float imageW, float imageH) {
  return x >= 0.0f && x < imageW && y >= 0.0f && y < imageH;
}

// A mini-map mark: an id and three texts, taken from a script's value record of the same fields.
struct MiniMapMarkValue {
  int32_t id = 0;
  const char* texts[3] = {};
};
struct MiniMapMarkRecord {
  int32_t id = 0;
  std::string texts[3];
  static MiniMapMarkRecord From(const MiniMapMarkValue& value) {
    MiniMapMarkRecord r;
    r.id = value.id;
    for (int i = 0; i < 3; ++i) r.texts[i] = value.texts[i] ? value.texts[i] : "";
    return r;
  }
};
