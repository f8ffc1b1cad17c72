// "CameraAnim.data" in the "Config" folder: the viewpoints and character places of the character
// scene's groups, then the glide settings, the character scale and the anchor's home point.
// Little-endian: int32 N, N records of 128 bytes, then 24 bytes of settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"

namespace camera_anim {
constexpr const char kFileName[] = "CameraAnim.data";
constexpr size_t kHeaderBytes = 4;
constexpr size_t kRecordBytes = 128;
constexpr size_t kTailBytes = 24;
}  // namespace camera_anim

struct CameraAnimGroupRecord {
  int32_t key = 0;
  GePoint3 lookAt{};
  GePoint3 cameraPos{};
  GePoint3 avatarPos{};
  float rotationA[9] = {};  // row-major 3x3
  float rotationB[9] = {};
  int32_t unused[4] = {};
};

struct CameraAnimData {
  std::vector<CameraAnimGroupRecord> groups;
  int32_t glideSpeed = 0;
  int32_t accelPercent = 0;
  float avatarScale = 0.0f;
  GePoint3 homePoint{};
};

// Reads the file's bytes. The size must be exactly 4 + 128 N + 24 for the N the file gives;
// otherwise out is left empty and false returned.
bool ParseCameraAnimData(const uint8_t* bytes, size_t size, CameraAnimData& out);

enum class CameraAnimLoad { kLoaded, kMissing, kBad };
// Opens fileName in the "Config" folder. A missing file is quiet; a file of the wrong size or one
// that cannot be read logs one line naming it.
CameraAnimLoad LoadCameraAnimData(const char* fileName, CameraAnimData& out);
