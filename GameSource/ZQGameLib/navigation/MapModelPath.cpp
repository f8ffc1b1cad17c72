/*
 * Reads the moving map models of the ROU1 chunk and computes where each one stands at a given
 * time. ReadMapModelPaths parses a record, has Finalise turn its key speeds into arrival times,
 * and stamps the start time. Evaluate then stores the transform, value and actions for a moment in
 * the object, and GetTransform and PickAction report from that stored state, so Evaluate has to
 * run before them.
 */
#include "GameSource/ZQGameLib/navigation/MapModelPath.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/wincrt.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577791868205;
// The smallest key: position, speed, value and an empty action count.
constexpr uint64_t kLeastKeyBytes = 24;

bool PathListCutShort() {
  g_logZq.Write(GE_LOG_ERROR, "map logic: ROU1 chunk cut short");
  return false;
}

bool ReadPathPoint(LogicChunkReader& in, GePoint3& p) { return in.ReadFloat(p.x) && in.ReadFloat(p.y) && in.ReadFloat(p.z); }

bool ReadPathActions(LogicChunkReader& in, WeightedActions& out) {
  uint32_t count = 0;
  // Each action takes two 32-bit words, weight then action. The count is checked before resize so
  // that a damaged count cannot request a huge allocation.
  if (!in.ReadU32(count) || !in.CanHold(count, 8)) return false;
  out.resize(count);
  for (auto& a : out)
    if (!in.ReadI32(a.first) || !in.ReadI32(a.second)) return false;
  return true;
}

bool ReadPathKey(LogicChunkReader& in, PathKey& key) {
  float value = 0.0f;
  // At this stage key.time holds the speed from the file, not a time. The comma expression stores
  // the value and yields true, which keeps the reads in file order within one && chain.
  return ReadPathPoint(in, key.position) && in.ReadU32(key.time) && in.ReadFloat(value) && (key.value = value, true) &&
         ReadPathActions(in, key.actions);
}

bool ReadPath(LogicChunkReader& in, MapModelPath& path) {
  if (!in.ReadName(path.name) || !in.ReadI32(path.appearanceId) || !ReadPathPoint(in, path.startPos)) return false;
  for (float& f : path.rotation)
    if (!in.ReadFloat(f)) return false;
  if (!in.ReadFloat(path.scaleValue) || !ReadPathPoint(in, path.extraPoint)) return false;
  for (int32_t& v : path.extraValues)
    if (!in.ReadI32(v)) return false;
  uint32_t keyCount = 0;
  if (!ReadPathActions(in, path.startActions) || !in.ReadI32(path.mode) || !in.ReadU32(keyCount) ||
      !in.CanHold(keyCount, kLeastKeyBytes))
    return false;
  path.keys.resize(keyCount);
  for (PathKey& key : path.keys)
    if (!ReadPathKey(in, key)) return false;
  return true;
}

// Faces the model along d on the ground plane (world up +z): rows side, forward, up, with
// side = forward x up. A direction without a horizontal part keeps the identity.
GeMatrix3 PathFacingAlong(const GePoint3& d) {
  GeMatrix3 m;
  m.MakeIdentity();
  GePoint3 forward{d.x, d.y, 0.0f};
  if (forward.x == 0.0f && forward.y == 0.0f) return m;
  forward.Unitize();
  const GePoint3 up{0.0f, 0.0f, 1.0f};
  const GePoint3 side = GePoint3::UnitCross(forward, up);
  const GePoint3 rows[3] = {side, forward, up};
  for (int r = 0; r < 3; ++r) {
    m.m_afElement[r][0] = rows[r].x;
    m.m_afElement[r][1] = rows[r].y;
    m.m_afElement[r][2] = rows[r].z;
  }
  return m;
}

}  // namespace

MapModelPath::MapModelPath() { m_transform.MakeIdentity(); }

// Runs once per path: a second run would insert another start key and take the finished times for
// speeds.
void MapModelPath::Finalise() {
  PathKey start;
  start.position = startPos;
  start.time = 0;
  start.value = 1.0f;
  start.actions = startActions;
  keys.insert(keys.begin(), std::move(start));
  keys[0].time = 0;
  // Goes forward because each step needs the previous key's time already converted, while its own
  // still holds the speed.
  for (size_t i = 1; i < keys.size(); ++i) {
    const uint32_t speed = keys[i].time;
    const uint32_t previous = keys[i - 1].time;
    // A key without speed takes the previous key's time.
    if (speed == 0) {
      keys[i].time = previous;
      continue;
    }
    const GePoint3 d = keys[i].position - keys[i - 1].position;
    const double distance = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                      static_cast<double>(d.z) * d.z);
    // Speed is in units per 1000 ticks: a distance of 5 at speed 2 takes 2500 ticks, so after a
    // key at 1000 this one is reached at 3500.
    keys[i].time = SaturateToUInt32(previous + distance * 1000.0 / speed);
  }
}

// Floats come from the file as raw bits and may be NaN or infinite, which Evaluate would carry
// into the transform.
bool MapModelPath::IsFinite() const {
  const auto point = [](const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  if (!point(startPos) || !std::isfinite(scaleValue)) return false;
  for (float f : rotation)
    if (!std::isfinite(f)) return false;
  for (const PathKey& key : keys)
    if (!point(key.position)) return false;
  return true;
}

uint32_t MapModelPath::Duration() const { return keys.size() < 2 ? 0 : keys.back().time; }

void MapModelPath::Evaluate(uint32_t now) {
  // Unsigned subtraction survives a wrap of the tick counter: start 0xFFFFFFF0 and now 0x10 give
  // 32.
  uint32_t t = now - startTime;
  const uint32_t duration = Duration();
  bool reverse = false;
  switch (mode) {
    case kOnce:
      break;
    case kLoop:
      if (duration != 0) t %= duration;
      break;
    case kPingPong:
      if (duration != 0) {
        if ((t / duration) % 2 == 1) {
          // Odd passes run backwards: with duration 1000, t = 1300 is in pass 1 and becomes 1000 -
          // 300 = 700.
          t = duration - t % duration;
          reverse = true;
        } else {
          t %= duration;
        }
      }
      break;
    default:
      // An unknown mode leaves the last transform, value and actions as they were.
      return;
  }
  m_transform.MakeIdentity();
  if (keys.empty()) return;
  // A path with no keys in the file has just the start key from Finalise. It has no direction of
  // travel, so the stored rotation is used.
  if (keys.size() == 1) {
    m_transform.translate = keys[0].position;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m_transform.rotation.m_afElement[r][c] = rotation[r * 3 + c];
    currentValue = keys[0].value;
    currentActions = keys[0].actions;
    return;
  }
  size_t later = keys.size() - 1;
  if (t >= keys.back().time) {
    t = keys.back().time;
  } else {
    // The half-open test skips segments of no length: with times 0, 0 and 500, t = 0 falls in the
    // second segment.
    for (size_t i = 1; i < keys.size(); ++i)
      if (keys[i - 1].time <= t && t < keys[i].time) {
        later = i;
        break;
      }
  }
  const PathKey& e = keys[later - 1];
  const PathKey& l = keys[later];
  // Value and actions are taken whole from the segment's later key, on the way back too, and are
  // not blended.
  currentValue = l.value;
  currentActions = l.actions;
  // One facing serves both ends, so the model turns at the keys and only its position changes
  // between them.
  const GeMatrix3 facing = PathFacingAlong(reverse ? e.position - l.position : l.position - e.position);
  GeTransform a, b;
  a.rotation = b.rotation = facing;
  a.translate = e.position;
  b.translate = l.position;
  const uint32_t span = l.time - e.time;
  // The span is 0 only when the path has ended and its last two keys share a time; 1 then places
  // the model on the last key.
  const float fraction = span == 0 ? 1.0f : static_cast<float>(t - e.time) / static_cast<float>(span);
  m_transform = GeTransform::Interpolate(fraction, a, b);
}

const GeTransform& MapModelPath::GetTransform(float& yawDegrees) const {
  const auto& r = m_transform.rotation.m_afElement;
  // Row 0 is the side vector, a quarter turn clockwise from forward, hence the 90: facing +x the
  // side is (0, -1), giving -90 + 90 = 0, and facing +y gives 90.
  yawDegrees = static_cast<float>(std::atan2(r[0][1], r[0][0]) * kDegreesPerRadian + 90.0);
  return m_transform;
}

int32_t MapModelPath::PickAction() const {
  if (currentActions.empty()) return -1;
  // Summed in 64 bits so that large 32-bit weights do not overflow.
  int64_t sum = 0;
  for (const auto& a : currentActions) sum += a.first;
  if (sum <= 0) return -1;
  // Uniform over 0 .. sum - 1, so that each entry is drawn in proportion to its weight.
  const int64_t r = static_cast<int64_t>(rand()) * sum / (RAND_MAX + 1);
  int64_t acc = 0;
  for (const auto& a : currentActions) {
    // Each entry owns a range as long as its weight: with weights 1 and 3, r = 0 picks the first
    // and 1 to 3 the second.
    if (a.first > 0 && r >= acc && r <= acc + a.first - 1) return a.second;
    acc += a.first;
  }
  return -1;
}

bool ReadMapModelPaths(LogicChunkReader& in, uint32_t startTime, MapModelPathList& paths) {
  uint32_t count = 0;
  // The smallest record: the name and 22 words (the counts among them).
  constexpr uint64_t kLeastRecordBytes = MapModelPath::kNameBytes + 4 * 22;
  if (!in.ReadU32(count)) return PathListCutShort();
  for (uint32_t i = 0; i < count; ++i) {
    // Checked per record, as records vary in length and the total cannot be tested up front. On a
    // cut, the paths already added stay in the list and the unfinished one is dropped.
    if (!in.CanHold(1, kLeastRecordBytes)) return PathListCutShort();
    auto path = std::make_unique<MapModelPath>();
    if (!ReadPath(in, *path)) return PathListCutShort();
    path->Finalise();
    path->startTime = startTime;
    paths.push_back(std::move(path));
  }
  return true;
}

void ClearMapModelPaths(MapModelPathList& paths) { paths.clear(); }
