// Engine started with the animation classes for one test, and small builders of key arrays.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"

namespace animtest {

// The standard allocator, counting the blocks it has handed out and not yet taken back
// (the pooled small blocks hide leaks from the sanitizer).
class CountingAllocator : public NiAllocator {
public:
  void* Allocate(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnown, const char* file, int line,
                 const char* function) override {
    void* block = m_base.Allocate(size, alignment, event, sizeKnown, file, line, function);
    if (block) ++m_live;
    return block;
  }
  void Deallocate(void* block, NiAllocEvent event, uint32_t size) override {
    if (block) --m_live;
    m_base.Deallocate(block, event, size);
  }
  void* Reallocate(void* block, uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnown,
                   uint32_t currentSize, const char* file, int line, const char* function) override {
    void* moved = m_base.Reallocate(block, size, alignment, event, sizeKnown, currentSize, file, line, function);
    if (!block && moved) ++m_live;
    return moved;
  }
  void Initialize() override { m_base.Initialize(); }
  void Shutdown() override { m_base.Shutdown(); }
  int64_t Live() const { return m_live; }

private:
  NiStandardAllocator m_base;
  int64_t m_live = 0;
};

// The engine with the core and animation classes, over a counting allocator.
class AnimationTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiMainInstallStartupHooks();
    NiEngineStartup(&m_options);
    NiAnimationRegisterClasses();
  }
  void TearDown() override {
    NiAnimationUnregisterClasses();
    NiEngineShutdown();
  }
  int64_t LiveBlocks() const { return m_allocator.Live(); }

  CountingAllocator m_allocator;
  NiInitOptions m_options{&m_allocator};
};

// A new array of the kind's keys, made by the kind itself (zero-filled), n >= 1.
template <class K>
K* MakeKeys(AnimKey::KeyContent content, AnimKey::KeyType type, uint32_t n) {
  AnimKey* keys = NiKeyKindTable::Get(content, type).CreateKeyArray(n);
  EXPECT_NE(keys, nullptr);
  return static_cast<K*>(keys);
}

inline void FreeKeys(AnimKey::KeyContent content, AnimKey::KeyType type, AnimKey* keys) {
  if (keys) NiKeyKindTable::Get(content, type).DeleteKeyArray(keys);
}

// Float keys (time, value) of a linear, hold, Bezier or TCB array (tangents and TCB 0).
template <class K>
K* FloatKeys(AnimKey::KeyType type, std::initializer_list<std::pair<float, float>> tv) {
  K* keys = MakeKeys<K>(AnimKey::FLOATCONTENT, type, uint32_t(tv.size()));
  uint32_t i = 0;
  for (auto [t, v] : tv) {
    keys[i].m_fTime = t;
    keys[i].m_fValue = v;
    ++i;
  }
  return keys;
}

// One array of any interpolating kind: key i at times[i] with a value made from i, derived
// values computed.
struct KindSample {
  const char* name;
  AnimKey::KeyContent content;
  AnimKey::KeyType type;
};

inline NiQuat AxisAngle(float angle, float x, float y, float z);

inline AnimKey* SampleArray(const KindSample& s, const std::vector<float>& times) {
  const NiKeyKind& kind = NiKeyKindTable::Get(s.content, s.type);
  const uint32_t n = uint32_t(times.size());
  AnimKey* keys = kind.CreateKeyArray(n);
  for (uint32_t i = 0; i < n; ++i) {
    AnimKey* k = NiKeyAt(keys, i, kind.KeySize);
    k->m_fTime = times[i];
    const float v = float(i * i + 1);
    switch (s.content) {
      case AnimKey::FLOATCONTENT: static_cast<FloatKey*>(k)->m_fValue = v; break;
      case AnimKey::POINT3CONTENT: static_cast<Point3Key*>(k)->m_kValue = GePoint3{v, -v, 2 * v}; break;
      case AnimKey::QUATCONTENT: static_cast<QuatKey*>(k)->m_kQuat = AxisAngle(0.4f * v, 0, 0, 1); break;
      case AnimKey::COLORCONTENT: static_cast<ColorKey*>(k)->m_kValue = GeColor{v, 0.5f, -v, 1}; break;
      default: static_cast<BoolKey*>(k)->m_bValue = i % 2 == 1; break;
    }
    if (s.type == AnimKey::TCBKEY && i == 1) {
      // Some tension, continuity and bias to carry through files.
      auto set = [](auto* key) {
        key->m_fTension = 0.25f;
        key->m_fContinuity = -0.5f;
        key->m_fBias = 0.75f;
      };
      if (s.content == AnimKey::FLOATCONTENT) set(static_cast<TcbFloatKey*>(k));
      if (s.content == AnimKey::POINT3CONTENT) set(static_cast<TcbPoint3Key*>(k));
      if (s.content == AnimKey::QUATCONTENT) set(static_cast<TcbQuatKey*>(k));
    }
    if (s.type == AnimKey::BEZKEY && s.content == AnimKey::FLOATCONTENT) {
      static_cast<BezierFloatKey*>(k)->m_fInTan = -v;
      static_cast<BezierFloatKey*>(k)->m_fOutTan = v * 0.5f;
    }
    if (s.type == AnimKey::BEZKEY && s.content == AnimKey::POINT3CONTENT) {
      static_cast<BezierPoint3Key*>(k)->m_kInTan = GePoint3{1, v, 0};
      static_cast<BezierPoint3Key*>(k)->m_kOutTan = GePoint3{0, -v, 1};
    }
  }
  if (kind.ComputeDerived) kind.ComputeDerived(keys, n, kind.KeySize);
  return keys;
}

inline NiQuat AxisAngle(float angle, float x, float y, float z) {
  NiQuat q;
  q.FromAngleAxis(angle, GePoint3{x, y, z});
  return q;
}

inline bool Near(float a, float b, float tolerance = 1e-5f) { return std::fabs(a - b) <= tolerance; }
inline bool Near(const GePoint3& a, const GePoint3& b, float tolerance = 1e-5f) {
  return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance) && Near(a.z, b.z, tolerance);
}
// The same rotation (q and -q alike).
inline bool SameRotation(const NiQuat& a, const NiQuat& b, float tolerance = 1e-4f) {
  const float d = std::fabs(NiQuat::Dot(a, b));
  const float la = std::sqrt(NiQuat::Dot(a, a));
  const float lb = std::sqrt(NiQuat::Dot(b, b));
  return std::fabs(d / (la * lb) - 1.0f) <= tolerance;
}
inline bool Near(const GeColor& a, const GeColor& b, float tolerance = 1e-5f) {
  return Near(a.r, b.r, tolerance) && Near(a.g, b.g, tolerance) && Near(a.b, b.b, tolerance) &&
         Near(a.a, b.a, tolerance);
}

inline std::vector<uint8_t> SaveObject(NiObject* object) {
  NiNifStream out;
  out.InsertObject(object);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiMemFree(buffer);
  return bytes;
}

}  // namespace animtest
