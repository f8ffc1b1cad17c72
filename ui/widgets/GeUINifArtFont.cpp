/*
 * Shows whole numbers in an effect scene by pointing quads at digits painted in a texture. A layer
 * group is first flattened into records and slot lists; the number writer then looks up the
 * geometries by name under the group's root node and overwrites their texture coordinates. The
 * single font keeps its last number and writes it again when the player reports a loaded scene.
 * The pool can also queue commands, which Update works off while the player is stopped.
 * InitResource has to run before a number is written.
 */
#include "ui/widgets/GeUINifArtFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"

const GeWindowClass GeUINifArtFont::ms_kClass = {"GeUINifArtFont", &GeUINif::ms_kClass};
const GeWindowClass GeUINifArtFontPool::ms_kClass = {"GeUINifArtFontPool", &GeUINif::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUINifArtFont)
GE_DEFINE_WINDOW_FACTORY(GeUINifArtFontPool)

namespace {

constexpr uint16_t kArtFontTexturesChanged = 0x0008;
constexpr const char* kRestoreUVKey = "RestoreUVKey";

using ArtFontSlotPair = std::pair<int32_t, NiTexCoord>;

// The four corner pairs of each digit: (u, v'), (u', v'), (u, v), (u', v).
void ArtFontGlyphCorners(const std::vector<int32_t>& table, int32_t textureSize, NiTexCoord out[10][4]) {
  // The caller has checked that the table holds 40 values and that the size is above zero. A
  // rectangle of 64, 0, 32, 48 in a 256 texture gives u 0.25, v 0, u' 0.375 and v' 0.1875, so
  // corner 0 is (0.25, 0.1875).
  const float S = float(textureSize);
  for (int d = 0; d < 10; ++d) {
    const int32_t* r = &table[size_t(d) * 4];
    const float u = float(r[0]) / S, v = float(r[1]) / S;
    const float u1 = float(r[0] + r[2]) / S, v1 = float(r[1] + r[3]) / S;
    out[d][0] = NiTexCoord{u, v1};
    out[d][1] = NiTexCoord{u1, v1};
    out[d][2] = NiTexCoord{u, v};
    out[d][3] = NiTexCoord{u1, v};
  }
}

void ArtFontWritePairs(NiGeometry* geometry, const std::vector<ArtFontSlotPair>& pairs) {
  NiGeometryData* data = geometry->GetModelData();
  NiTexCoord* uvs = data ? data->GetTextureSet(0) : nullptr;
  if (!uvs) return;
  const int32_t count = data->GetVertexCount();
  for (const ArtFontSlotPair& p : pairs) {
    // Vertex numbers count from 1, so number 1 goes to uvs[0]. The first number outside 1 to count
    // ends the list; pairs before it stay written.
    if (p.first < 1 || p.first > count) break;
    uvs[p.first - 1] = p.second;
  }
  data->MarkAsChanged(kArtFontTexturesChanged);
}

}  // namespace

void GeArtFontLayerSet::Build(const CArtFontLayerGroup& group) {
  records.clear();
  slotIndices.clear();
  for (size_t j = 0; j < group.layers.size(); ++j) {
    const CArtFontLayer& layer = group.layers[j];
    // Rounds down to whole slots: 10 values leave 8, which is two slots. With fewer than four
    // values the layer gets no map entry.
    const size_t whole = layer.indexData.size() / 4 * 4;
    if (whole > 0) slotIndices[int32_t(j)].assign(layer.indexData.begin(), layer.indexData.begin() + whole);
    Record r{};
    std::snprintf(r.name, sizeof r.name, "%s", layer.layerName.c_str());
    r.layerIndex = layer.layerIndex;
    r.position = int32_t(j);
    records.push_back(r);
  }
}

void GeArtFontRestoreUVKey(NiGeometry* geometry) {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  NiTexCoord* uvs = data ? data->GetTextureSet(0) : nullptr;
  if (!uvs) return;
  const uint32_t values = uint32_t(data->GetVertexCount()) * 2;
  const NiInternedString name(kRestoreUVKey);
  if (auto* saved = NiDynamicCast<NiFloatsExtraData>(geometry->GetExtraData(name))) {
    const uint32_t n = std::min(values, saved->GetSize());
    const float* from = saved->GetArray();
    for (uint32_t i = 0; i + 1 < n; i += 2) uvs[i / 2] = NiTexCoord{from[i], from[i + 1]};
    data->MarkAsChanged(kArtFontTexturesChanged);
    return;
  }
  std::vector<float> copy(values);
  for (uint32_t i = 0; i < values / 2; ++i) {
    copy[2 * i] = uvs[i].u;
    copy[2 * i + 1] = uvs[i].v;
  }
  // An entry of another kind under this name fails the cast above and also arrives here, so it is
  // taken off before the floats are added.
  geometry->RemoveExtraData(name);
  geometry->AddExtraData(name, new NiFloatsExtraData(values, copy.data()));
}

void GeArtFontWriteNumber(const GeArtFontLayerSet& set, NiAVObject* root, const std::vector<int32_t>* uv1,
                          const std::vector<int32_t>* uv2, int32_t value, int32_t textureSize, bool alignRight) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  // Each table holds ten rectangles: a shorter one is ignored with the whole call.
  if (!root || !uv1 || !uv2 || !text[0] || uv1->size() < kArtFontUVTableSize || uv2->size() < kArtFontUVTableSize ||
      textureSize <= 0)
    return;
  NiTexCoord first[10][4], second[10][4];
  ArtFontGlyphCorners(*uv1, textureSize, first);
  ArtFontGlyphCorners(*uv2, textureSize, second);
  const size_t L = std::strlen(text);
  for (const GeArtFontLayerSet::Record& r : set.records) {
    auto* geometry = NiDynamicCast<NiGeometry>(root->GetObjectByName(NiInternedString(r.name)));
    if (!geometry) continue;
    const NiTexCoord(*glyphs)[4] = r.layerIndex != 0 ? second : first;
    if (r.position < 0 || size_t(r.position) >= set.slotIndices.size()) break;
    // Restoring comes before the length check below, so such a layer gets its recorded coordinates
    // back even when the number does not fit.
    if (r.layerIndex == -1) GeArtFontRestoreUVKey(geometry);
    auto found = set.slotIndices.find(r.position);
    if (found == set.slotIndices.end()) continue;
    const std::vector<int32_t>& slots = found->second;
    const size_t C = slots.size() / 4;
    // A number with more characters than slots is not cut: 12345 on four slots writes no digit.
    if (L > C) continue;
    std::vector<ArtFontSlotPair> pairs;
    for (size_t s = 0; s < C; ++s) {
      // With 42 on four slots, right alignment blanks slots 0 and 1 and puts 4 and 2 in slots 2
      // and 3; left alignment fills 0 and 1 and blanks the rest.
      const bool blank = alignRight ? s < C - L : s >= L;
      const int32_t* vertices = &slots[s * 4];
      if (blank) {
        for (int k = 0; k < 4; ++k) pairs.emplace_back(vertices[k], NiTexCoord{0.0f, 0.0f});
        continue;
      }
      const char c = text[alignRight ? s - (C - L) : s];
      if (c < '0' || c > '9') break;
      // A -1 layer keeps the restored coordinates in its digit slots, while its blank slots are
      // still zeroed.
      if (r.layerIndex == -1) continue;
      for (int k = 0; k < 4; ++k) pairs.emplace_back(vertices[k], glyphs[c - '0'][k]);
    }
    ArtFontWritePairs(geometry, pairs);
  }
}

// ---- the single art font

GeUINifArtFont::GeUINifArtFont(const char* name) : GeUINif(name) { player.listener = this; }

GeUINifArtFont::~GeUINifArtFont() {
  // The player outlives this part of the window: it must not call back into it.
  player.listener = nullptr;
}

void GeUINifArtFont::InitResource(const CArtFontLayerGroup& source) {
  group = source;
  layerSet.Build(group);
  SetPlayMode(3);
  resourceReady = true;
}

// Needs InitResource first; an earlier call is dropped and its number is not kept. Without a
// loaded scene the writer gets a null root and does nothing, but value and effectPending stay set,
// so OnPlayerLoaded repeats the call once the nodes exist.
void GeUINifArtFont::PlayEffect(int32_t number) {
  if (!resourceReady) return;
  effectPending = true;
  value = number;
  GeArtFontWriteNumber(layerSet, player.FindNode(group.rootName), &group.uv1Map, &group.uv2Map, value,
                       group.textureSize, group.alignRight);
  Restart();
}

// The request is recorded before the node is looked up, so after a false result OnPlayerLoaded
// tries again with the next scene. An empty or null name withdraws the request and returns true,
// leaving the node where it is.
bool GeUINifArtFont::MoveOffset(const char* nodeName, float x, float y, float z) {
  offsetNodeName = nodeName ? nodeName : "";
  offset[0] = x;
  offset[1] = y;
  offset[2] = z;
  if (offsetNodeName.empty()) return true;
  NiNode* root = player.FindNode(group.rootName);
  NiAVObject* object = root ? root->GetObjectByName(NiInternedString(offsetNodeName.c_str())) : nullptr;
  if (!object) return false;
  object->SetTranslate(GePoint3{x, y, z});
  return true;
}

void GeUINifArtFont::OnPlayerLoaded() {
  if (!offsetNodeName.empty()) {
    const std::string name = offsetNodeName;
    MoveOffset(name.c_str(), offset[0], offset[1], offset[2]);
  }
  if (effectPending) PlayEffect(value);
}

// ---- the pool

GeUINifArtFontPool::GeUINifArtFontPool(const char* name) : GeUINif(name) { player.listener = this; }

GeUINifArtFontPool::~GeUINifArtFontPool() { player.listener = nullptr; }

// Rebuilds layerSets in step with groups, so one index serves both. A group added later has no
// layer set until this runs again, and WriteGroup ignores it.
void GeUINifArtFontPool::InitResource() {
  layerSets.clear();
  for (const CArtFontLayerGroup& g : groups) {
    auto set = std::make_unique<GeArtFontLayerSet>();
    set->Build(g);
    layerSets.push_back(std::move(set));
  }
  if (groups.empty()) return;
  SetPlayMode(3);
  resourceReady = true;
}

void GeUINifArtFontPool::WriteGroup(int32_t i, int32_t number) {
  if (i < 0 || size_t(i) >= groups.size() || size_t(i) >= layerSets.size()) return;
  const CArtFontLayerGroup& g = groups[size_t(i)];
  GeArtFontWriteNumber(*layerSets[size_t(i)], player.FindNode(g.rootName), &g.uv1Map, &g.uv2Map, number,
                       g.textureSize, g.alignRight);
}

void GeUINifArtFontPool::PlayGroup(int32_t groupIndex, int32_t number) {
  if (!resourceReady || groupIndex < 0 || size_t(groupIndex) >= groups.size()) return;
  WriteGroup(groupIndex, number);
  Replay(true);
}

void GeUINifArtFontPool::QueueNumber(int32_t groupIndex, int32_t number) {
  auto c = std::make_unique<Command>();
  c->kind = 0;
  c->group = groupIndex;
  c->value = number;
  commands.push_back(std::move(c));
}

void GeUINifArtFontPool::QueueImage(int32_t groupIndex, const char* imageName) {
  auto c = std::make_unique<Command>();
  c->kind = 2;
  c->group = groupIndex;
  c->image = imageName ? imageName : "";
  commands.push_back(std::move(c));
}

// A play command divides the queue: what stands before it is applied before the effect starts,
// what stands after it waits for a later Update that finds the player stopped.
void GeUINifArtFontPool::QueuePlay() {
  auto c = std::make_unique<Command>();
  c->kind = 1;
  commands.push_back(std::move(c));
}

void GeUINifArtFontPool::ClearGroups() {
  groups.clear();
  layerSets.clear();
  commands.clear();
}

void GeUINifArtFontPool::WorkOffCommands() {
  while (!commands.empty()) {
    const std::unique_ptr<Command> c = std::move(commands.front());
    commands.pop_front();
    if (c->kind == 1) {
      Restart();
      return;
    }
    const bool usable = resourceReady && c->group >= 0 && size_t(c->group) < groups.size() &&
                        size_t(c->group) < layerSets.size() && player.FindNode(groups[size_t(c->group)].rootName);
    // A command that cannot be applied, for instance with an index outside the groups, is dropped
    // rather than kept for later.
    if (!usable) continue;
    if (c->kind == 0) {
      WriteGroup(c->group, c->value);
    } else if (c->kind == 2) {
      for (const GeArtFontLayerSet::Record& r : layerSets[size_t(c->group)]->records)
        player.SetImage(r.name, c->image, false, false);
    }
  }
}

void GeUINifArtFontPool::Update(float seconds) {
  // The base update may destroy this window, so the reference is taken beforehand and checked
  // before a member is touched again.
  const GeWindowRef self = GetRef();
  GeUINif::Update(seconds);
  if (!IsStillRegistered(this, self) || !player.stopped) return;
  const std::string rootName = groups.empty() ? std::string("Scene Root") : groups.front().rootName;
  if (player.FindNode(rootName)) {
    WorkOffCommands();
    return;
  }
  // Without the scene the queue is left as it is. In mode 3 Render returns before loading while
  // the player is stopped, so a queued play restarts it here to let the load happen; the numbers
  // are written from the queue later.
  for (const std::unique_ptr<Command>& c : commands) {
    if (c->kind == 1) Restart();
  }
}
