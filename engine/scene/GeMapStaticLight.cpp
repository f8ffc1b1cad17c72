/*
 * Loads point lights and an optional square grid of light indices, then hands the lights that
 * reach an object to its geometry as shader constants. ReadLights fills the light list and the
 * grid, which the other methods only read. ApplyTo takes the object's world bound, lets
 * SelectLights pick the indices, packs those lights into three arrays of four slots and sets them
 * on the geometries below the root. The shader hook runs last, with the number of lights chosen.
 */
#include "engine/scene/GeMapStaticLight.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/GeDisplaySettings.h"
#include "engine/scene/GeMapFormat.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// Updates the array in place when the name already holds floats. Extra data of another type under
// that name is removed first, so the name ends up with the float array.
void SetFloatsConstant(NiGeometry* geometry, const NiInternedString& name, const float (&values)[16]) {
  NiExtraData* existing = geometry->GetExtraData(name);
  if (auto* floats = NiDynamicCast<NiFloatsExtraData>(existing)) {
    floats->SetArray(16, values);
    return;
  }
  if (existing) geometry->RemoveExtraData(name);
  NiPointer<NiFloatsExtraData> constant = new NiFloatsExtraData(16, values);
  geometry->AddExtraData(name, constant);
}

// Walks depth first and treats a geometry as a leaf. Null children and objects that are neither
// geometry nor node are passed over.
template <class Visit>
void ForEachGeometry(NiAVObject* object, const Visit& visit) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    visit(geometry);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachGeometry(node->GetAt(i), visit);
  }
}

}  // namespace

uint32_t GetStaticLightLimit() {
  const int32_t limit = GetDisplaySettings().scene.staticLightLimit;
  // A negative setting becomes 0; cast directly, −1 would turn into 4294967295 lights.
  return limit > 0 ? uint32_t(limit) : 0u;
}

GeMapStaticLight::GeMapStaticLight() = default;

bool GeMapStaticLight::ReadLights(GeMapRecordReader& in, bool withGrid) {
  uint32_t count = 0;
  if (!in.ReadU32(count)) return false;
  // Checked before the reserve, so a corrupt count cannot reserve more entries than the record has
  // room for.
  if (!in.Fits(count, gmcf::kLightRecordSize)) return in.Fail("lights past the end of the record");
  m_lights.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto light = std::make_unique<GeMapLightRecord>();
    float unused[3];
    // The order of the file, which differs from that of the struct: 12 + 4 + 12 + 12 + 12 = 52
    // bytes, the record size checked above.
    if (!in.ReadF32(light->position.x) || !in.ReadF32(light->position.y) || !in.ReadF32(light->position.z) ||
        !in.ReadF32(light->range) || !in.ReadF32s(unused, 3) || !in.ReadF32s(light->colour, 3) ||
        !in.ReadF32s(light->attenuation, 3))
      return false;
    m_lights.push_back(std::move(light));
  }
  if (!withGrid) return true;
  int32_t side = 0;
  if (!in.ReadI32(side)) return false;
  // Every cell holds at least its count.
  if (side < 0 || !in.Fits(uint64_t(side) * uint64_t(side), 4)) return in.Fail("light grid past the end of the record");
  const uint64_t cells = uint64_t(side) * uint64_t(side);
  // The side is stored together with the array, since GetCell and SelectLights bound their index
  // by it. A side of 0 gives a grid without cells, and SelectLights then falls back to the whole
  // list.
  m_grid = std::make_unique<std::vector<uint32_t>[]>(size_t(cells));
  m_gridSide = uint32_t(side);
  for (uint64_t cell = 0; cell < cells; ++cell) {
    uint32_t k = 0;
    if (!in.ReadU32(k)) return false;
    if (!in.Fits(k, 4)) return in.Fail("light indices past the end of the record");
    m_grid[cell].resize(k);
    if (!in.ReadU32s(m_grid[cell].data(), k)) return false;
  }
  return true;
}

// Returns the first lights in list order that reach the sphere, without sorting by distance. The
// cell under the centre supplies the candidates. Without a grid, a scene map or a matching cell,
// all lights are scanned.
std::vector<uint32_t> GeMapStaticLight::SelectLights(const GePoint3& centre, float radius, uint32_t limit) const {
  std::vector<uint32_t> chosen;
  if (limit == 0) return chosen;
  const std::vector<uint32_t>* candidates = nullptr;
  if (m_grid) {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
    const float chunkSize = map ? map->GetChunkSize() : 0.0f;
    if (chunkSize > 0.0f) {
      // With chunks of 64 and a side of 8, centre (130, 70) is column 2, row 1, hence cell 1 * 8 +
      // 2 = 10. A negative result wraps to a huge unsigned value and fails the side test.
      const uint32_t column = uint32_t(TruncateToInt32(centre.x / chunkSize));
      const uint32_t row = uint32_t(TruncateToInt32(centre.y / chunkSize));
      if (column < m_gridSide && row < m_gridSide) candidates = &m_grid[size_t(row) * m_gridSide + column];
    }
  }
  auto consider = [&](uint32_t index) {
    // Grid indices past the lights are malformed data: ignored.
    if (index >= m_lights.size()) return;
    const GeMapLightRecord& light = *m_lights[index];
    // Also rejects NaN, and keeps the 1 / range in ApplyTo finite.
    if (!(light.range > 1.0f)) return;
    const float dx = light.position.x - centre.x, dy = light.position.y - centre.y, dz = light.position.z - centre.z;
    // The two spheres must overlap: with radius 5 and range 10, a light 14 away is taken and one
    // 15 away is not.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < radius + light.range) chosen.push_back(index);
  };
  // An empty cell means no lights; it does not fall back to the full scan.
  if (candidates) {
    for (uint32_t index : *candidates) {
      if (chosen.size() >= limit) break;
      consider(index);
    }
  } else {
    for (uint32_t index = 0; index < m_lights.size() && chosen.size() < limit; ++index) consider(index);
  }
  return chosen;
}

void GeMapStaticLight::ApplyTo(NiAVObject* root, int32_t lightMapMode, bool receivesShadow, GeModelFade* fade) const {
  if (!root) return;
  // The cap of four matches the arrays below: 4 slots of 4 floats fill 16.
  const uint32_t limit = std::min(GetStaticLightLimit(), kMaxLights);
  const NiBoundSphere& bound = root->GetWorldBound();
  const std::vector<uint32_t> chosen = SelectLights(bound.GetCenter(), bound.GetRadius(), limit);
  // With no light chosen the constants stay as they are, and the hook still runs with a count of
  // 0.
  if (!chosen.empty()) {
    float colour[16] = {}, position[16] = {}, attenuation[16] = {};
    for (size_t slot = 0; slot < chosen.size(); ++slot) {
      const GeMapLightRecord& light = *m_lights[chosen[slot]];
      float* c = colour + slot * 4;
      float* p = position + slot * 4;
      float* a = attenuation + slot * 4;
      c[0] = light.colour[0];
      c[1] = light.colour[1];
      c[2] = light.colour[2];
      p[0] = light.position.x;
      p[1] = light.position.y;
      p[2] = light.position.z;
      p[3] = 1.0f / light.range;
      a[0] = light.attenuation[0];
      // Encodes the highest attenuation term in use: 3 for quadratic, 2 for linear, 1 for constant
      // only. Attenuation (1, 0.5, 0) is stored as (1, 2, 0), so the linear factor itself is not
      // passed on.
      a[1] = light.attenuation[2] > 0.0f ? 3.0f : light.attenuation[1] > 0.0f ? 2.0f : 1.0f;
      a[2] = light.attenuation[2];
    }
    ForEachGeometry(root, [&](NiGeometry* geometry) {
      SetFloatsConstant(geometry, m_colourName, colour);
      SetFloatsConstant(geometry, m_positionName, position);
      SetFloatsConstant(geometry, m_attenuationName, attenuation);
    });
  }
  if (GeStaticLightShaderHook hook = GetStaticLightShaderHook()) {
    hook(root, uint32_t(chosen.size()), lightMapMode, receivesShadow, fade);
  }
}
