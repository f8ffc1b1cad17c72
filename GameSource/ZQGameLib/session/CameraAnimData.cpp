/*
 * Turns the bytes of the camera file into group records and scene settings. LoadCameraAnimData
 * finds and reads the file, then leaves the checking and decoding to ParseCameraAnimData. A
 * failure at either stage leaves the caller with an empty result, never a half-filled one.
 */
#include "GameSource/ZQGameLib/session/CameraAnimData.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"

namespace {

float GetLeF32(const uint8_t* b, size_t at) {
  const uint32_t v = GetLeU32(b, at);
  float f;
  // Copies the bits through memcpy, because reading an integer through a float pointer would break
  // the aliasing rules.
  std::memcpy(&f, &v, 4);
  return f;
}

GePoint3 GetLePoint(const uint8_t* b, size_t at) { return GePoint3{GetLeF32(b, at), GetLeF32(b, at + 4), GetLeF32(b, at + 8)}; }

// Far above any real scene; keeps a damaged size field from asking for a huge buffer.
constexpr uint32_t kMaxFileBytes = 1u << 20;

}  // namespace

bool ParseCameraAnimData(const uint8_t* bytes, size_t size, CameraAnimData& out) {
  using namespace camera_anim;
  out = CameraAnimData{};
  if (!bytes || size < kHeaderBytes + kTailBytes) return false;
  const int32_t count = GetLeI32(bytes, 0);
  if (count < 0) return false;
  // Computed in 64 bits so that a large count cannot wrap round to a matching size. Three records
  // want 4 + 3 * 128 + 24 = 412 bytes.
  const uint64_t want = uint64_t(kHeaderBytes) + uint64_t(count) * kRecordBytes + kTailBytes;
  if (want != size) return false;
  CameraAnimData data;
  data.groups.resize(size_t(count));
  for (int32_t n = 0; n < count; ++n) {
    // Offsets within a record: the key at 0, three 12-byte points at 4, 16 and 28, two 36-byte
    // matrices at 40 and 76, and four integers at 112, ending at 128.
    const uint8_t* r = bytes + kHeaderBytes + size_t(n) * kRecordBytes;
    CameraAnimGroupRecord& g = data.groups[size_t(n)];
    g.key = GetLeI32(r, 0);
    g.lookAt = GetLePoint(r, 4);
    g.cameraPos = GetLePoint(r, 16);
    g.avatarPos = GetLePoint(r, 28);
    for (int i = 0; i < 9; ++i) {
      g.rotationA[i] = GetLeF32(r, 40 + 4 * size_t(i));
      g.rotationB[i] = GetLeF32(r, 76 + 4 * size_t(i));
    }
    for (int i = 0; i < 4; ++i) g.unused[i] = GetLeI32(r, 112 + 4 * size_t(i));
  }
  const uint8_t* t = bytes + kHeaderBytes + size_t(count) * kRecordBytes;
  data.glideSpeed = GetLeI32(t, 0);
  data.accelPercent = GetLeI32(t, 4);
  data.avatarScale = GetLeF32(t, 8);
  data.homePoint = GetLePoint(t, 12);
  out = std::move(data);
  return true;
}

CameraAnimLoad LoadCameraAnimData(const char* fileName, CameraAnimData& out) {
  out = CameraAnimData{};
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + (fileName ? fileName : "");
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return CameraAnimLoad::kMissing;
  const uint32_t size = file->GetSize();
  std::vector<uint8_t> bytes;
  bool ok = size <= kMaxFileBytes;
  if (ok) {
    bytes.resize(size);
    // A short read counts as failure. An empty file passes this step, but the parser then refuses
    // it, so the result is kBad and not kMissing.
    ok = size == 0 || file->Read(bytes.data(), size) == size;
  }
  if (ok) ok = ParseCameraAnimData(bytes.data(), bytes.size(), out);
  if (ok) return CameraAnimLoad::kLoaded;
  g_logZq.Write(GE_LOG_ERROR, (path + ": wrong size or unreadable, no character scene groups").c_str());
  return CameraAnimLoad::kBad;
}
