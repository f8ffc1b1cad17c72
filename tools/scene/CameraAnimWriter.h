// Writes "CameraAnim.data": int32 group count, 128-byte group records, then glide speed,
// acceleration share, character scale and home point. Count and size can be set apart from the
// records to write damaged files.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/GeTypes.h"

class CameraAnimWriter {
public:
  struct Group {
    int32_t key = 0;
    GePoint3 lookAt{};
    GePoint3 cameraPos{};
    GePoint3 avatarPos{};
    float rotationA[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float rotationB[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t unused[4] = {};
  };

  CameraAnimWriter& Add(const Group& group) {
    m_groups.push_back(group);
    return *this;
  }
  CameraAnimWriter& Settings(int32_t glideSpeed, int32_t accelPercent, float avatarScale, GePoint3 homePoint) {
    m_glideSpeed = glideSpeed;
    m_accelPercent = accelPercent;
    m_avatarScale = avatarScale;
    m_homePoint = homePoint;
    return *this;
  }
  // The count field written instead of the number of records.
  CameraAnimWriter& DeclaredCount(int32_t count) {
    m_declaredCount = count;
    m_hasDeclaredCount = true;
    return *this;
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    I32(out, m_hasDeclaredCount ? m_declaredCount : int32_t(m_groups.size()));
    for (const Group& g : m_groups) {
      I32(out, g.key);
      Point(out, g.lookAt);
      Point(out, g.cameraPos);
      Point(out, g.avatarPos);
      for (float f : g.rotationA) F32(out, f);
      for (float f : g.rotationB) F32(out, f);
      for (int32_t v : g.unused) I32(out, v);
    }
    I32(out, m_glideSpeed);
    I32(out, m_accelPercent);
    F32(out, m_avatarScale);
    Point(out, m_homePoint);
    return out;
  }

private:
  static void I32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
  static void F32(std::vector<uint8_t>& out, float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    I32(out, v);
  }
  static void Point(std::vector<uint8_t>& out, const GePoint3& p) {
    F32(out, p.x);
    F32(out, p.y);
    F32(out, p.z);
  }

  std::vector<Group> m_groups;
  int32_t m_glideSpeed = 0;
  int32_t m_accelPercent = 50;
  float m_avatarScale = 1.0f;
  GePoint3 m_homePoint{};
  int32_t m_declaredCount = 0;
  bool m_hasDeclaredCount = false;
};
