// The key-framed paths of a map's decorative models (artist logic file, "ROU1"): each path starts
// at its record's position, walks its keys at their speeds once, in a loop or back and forth,
// and picks the model's next action at random from the weighted list of the key last reached.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/GeTypes.h"

class LogicChunkReader;

// (weight, value)
using WeightedActions = std::vector<std::pair<int32_t, int32_t>>;

struct PathKey {
  GePoint3 position;
  uint32_t time = 0;  // ms from the path's start (the file's speed until the path is finalised)
  float value = 0.0f;
  WeightedActions actions;
};

class MapModelPath {
public:
  static constexpr uint32_t kNameBytes = 128;
  enum Mode : int32_t { kOnce = 0, kLoop = 1, kPingPong = 2 };

  MapModelPath();

  // Puts the start key in front and turns the keys' speeds into times from the start.
  void Finalise();
  // The transform, value and actions at now (ms of the system clock).
  void Evaluate(uint32_t now);
  // The last result; yaw in degrees: atan2(r01, r00) in degrees + 90.
  const GeTransform& GetTransform(float& yawDegrees) const;
  const GeTransform& GetTransform() const { return m_transform; }
  // A weighted random value of the current actions (the platform's rand); -1 when there is none.
  int32_t PickAction() const;
  // The last key's time; 0 for fewer than two keys.
  uint32_t Duration() const;
  // The record's creation mode: its key count with the start key (2 or more: a model that moves,
  // made as the logic is read; below 2: one that stands, made with its terrain chunk).
  int32_t CreationMode() const { return keys.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(keys.size()); }
  // Whether its place, rotation, scale and keys are all finite.
  bool IsFinite() const;

  std::string name;
  GePoint3 startPos;
  float rotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  float scaleValue = 0.0f;
  GePoint3 extraPoint;
  int32_t extraValues[3] = {};
  int32_t mode = kOnce;
  std::vector<PathKey> keys;
  uint32_t startTime = 0;
  WeightedActions currentActions;
  float currentValue = 1.0f;
  WeightedActions startActions;
  int32_t cellX = 1000;
  int32_t cellY = 1000;
  int32_t appearanceId = 0;

private:
  GeTransform m_transform;
};

using MapModelPathList = std::vector<std::unique_ptr<MapModelPath>>;

// Appends the list's paths, finalised and stamped with startTime. Counts larger than the bytes
// left and records cut short end the read: the path being read is dropped. False when cut short.
bool ReadMapModelPaths(LogicChunkReader& in, uint32_t startTime, MapModelPathList& paths);
void ClearMapModelPaths(MapModelPathList& paths);
