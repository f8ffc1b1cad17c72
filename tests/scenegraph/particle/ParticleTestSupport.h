// The engine with the scene and particle classes for one test, particle data filled with values
// that tell the particles apart, and a modifier that writes down what each step shows it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiParticleRegisterClasses.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace particletest {

class ParticleTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    NiParticleRegisterClasses();
  }
  void TearDown() override {
    NiParticleUnregisterClasses();
    NiEngineShutdown();
  }
};

// Slot i of a filled data: position (i, 10 i, 100 i), colour grey i / 100, radius 1 + i, size
// 2 + i, rotation angle 0.1 i, record velocity (i, 0, 1), age i, life 100 + i, last update 0,
// generation i, code 1000 + i, rotation speed 0.5 i.
inline NiPointer<NiPSysData> FilledData(uint16_t capacity, uint16_t live) {
  NiPointer<NiPSysData> data = new NiPSysData(capacity, true, true, true);
  for (uint16_t i = 0; i < capacity; ++i) {
    const float f = float(i);
    data->GetVertices()[i] = GePoint3{f, 10 * f, 100 * f};
    data->GetColors()[i] = NiColorA{f / 100, f / 100, f / 100, 1};
    data->GetRadii()[i] = 1 + f;
    data->GetSizes()[i] = 2 + f;
    data->GetRotationAngles()[i] = 0.1f * f;
    NiPSysParticleInfo& r = data->GetParticleInfo()[i];
    r.m_kVelocity = GePoint3{f, 0, 1};
    r.m_fAge = f;
    r.m_fLifeSpan = 100 + f;
    r.m_usGeneration = i;
    r.m_usCode = uint16_t(1000 + i);
    data->GetRotationSpeeds()[i] = 0.5f * f;
  }
  data->SetActiveVertexCount(live);
  return data;
}

// Which filled slot's values slot i holds now (from its position's x), or -1 when its arrays
// disagree about it.
inline int Origin(const NiPSysData& d, uint16_t i) {
  const float f = d.GetVertices()[i].x;
  const NiPSysParticleInfo& r = d.GetParticleInfo()[i];
  const bool same = d.GetColors()[i].r == f / 100 && d.GetRadii()[i] == 1 + f && d.GetSizes()[i] == 2 + f &&
                    d.GetRotationAngles()[i] == 0.1f * f && r.m_fAge == f && r.m_usCode == uint16_t(1000 + int(f)) &&
                    d.GetRotationSpeeds()[i] == 0.5f * f;
  return same ? int(f) : -1;
}
inline std::vector<int> LiveOrigins(const NiPSysData& d) {
  std::vector<int> out;
  for (uint16_t i = 0; i < d.GetActiveVertexCount(); ++i) out.push_back(Origin(d, i));
  return out;
}

// Writes "<name>@<time> live=<n> last=<system's last time>" at each step, "init <name> <i>" for
// each new particle and "reset <name>" at a reset.
class LogModifier : public NiPSysModifier {
public:
  LogModifier(const char* name, uint32_t order, std::vector<std::string>& log) : NiPSysModifier(name, order), m_log(log) {}
  bool Update(float time, NiPSysData* data) override {
    const float last = GetSystemPointer() ? GetSystemPointer()->GetLastTime() : 0.0f;
    m_log.push_back(std::string(GetName().c_str()) + "@" + Text(time) + " live=" +
                    std::to_string(data ? data->GetActiveVertexCount() : -1) + " last=" + Text(last));
    return true;
  }
  void Initialize(NiPSysData*, uint16_t particle) override {
    m_log.push_back("init " + std::string(GetName().c_str()) + " " + std::to_string(particle));
  }
  void HandleReset() override { m_log.push_back("reset " + std::string(GetName().c_str())); }
  NiObject* CreateClone(NiCloningProcess& process) override {
    auto* clone = new LogModifier(GetName().c_str(), GetOrder(), m_log);
    CopyMembers(clone, process);
    return clone;
  }

  static std::string Text(float v) {
    if (v == NiParticleSystem::NEVER_UPDATED) return "never";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
  }

private:
  std::vector<std::string>& m_log;
};

inline std::vector<uint8_t> SaveObjects(std::initializer_list<NiObject*> objects) {
  NiNifStream out;
  for (NiObject* object : objects) out.InsertObject(object);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiMemFree(buffer);
  return bytes;
}

inline bool LoadBytes(NiNifStream& in, const std::vector<uint8_t>& bytes) {
  return in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

}  // namespace particletest
