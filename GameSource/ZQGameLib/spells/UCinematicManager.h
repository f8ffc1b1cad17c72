// The loaded cinematics and the running ones: the cinematic pack of "Spell.data" read into
// named UCinematicData, the instances created for callers under 64-bit ids, the per-frame walk
// with its update budget, and the camera shake that camera layers sum up for the scene camera.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiTMap.h"

class GeSceneCamera;

// One cinematic: its layers in file order. The data owns its layers, a layer its keys.
class UCinematicData : public NiRefObject {
public:
  std::string name;  // the name it is stored under (upper case)
  std::vector<NiPointer<UCinematicLayer>> layers;
  int32_t preloads = 0;  // layer preloads run so far
};

// The name map's hash: h = h * 33 + c over the bytes taken as signed.
struct HashStringTimes33 {
  size_t operator()(const std::string& name) const { return NiStringHash(name.c_str()); }
};

class UCinematicManager : public NiRefObject {
public:
  ~UCinematicManager() override;

  // Reads the cinematic pack at the reader's position and stores each accepted cinematic under
  // its upper-cased name (replacing one of the same name). A refused record (bad magic, wrong
  // version: a box) ends the pack; so does a failed read, keeping what was read so far.
  void LoadCinematics(UBinaryReader& reader);
  // One frame: the clock advances, the budget is set, every instance is updated and the finished
  // or discarded ones go, then the camera shake reaches the scene camera.
  void Update(float seconds);
  // The number of cinematics loaded.
  int32_t GetCount() const { return static_cast<int32_t>(m_data.size()); }
  float GetTime() const { return m_time; }

  // The cinematic of a name, or null (an empty name is never looked up). The name is
  // upper-cased in place; the const form upper-cases a copy.
  const UCinematicData* FindData(char* name) const;
  const UCinematicData* FindData(std::string& name) const;
  const UCinematicData* FindData(const char* name) const;
  // Walks the definition's layers and preloads each one's resources.
  void PreloadData(const UCinematicData* data);
  // A new instance of the data for the caster, running under the next id, its interface made
  // from the interface kind; it has no layer instances yet and is not started. Null for no data.
  UCinematicDataInstance* CreateInstance(const UCinematicData* data, uint64_t casterId, int32_t interfaceKind,
                                         int32_t visibilityMode);
  // Enters an instance made by the caller under the next id, as CreateInstance does.
  UCinematicDataInstance* AddInstance(UCinematicDataInstance* instance);
  // The running instance of an id, or null.
  UCinematicDataInstance* FindInstance(uint64_t id) const;
  // Stops the instance of an id (it goes at the next update); nothing when none runs.
  void StopInstance(uint64_t id);
  // StopInstance through the current manager; the id with both halves all ones is ignored.
  static void StopInstanceGlobal(uint64_t id);
  // Stops every running instance of the caster that is not stopping yet.
  void StopInstancesOfCaster(uint64_t casterId);
  // Every running instance goes; the loaded cinematics stay.
  void ClearAll();
  size_t GetInstanceCount() const { return m_live; }
  // An empty cinematic stored under the name (callers that build their data by hand).
  void AddCinematicData(const char* name);

  // The instance id counter (the last id given), for tests of the wrap.
  uint64_t PeekInstanceCounter() const { return m_nextId; }
  void SetInstanceCounter(uint32_t low, uint32_t high) { m_nextId = (uint64_t{high} << 32) | low; }

private:
  uint64_t NextInstanceId();
  // Drops the running entry at index (a hole until the walk ends).
  void RemoveAt(size_t index);
  void Compact();

  float m_time = 0.0f;
  uint64_t m_nextId = 0;
  std::unordered_map<std::string, NiPointer<UCinematicData>, HashStringTimes33> m_data;
  // Creation order; entries removed during a walk become holes, closed when the walk ends, so
  // instances may stop, clear or start others from their updates.
  std::vector<NiPointer<UCinematicDataInstance>> m_running;
  size_t m_live = 0;
  size_t m_holes = 0;
  int32_t m_walking = 0;
  std::map<uint64_t, NiPointer<UCinematicDataInstance>> m_byId;
};

// The budget factor for a number of running instances: 1.0 below 100, 0.8 below 500, 0.6
// below 1000, else 0.5.
float CinematicBudgetFactor(size_t running);
// Sets the update budget (seconds): the factor over the frame rate; 0 while no rate is
// measured yet.
void ComputeCinematicBudget(size_t running, float framesPerSecond);
// The same with the application's measured frame rate.
void ComputeCinematicBudget(size_t running);
float GetCinematicBudget();

// The camera shake that camera layers add up during an update.
struct CinematicCameraShake {
  float rotation[3] = {0.0f, 0.0f, 0.0f};  // radians about x, y, z
  float translation[3] = {0.0f, 0.0f, 0.0f};
};
CinematicCameraShake& GetCinematicCameraShake();
// Hands the sums to the camera (rotation about z, x, y as yaw, pitch and roll; translation along
// y, z, x as forward, up and right offsets), then zeroes them, also without a camera.
void FlushCameraShake(GeSceneCamera* camera);
// The same with the scene module's camera, when there is one.
void FlushCameraShake();

// The process-wide current cinematic manager (not counted): set by its owner after loading the
// spell data, cleared when the owner releases it.
UCinematicManager* GetCurrentCinematicManager();
void SetCinematicManager(UCinematicManager* manager);
