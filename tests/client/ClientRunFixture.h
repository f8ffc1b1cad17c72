// The client-run fixture: builds a run folder from the sample data, starts the sample server and
// the client, and reads their logs and frames; with the helpers the runs share.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <set>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <functional>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/scene/GeFootprintManager.h"
#include "engine/scene/SceneCameraConfig.h"
#include "platform/win32/CursorFile.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/sampleserver/SampleItemMessages.h"
#include "tests/support/sampleserver/SampleMail.h"
#include "tests/support/sampleserver/SampleTrade.h"
#include "tools/image/SampleArtTipImages.h"
#include "tools/image/SampleBadgeImages.h"
#include "tools/image/SampleBubbleImages.h"
#include "tools/image/SampleCursors.h"
#include "tools/image/SampleFrameImages.h"
#include "tools/image/SampleIcons.h"
#include "tools/image/SampleLoadingImage.h"
#include "tools/image/SampleLoginImage.h"
#include "tools/image/SampleMiniMapImages.h"
#include "tools/image/SamplePanelImages.h"
#include "tools/image/SampleFootprints.h"
#include "tools/image/SamplePlateImages.h"
#include "tools/image/SamplePortraits.h"
#include "tools/image/SampleSelectionRing.h"
#include "tools/layout/AchievementCompleteLayout.h"
#include "tools/layout/AchievementMainLayout.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/DealLayout.h"
#include "tools/layout/MiniMapLayout.h"
#include "tools/layout/PassportLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/SkillLayout.h"
#include "tools/layout/ShopLayout.h"
#include "tools/layout/ComposeLayout.h"
#include "tools/layout/CreateCharacterLayout.h"
#include "tools/layout/CraftTreeLayout.h"
#include "tools/layout/StoreLayout.h"
#include "tools/layout/SampleLayoutForm.h"
#include "tools/layout/SamplePulldownLayout.h"
#include "tools/layout/SampleInquiryLayout.h"
#include "tools/layout/SampleVerifyLayout.h"
#include "tools/layout/SampleFamilyBubbleLayout.h"
#include "tools/image/SampleVerifyImage.h"
#include "tools/layout/SampleLinesLayout.h"
#include "tools/layout/GMSeeGoodsLayout.h"
#include "tools/layout/SampleSlotsLayout.h"
#include "tools/layout/SampleWidgetsLayout.h"
#include "tools/layout/ScriptSampleLayout.h"
#include "tools/layout/ScriptConsoleLayout.h"
#include "tools/layout/QueryDoubleExpLayout.h"
#include "tools/layout/MailInboxLayout.h"
#include "tools/layout/HorsePowerupLayout.h"
#include "tools/layout/HorseStableLayouts.h"
#include "tools/layout/WarPanelsLayout.h"
#include "tools/layout/WarCapitolLayout.h"
#include "tools/image/SampleRowImages.h"
#include "tools/layout/TeamLayout.h"
#include "tools/layout/SampleTeamLayout.h"
#include "tools/image/SampleTeamImages.h"
#include "tools/layout/WorldLayouts.h"
#include "tools/nif/CanvasEffectWriter.h"
#include "tools/nif/SampleActors.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/Humanoid.h"
#include "tools/nif/WorldModels.h"
#include "tools/map/EnvironmentEffectWriter.h"
#include "tools/map/SampleWorldMap.h"
#include "tools/map/SampleMapPosition.h"
#include "tools/layout/WorldMapLayout.h"
#include "tools/nif/PostEffectWriter.h"
#include "tools/nif/SampleArmour.h"
#include "tools/nif/SampleWheel.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tools/rbin/SampleTables.h"
#include "tools/rbin/SampleToDoTables.h"
#include "zqproto.h"
namespace clientrun {
namespace fs = std::filesystem;

// The skin's panel centre ("Frame.Panel"), nearly opaque, over whatever lies beneath.
inline bool ShowsPanel(uint32_t pixel) { return sampleframe::CanBeOver(sampleframe::kPanelCentre, pixel); }

// Whether an opaque image stretched over rows shows the pixel (0xRRGGBB): within tolerance of the
// blend of two neighbouring texel rows of its middle column, the first and last `skip` rows aside.
inline bool InImageColumn(const sampleframe::Image& image, uint32_t pixel, int tolerance, int skip = 0) {
  for (int y = skip; y + 1 < image.h - skip; ++y) {
    const uint32_t a = sampleframe::ImageTexel(image, image.w / 2, y), c = sampleframe::ImageTexel(image, image.w / 2, y + 1);
    bool inside = true;
    for (int shift : {16, 8, 0}) {
      const int lo = std::min(int(a >> shift & 0xFF), int(c >> shift & 0xFF)) - tolerance;
      const int hi = std::max(int(a >> shift & 0xFF), int(c >> shift & 0xFF)) + tolerance;
      const int got = int(pixel >> shift & 0xFF);
      inside = inside && got >= lo && got <= hi;
    }
    if (inside) return true;
  }
  return false;
}

// The login background at a pixel of the 1024 x 768 screen (0xRRGGBB): its picture stretched four
// times, filtered linearly between the four texels around the pixel's centre.
inline uint32_t LoginBackAt(int x, int y) {
  using namespace sampleloginback;
  const float u = (float(x) + 0.5f) * kWidth / 1024.0f - 0.5f, v = (float(y) + 0.5f) * kHeight / 768.0f - 0.5f;
  const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
  const float fu = u - float(x0), fv = v - float(y0);
  auto at = [](int tx, int ty) { return Texel(std::clamp(tx, 0, kWidth - 1), std::clamp(ty, 0, kHeight - 1)); };
  const uint32_t top = Mix(at(x0, y0), at(x0 + 1, y0), fu), bottom = Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fu);
  return Mix(top, bottom, fv) & 0xFFFFFFu;
}

// UTF-8 text whatever the narrow execution character set.
inline std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

// The layered ground's grass: green well above red and blue, however the sun and fog light it.
inline bool IsGrass(uint32_t pixel) {
  const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
  return g > r + 10 && g > b + 30;
}

// Whether each channel of the pixel lies within `tolerance` of the colour's (0xAARRGGBB, alpha ignored).
inline bool NearColour(uint32_t pixel, uint32_t colour, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(pixel >> shift & 0xFF) - int(colour >> shift & 0xFF)) > tolerance) return false;
  return true;
}

// Whether a pixel shows the sample world's sky below and at the horizon: the meadow's fog colour
// (the sun stands behind the world camera, so its glow adds nothing there).
inline bool IsMeadowSky(uint32_t pixel) {
  for (int c = 0; c < 3; ++c) {
    const int expected = int(std::lround(mapgen::kMeadowSetting[9 + c] * 255.0f));
    if (std::abs(int(pixel >> (16 - 8 * c) & 0xFF) - expected) > 3) return false;
  }
  return true;
}

// Whether a pixel is one the sample sky dome shades under the meadow's sun and fog away from the
// sun: the fog colour at the horizon deepening towards the zenith's (by `up`), then towards the
// clouds' colour (by up to 0.8 of the cloud texel).
inline bool IsMeadowDome(uint32_t pixel) {
  float horizon[3], zenith[3], cloud[3];
  for (int c = 0; c < 3; ++c) {
    horizon[c] = mapgen::kMeadowSetting[9 + c];
    zenith[c] = horizon[c] * envfx::kZenith[c];
    cloud[c] = std::min(1.0f, horizon[c] * 0.4f + mapgen::kMeadowSetting[6 + c] * 1.1f);
  }
  for (int up = 0; up <= 50; ++up)
    for (int cover = 0; cover <= 40; ++cover) {
      bool near = true;
      for (int c = 0; c < 3 && near; ++c) {
        const float sky = horizon[c] + (zenith[c] - horizon[c]) * float(up) / 50.0f;
        const float shaded = (sky + (cloud[c] - sky) * float(cover) / 50.0f) * 255.0f;
        near = std::abs(float(pixel >> (16 - 8 * c) & 0xFF) - shaded) <= 4.0f;
      }
      if (near) return true;
    }
  return false;
}

// Where the world camera shows a world point while the main player stands at the spawn point: the
// scene camera's starting view (its far distance, pitch and height offset, its yaw looking along
// -x) around the player's feet, through its vertical field of view on the 1024 x 768 frame.
struct ScreenPoint {
  int x = 0, y = 0;
};
// The world camera's eye and axes (and the tangent of half its vertical field of view) while the
// main player stands at (sx, sy) and the camera's yaw is `yawDegrees`.
struct WorldCameraBasis {
  float eye[3], dir[3], right[3], up[3], t;
};
inline WorldCameraBasis WorldCameraAt(float sx, float sy, float yawDegrees) {
  const SCENE_CAMERA_CONFIG camera;
  constexpr float kRadians = 3.14159265f / 180.0f;
  const float pitch = camera.fFarPitch * kRadians, yaw = yawDegrees * kRadians, d = camera.fFarDistance;
  const float at[3] = {sx, sy, mapgen::SampleWorldHeight(sx, sy) + camera.fFarZOffset};
  const float flat = std::cos(pitch) * d;
  WorldCameraBasis b{{at[0] - std::sin(yaw) * flat, at[1] - std::cos(yaw) * flat, at[2] + std::sin(pitch) * d},
                     {}, {}, {}, std::tan(camera.fFOV * kRadians * 0.5f)};
  for (int c = 0; c < 3; ++c) b.dir[c] = at[c] - b.eye[c];
  const float dirLength = std::sqrt(b.dir[0] * b.dir[0] + b.dir[1] * b.dir[1] + b.dir[2] * b.dir[2]);
  for (float& v : b.dir) v /= dirLength;
  // right = dir x up(0, 0, 1), up = right x dir.
  b.right[0] = b.dir[1], b.right[1] = -b.dir[0], b.right[2] = 0.0f;
  const float rightLength = std::hypot(b.right[0], b.right[1]);
  for (float& v : b.right) v /= rightLength;
  b.up[0] = b.right[1] * b.dir[2] - b.right[2] * b.dir[1];
  b.up[1] = b.right[2] * b.dir[0] - b.right[0] * b.dir[2];
  b.up[2] = b.right[0] * b.dir[1] - b.right[1] * b.dir[0];
  return b;
}
// The same view with the main player standing at (sx, sy) instead.
inline ScreenPoint ProjectFromPlayerAt(float sx, float sy, float wx, float wy, float wz) {
  const WorldCameraBasis b = WorldCameraAt(sx, sy, SCENE_CAMERA_CONFIG().fYaw);
  const float v[3] = {wx - b.eye[0], wy - b.eye[1], wz - b.eye[2]};
  const auto dot = [&v](const float* a) { return v[0] * a[0] + v[1] * a[1] + v[2] * a[2]; };
  const float depth = dot(b.dir), t = b.t;
  return ScreenPoint{int(std::lround(512.0f + dot(b.right) / depth / (t * 1024.0f / 768.0f) * 512.0f)),
                     int(std::lround(384.0f - dot(b.up) / depth / t * 384.0f))};
}
inline ScreenPoint ProjectFromSpawn(float wx, float wy, float wz) {
  return ProjectFromPlayerAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], wx, wy, wz);
}

// Whether the world camera's ray through pixel (px, py) meets the sample ground within its far
// plane while the main player stands at the spawn point and the camera's yaw is `yawDegrees` (its
// starting pitch, distance and height offset): the ray is walked in 20-unit steps, and it misses
// once it leaves the map.
inline bool RayMeetsSampleGround(int px, int py, float yawDegrees) {
  const WorldCameraBasis b = WorldCameraAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], yawDegrees);
  const float h = (float(px) + 0.5f - 512.0f) / 512.0f * b.t * 1024.0f / 768.0f;
  const float v = (384.0f - float(py) - 0.5f) / 384.0f * b.t;
  float ray[3];
  for (int c = 0; c < 3; ++c) ray[c] = b.dir[c] + b.right[c] * h + b.up[c] * v;
  const float rayLength = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
  for (float& c : ray) c /= rayLength;
  const float* eye = b.eye;
  const float farPlane = SCENE_CAMERA_CONFIG().fFarPlane;
  for (float s = 0.0f; s < farPlane; s += 20.0f) {
    const float x = eye[0] + ray[0] * s, y = eye[1] + ray[1] * s, z = eye[2] + ray[2] * s;
    if (x < 0.0f || y < 0.0f || x > mapgen::kSampleWorldSize || y > mapgen::kSampleWorldSize) return false;
    if (z <= mapgen::SampleWorldHeight(x, y)) return true;
  }
  return false;
}

// The sample NPC stands 500 units to the spawn point's +y, drawn 1.5 times its size (its
// decoration's scale in table 188): a point of its body at the body's height z.
constexpr float kSampleNpcScale = 1.5f;
inline ScreenPoint ProjectSampleNpcPoint(float z, float scale = kSampleNpcScale) {
  const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 500.0f;
  return ProjectFromSpawn(nx, ny, mapgen::SampleWorldHeight(nx, ny) + z * scale);
}
// The body's clothes (the torso) reach from z 84 to 152.
constexpr float kClothesBottom = 84.0f, kClothesTop = 152.0f;

// The house at the path's end stands turned a quarter round (its door, on the local -y wall, faces
// +x), its floor 5 units into the ground: a point of the house model in the world.
inline ScreenPoint ProjectHousePoint(float localX, float localY, float localZ) {
  const float hx = mapgen::kSampleHouse[0], hy = mapgen::kSampleHouse[1];
  return ProjectFromSpawn(hx - localY, hy + localX, mapgen::SampleWorldHeight(hx, hy) - 5.0f + localZ);
}

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The frames' times on the client's clock, by the frames' names: the third word of each whole line
// the device wrote to GE_SCREENSHOT_TIMES ("<name> <tick count> <client ms>").
inline std::map<std::string, long> ReadFrameClock(const fs::path& file) {
  std::map<std::string, long> ms;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a line still being written
    std::istringstream words(line);
    std::string name;
    unsigned long tick = 0;
    long clock = -1;
    if (words >> name >> tick >> clock) ms[name] = clock;
  }
  return ms;
}

// An RGB picture read from a PNG file; empty when the file cannot be read.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgb.data() + (size_t(y) * width + size_t(x)) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// The share of the pixels in the rectangle (cut to the picture) that pass the test.
template <typename Test>
double ShareOf(const Picture& picture, int left, int top, int right, int bottom, Test test) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, int(picture.width) - 1), bottom = std::min(bottom, int(picture.height) - 1);
  size_t passed = 0, all = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, ++all) passed += test(picture.At(x, y)) ? 1 : 0;
  return all ? double(passed) / double(all) : 0.0;
}

// The colours of the blade texture's opaque texels (0xRRGGBB, each once), and whether a pixel
// lies within `tolerance` of one of them in every channel.
inline std::vector<uint32_t> BladeTexelColours() {
  std::vector<uint32_t> colours;
  for (uint32_t y = 0; y < mapgen::kSampleBladeSide; ++y)
    for (uint32_t x = 0; x < mapgen::kSampleBladeSide; ++x) {
      const std::array<uint8_t, 4> t = mapgen::SampleBladeTexel(x, y);
      if (t[3] == 255) colours.push_back(uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2]);
    }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  return colours;
}
inline bool IsBladeColour(const std::vector<uint32_t>& texels, uint32_t p, int tolerance) {
  for (const uint32_t t : texels) {
    bool near = true;
    for (int c = 0; c < 3 && near; ++c) near = std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(t >> (16 - 8 * c) & 0xFF)) <= tolerance;
    if (near) return true;
  }
  return false;
}

// The colours of every level of a prop's texture as the model carries it (0xRRGGBB, each once).
inline std::vector<uint32_t> PropTexelColours(Prop prop) {
  std::vector<uint32_t> colours;
  for (const texgen::Image& level : texgen::MipChain(PropTexture(prop)))
    for (size_t i = 0; i + 3 < level.rgba.size(); i += 4)
      colours.push_back(uint32_t(level.rgba[i]) << 16 | uint32_t(level.rgba[i + 1]) << 8 | level.rgba[i + 2]);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  return colours;
}

// Whether a pixel lies within `tolerance` of an opaque texel of the click mark's texture in every
// channel.
inline bool IsPickMarkColour(uint32_t p, int tolerance) {
  static const std::vector<uint32_t> texels = [] {
    std::vector<uint32_t> colours;
    for (uint32_t y = 0; y < kPickMarkSide; ++y)
      for (uint32_t x = 0; x < kPickMarkSide; ++x) {
        const PickMarkColour t = PickMarkTexel(x, y);
        if (t.rgba[3] == 255) colours.push_back(uint32_t(t.rgba[0]) << 16 | uint32_t(t.rgba[1]) << 8 | t.rgba[2]);
      }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
  }();
  return IsBladeColour(texels, p, tolerance);
}

// Whether a colour (0 to 255 a channel) is the pond's deep water: its type's colour times one
// grey of its ripples (kSampleRippleLow to 255) in all three channels, within `tolerance`.
inline bool IsPondWater(const float rgb[3], float tolerance) {
  const float* c = mapgen::kSamplePondColour;
  const float grey = std::clamp(rgb[2] / c[2], float(mapgen::kSampleRippleLow) - 2.0f, 257.0f);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(rgb[i] - c[i] * grey) > tolerance) return false;
  return true;
}
inline bool IsPondWater(uint32_t p, float tolerance) {
  const float rgb[3] = {float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
  return IsPondWater(rgb, tolerance);
}

// The forms a "log-windows" step logged after the step `after` ("shot video"): the screen
// rectangles ("run script: <two spaces a level>Name "text" [x y w h]") of the outermost windows
// that neither fill the screen nor are empty (those are layers holding the forms).
struct FormRect {
  int x = 0, y = 0, w = 0, h = 0;
  std::string name;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
inline std::vector<FormRect> LoggedForms(const std::string& out, const std::string& after, int screenW, int screenH) {
  std::vector<FormRect> forms;
  size_t at = out.find(": " + after + "\n");
  if (at == std::string::npos) return forms;
  at = out.find(": log-windows\n", at);
  if (at == std::string::npos) return forms;
  std::vector<std::pair<size_t, bool>> outer;  // the logged ancestors' depths, and whether each is a layer
  for (at = out.find('\n', at) + 1; at < out.size();) {
    const size_t eol = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, eol - at);
    at = eol + 1;
    const std::string mark = "run script: ";
    if (line.compare(0, mark.size(), mark) != 0) continue;  // another log line between
    const std::string rest = line.substr(mark.size());
    if (rest.compare(0, 5, "line ") == 0 || rest == "done") break;  // the next step
    FormRect r;
    const size_t open = rest.rfind('[');
    if (open == std::string::npos || std::sscanf(rest.c_str() + open, "[%d %d %d %d]", &r.x, &r.y, &r.w, &r.h) != 4)
      continue;
    const size_t depth = rest.find_first_not_of(' ');
    if (depth != std::string::npos) r.name = rest.substr(depth, rest.find(' ', depth) - depth);
    while (!outer.empty() && outer.back().first >= depth) outer.pop_back();
    const bool layer = (r.w <= 0 || r.h <= 0) || (r.x <= 0 && r.y <= 0 && r.x + r.w >= screenW && r.y + r.h >= screenH);
    const bool inForm = std::any_of(outer.begin(), outer.end(), [](const auto& o) { return !o.second; });
    if (!layer && !inForm) forms.push_back(r);
    outer.emplace_back(depth, layer);
  }
  return forms;
}
// The share of a w x h screen that the rectangles cover (their union, in 4-pixel cells).
inline double CoveredShare(const std::vector<FormRect>& rects, int w, int h) {
  const int cw = (w + 3) / 4, ch = (h + 3) / 4;
  std::vector<char> cells(size_t(cw) * size_t(ch), 0);
  for (const FormRect& r : rects)
    for (int y = std::max(r.y, 0) / 4; y < std::min(r.y + r.h, h) / 4; ++y)
      for (int x = std::max(r.x, 0) / 4; x < std::min(r.x + r.w, w) / 4; ++x) cells[size_t(y) * size_t(cw) + size_t(x)] = 1;
  size_t covered = 0;
  for (char c : cells) covered += size_t(c);
  return cells.empty() ? 0.0 : double(covered) / double(cells.size());
}

// The lines of the "log-windows" listings in `out` whose text a player would read as a
// developer's: mark-up, a data field, a string table's or canvas' name, an unfilled format or a
// raw key (one word of letters and digits joined by underscores). Mark-up tags themselves are
// the rich texts' source and are left out; what they draw is listed under them.
inline std::vector<std::string> RawDrawnTexts(const std::string& out) {
  std::vector<std::string> raw;
  const std::string mark = "run script: ";
  for (size_t at = 0, eol; (eol = out.find('\n', at)) != std::string::npos; at = eol + 1) {
    if (out.compare(at, mark.size(), mark) != 0) continue;
    const std::string line = out.substr(at, eol - at);
    const size_t open = line.find(" \""), close = line.rfind("\" [");
    if (open == std::string::npos || close == std::string::npos || close <= open) continue;
    std::string text;
    int depth = 0;
    for (char c : line.substr(open + 2, close - open - 2)) {
      if (c == '<') ++depth;
      if (depth == 0) text += c;
      if (c == '>' && depth > 0) --depth;
    }
    bool bad = false;
    for (const char* word : {"|text=", "data=", "UIString", "Canvas", "(null)", "%d", "%s"})
      bad = bad || text.find(word) != std::string::npos;
    const bool keyLike = !text.empty() && text.find('_') != std::string::npos &&
                         std::all_of(text.begin(), text.end(), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                         });
    if (bad || keyLike) raw.push_back(line);
  }
  return raw;
}
inline std::ostream& operator<<(std::ostream& out, const FormRect& r) {
  return out << "[" << r.x << " " << r.y << " " << r.w << " " << r.h << "] ";
}

// The world's colour at a pixel of a frame with these forms over it: the pixel itself outside
// them; none under a form (its panel hides the world but for a faint shimmer that tells no colour).
inline std::optional<uint32_t> WorldAt(const Picture& p, int x, int y, const std::vector<FormRect>& forms) {
  if (std::any_of(forms.begin(), forms.end(), [&](const FormRect& f) { return f.Holds(x, y); })) return std::nullopt;
  return p.At(x, y);
}

// The world's pixels of a rectangle (inclusive) that pass `test`, and all the world's pixels there.
template <class Test>
std::pair<size_t, size_t> WorldCount(const Picture& p, int left, int top, int right, int bottom,
                                     const std::vector<FormRect>& forms, Test test) {
  size_t passed = 0, seen = 0;
  for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
    for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x)
      if (const auto world = WorldAt(p, x, y, forms)) {
        ++seen;
        passed += test(*world) ? 1 : 0;
      }
  return {passed, seen};
}

// The line height of the interface font ("Default": WenQuanYi Micro Hei at 12 pixels) as the
// engine's FreeType face measures it: the face's height at that size, plus one; 0 without the font.
inline int DefaultFontLineHeight() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  int height = 0;
  FT_Face face = nullptr;
  if (FT_New_Face(library, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, 12);
    const float scale = float(double(face->size->metrics.y_scale) / 65536.0 / 64.0);
    height = int(float(face->height) * scale) + 1;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return height;
}

// The notice board's top on the 1024 x 768 screen, from the sample scripts' settings
// ("GetBroadcastPosition": below the main player's feet).
inline constexpr int kBoardTop = 452;

// The rows of the second item of the notice board's lane of two, where a new notice of that lane
// stands, from the sample scripts' board settings (top kBoardTop, gap 8, 3 lines spaced 1.2): the
// board's lines, then the lane of one, then one step into the lane of two, each step 1.2 lines; the
// text box is the line and 4 pixels. (Where no box is in the way: the texts step aside for one.)
inline std::pair<int, int> LaneTwoNoticeRows(int lineHeight) {
  const float step = float(lineHeight) * 1.2f;
  const float board = float(int(float(lineHeight) * 1.2f) * 3 + 8 + kBoardTop);
  const int top = int(board + 2.0f * step);
  return {top, top + lineHeight + 4};
}

// A pixel of a red notice (FFFF0000) drawn over the world: red, the text's coverage scaling it.
inline bool IsNoticeRed(uint32_t p) {
  const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
  return r >= 160 && g <= 50 && b <= 50;
}

// A pixel of a kind-0 notice's colour (FF47EDF3, within 2 on each channel).
inline bool IsNoticeKindZero(uint32_t c) {
  return std::abs(int(c >> 16 & 0xFF) - 0x47) <= 2 && std::abs(int(c >> 8 & 0xFF) - 0xED) <= 2 &&
         std::abs(int(c & 0xFF) - 0xF3) <= 2;
}

// The RGB of the style tag the sample scripts' "GetBroadcastConfig" gives a kind's broadcasts
// ("<kind> = {…Style = "<AARRGGBB>"}" in GameFlow.lua); nullopt when the script does not say.
inline std::optional<uint32_t> BroadcastStyleColour(const std::string& kind) {
  std::ifstream in(Env("GE_SOURCE_DIR") + "/data/script/GameFlow.lua");
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(kind + " = {");
    const size_t style = at == std::string::npos ? at : line.find("Style = \"<", at);
    if (style == std::string::npos) continue;
    const std::string tag = line.substr(style + 10, 8);
    if (tag.size() != 8 || tag.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
    return uint32_t(std::stoul(tag, nullptr, 16) & 0xFFFFFF);
  }
  return std::nullopt;
}

// The rows of the notice board's lines (the sample scripts' top kBoardTop, 3 lines spaced 1.2).
inline std::pair<int, int> BoardRows(int lineHeight) { return {kBoardTop, kBoardTop + int(float(lineHeight) * 1.2f) * 3}; }

// The RGB of a style's first entry's TopColor in a style file ("Style <name>" … "TopColor = AARRGGBB");
// nullopt when the style or its colour is not there.
inline std::optional<uint32_t> StyleTopColour(const fs::path& file, const std::string& style) {
  std::ifstream in(file);
  std::string line;
  bool inStyle = false;
  while (std::getline(in, line)) {
    if (line.rfind("Style ", 0) == 0) {
      inStyle = line.substr(6) == style;
      continue;
    }
    const size_t key = line.find("TopColor = ");
    if (inStyle && key != std::string::npos) return uint32_t(std::stoul(line.substr(key + 11), nullptr, 16) & 0xFFFFFF);
  }
  return std::nullopt;
}

inline Picture ReadPng(const fs::path& path) {
  Picture picture;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return picture;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return picture;
  }
  picture.width = png.width;
  picture.height = png.height;
  picture.rgb = std::move(rgb);
  return picture;
}

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class ClientRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string bin = Env("GE_BINARY_DIR");
    ASSERT_FALSE(bin.empty());
    client_ = bin + "/bin/client";
    ASSERT_TRUE(fs::exists(client_)) << client_;
    std::string tmpl = (fs::temp_directory_path() / "ge-client-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    data_ = root_ / "data";
    sample_ = fs::path(bin) / "data" / "sample";  // generated by the build, scripts packed
    CopySample();
    fs::create_directory(root_ / "run", ec_);
    fs::permissions(root_ / "run", fs::perms::owner_all, ec_);
    // A caption of this test's own, so that parallel runs never meet as a second instance.
    SetModuleConfig(false);
  }
  // The built sample, without the user folder a run of scripts/run.sh on the same tree writes into
  // it (created as "userdata", it would stand beside the "UserData" a test writes).
  void CopySample() {
    fs::copy(sample_, data_, fs::copy_options::recursive);
    fs::remove_all(data_ / "userdata", ec_);
  }
  // GE_KEEP_FAILED_RUNS=1 keeps a failed run's folder (its frames and logs) for a look; "all"
  // keeps every run's.
  void TearDown() override {
    const std::string keep = Env("GE_KEEP_FAILED_RUNS");
    if ((HasFailure() && !keep.empty()) || keep == "all") {
      std::printf("kept %s\n", root_.c_str());
      return;
    }
    fs::remove_all(root_, ec_);
  }

  void SetModuleConfig(bool noMutex) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // "墨川行记" in GBK, with the sample's version.
    std::ofstream(data_ / "Data" / "Config" / "ZQGameModule.fcf", std::ios::binary | std::ios::trunc)
        << "Caption = \xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7 1.0.3-" << name << "\n"
        << "NoMutex = " << (noMutex ? "true" : "false") << "\n"
        << "GameModuleName = ZQGameModule\n";
  }
  void WriteFile(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((data_ / rel).parent_path(), ec_);
    std::ofstream(data_ / rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  // pidFirst: the shell prints its process id, then becomes the client (so the id is the client's).
  std::string Command(double seconds, bool pidFirst = false) const {
    return "cd '" + data_.string() + "' && " + (pidFirst ? "echo $$ && " : "") + "XDG_RUNTIME_DIR='" +
           (root_ / "run").string() + "' " + env_ + script_ + "GE_HEADLESS_SECONDS=" + std::to_string(seconds) +
           (pidFirst ? " exec '" : " '") + client_ + "' 2>&1";
  }
  RunResult Run(double seconds) {
    RunResult r;
    FILE* p = popen(Command(seconds).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // A hung process's threads: name, state and kernel wait of each, and their stacks when gdb is
  // at hand.
  static std::string HangReport(pid_t pid) {
    std::string report;
    std::error_code ec;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      auto read = [&](const char* name) {
        std::ifstream in(it->path() / name);
        std::string text;
        std::getline(in, text);
        return text;
      };
      const std::string stat = read("stat");
      const size_t close = stat.rfind(')');
      report += "[test] thread " + it->path().filename().string() + " " + read("comm") + " state " +
                (close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?") +
                " wchan " + read("wchan") + "\n";
    }
    if (FILE* gdb = popen(("command -v gdb >/dev/null && gdb -batch -nx -p " + std::to_string(pid) +
                           " -ex 'thread apply all bt 30' 2>&1").c_str(), "r")) {
      char line[1024];
      while (fgets(line, sizeof line, gdb)) report += line;
      pclose(gdb);
    }
    return report;
  }
  // Runs the client until its output so far (checked line by line) satisfies `enough`, however
  // slow the machine is, then closes it as the system would. Four minutes of wall time, counted
  // while the client is silent too, only stop a run that never gets there, before CTest's limit
  // of five ends the whole entry.
  static constexpr int kRunGuardSeconds = 240;
  template <class F>
  RunResult RunUntil(F enough, int seconds = kRunGuardSeconds) {
    RunResult r;
    FILE* p = popen(Command(600, true).c_str(), "r");
    if (!p) return r;
    const int fd = fileno(p);
    std::string pending;
    char buf[4096];
    pid_t pid = 0;
    bool done = false;
    const time_t guard = time(nullptr) + std::min(seconds, kRunGuardSeconds);
    while (!done) {
      const time_t now = time(nullptr);
      if (now >= guard) break;
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, int(guard - now) * 1000) <= 0) break;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, size_t(n));
      for (size_t eol; !done && (eol = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, eol + 1);
        pending.erase(0, eol + 1);
        if (pid == 0) {  // the shell's first line: the client's process id
          pid = static_cast<pid_t>(std::atoi(line.c_str()));
          runPid_ = pid;
          continue;
        }
        r.output += line;
        done = enough(r.output);
      }
    }
    if (pid > 0) kill(pid, SIGTERM);
    r.output += pending;
    // A client that does not close within half a minute of the signal hangs: the run fails with
    // its output and where its threads stand (HangReport), and SIGKILL ends it within CTest's
    // limit instead of letting it outlive the test.
    bool killed = false;
    for (;;) {
      pollfd in{fd, POLLIN, 0};
      if (poll(&in, 1, 30 * 1000) <= 0) {
        if (pid <= 0 || killed) break;
        r.output += "\n[test] the client hangs after SIGTERM\n" + HangReport(pid);
        kill(pid, SIGKILL);
        killed = true;
        continue;
      }
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      r.output.append(buf, size_t(n));
    }
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The client's output beside its frames, for a kept run's reader.
    std::ofstream(root_ / "client.log", std::ios::binary | std::ios::app) << r.output;
    return r;
  }
  static size_t CountOf(const std::string& text, const std::string& mark) {
    size_t n = 0;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size())) ++n;
    return n;
  }
  static bool InOrder(const std::string& text, const std::vector<std::string>& marks) {
    size_t pos = 0;
    for (const std::string& m : marks) {
      const size_t at = text.find(m, pos);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << m;
        return false;
      }
      pos = at + m.size();
    }
    return true;
  }

  // The sample server's held steps (its "--steps" file, as HeldSteps() names it): a word written here
  // lets the server take that step. The login answer is let go at once unless `holdLogin`.
  // The mate's name and family line in `colour` in one OpenGL frame, nothing of `absent` there.
  void CheckTheMatesTwoPlateLines(uint32_t colour, uint32_t absent, const std::string& serverOption);
  std::string HeldSteps(bool holdLogin = false) {
    if (!holdLogin) ServerStep("login");
    return "--steps " + (root_ / "server-steps.txt").string();
  }
  void ServerStep(const std::string& word) {
    std::ofstream(root_ / "server-steps.txt", std::ios::binary | std::ios::app) << word << "\n";
  }

  // Starts the sample server on a free port of its own choosing (so that no other process can take
  // the port between its choice and the listen), waits until it listens (however slow the machine
  // is, up to two minutes) and writes that port into the client's launch file. The client plays a
  // run script that waits `pause` seconds on the role selection (steps may follow it on lines of
  // their own) and enters the world with the
  // first role ("btnEntryGame"); "600": no script, the selection stays. `transfer`: the server's
  // seconds from the world's first heartbeat probe to the transfer, "0" none, so that the world
  // stays for the tests that watch it; `option`: a further server option such as "--team";
  // `after`: run script steps played once in the world.
  void StartSampleServer(const char* pause, pid_t& pid, const char* transfer = "0", const char* option = nullptr,
                         const char* after = "") {
    pid = -1;
    script_.clear();
    if (std::string(pause) != "600") {
      const fs::path script = root_ / "enter.run";
      std::ofstream(script, std::ios::binary | std::ios::trunc)
          << "wait-window btnEntryGame\nwait " << pause << "\nclick btnEntryGame\nwait-procedure 3\n"
          << (sampleForms_ ? "wait-gone LoadingProgressbar\nkey 74\n" : "") << after << worldSteps_;
      script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
    }
    const fs::path server = fs::path(Env("GE_BINARY_DIR")) / "bin" / "sample_server";
    ASSERT_TRUE(fs::exists(server)) << server;
    std::ifstream in(data_ / "launch.txt", std::ios::binary);
    std::string launch((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = launch.find("server=127.0.0.1:");
    ASSERT_NE(at, std::string::npos);
    const size_t end = launch.find('\n', at);
    const fs::path serverLaunch = root_ / "server-launch.txt";
    std::ofstream(serverLaunch, std::ios::binary | std::ios::trunc) << "server=127.0.0.1:0\n";
    const fs::path serverLog = root_ / "server.log";
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FILE* out = std::freopen(serverLog.c_str(), "w", stdout);
      if (!out) _exit(127);
      // In the run's data folder, as scripts/run.sh starts it: the server reads its mall archive
      // ("Server/mall.zip") from there.
      if (chdir(data_.c_str()) != 0) _exit(127);
      // `option` may hold several options, separated by spaces.
      std::vector<std::string> words;
      for (std::istringstream in(option ? option : ""); in;) {
        std::string w;
        if (in >> w) words.push_back(w);
      }
      // The queue's reports come quickly: no run needs time to look at them (the queue's own run
      // holds the login until a frame shows the queue).
      std::string quickQueue = "--quick-queue";
      std::vector<char*> argv = {const_cast<char*>(server.c_str()), const_cast<char*>(serverLaunch.c_str()),
                                 const_cast<char*>(transfer), quickQueue.data()};
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      execv(server.c_str(), argv.data());
      _exit(127);
    }
    const std::string mark = "listening on 127.0.0.1:";
    std::string port;
    const time_t guard = time(nullptr) + 120;
    while (port.empty() && time(nullptr) < guard && waitpid(pid, nullptr, WNOHANG) == 0) {
      std::ifstream log(serverLog);
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      const size_t found = text.find(mark);
      const size_t eol = found == std::string::npos ? found : text.find('\n', found);
      if (eol != std::string::npos) port = text.substr(found + mark.size(), eol - found - mark.size());
      else usleep(10000);
    }
    if (port.empty()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
      FAIL() << "the sample server does not listen";
    }
    launch.replace(at, end - at, "server=127.0.0.1:" + port);
    WriteFile("launch.txt", launch);
  }

  // The road into the sample world (the run script enters it half a second after the selection) with every
  // 10th frame drawn (at most 42 frames a second: about a quarter of a second apart), until `after` frames follow the switch and `enough` (when given) accepts the
  // finished frames drawn in the world so far (the newest file may still be written, so it is
  // left out); `frames` gets the paths of the frames finished when the run was stopped, oldest first, and `worldFirst` the index of
  // the first one drawn in the world; `every` thins the frames kept. The world layer's loading bar stays over the world for its
  // first frames after "ProcedureChanged 3" and runs out from 80 to 100 then (a slow run spends
  // seconds there), so the world's frames begin with the first finished one after the switch
  // that the loading form no longer covers.
  // `mark`, when given, must be in the output too.
  RunResult RunIntoTheWorld(size_t after, std::vector<fs::path>& frames, size_t* worldFirst = nullptr,
                            const std::function<bool(const std::vector<fs::path>&)>& enough = nullptr,
                            const char* mark = nullptr, int every = 10, const std::string& extraEnv = "",
                            const std::string& serverOption = "") {
    pid_t pid = -1;
    StartSampleServer("0.5", pid, "0", serverOption.empty() ? nullptr : serverOption.c_str());
    if (::testing::Test::HasFatalFailure()) return RunResult{};
    const fs::path shots = root_ / "shots";
    env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:" +
           std::to_string(every) + " " + extraEnv;
    auto list = [&] { return NumberedFrames(shots); };
    size_t framesAtSwitch = 0;
    size_t seenAtSwitch = 0;  // the frame count when the switch was seen
    size_t scanned = 0;       // the frames after the switch looked at for the loading form
    size_t checkedAt = 0;     // the frame count `enough` last saw
    size_t finished = SIZE_MAX;  // the frames finished when the run was stopped
    const RunResult r = RunUntil([&](const std::string& out) {
      if (out.find("drawing backend unavailable") != std::string::npos) return true;
      if (out.find("ProcedureChanged 3") == std::string::npos) return false;
      if (seenAtSwitch == 0) scanned = seenAtSwitch = list().size() + 1;
      const auto numbered = list();
      finished = numbered.empty() ? 0 : numbered.size() - 1;
      for (; framesAtSwitch == 0 && scanned + 1 < numbered.size(); ++scanned)
        if (!ShowsLoadingForm(ReadPng(numbered[scanned].second))) framesAtSwitch = scanned;
      if (framesAtSwitch == 0) return false;
      if (numbered.size() <= framesAtSwitch + after) return false;
      if (mark && out.find(mark) == std::string::npos) return false;
      if (!enough) return true;
      if (numbered.size() == checkedAt) return false;
      checkedAt = numbered.size();
      runOutput_ = &out;
      std::vector<fs::path> world;
      for (size_t i = framesAtSwitch; i + 1 < numbered.size(); ++i) world.push_back(numbered[i].second);
      return enough(world);
    });
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    // The frames the client drew while it closed (a loaded client draws several, with the world
    // partly gone) are not the world's.
    frames.clear();
    for (const auto& [n, path] : list())
      if (frames.size() < finished) frames.push_back(path);
    if (worldFirst) *worldFirst = std::min(framesAtSwitch == 0 ? seenAtSwitch : framesAtSwitch, frames.size());
    return r;
  }

  // The loading form ("winLoading.fcf") covers the whole screen with the loading picture, four
  // times its size: its sky's top rows along the screen's top, left and right of the moon.
  static bool ShowsLoadingForm(const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    const uint32_t sky = sampleloading::Mix(sampleloading::Sky(2), sampleloading::Sky(3), 0.5f);
    for (int x : {10, 400, 1013})
      for (int shift : {16, 8, 0})
        if (std::abs(int(p.At(x, 10) >> shift & 0xFF) - int(sky >> shift & 0xFF)) > 8) return false;
    return true;
  }

  // The frames in the folder by their numbers, oldest first.
  static std::vector<std::pair<int, fs::path>> NumberedFrames(const fs::path& shots) {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it) {
      const std::string stem = it->path().stem().string();
      if (stem.rfind("frame_", 0) != 0) continue;  // a shot the run script named
      numbered.emplace_back(std::atoi(stem.c_str() + 6), it->path());
    }
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  }

  // The login screen without a server: the loading bar covers it while the client connects, and
  // the connection error (once the start reconnector gives up) takes it away. Runs the client
  // with a frame saved every `every` frames until `wanted` frames have been saved wholly after the
  // connection's end (the one being written when the run stops is left out) or the drawing
  // backend is missing; returns those frames.
  std::vector<fs::path> LoginFramesAfterTheConnection(const fs::path& shots, int every, size_t wanted,
                                                      RunResult& r) {
    env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:" +
           std::to_string(every) + " ";
    int lastBefore = -1;
    auto after = [&] {
      std::vector<fs::path> frames;
      for (const auto& [n, path] : NumberedFrames(shots))
        if (n > lastBefore) frames.push_back(path);
      return frames;
    };
    r = RunUntil([&](const std::string& out) {
      if (out.find("drawing backend unavailable") != std::string::npos) return true;
      // The connection error's box, shown once the start reconnector has given up.
      const size_t failed = out.find("NetSystem::OnConnectFailed");
      if (failed == std::string::npos || out.find("] 100 message box ", failed) == std::string::npos) return false;
      if (lastBefore < 0) {
        const auto before = NumberedFrames(shots);
        lastBefore = before.empty() ? 0 : before.back().first;
      }
      return after().size() > wanted;
    });
    std::vector<fs::path> frames = after();
    if (frames.size() > wanted) frames.resize(wanted);
    return frames;
  }

  // The client until its run script has played its last line, a step has waited too long or the
  // drawing backend is missing.
  RunResult RunToTheScriptsEnd(int seconds) {
    return RunUntil([](const std::string& out) {
      return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
             out.find("drawing backend unavailable") != std::string::npos;
    }, seconds);
  }

  friend void PlayTheDefaultRunScript(ClientRunTest& t, const std::string& firstSteps, uint32_t width,
                                      uint32_t height);

  std::string client_;
  std::atomic<pid_t> runPid_{0};  // the client RunUntil runs
  std::string env_;  // more "NAME='value' " settings for the client
  std::string script_;  // the client's run script setting ("GE_RUN_SCRIPT='...' "), or empty
  std::string worldSteps_;  // run-script steps played once the world is entered
  bool sampleForms_ = false;  // J opens the sample scripts' own forms as the world is entered
  const std::string* runOutput_ = nullptr;  // the output so far, while RunIntoTheWorld's `enough` runs
  fs::path sample_, root_, data_;
  std::error_code ec_;
};

// Steering's N line as the scripts read the world: the ferryman (0x0002000000000777) the nearest
// NPC, his squared distance the square of his distance (the same horizontal reading, so within a
// few units).
inline void ExpectTheFerrymanNearest(const std::string& output) {
  const std::string lead = "Steering N: picked true distance ";
  const size_t at = output.find(lead);
  ASSERT_NE(at, std::string::npos) << output;
  const std::string line = output.substr(at, output.find('\n', at) - at);
  const std::string nearest = " nearest 562949953423223 at ";
  const size_t n = line.find(nearest);
  ASSERT_NE(n, std::string::npos) << line;
  const double distance = std::atof(line.c_str() + lead.size());
  const double squared = std::atof(line.c_str() + n + nearest.size());
  EXPECT_GT(distance, 100.0) << line;
  EXPECT_NEAR(std::sqrt(squared), distance, 5.0) << line;
}

// The default run script of scripts/run.sh ("NewRole.run") against the server run.sh starts (a new
// account, the team and its mate's trade, the tower's dialog, the transfer) plays to its last line:
// no step waits past its limit, and no file it asks for is missing. `firstSteps` run before it (at the login screen); the frame after
// its last line is width x height.
inline void PlayTheDefaultRunScript(ClientRunTest& t, const std::string& firstSteps, uint32_t width, uint32_t height) {
  pid_t pid = -1;
  // First steps at the login screen hold the server's login answer until the scripts have heard
  // them (their "Resolution_Changed"): a key sent as the creation's layer comes is thrown away with
  // the old layer's input, and a size change in the creation leaves its full-screen form as it was.
  // The server's other held steps are never said: the mate stays in view, the buff on the role.
  const bool holdLogin = !firstSteps.empty();
  const std::string option = "--team --no-roles --sprite --greet --monster" + (holdLogin ? " " + t.HeldSteps(true) : std::string());
  ASSERT_NO_FATAL_FAILURE(t.StartSampleServer("600", pid, "4", option.c_str()));
  std::ifstream in(t.data_ / "NewRole.run", std::ios::binary);
  const std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(steps.empty());
  const fs::path script = t.root_ / "road.run", shots = t.root_ / "shots";
  // The windows are listed (and a frame shot) once more before the bag is closed.
  std::string road = steps;
  const std::string closeBag = "click btnCloseGoodsPanel\n";
  if (const size_t at = road.find(closeBag); at != std::string::npos) road.insert(at, "log-windows\nshot bag\n");
  // And once the warehouse has stored and split, before it closes.
  const std::string closeStore = "click CloseStoreForm\n";
  if (const size_t at = road.find(closeStore); at != std::string::npos) road.insert(at, "log-windows\nshot warehouse\n");
  // And once the NPC list N opened first shows.
  const std::string listShown = "wait-window NpcListView\n";
  if (const size_t at = road.find(listShown); at != std::string::npos) road.insert(at + listShown.size(), "log-windows\n");
  // The windows are listed at each step's start in the world too (a step begins with its comment)
  // and at the end: the script's line numbers of these listings.
  std::vector<std::string> stepListings;
  {
    std::string listed;
    bool inWorld = false, comment = false;
    int number = int(std::count(firstSteps.begin(), firstSteps.end(), '\n'));
    for (size_t at = 0, eol; at < road.size(); at = eol + 1) {
      eol = std::min(road.find('\n', at), road.size());
      const std::string line = road.substr(at, eol - at);
      const bool starts = !line.empty() && line[0] == '#';
      if (inWorld && starts && !comment) {
        listed += "log-windows\n";
        stepListings.push_back("line " + std::to_string(++number) + ": log-windows");
      }
      comment = starts;
      inWorld = inWorld || line == "wait-procedure 3";
      listed += line + "\n";
      ++number;
    }
    listed += "log-windows\n";
    stepListings.push_back("line " + std::to_string(++number) + ": log-windows");
    road = listed;
  }
  std::ofstream(script, std::ios::binary | std::ios::trunc) << firstSteps << road << "shot road-end\n";
  t.script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  t.env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  bool loginLet = false;
  const RunResult r = t.RunUntil([&](const std::string& out) {
    if (holdLogin && !loginLet && out.find("] 100 Resolution_Changed") != std::string::npos) {
      t.ServerStep("login");
      loginLet = true;
    }
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("run script: refused") != std::string::npos;
  }, 300);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(!holdLogin || (loginLet && ClientRunTest::InOrder(r.output, {"] 100 Resolution_Changed", "ProcedureChanged 2"})))
      << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  ExpectTheFerrymanNearest(r.output);
  // The sample holds every file the road asks for (effects, textures, models).
  for (const char* missing : {"Failed to load", "Failed to find"})
    for (size_t at = r.output.find(missing); at != std::string::npos; at = r.output.find(missing, at + 1))
      ADD_FAILURE() << r.output.substr(at, r.output.find('\n', at) - at);
  // The launcher's context signs the player on: once its login has gone out, the login screen's
  // account box shows the account of the launch file (the scripts read the box back).
  EXPECT_TRUE(ClientRunTest::InOrder(r.output, {"ProcedureChanged 0", "Account text 10001 [3130303031]", "ProcedureChanged 2"}))
      << r.output;
  // Once the camera has reached the mage, her career's frame tells who she is and her traits, each
  // trait's label beside it (the windows listed before her sex is picked).
  EXPECT_TRUE(ClientRunTest::InOrder(r.output, {"wait-window btnCreateChaTurnLeft", U8(u8"CareerName \"法师\""),
                                                U8(u8"CareerLine1 \"通晓五行，召雷唤火，\""), U8(u8"Trait1Label \"定位：\""),
                                                U8(u8"Trait1 \"远程·范围\""), "click btnSelectSexNv"}))
      << r.output;
  EXPECT_TRUE(ClientRunTest::InOrder(r.output, {"ProcedureChanged 2", "click btnFaShi", "wait-window btnCreateChaTurnLeft",
                                 "click btnCreateFinish", "click btnEntryGame", "ProcedureChanged 3",
                                 "click TTTChallengeFailReChallenge", "NpcList key N", "click AutoMove",
                                 "footprints placed ", "click btnTeamInvite", "ArtTip ", "run script: done"}))
      << r.output;
  // The scripts ask the invited player to be a friend with the invitation: the server's answer
  // (4611) shows its text with the name, then the new mail's notice (5301) its text and the fort
  // sign-up (13185) its event with the sample fort's map; the war script reads the first fort's
  // sign-ups (the sample lists no fort: none, and no first family).
  EXPECT_TRUE(ClientRunTest::InOrder(
      r.output, {"click btnTeamInvite", "SampleFriend request 1", U8(u8"AxUIShowGameInfo 1 好友请求已送达侠客"),
                 U8(u8"AxUIShowGameInfo 1 你有一封新邮件"), "FireEvent FortSignUpEvent",
                 U8(u8"FortSignUpEvent 有血盟报名了据点【墨川】")}))
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 War FortSignUpEvent 有血盟报名了据点【墨川】: fort 0 signed 0 first []\n")),
            std::string::npos)
      << r.output;
  // The tower's dialog and the bag the trade opened, closed after their steps (its close button on
  // the screen at either size), are not among the windows shown at the last listing before the
  // warehouse's (which shows the bag beside it).
  const size_t storeClosed = r.output.find("click CloseStoreForm");
  const size_t storeListed = r.output.rfind(": log-windows\n", storeClosed);
  const size_t lastListing = r.output.rfind(": log-windows\n", storeListed - 1);
  ASSERT_TRUE(storeClosed != std::string::npos && storeListed != std::string::npos && lastListing != std::string::npos)
      << r.output;
  const std::string lastWindows = r.output.substr(lastListing, storeListed - lastListing);
  EXPECT_EQ(lastWindows.find("TTTChallengeFailForm \""), std::string::npos) << lastWindows;
  EXPECT_EQ(lastWindows.find("GoodsForm \""), std::string::npos) << lastWindows;
  // No listed text is mark-up, a data field, a table's or canvas' name, a format or a raw key.
  for (const std::string& line : RawDrawnTexts(r.output)) ADD_FAILURE() << "a raw text on the screen: " << line;
  // Between the world's steps the world shows: the forms listed at a step's start (what the steps
  // before opened is closed again) cover less than half the screen, once the first step has
  // answered what the server opens at the entry (the trade and its bag, the tower's dialog, the
  // follow's question), at either size (on the smaller screen J opens the first of three turns of
  // the sample forms).
  const size_t answered = r.output.find("click TTTChallengeFailReChallenge");
  ASSERT_NE(answered, std::string::npos);
  size_t checked = 0;
  double worst = 0.0;
  std::string worstStep;
  for (const std::string& step : stepListings) {
    const size_t at = r.output.find(": " + step + "\n");
    ASSERT_NE(at, std::string::npos) << step;
    if (at < answered) continue;
    ++checked;
    const std::vector<FormRect> forms = LoggedForms(r.output, step, int(width), int(height));
    const double share = CoveredShare(forms, int(width), int(height));
    EXPECT_LT(share, 0.5) << "the forms at " << step << ": " << ::testing::PrintToString(forms);
    if (share > worst) worst = share, worstStep = step;
  }
  EXPECT_GE(checked, 8u);
  std::printf("the forms cover at most %.3f of the %u x %u screen (at %s)\n", worst, width, height, worstStep.c_str());
  // J opened all the sample forms at 1024 x 768, their first turn of three at 800 x 600.
  EXPECT_EQ(r.output.find("SampleForms turn 1 of 3") != std::string::npos, width != 1024) << r.output;
  // The server's close notice counts down and is called off before its end.
  EXPECT_TRUE(ClientRunTest::InOrder(r.output, {"ServerClose 60", "ServerCloseLeft 50", "ServerCloseCalledOff"})) << r.output;
  EXPECT_EQ(r.output.find("ServerCloseLeft 0"), std::string::npos);
  // The bag the trade opened lies whole on the screen before it is closed (its height follows the
  // bag's capacity, its bottom edge kept).
  const size_t closing = r.output.find("click btnCloseGoodsPanel");
  ASSERT_NE(closing, std::string::npos) << r.output;
  const size_t bagListing = r.output.rfind(": log-windows\n", closing);
  const size_t bagAt = r.output.find(" GoodsForm \"", bagListing);
  ASSERT_TRUE(bagListing != std::string::npos && bagAt < closing) << r.output;
  FormRect bag;
  ASSERT_EQ(std::sscanf(r.output.c_str() + r.output.find('[', bagAt), "[%d %d %d %d]", &bag.x, &bag.y, &bag.w, &bag.h), 4);
  EXPECT_TRUE(bag.x >= 0 && bag.y >= 0 && bag.x + bag.w <= int(width) && bag.y + bag.h <= int(height)) << bag;
  // The HUD's forms lie whole on the screen of either size, at the edges their layouts anchor them to:
  // the mini-map and the trace at the right, the chat at the bottom left, the skill bar at the
  // bottom's middle; no two overlap.
  std::vector<FormRect> placed;
  const struct {
    const char* form;
    bool right, bottom, centred;
  } hud[] = {{"PlayerHeadForm", false, false, false}, {"MinimapForm", true, false, false},
             {"QuestTraceForm", true, false, false}, {"ChatForm", false, true, false},
             {"SkillBarForm", false, true, true}, {"SKGMMain", false, false, false}};
  for (const auto& h : hud) {
    SCOPED_TRACE(h.form);
    const size_t at = r.output.find(std::string(" ") + h.form + " \"", lastListing);
    ASSERT_NE(at, std::string::npos) << r.output.substr(lastListing);
    const size_t open = r.output.find('[', at);
    FormRect f;
    ASSERT_EQ(std::sscanf(r.output.c_str() + open, "[%d %d %d %d]", &f.x, &f.y, &f.w, &f.h), 4);
    EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= int(width) && f.y + f.h <= int(height)) << f;
    if (h.right) { EXPECT_GE(f.x + f.w, int(width) - 64) << f; }
    if (h.bottom) { EXPECT_GE(f.y + f.h, int(height) - 64) << f; }
    if (h.centred) { EXPECT_LE(std::abs(2 * f.x + f.w - int(width)), 2) << f; }
    for (const FormRect& o : placed)
      EXPECT_FALSE(f.x < o.x + o.w && o.x < f.x + f.w && f.y < o.y + o.h && o.y < f.y + f.h) << f << "over " << o;
    placed.push_back(f);
  }
  // The sample forms J opened and the NPC list N opened stand clear of those HUD forms (at either
  // size; each listed with the first listing after its key).
  for (const auto& [key, prefix, least] : {std::tuple{": key 74\n", "Sample", 2u}, std::tuple{": key 78\n", "NpcListForm", 1u}}) {
    SCOPED_TRACE(prefix);
    const size_t opened = r.output.find(key);
    ASSERT_NE(opened, std::string::npos);
    const size_t listing = r.output.find(": log-windows\n", opened);
    ASSERT_NE(listing, std::string::npos);
    const size_t line = r.output.rfind("line ", listing);
    const std::vector<FormRect> shown = LoggedForms(r.output, r.output.substr(line, listing + 13 - line), int(width), int(height));
    size_t count = 0;
    for (const FormRect& f : shown) {
      if (f.name.rfind(prefix, 0) != 0) continue;
      ++count;
      for (const FormRect& o : placed)
        EXPECT_FALSE(f.x < o.x + o.w && o.x < f.x + f.w && f.y < o.y + o.h && o.y < f.y + f.h) << f.name << " " << f << "over " << o;
    }
    EXPECT_GE(count, least) << "the forms the key opened";
  }
  // In the world the created role keeps her name, sex and portrait (the world's state messages carry
  // her look): the scripts read a female head icon ("Head1<face>") for "墨文".
  const size_t role = r.output.find(U8(u8"[Script] 100 Role 墨文 level 1 "));
  ASSERT_NE(role, std::string::npos) << r.output;
  // The mage's career names the mages' equipment.
  EXPECT_NE(r.output.find(U8(u8" vocation [法师]\n"), role), std::string::npos) << r.output.substr(role, 400);
  // The character sheet's script reads her profile: the mage's career (3) at level 1.
  EXPECT_NE(r.output.find("[Script] 100 CharacterSheet profile career 3 level 1\n"), std::string::npos) << r.output;
  std::ifstream served(t.root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const size_t created = log.find("sample_server: create ");
  // F8 enters the wheel instance through the ferryman's dialogue, not by the scripts' own request.
  EXPECT_NE(log.find("sample_server: the role enters the wheel instance by NPC"), std::string::npos) << log;
  // At the ferryman's warehouse (both warehouses opened) the right-clicked stack of 7 goes into the
  // first free place and the stack of 9 splits the typed 4 into the bag place it left; the bag and
  // the warehouse beside it show the counts (the bag's places and the warehouse's lie on the screen
  // at either size, or the clicks would miss them).
  EXPECT_TRUE(ClientRunTest::InOrder(log, {"sample_server: warehouse action 5", "sample_server: account warehouse action 3",
                                           "sample_server: warehouse action 3 from 20 to 2 count 7\n",
                                           "sample_server: message 2057 bytes 16001400010400\n"}))
      << log;
  const std::string listed = r.output.substr(storeListed, storeClosed - storeListed);
  const auto countOf = [&](const std::string& slot, const std::string& next) {
    const size_t at = listed.find(" " + slot + " \""), end = listed.find(" " + next + " \"", at);
    const size_t number = listed.find("number ", at);
    return at == std::string::npos || number > end ? std::string() : listed.substr(number + 7, listed.find('\n', number) - number - 7);
  };
  EXPECT_EQ(countOf("Bag1", "Bag2"), "4") << listed;
  EXPECT_EQ(countOf("Bag3", "Bag4"), "5") << listed;
  EXPECT_EQ(countOf("ActorStoreContainer3", "ActorStoreContainer4"), "7") << listed;
  EXPECT_NE(listed.find(U8(u8"       帐号仓库 1/32")), std::string::npos) << listed;
  EXPECT_NE(r.output.substr(role, r.output.find('\n', role) - role).find(" head Portraits.Head1"), std::string::npos)
      << r.output.substr(role, r.output.find('\n', role) - role) << "\n"
      << (created == std::string::npos ? log : log.substr(created, log.find('\n', created) - created));
  if (r.output.find("drawing backend unavailable") != std::string::npos) return;
  // GE_KEEP_ROAD_END=<file> keeps the last frame to look at (and the bag's beside it, "<file>.bag.png").
  if (const char* keep = std::getenv("GE_KEEP_ROAD_END")) {
    fs::copy_file(shots / "road-end.png", keep, fs::copy_options::overwrite_existing, t.ec_);
    fs::copy_file(shots / "bag.png", std::string(keep) + ".bag.png", fs::copy_options::overwrite_existing, t.ec_);
  }
  // The warehouse's third place shows the icon of the stack put there (the warehouse keeps its
  // corner at either size).
  const Picture stored = ReadPng(shots / "warehouse.png");
  const int storedX = storelayout::kFirstSlotX + 2 * storelayout::kRow, storedY = storelayout::kFirstSlotY;
  EXPECT_GE(ShareOf(stored, storedX + 8, storedY + 8, storedX + 17, storedY + 17,
                    [](uint32_t p) { return NearColour(p, sampleicons::kGoods.colour, 12); }),
            0.8)
      << "the stack put into the warehouse";
  const Picture last = ReadPng(shots / "road-end.png");
  // The lines that tell of a size change, for a failure's message.
  std::string sizes;
  for (size_t at = 0, eol; (eol = r.output.find('\n', at)) != std::string::npos; at = eol + 1) {
    const std::string line = r.output.substr(at, eol - at);
    if (line.find("Resolution") != std::string::npos || line.find("key 82") != std::string::npos ||
        line.find("ProcedureChanged") != std::string::npos)
      sizes += line + "\n";
  }
  EXPECT_EQ(last.width, width) << sizes;
  EXPECT_EQ(last.height, height);
}

// The sample family: after the mate's full state the sample server sends the family record (9524)
// of the role and the mate, "青山". The scripts are told once ("FireEvent AxNetFamilySyncInfo"), and
// the mate's plate gains its family line over his name, both in the "Teammate" style's colour of
// "ZQFontConfig" (FF60C0FF: he is the role's teammate, and a teammate's name keeps that style over
// his family's and his PK colour): the glyph rows of that colour above his head span two lines, the
// family's over the name's, where one line of the 12-pixel font spans at most 14 rows. Without the
// team (the sample server's --solo) and in peace mode the same two lines take the "Family" style's
// green (FF50E878), and nothing of the team's colour remains.
inline void ClientRunTest::CheckTheMatesTwoPlateLines(uint32_t colour, uint32_t absent, const std::string& serverOption) {
  const auto inColour = [colour](uint32_t pixel) { return NearColour(pixel, colour, 24); };
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  const int bandTop = mateHigh.y - 40, bandBottom = mateHead.y;
  // The role's own plate (its family line too) stands beside the mate's: the columns looked at
  // keep clear of its half width.
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint roleHead = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  const bool roleRight = roleHead.x > mateHead.x;
  const int x0 = roleRight ? mateHead.x - 24 : std::max(mateHead.x - 24, roleHead.x + 26);
  const int x1 = roleRight ? std::min(mateHead.x + 24, roleHead.x - 26) : mateHead.x + 24;
  struct Rows {
    int count = 0, y0 = 1 << 20, y1 = -1;
  };
  // The pixels of the mate's plate in his colour.
  const auto plate = [&](const Picture& p) {
    Rows r;
    for (int y = std::max(0, bandTop); y <= std::min(int(p.height) - 1, bandBottom); ++y)
      for (int x = std::max(0, x0); x <= std::min(int(p.width) - 1, x1); ++x)
        if (inColour(p.At(x, y))) ++r.count, r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y);
    return r;
  };
  const auto twoLines = [&](const Picture& p) {
    const Rows r = plate(p);
    return p.width == 1024 && r.count >= 20 && r.y1 - r.y0 >= 20;
  };
  std::vector<fs::path> list;
  fs::path found;
  size_t scanned = 0;
  // The mate stays in view (the server's held steps) until a frame has shown his two lines.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; found.empty() && scanned < world.size(); ++scanned)
      if (twoLines(ReadPng(world[scanned]))) found = world[scanned];
    return !found.empty();
  }, nullptr, 10, "", HeldSteps() + serverOption);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"CreatePlayer: id 281474976711766", "FireEvent AxNetFamilySyncInfo"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent AxNetFamilySyncInfo"), 1u);
  // A third player's join (9574) and the level-up (9528) of the same packet: their typed events,
  // then one data change for the record's changes of that tick.
  EXPECT_TRUE(InOrder(r.output, {"FireEvent AxNetFamilySyncInfo", U8(u8"FamilyMemberJoin 云生"),
                                 U8(u8"FamilyLevelupSuccess 0 青山"), "FireEvent FamilyDataChange"}))
      << r.output;
  const size_t synced = r.output.find("FireEvent AxNetFamilySyncInfo");
  if (synced != std::string::npos) { EXPECT_EQ(CountOf(r.output.substr(synced), "FireEvent FamilyDataChange"), 1u); }
  ASSERT_FALSE(list.empty());
  // GE_KEEP_FAMILY_FRAME=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_FAMILY_FRAME"))
    fs::copy_file(found.empty() ? list.back() : found, keep, fs::copy_options::overwrite_existing, ec_);
  const Picture shot = ReadPng(found.empty() ? list.back() : found);
  const Rows seen = plate(shot);
  EXPECT_GE(seen.y1 - seen.y0, 20) << "the mate's plate in columns " << x0 << ".." << x1 << ", rows " << seen.y0 << ".."
                                   << seen.y1 << " (" << seen.count << " pixels of " << std::hex << colour << std::dec
                                   << " between rows " << bandTop << " and " << bandBottom << ")";
  // The upper line (the family's) holds glyphs of its own.
  int upper = 0;
  for (int y = seen.y0; y <= seen.y0 + 10 && seen.count > 0; ++y)
    for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) upper += inColour(shot.At(x, std::clamp(y, 0, 767))) ? 1 : 0;
  EXPECT_GE(upper, 8) << "the family line's glyphs";
  // The other relation's colour is nowhere on his plate.
  int other = 0;
  for (int y = std::max(0, bandTop); y <= std::min(767, bandBottom); ++y)
    for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) other += NearColour(shot.At(x, y), absent, 24) ? 1 : 0;
  EXPECT_LE(other, 2) << std::hex << absent << " on the mate's plate";
}

// The targeted ferryman stands in his selection ring: the world entered (the sample server's
// ferryman casting nothing), the run script shoots a frame, then N opens the NPC list and N again
// (with the list open) makes the scripts target the ferryman (and walk to him), and it shoots the
// next frame. The ring's vermilion band ("Effect\Selection.dds") lies around his feet, 10 over the
// ground, where the test projects it with the world camera (the player has begun to walk: the
// view some units north of the spawn point that shows it best), and nowhere there before N. The
// decal ring at the run's own effect level; the projected ring at level 2 (the options file
// "UserData\SystemOption" switching the automatic quality off). The ferryman's footprint is that
// of the sample body's collision spheres (120 across), his ring's size that times his scale.
class SelectionRingRunTest : public ClientRunTest {
protected:
  void FindTheRing(bool projected) {
    if (projected)
      WriteFile("UserData/SystemOption.ini",
                "[UserOption]\r\nGOT_DISPLAY_AUTO=0\r\nGOT_DISPLAY_CUSTOM=0\r\nGOT_DISPLAY_SHADOW=0\r\n"
                "GOT_DISPLAY_EFFECTLOD=2\r\n");
    worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\n"
                  "shot ring-before\nkey 78\nwait-window NpcListView\nwait 1\nkey 78\nshot ring-after\n";
    std::vector<fs::path> list;
    // The ferryman does not cast here: the hurt would make the player target him before N.
    const RunResult r =
        RunIntoTheWorld(1, list, nullptr, nullptr, "run script: shot ring-after", 10, "GE_PACED_CLOCK=25 ", "--no-cast");
    ASSERT_FALSE(HasFatalFailure());
    const size_t unavailable = r.output.find("drawing backend unavailable");
    if (unavailable != std::string::npos)
      GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
    EXPECT_NE(r.output.find("Steering N: picked true"), std::string::npos) << r.output;
    // Only the projected ring draws the terrain again, through the projected decals' effect.
    bool projectedDrawn = false;
    for (size_t at = r.output.find("MSProjectTextureDecal.fxo"); at != std::string::npos;
         at = r.output.find("MSProjectTextureDecal.fxo", at + 1))
      projectedDrawn = projectedDrawn || r.output.compare(r.output.rfind('\n', at) + 1, 7, "Loaded ") == 0;
    EXPECT_EQ(projectedDrawn, projected) << r.output;
    const Picture before = ReadPng(root_ / "shots" / "ring-before.png");
    const Picture after = ReadPng(root_ / "shots" / "ring-after.png");
    ASSERT_EQ(before.width, 1024u);
    ASSERT_EQ(after.width, 1024u);
    // The ring's size: the decal ring's is scale x footprint, its grid 2 + size / 40 cells of 40;
    // the projected ring's is scale x max(footprint + 80, 200), its texture over 0.8 of that.
    const float footprint = 120.0f;
    const float size = kSampleNpcScale * (projected ? std::max(footprint + 80.0f, 200.0f) : footprint);
    const float textureSide = projected ? 0.8f * size : 40.0f * std::min(50.0f, 2.0f + std::trunc(size / 40.0f));
    const float radius = 0.5f * (sampleselection::kRimOuter + sampleselection::kOuter) / sampleselection::kSide *
                         textureSide;
    const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 500.0f;
    const uint32_t ring = sampleselection::kRing & 0xFFFFFFu;
    // The angles of 24 around the ferryman at which a circle of that radius (10 over the ground for
    // the decal ring, on it for the projected one) shows the band's colour within 2 pixels, seen
    // with the player `walked` units on his way north to the ferryman.
    const auto angles = [&](const Picture& p, float r, float walked) {
      int seen = 0;
      for (int k = 0; k < 24; ++k) {
        const float a = float(k) * 2.0f * 3.14159265f / 24.0f;
        const float x = nx + r * std::cos(a), y = ny + r * std::sin(a);
        const ScreenPoint at = ProjectFromPlayerAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1] + walked, x, y,
                                                   mapgen::SampleWorldHeight(x, y) + (projected ? 0.0f : 10.0f));
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy)
          for (int dx = -2; dx <= 2 && !hit; ++dx)
            hit = NearColour(p.At(std::clamp(at.x + dx, 0, 1023), std::clamp(at.y + dy, 0, 767)), ring, 30);
        seen += hit ? 1 : 0;
      }
      return seen;
    };
    for (float walked = 0.0f; walked <= 80.0f; walked += 5.0f)
      EXPECT_EQ(angles(before, radius, walked), 0) << "no ring before the ferryman is targeted";
    // The player has begun to walk when the frame is drawn: the view that shows the ring best.
    float walked = 0.0f;
    int best = 0;
    for (float w = 0.0f; w <= 80.0f; w += 5.0f)
      if (const int n = angles(after, radius, w); n > best) best = n, walked = w;
    // The rock before him hides a third of it.
    EXPECT_GE(best, 10) << "the ring of radius " << radius << " around " << nx << "," << ny;
    // The band's colour at the band, not inside its hole or beyond its rim.
    EXPECT_EQ(angles(after, 0.55f * radius, walked), 0) << "inside the ring, seen " << walked << " on";
    EXPECT_EQ(angles(after, 1.45f * radius, walked), 0) << "beyond the ring, seen " << walked << " on";
  }
};

// What the run script logged in the client's own clock before a position of the output: the
// clock of the last "log-windows" with the client's seconds counter then, and the frame in which
// the window was first seen shown (the clock at its end and at the end of the frame before). False
// when either is missing.
struct ShownWindow {
  double logged = 0.0, shown = 0.0, before = 0.0;
  long seconds = -1;
};
inline bool ShownBefore(const std::string& out, size_t at, const std::string& window, ShownWindow& w) {
  const std::string clockMark = "run script: clock ", shownMark = "run script: " + window + " shown at ";
  const size_t clock = out.rfind(clockMark, at), shown = out.rfind(shownMark, at);
  if (clock == std::string::npos || shown == std::string::npos || shown < clock) return false;
  if (std::sscanf(out.c_str() + clock + clockMark.size(), "%lf seconds %ld", &w.logged, &w.seconds) < 1) return false;
  return std::sscanf(out.c_str() + shown + shownMark.size(), "%lf after %lf", &w.shown, &w.before) == 2;
}
// A countdown of whole seconds from `from` that started in the frame its window was first shown
// reads, when logged, at most `from` and at least `from` less the client's seconds since the frame
// before (a second less for the rounding): however long the client's frames took.
inline bool CountdownFits(int value, int from, const ShownWindow& w) {
  return value <= from && value >= from - (w.logged - w.before) - 1.0;
}
// A countdown to a server time `timeout` of the client's seconds counter, which began in the frame
// its window was first shown with what was left then, and which the frames' seconds count down as
// the counter's (one a second) count up: when logged it reads the seconds left to the timeout in
// the counter then, at most a second more (the counter's step), at least that less the client's
// seconds since the frame before and a second (the rounding); however late the server's time came.
inline bool CountdownToFits(int value, long timeout, const ShownWindow& w) {
  if (w.seconds < 0) return false;
  const double left = double(timeout - w.seconds);
  return value <= left + 1.0 && value >= left - (w.logged - w.before) - 1.0;
}

// The sample server's records of one kind: "sample_server: <kind> tick=<t>[ num=<n>]".
struct MoveRecord {
  uint32_t tick = 0;
  uint32_t num = 0;
};
inline std::vector<MoveRecord> ServerRecords(const std::string& log, const std::string& kind) {
  std::vector<MoveRecord> out;
  const std::string mark = "sample_server: " + kind + " tick=";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    MoveRecord r;
    r.tick = uint32_t(std::strtoul(log.c_str() + at + mark.size(), nullptr, 10));
    const size_t num = log.find(" num=", at);
    const size_t eol = log.find('\n', at);
    if (num != std::string::npos && num < eol) r.num = uint32_t(std::strtoul(log.c_str() + num + 5, nullptr, 10));
    out.push_back(r);
  }
  return out;
}

// ---- the client's window on an X server of its own (Xvfb), played through xdotool

inline bool OnPath(const char* name) {
  const std::string path = Env("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Xvfb on a display it picks itself (-displayfd), 1280 x 1024 at 24 bits, stopped with the object.
class XServer {
 public:
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) return why = "no pipe", false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return why = "Xvfb did not start", false;
    display_ = ":" + number;
    return true;
  }
  // A command's output with DISPLAY naming this server.
  std::string Run(const std::string& command) const {
    std::string out;
    FILE* p = popen(("DISPLAY=" + display_ + " timeout 30 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// An X window dump (xwd's format: a header of 25 big-endian words, the colour map, the pixels).
inline Picture ReadXwd(const fs::path& path) {
  Picture picture;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return picture;
  auto word = [&](size_t i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + i * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7), bits = word(11),
                 rowBytes = word(12), red = word(14), green = word(15), blue = word(16), colours = word(19);
  const size_t first = size_t(headerSize) + size_t(colours) * 12;
  if (bits != 32 || width == 0 || height == 0 || first + size_t(rowBytes) * height > bytes.size()) return picture;
  auto channel = [](uint32_t v, uint32_t mask) {
    if (!mask) return 0u;
    while (!(mask & 1)) mask >>= 1, v >>= 1;
    return v & mask & 0xFF;
  };
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + first + size_t(y) * rowBytes + x * 4;
      const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                        : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      uint8_t* out = picture.rgb.data() + (size_t(y) * width + x) * 3;
      out[0] = uint8_t(channel(v, red));
      out[1] = uint8_t(channel(v, green));
      out[2] = uint8_t(channel(v, blue));
    }
  return picture;
}

// The share of pixels whose channels all lie within tolerance of the other picture's.
inline double MatchingShare(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 0.0;
  size_t same = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    same += std::abs(a.rgb[i] - b.rgb[i]) <= tolerance && std::abs(a.rgb[i + 1] - b.rgb[i + 1]) <= tolerance &&
            std::abs(a.rgb[i + 2] - b.rgb[i + 2]) <= tolerance;
  return double(same) / double(a.rgb.size() / 3);
}

class ClientWindowTest : public ClientRunTest {};
// The road played by hand in the window: a CTest entry of its own.
class ClientHandPlayTest : public ClientRunTest {};

// The bounding box of screen points, and the same widened by `pad` pixels.
struct ScreenBox {
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
  void Add(const ScreenPoint& p) {
    left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  ScreenBox Padded(int pad) const { return ScreenBox{left - pad, top - pad, right + pad, bottom + pad}; }
};

// The soul-gem experience goods right-clicked in the bag (its sixth item place, "Bag6"): with the
// gem worn (--soul-gem) the use goes out (2054) and the server's second sync of the gem (spirit
// 40 to 90) reaches the scripts as "SKGMExpExchange"; without a gem (--soul-gem-goods) the use is
// refused with the no-equipment notice and nothing goes out.

class SoulGemGoodsUseRunTest : public ClientRunTest {
protected:
  // The goods' place as the client counts it: the item bag follows the 20 worn places.
  static constexpr uint32_t kGoodsSlot = 20 + 5;
  struct Use {
    RunResult run;
    std::string served;  // the server's log
    bool drawn = true;   // false: no drawing backend
  };
  Use RightClickTheGoods(const char* serverOptions) {
    worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                  "key 66\nwait-window GoodsForm\nwait 1\nright-click Bag6\nwait 2\nshot used\nkey 66\n";
    Use use;
    pid_t pid = -1;
    StartSampleServer("2", pid, "0", serverOptions);
    if (HasFatalFailure()) return use;
    env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + (root_ / "shots").string() +
           "' GE_SCREENSHOT_FRAMES=asked ";
    use.run = RunToTheScriptsEnd(kRunGuardSeconds);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::ifstream in(root_ / "server.log");
    use.served.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    use.drawn = use.run.output.find("drawing backend unavailable") == std::string::npos;
    return use;
  }
  // The use request's bytes: the goods' place in the client's bag, use type 0 and parameter 0.
  static std::string UseBytes(uint32_t slot) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", slot & 0xFF, slot >> 8 & 0xFF, slot >> 16 & 0xFF, slot >> 24);
    return std::string(hex) + std::string(24, '0');
  }
};

// An equipment link in chat: once the welcome box is closed the mate's chat line links his sword
// (4912 on the step word "equip-link", the sample sword's better copy). The chat form shows the
// line with the link first; a click on it opens the look-equipment form centred on the screen
// with the role's own sword (worn in the weapon's slot 1) left of the linked one, both on the
// skin's tooltip frame; its close button closes it.

// The rectangle the first "log-windows" after `from` logged for a window of the name (complete
// lines only: the output may still be growing).
inline bool LoggedWindowRect(const std::string& out, size_t from, const std::string& name, FormRect& r) {
  size_t at = out.find(": log-windows\n", from);
  if (at == std::string::npos) return false;
  for (at = out.find('\n', at) + 1; at < out.size();) {
    const size_t eol = out.find('\n', at);
    if (eol == std::string::npos) return false;
    const std::string line = out.substr(at, eol - at);
    at = eol + 1;
    const std::string mark = "run script: ";
    if (line.compare(0, mark.size(), mark) != 0) continue;
    const std::string rest = line.substr(mark.size());
    if (rest.compare(0, 5, "line ") == 0 || rest == "done") return false;
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos || rest.compare(start, name.size() + 2, name + " \"") != 0) continue;
    const size_t open = rest.rfind('[');
    return open != std::string::npos && std::sscanf(rest.c_str() + open, "[%d %d %d %d]", &r.x, &r.y, &r.w, &r.h) == 4;
  }
  return false;
}

inline bool ShowsTooltipFrame(uint32_t pixel) {
  return sampleframe::CanBeOver(sampleframe::kTooltipCentre, pixel) ||
         sampleframe::CanBeOver(sampleframe::kTooltipBorder, pixel);
}

// The world map on the 1024 x 768 screen: the sample world's picture (256 pixels, one a half walk
// cell, north up) scaled into the map view's frame and centred there; the world view's picture at
// its own size in the view's corner.
namespace worldmapscreen {
constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
// Where the run clicks on the player's map: ten cells east of the spawn point.
constexpr float kWalkTo[2] = {mapgen::kSampleSpawn[0] + 1040.0f, mapgen::kSampleSpawn[1]};
inline float Zoom() {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  return std::min(float(v.w), float(v.h)) / float(mapgen::kMiniMapSide);
}
// The picture pixel of a world point and its place on the screen.
inline std::pair<float, float> PictureOf(float wx, float wy) {
  return {wx / kUnitsPerPixel, float(mapgen::kMiniMapSide) - wy / kUnitsPerPixel};
}
inline std::pair<float, float> ScreenOf(float wx, float wy) {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  const float side = float(mapgen::kMiniMapSide) * Zoom();
  const auto [px, py] = PictureOf(wx, wy);
  return {float(v.x) + (float(v.w) - side) / 2.0f + px * Zoom(), float(v.y) + (float(v.h) - side) / 2.0f + py * Zoom()};
}
inline std::pair<int, int> AreaIconOnScreen(const float (&icon)[2]) {
  const layoutmanifest::Rect v = worldmaplayout::ViewOnScreen();
  return {v.x + int(icon[0]), v.y + int(icon[1])};
}
}  // namespace worldmapscreen

// After M: a shot of the map view, the world tab and its shot, a click on the sample world's area
// icon (back to the map view), then a click on the player's map ten cells east and a shot (and the
// windows) when he has walked.
inline std::string WorldMapSteps() {
  const auto [ax, ay] = worldmapscreen::AreaIconOnScreen(mapgen::kSampleWorldAreaIcon);
  const auto [wx, wy] = worldmapscreen::ScreenOf(worldmapscreen::kWalkTo[0], worldmapscreen::kWalkTo[1]);
  return "shot worldmap-map\nlog-windows\nclick btnGotoWorldMap\nwait 1\nshot worldmap-world\nclick-at " +
         std::to_string(ax) + " " + std::to_string(ay) + "\nwait 1\nshot worldmap-area\nlog-windows\nclick-at " +
         std::to_string(int(wx)) + " " + std::to_string(int(wy)) + "\nwait 8\nshot worldmap-walked\nlog-windows\n";
}

// The world map's road after M, from the run's shots: the map view shows the player's marker (the
// mini-map arrow's gold) on his spawn point and the ferryman's hand-in mark (the NPC icon's green) on
// his path-list place, beside the picture the views' opaque backdrop; the world tab shows both
// areas' icons on the world picture's sea; the sample world's icon opens its map again, and a click
// ten cells east walks the player there (the server sees the move to that cell's middle), his marker
// following.
inline void ExpectTheWorldMapsRoad(const fs::path& shots, const std::string& output, const std::string& serverLog) {
  namespace ws = worldmapscreen;
  SCOPED_TRACE("the world map");
  EXPECT_NE(output.find("[Script] 100 WorldMap shown true marker true X:32 Y:32"), std::string::npos) << output;
  const auto near = [](uint32_t want, int tolerance) {
    return [want, tolerance](uint32_t p) { return NearColour(p, want, tolerance); };
  };
  // A 5 x 5 square round a point of the screen.
  const auto around = [](const Picture& p, std::pair<float, float> at, const std::function<bool(uint32_t)>& test) {
    const int x = int(std::lround(at.first)), y = int(std::lround(at.second));
    return ShareOf(p, x - 2, y - 2, x + 2, y + 2, test);
  };
  const Picture map = ReadPng(shots / "worldmap-map.png");
  const Picture world = ReadPng(shots / "worldmap-world.png");
  const Picture area = ReadPng(shots / "worldmap-area.png");
  const Picture walked = ReadPng(shots / "worldmap-walked.png");
  for (const Picture* p : {&map, &world, &area, &walked}) ASSERT_EQ(p->width, 1024u);
  const auto spawn = ws::ScreenOf(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]);
  const auto ferryman = ws::ScreenOf(float(rbin::kSampleFerrymanX), float(rbin::kSampleFerrymanY));
  for (const Picture* p : {&map, &area}) {
    EXPECT_GE(around(*p, spawn, near(sampleminimap::kArrowFill, 24)), 0.2) << "the player's marker";
    EXPECT_GE(around(*p, ferryman, near(sampleminimap::kNpcIcon, 24)), 0.5) << "the ferryman's quest mark";
  }
  // Beside the picture (472 pixels square in the 512-wide view), the backdrop and nothing else.
  const layoutmanifest::Rect view = worldmaplayout::ViewOnScreen();
  const int strip = (view.w - view.h) / 2;
  EXPECT_GE(ShareOf(map, view.x + 2, view.y + 2, view.x + strip - 3, view.y + view.h - 3, near(mapgen::kWorldBackdrop, 3)), 0.99);
  EXPECT_GE(ShareOf(map, view.x + view.w - strip + 2, view.y + 2, view.x + view.w - 3, view.y + view.h - 3,
                    near(mapgen::kWorldBackdrop, 3)),
            0.99);
  // Right of the view the form's panel hides the scene: below the filter list, where the side
  // column stands empty, only the panel's centre shows (its faint shimmer within its band).
  {
    const layoutmanifest::Rect form = worldmaplayout::kFormRect;
    const int left = form.x + worldmaplayout::kViewRect.x + worldmaplayout::kViewRect.w + 2;
    const int right = form.x + worldmaplayout::kSideX + worldmaplayout::kSideW - 1;
    for (const Picture* p : {&map, &world})
      EXPECT_GE(ShareOf(*p, left, form.y + 264, right, form.y + form.h - 16, ShowsPanel), 0.99) << "the side column's panel";
  }
  // The world view: the two areas' icons (their gold fill) on the world picture's sea.
  for (const auto* icon : {&mapgen::kSampleWorldAreaIcon, &mapgen::kNeighbourAreaIcon}) {
    const auto [x, y] = ws::AreaIconOnScreen(*icon);
    EXPECT_GE(ShareOf(world, x - 3, y - 3, x + 3, y + 3, near(mapgen::kAreaIconFill, 16)), 0.9) << x << "," << y;
  }
  EXPECT_TRUE(near(mapgen::WorldPictureTexel(20, 20), 6)(world.At(view.x + 20, view.y + 20))) << "the sea";
  EXPECT_LT(around(world, spawn, near(sampleminimap::kArrowFill, 24)), 0.05) << "no map view in the world view";
  // The walk: the clicked pixel's cell, its middle the move's end; the marker stands there.
  const auto [cx, cy] = ws::ScreenOf(ws::kWalkTo[0], ws::kWalkTo[1]);
  const float side = float(mapgen::kMiniMapSide) * ws::Zoom();
  const int px = int((float(int(cx)) - (float(view.x) + (float(view.w) - side) / 2.0f)) / ws::Zoom());
  const int py = int((float(int(cy)) - (float(view.y) + (float(view.h) - side) / 2.0f)) / ws::Zoom());
  const int cellX = px / 2, cellY = (mapgen::kMiniMapSide - py) / 2;
  const std::string moved = "to=" + std::to_string(cellX * 104 + 52) + "," + std::to_string(cellY * 104 + 52) + "\n";
  const size_t click = output.find(": click-at " + std::to_string(int(cx)) + " " + std::to_string(int(cy)));
  ASSERT_NE(click, std::string::npos) << output;
  EXPECT_NE(serverLog.find(moved), std::string::npos) << moved << serverLog;
  EXPECT_NE(output.find("X:" + std::to_string(cellX) + " Y:" + std::to_string(cellY), click), std::string::npos) << output;
  const auto there = ws::ScreenOf(float(cellX * 104 + 52), float(cellY * 104 + 52));
  EXPECT_GE(around(walked, there, near(sampleminimap::kArrowFill, 24)), 0.2) << "the marker where he walked";
  EXPECT_LT(around(walked, spawn, near(sampleminimap::kArrowFill, 24)), 0.05) << "the marker left the spawn point";
}

// The pixels of the sample mount's model in a rectangle of a frame: its clothes' colour, lit
// between a canvas's ambient share and full light (each channel that share of the clothes' own).
inline int MountModelPixels(const Picture& shot, int left, int top, int w, int h) {
  const auto clothes = [](uint32_t p) {
    const float share = float(p & 0xFF) / (kSampleMountClothes[2] * 255.0f);
    if (share < 0.25f || share > 1.05f) return false;
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - kSampleMountClothes[c] * 255.0f * share) > 14.0f) return false;
    return true;
  };
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) n += clothes(shot.At(x, y)) ? 1 : 0;
  return n;
}

// Key 6 in the world: the sample scripts load the map's red-fog preset ("fog_red.env": start 0,
// range 1, density 0.75) through AxFogConfig, lay it over the live fog with AxFogProxy and draw
// the walk from the player to the shed on both maps. The grass ahead of the player, beyond the
// preset's first unit, shows its own colour taken three quarters towards the red, and so do the
// pond's water and a grass clump's blades (their effects fog as the ground's); the mini-map
// shows the route's dots from the player's arrow towards the shed, where there were none, and so
// does the world map opened after it.
constexpr float kFogGroundAhead = 600.0f;
constexpr const float (&kShed)[2] = mapgen::kSampleShed;

}  // namespace clientrun
