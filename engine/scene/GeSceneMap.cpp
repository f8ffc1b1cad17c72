/*
 * Loads a map from its header, body and collision file, then updates and draws the chunks, actors,
 * effects and attached objects on it. Load reads the records into the map's fields, passes them on
 * in a load context and creates the chunk grid, actor list and residue list last; until then the
 * other methods find null pointers and do nothing. Update rebuilds the list of visible actors,
 * which the render passes, overlays and picking then walk. Attached objects, the environment, the
 * effect clock and the generation number are file-wide and outlive a single map.
 */
#include "engine/scene/GeScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/config/PathManager.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/ResidueEffect.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeMapFormat.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// Guards g_generation, which the map constructor raises and GetMapGeneration reads. It starts at
// 1, so the first map gets 2.
std::mutex g_generationLock;
int32_t g_generation = 1;
float g_effectCacheClock = 0.0f;
// Not owned. It can be null at any time, so it is tested before use.
GeMapEnvironment* g_environment = nullptr;

// One set for the whole process, not one per map. Being ordered by address, it gives no meaningful
// update or draw order, and attaching an object twice has no further effect.
std::set<GeSceneAttachable*>& Attached() {
  static std::set<GeSceneAttachable*> attached;
  return attached;
}

// Left squared because the caller just compares distances, which saves the square root.
float MapSquaredDistance(const GePoint3& a, const GePoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The cell of a coordinate (truncated toward zero); false outside [0, count) or for NaN.
bool CellIndex(float value, float cellSize, int32_t count, int32_t& out) {
  // Written as a negated comparison so that a NaN cell size is refused together with zero and
  // negative ones.
  if (!(cellSize > 0.0f)) return false;
  // With cells of 104, 250 gives 2.4 and so cell 2. A value of -50 truncates to -0, which still
  // counts as cell 0, while -104 gives -1 and is refused below.
  const float t = std::trunc(value / cellSize);
  // The range is tested on the float, since converting a NaN or an out-of-range float to an
  // integer is undefined.
  if (!(t >= 0.0f) || t >= float(count)) return false;
  out = int32_t(t);
  return true;
}

// Gives null when the graphics module has no shader of that name; the passes that use these
// materials test for it.
NiMaterial* EffectMaterial(GeGraphicsModuleImpl* graphics, const char* name) {
  NiShader* shader = graphics->GetEffectShader(name);
  return shader ? NiSingleShaderMaterial::GetOrCreate(shader, true) : nullptr;
}

GeActor* SceneFocusActor() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetFocusActor() : nullptr;
}

}  // namespace

void SetCurrentMapEnvironment(GeMapEnvironment* environment) { g_environment = environment; }
GeMapEnvironment* GetCurrentMapEnvironment() { return g_environment; }

GeViewRadii& ViewRadii() {
  static GeViewRadii radii;
  return radii;
}

int32_t GetMapGeneration() {
  std::lock_guard<std::mutex> hold(g_generationLock);
  return g_generation;
}

// Leaving the set here lets the walks in Update and Render notice, by looking up the address, that
// an object in their copy has been destroyed.
GeSceneAttachable::~GeSceneAttachable() { Attached().erase(this); }

// ---- actor list

void GeSceneActorList::Add(GeActor* actor) {
  // Duplicates are not checked: an actor added twice would be updated and drawn twice, though
  // Remove takes out both entries.
  if (actor) m_all.push_back(actor);
}

void GeSceneActorList::Remove(GeActor* actor) {
  if (!actor) return;
  if (m_walking) {
    // Inside the update walk: leave a hole, closed when the walk ends.
    std::replace(m_all.begin(), m_all.end(), actor, static_cast<GeActor*>(nullptr));
    m_holes = 1;
  } else {
    m_all.erase(std::remove(m_all.begin(), m_all.end(), actor), m_all.end());
  }
  // Cut at once even during the walk, so that the render passes and picking never meet a removed
  // actor.
  m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), actor), m_visible.end());
}

// Updates the actors near the camera's target and collects them as this frame's visible list. The
// walking flag also turns away a nested call from inside an actor's update, which would clear the
// list being built.
void GeSceneActorList::Update(float dt) {
  if (!m_enabled || m_walking) return;
  // The entity update starts a title frame: last frame's queued title moves go.
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->ResetTitleBatches();
  GePoint3 centre;
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    GeSceneCameraImpl* camera = scene->GetSceneCamera();
    if (camera && camera->GetTarget()) centre = camera->GetTarget()->GetPosition();
  }
  VisibleActorCount = 0;
  VisibleEffectCount = 0;
  m_visible.clear();
  // An actor's update may add or remove actors: walk by index over the actors present at the
  // start; removals leave holes until the end.
  m_walking = 1;
  // The count is fixed before the walk, so an actor added by another's update gets its first
  // update next frame. Access goes through the index because such an addition may reallocate the
  // vector.
  const size_t count = m_all.size();
  for (size_t i = 0; i < count; ++i) {
    GeActor* actor = m_all[i];
    if (!actor) continue;
    const GePoint3 at = actor->GetPosition();
    const float dx = centre.x - at.x, dy = centre.y - at.y, dz = centre.z - at.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Both sides are squares. An actor beyond the view distance gets neither an update nor a place
    // in the visible list, so it is not drawn either, unless it refuses distance culling.
    if (d2 < m_viewDistanceSquared || !actor->CanDistanceCull()) {
      actor->Update(dt);
      // The actor may have removed itself during its update, which leaves a null in its slot.
      // Comparing the pointers shows that without touching the actor.
      if (m_all[i] == actor) m_visible.push_back(actor);
    }
  }
  m_walking = 0;
  if (m_holes) {
    m_all.erase(std::remove(m_all.begin(), m_all.end(), static_cast<GeActor*>(nullptr)), m_all.end());
    m_holes = 0;
  }
}

void GeSceneActorList::DrawOverlays() {
  if (!m_enabled) return;
  // Walks a copy, so the visible list may change while titles are being marked. The marks must be
  // set before the title manager draws.
  for (GeActor* actor : std::vector<GeActor*>(m_visible)) actor->MarkTitleDrawn();
  if (GeActorTitleMgr* titles = GeActorTitleMgr::Peek()) titles->DrawTitles();
}

// This and the three passes below walk the visible list itself, so an actor must not be removed
// while one of them runs: Remove would erase from the vector under the loop.
void GeSceneActorList::Render() {
  for (GeActor* actor : m_visible) actor->Render();
}
void GeSceneActorList::RenderSecondPass() {
  for (GeActor* actor : m_visible) actor->RenderEffects();
}
void GeSceneActorList::RenderThirdPass() {
  for (GeActor* actor : m_visible) actor->RenderLateEffects();
}
void GeSceneActorList::RenderShadow() {
  for (GeActor* actor : m_visible) actor->RenderShadow();
}

// Returns the best visible actor under the ray, leaving out the focus actor. Distance is measured
// to the actor's position, not to the point that was hit.
GeActor* GeSceneActorList::PickActor(const GePoint3& origin, const GePoint3& direction) const {
  GeActor* focus = SceneFocusActor();
  GeActor* best = nullptr;
  float bestDistance = 0.0f;
  for (GeActor* actor : m_visible) {
    if (!actor || actor == focus || !actor->IsDisplayed() || !actor->m_pickable) continue;
    if (!actor->Pick(origin, direction, 1.0f)) continue;
    const float d2 = MapSquaredDistance(origin, actor->GetPosition());
    // Priority goes before distance: an actor of priority 2 at 500 units beats one of priority 1
    // at 100. Distance decides between equal priorities.
    if (!best || actor->m_pickPriority > best->m_pickPriority ||
        (actor->m_pickPriority == best->m_pickPriority && d2 < bestDistance)) {
      best = actor;
      bestDistance = d2;
    }
  }
  return best;
}

// Linear search; the first match wins. Null entries are skipped because the full list can hold
// holes during the update walk.
GeActor* GeSceneActorList::FindById(const std::vector<GeActor*>& actors, uint32_t id) {
  for (GeActor* actor : actors) {
    if (actor && actor->GetUserData() == id) return actor;
  }
  return nullptr;
}

// ---- map

GeSceneMapImpl::GeSceneMapImpl() {
  {
    std::lock_guard<std::mutex> hold(g_generationLock);
    // Raised and read under one lock, so two maps can't end up with the same number.
    m_generation = ++g_generation;
  }
  // Without a graphics module the materials and both lights stay null. In each material pair,
  // index 0 is the plain shader and index 1 the "Skin_" one, the order the shader swapper is given
  // them in.
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    m_transparentMaterials[0] = EffectMaterial(graphics, "TransparentActor");
    m_transparentMaterials[1] = EffectMaterial(graphics, "Skin_TransparentActor");
    m_highlightMaterials[0] = EffectMaterial(graphics, "HighLightActor");
    m_highlightMaterials[1] = EffectMaterial(graphics, "Skin_HighLightActor");
    m_sun = new NiDirectionalLight;
    m_ambient = new NiAmbientLight;
  }
}

// Attached objects are left alone, since their set is shared between maps and doesn't own them.
GeSceneMapImpl::~GeSceneMapImpl() {
  m_chunks.reset();
  m_actors.reset();
  m_residues.reset();
  m_highlights.clear();
  m_baseMapBlocks.clear();
  m_baseMapRecords.clear();
  GeFootprintManager::DestroyInstance();
}

const std::set<GeSceneAttachable*>& GeSceneMapImpl::GetAttached() const { return Attached(); }
float GeSceneMapImpl::GetEffectCacheClock() { return g_effectCacheClock; }
void GeSceneMapImpl::SetEffectCacheClock(float seconds) { g_effectCacheClock = seconds; }

void GeSceneMapImpl::AddActor(GeActor* actor) {
  if (actor && m_actors) m_actors->Add(actor);
}

void GeSceneMapImpl::RemoveActor(GeActor* actor) {
  if (actor && m_actors) m_actors->Remove(actor);
}

// Takes effect at the next actor update. Before Load has created the list the request is dropped,
// not remembered.
void GeSceneMapImpl::EnableActorFarVisual(bool far) {
  if (m_actors) m_actors->m_viewDistanceSquared = far ? GeSceneActorList::kFarViewSquared : GeSceneActorList::kNearViewSquared;
}

// The set holds a bare pointer and takes no ownership; the object's destructor takes it out again.
void GeSceneMapImpl::AttachObject(GeSceneAttachable* object) {
  if (object) Attached().insert(object);
}

// Returns 1 when the object was attached, otherwise 0.
uint32_t GeSceneMapImpl::DetachObject(GeSceneAttachable* object) {
  return object ? uint32_t(Attached().erase(object)) : 0u;
}

// Held through an entity pointer until Update finds the effect dead or inactive, or
// RemoveResidueEffect is called.
void GeSceneMapImpl::AddResidueEffect(GeEffect* effect) {
  if (effect && m_residues) m_residues->push_back(GeEntityPtr(effect));
}

void GeSceneMapImpl::RemoveResidueEffect(const GeEffect* effect) {
  if (!effect || !m_residues) return;
  std::vector<GeEntityPtr>& residues = *m_residues;
  // Runs from the back so that an erase moves just the entries already looked at; duplicates go
  // too.
  for (size_t i = residues.size(); i-- > 0;)
    if (residues[i].Get() == effect) residues.erase(residues.begin() + ptrdiff_t(i));
}

// To be called before an actor goes away: besides the list it clears the highlight entry, which is
// keyed by the bare pointer. RemoveActor leaves that entry in place.
void GeSceneMapImpl::ForgetActor(GeActor* actor) {
  if (m_actors) m_actors->Remove(actor);
  m_highlights.erase(actor);
}

// Returns false at the first failure. Fields read up to then keep their new values, but the chunk
// grid, actor list and residue list are created at the very end, so a first load that fails leaves
// them null.
bool GeSceneMapImpl::Load(const char* name) {
  if (!name) return false;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    if (GeDX9Renderer* renderer = graphics->GetRenderer()) {
      // Drops the video memory copies of Direct3D's managed resources, making room for the new
      // map's; they are uploaded again when next used.
      if (IDirect3DDevice9* device = renderer->GetD3DDevice()) device->EvictManagedResources();
    }
  }
  const char* folder = PathManager::Instance()->GetFolder("Map");
  m_folder = std::string(folder ? folder : "") + name;
  MapDescriptionReader* reader = MapDescriptionReader::GetCurrent();
  if (!reader) return false;
  // The files carry the map's name inside a folder of the same name: for a map "a", the Map folder
  // followed by "a\a.gmcf" and "a\a.cwl".
  const std::string base = m_folder + "\\" + name;
  // The header comes first because it fills the reader, whose chunk table is needed for the size
  // check and the load context below.
  if (!ReadConfigFile(base + ".gmcf", *reader)) return false;
  std::unique_ptr<GeFile> body(reader->OpenBody());
  if (!body || !ReadRecords(*body)) return false;
  body.reset();
  std::unique_ptr<GeFile> collision(GeFileSystem::OpenRead((base + ".cwl").c_str(), 0));
  if (!collision || !ReadCollisionLayer(*collision)) return false;
  collision.reset();
  // The chunk grid must fit the header's chunk table; a chunk must fit the map (and an int).
  if (!std::isfinite(m_chunkSize) || !(m_chunkSize > 0.0f) || !(m_chunkSize <= m_mapSize) ||
      !(m_chunkSize < 2147483648.0f))
    return false;
  // Chunks along one side, rounded to nearest: 10240 / 2048 + 0.5 = 5.5 gives 5, so the table
  // needs at least 25 offsets. Working in doubles keeps the square from overflowing.
  const double side = std::trunc(double(m_mapSize) / double(m_chunkSize) + 0.5);
  if (!(side >= 0.0) || side * side > double(reader->GetChunkCount())) return false;
  // Gathers what chunk loading needs: offsets and paths are copied, while heights, lights and
  // water are shared with the map through their pointers.
  GeMapLoadContextPtr context = new GeMapLoadContext;
  context->path = reader->GetPath();
  context->offsets.resize(reader->GetChunkCount());
  for (uint32_t i = 0; i < reader->GetChunkCount(); ++i) context->offsets[i] = reader->GetChunkOffset(i);
  context->perRow = reader->GetChunksPerRow();
  // The whole-number size drops any fraction while chunkLength below keeps it. The upper bound
  // tested above is what makes this conversion valid.
  context->chunkSize = int32_t(m_chunkSize);
  context->chunkLength = m_chunkSize;
  // Ties the context to this map. Once another map is constructed, GetMapGeneration no longer
  // returns this number.
  context->generation = m_generation;
  context->heightData = m_heightData;
  context->lights = m_staticLights;
  context->water = m_waterParam;
  context->name = name;
  const char* sceneFolder = PathManager::Instance()->GetFolder("Scene");
  context->sceneFolder = sceneFolder ? sceneFolder : "";
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) context->textures = scene->GetSceneAssetFactory();
  const char* rootFolder = PathManager::Instance()->GetFolder("");
  context->rootFolder = rootFolder ? rootFolder : "";
  // The base maps move to the context, which the map reads them from from now on.
  context->baseMapSizes = std::move(m_baseMapSizes);
  context->baseMapBlocks = std::move(m_baseMapBlocks);
  context->baseMapRecords = std::move(m_baseMapRecords);
  context->baseMapPerRow = m_baseMapRecordsPerRow;
  // Both display settings are sampled here, so changing them later doesn't alter this context.
  context->shadowReceive = GetDisplaySettings().scene.shadowLevel != 0;
  context->terrainGs = GetDisplaySettings().scene.terrainSpecular;
  m_loadContext = context;
  // Created after the context is stored, because the grid is handed this map and may look for it
  // there.
  m_chunks = std::make_unique<GeMapChunkGrid>(this);
  m_actors = std::make_unique<GeSceneActorList>(this);
  m_residues = std::make_unique<std::vector<GeEntityPtr>>();
  return true;
}

// ---- map files

bool GeSceneMapImpl::ReadConfigFile(const std::string& path, MapDescriptionReader& reader) {
  if (path.empty()) return false;
  reader.Clear();
  reader.m_path = path;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  GeMapRecordReader in(*file, "Map description header", file->GetSize());
  uint32_t magic = 0, version = 0, bodyOffset = 0, count = 0;
  // The header is four 32-bit values (magic, version, body offset, chunk count) followed by the
  // chunk offsets. A version other than the expected one is refused.
  if (!in.ReadU32(magic) || magic != gmcf::kMagic) return false;
  if (!in.ReadU32(version) || version != gmcf::kVersion) return false;
  if (!in.ReadU32(bodyOffset) || !in.ReadU32(count)) return false;
  reader.m_bodyOffset = bodyOffset;
  // The offsets must be in the file before they are made.
  if (!in.Fits(count, 4)) return in.Fail("chunk offsets past the end of the file");
  auto offsets = std::make_unique<uint32_t[]>(count ? count : 1);
  if (!in.ReadU32s(offsets.get(), count)) return false;
  reader.m_chunkCount = count;
  reader.m_chunkOffsets = std::move(offsets);
  // The body must start right after the offsets: with 3 chunks the header takes 16 + 12 = 28
  // bytes, so the stored offset must be 28.
  if (file->Tell() != bodyOffset) return false;
  // Takes the chunk table as a square. The added 1 keeps the root from landing just below a whole
  // number: 25 chunks give 5.09 and so 5.
  reader.m_chunksPerRow = reader.m_chunkRows = int32_t(std::sqrt(float(count + 1)));
  return true;
}

namespace {

bool ReadWord(GeFile& file, uint32_t& out) {
  uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  // Assembled from bytes, so the result doesn't depend on the machine's byte order. On a short
  // read the output is left unchanged.
  out = GetLeU32(b, 0);
  return true;
}

// The result is always false, so a caller can log and fail in a single return.
bool BodyFails(const char* what) {
  WriteLog("Scene", GE_LOG_ERROR, (std::string("Map description body: ") + what).c_str());
  return false;
}

}  // namespace

// After the opening tag the body is a run of records, each a tag, a length and that many bytes,
// closed by the end tag. Reaching the end of the file without that tag is a failure. A repeated
// record replaces what the earlier one stored.
bool GeSceneMapImpl::ReadRecords(GeFile& file) {
  const uint64_t size = file.GetSize();
  uint32_t tag = 0;
  if (!ReadWord(file, tag) || tag != gmcf::kBegin) return false;
  for (;;) {
    if (!ReadWord(file, tag)) return BodyFails("no \"MEND\"");
    if (tag == gmcf::kEnd) return true;
    uint32_t length = 0;
    if (!ReadWord(file, length)) return BodyFails("record length past the end of the file");
    const uint64_t start = file.Tell();
    // The sum is 64-bit, so a huge length can't wrap round and pass. The second limit is there
    // because Seek takes a signed 32-bit position.
    if (start + length > size || start + length > uint64_t(INT32_MAX))
      return BodyFails(("record " + MapTagText(tag) + " past the end of the file").c_str());
    GeMapRecordReader in(file, tag, length);
    bool ok = true;
    switch (tag) {
      case gmcf::kMapInfo: ok = ReadMapInfo(in); break;
      case gmcf::kHeights: ok = ReadHeights(in); break;
      case gmcf::kWaterHeights: ok = ReadWaterHeights(in); break;
      case gmcf::kAreaFlags: ok = ReadAreaFlags(in); break;
      case gmcf::kStaticLights: ok = ReadStaticLights(in, false); break;
      case gmcf::kStaticLightsGrid: ok = ReadStaticLights(in, true); break;
      case gmcf::kBaseMaps: ok = ReadBaseMaps(in); break;
      case gmcf::kWaterTypes: ok = ReadWaterTypes(in, false); break;
      case gmcf::kWaterTypesGrid: ok = ReadWaterTypes(in, true); break;
      // Unknown tags are not an error: the seek below passes over them.
      default: break;
    }
    if (!ok) return false;
    // Goes to the end given by the record's length, however much the handler read, so a record may
    // carry trailing data that is ignored.
    if (file.Seek(0, int32_t(start + length)) != 0) return false;
  }
}

bool GeSceneMapImpl::ReadMapInfo(GeMapRecordReader& in) {
  float mapSize = 0, chunkSize = 0, cellSize = 0;
  if (!in.Skip(gmcf::kMapInfoTextSize) || !in.ReadF32(mapSize) || !in.ReadF32(chunkSize) || !in.ReadF32(cellSize))
    return false;
  SetSizes(mapSize, chunkSize, cellSize);
  return true;
}

bool GeSceneMapImpl::ReadHeights(GeMapRecordReader& in) {
  GeMapHeightDataPtr data = new GeMapHeightData;
  // No heights (w × h = 0) is not a failure; a record too short for its heights is.
  data->Read(in);
  if (in.Failed()) return false;
  // Uses the map size, so the map info record has to come before the heights in the file.
  data->SetSpacingForMapSize(m_mapSize);
  m_heightData = data;
  return true;
}

bool GeSceneMapImpl::ReadWaterHeights(GeMapRecordReader& in) {
  int32_t columns = 0, rows = 0;
  if (!in.ReadI32(columns) || !in.ReadI32(rows)) return false;
  if (columns < 0 || rows < 0) return in.Fail("negative water grid size");
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the size test.
  const uint64_t cells = uint64_t(columns) * uint64_t(rows);
  // Tested before the vector is allocated, so a corrupt size can't request memory for data that
  // isn't there.
  if (!in.Fits(cells, 4)) return in.Fail("water heights past the end of the record");
  std::vector<float> heights(static_cast<size_t>(cells));
  if (!in.ReadF32s(heights.data(), cells)) return false;
  return SetWaterHeights(columns, rows, std::move(heights));
}

bool GeSceneMapImpl::ReadAreaFlags(GeMapRecordReader& in) {
  // Rows come before columns here, the reverse of the water heights record.
  int32_t rows = 0, columns = 0;
  if (!in.ReadI32(rows) || !in.ReadI32(columns)) return false;
  if (columns < 0 || rows < 0) return in.Fail("negative area grid size");
  const uint64_t cells = uint64_t(columns) * uint64_t(rows);
  if (!in.Fits(cells, 1)) return in.Fail("area flags past the end of the record");
  std::vector<uint8_t> flags(static_cast<size_t>(cells));
  if (!in.ReadBytes(flags.data(), cells)) return false;
  return SetAreaFlags(columns, rows, std::move(flags));
}

bool GeSceneMapImpl::ReadStaticLights(GeMapRecordReader& in, bool withGrid) {
  GeMapStaticLightPtr lights = new GeMapStaticLight;
  if (!lights->ReadLights(in, withGrid)) return false;
  m_staticLights = lights;
  return true;
}

// Reads the blocks of one byte per texel, then the records that refer to them. Everything is
// collected in locals and moved to the map at the end, so a failure midway leaves the previous
// base maps intact.
bool GeSceneMapImpl::ReadBaseMaps(GeMapRecordReader& in) {
  int32_t perRow = 0;
  uint32_t blocks = 0;
  if (!in.ReadI32(perRow) || !in.ReadU32(blocks)) return false;
  // A block takes at least 8 bytes for its width and height, so this bounds the count before
  // memory is reserved for it.
  if (!in.Fits(blocks, 8)) return in.Fail("base-map blocks past the end of the record");
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  std::vector<std::vector<uint8_t>> bytes;
  sizes.reserve(blocks);
  bytes.reserve(blocks);
  for (uint32_t i = 0; i < blocks; ++i) {
    uint32_t width = 0, height = 0;
    if (!in.ReadU32(width) || !in.ReadU32(height)) return false;
    const uint64_t count = uint64_t(width) * height;
    if (!in.Fits(count, 1)) return in.Fail("base-map block past the end of the record");
    std::vector<uint8_t> block(static_cast<size_t>(count));
    if (!in.ReadBytes(block.data(), count)) return false;
    sizes.emplace_back(width, height);
    bytes.push_back(std::move(block));
  }
  uint32_t recordCount = 0;
  if (!in.ReadU32(recordCount)) return false;
  if (!in.Fits(recordCount, gmcf::kBaseMapRecordSize)) return in.Fail("base-map records past the end of the record");
  std::vector<GeBaseMapRecord> records(recordCount);
  for (GeBaseMapRecord& record : records) {
    if (!in.ReadU32(record.blockIndex) || !in.ReadF32s(record.compose, 4)) return false;
  }
  m_baseMapRecordsPerRow = perRow;
  m_baseMapSizes = std::move(sizes);
  m_baseMapBlocks = std::move(bytes);
  m_baseMapRecords = std::move(records);
  return true;
}

bool GeSceneMapImpl::ReadWaterTypes(GeMapRecordReader& in, bool withGrid) {
  WaterParamPtr param = new WaterParam;
  if (!withGrid) {
    if (!param->ReadTypes(in)) return false;
    m_waterParam = param;
    return true;
  }
  int32_t rows = 0, columns = 0;
  std::vector<float> grid;
  // The grid variant carries water heights in the same record, rows first, and they replace those
  // of a separate water heights record read earlier.
  if (!param->ReadTypesWithGrid(in, rows, columns, grid)) return false;
  m_waterParam = param;
  return SetWaterHeights(columns, rows, std::move(grid));
}

bool GeSceneMapImpl::ReadCollisionLayer(GeFile& file) {
  const uint32_t size = file.GetSize(), at = file.Tell();
  // The reader is limited to what remains of the file after the current position, or to nothing if
  // the position lies past the end.
  GeMapRecordReader in(file, "Collision layer", at <= size ? size - at : 0);
  int32_t side = 0;
  if (!in.ReadI32(side) || !in.ReadI32(side)) return false;  // the first field is superseded
  if (side < 0) return in.Fail("negative side");
  const uint64_t cells = uint64_t(side) * uint64_t(side);
  if (!in.Fits(cells, 1)) return in.Fail("cells past the end of the file");
  std::vector<uint8_t> bytes(static_cast<size_t>(cells));
  if (!in.ReadBytes(bytes.data(), cells)) return false;
  return SetCollisionLayer(side, std::move(bytes));
}

// The layer is square. Like the two setters below, it changes nothing unless the cell count
// matches the dimensions, and it accepts an empty grid.
bool GeSceneMapImpl::SetCollisionLayer(int32_t side, std::vector<uint8_t> cells) {
  if (side < 0 || uint64_t(side) * uint64_t(side) != cells.size()) return false;
  m_collisionSide = side;
  m_collision = std::move(cells);
  return true;
}

bool GeSceneMapImpl::SetWaterHeights(int32_t columns, int32_t rows, std::vector<float> heights) {
  // This match is what lets IsDeepUnderWater index the vector after checking just the column and
  // row.
  if (columns < 0 || rows < 0 || uint64_t(columns) * uint64_t(rows) != heights.size()) return false;
  m_waterColumns = columns;
  m_waterRows = rows;
  m_waterHeights = std::move(heights);
  return true;
}

bool GeSceneMapImpl::SetAreaFlags(int32_t columns, int32_t rows, std::vector<uint8_t> flags) {
  if (columns < 0 || rows < 0 || uint64_t(columns) * uint64_t(rows) != flags.size()) return false;
  m_areaColumns = columns;
  m_areaRows = rows;
  m_areaFlags = std::move(flags);
  return true;
}

// Stores the values unchecked: Load tests the chunk size before using it, and CellIndex refuses a
// water cell size that isn't positive.
void GeSceneMapImpl::SetSizes(float mapSize, float chunkSize, float waterCellSize) {
  m_mapSize = mapSize;
  m_chunkSize = chunkSize;
  m_waterCellSize = waterCellSize;
}

void GeSceneMapImpl::Update(float dt) {
  // A zero, negative or NaN step skips the whole update.
  if (!(dt > 0.0f)) return;
  if (g_environment) g_environment->UpdateSunFog(dt, m_sun, m_ambient);
  g_effectCacheClock += dt;
  // Sweeps the effect cache about every 10 seconds of game time. The clock is shared by all maps,
  // so a new map carries on from where it stood.
  if (g_effectCacheClock > 10.0f) {
    GeEffectNifCache::Instance()->Sweep(g_effectCacheClock);
    g_effectCacheClock = 0.0f;
  }
  if (m_chunks) m_chunks->Update(dt);
  if (m_actors) m_actors->Update(dt);
  if (m_residues) {
    std::vector<GeEntityPtr>& residues = *m_residues;
    for (size_t i = 0; i < residues.size();) {
      GeEffect* effect = residues[i].Get();
      const auto* residue = dynamic_cast<const ResidueEffect*>(effect);
      // Effects that aren't residue effects stay until they die; a residue effect also goes once
      // it is inactive. The index stays put after an erase, since the next entry has moved into
      // its place.
      if (!effect || !effect->IsAlive() || (residue && !residue->IsActive())) {
        residues.erase(residues.begin() + ptrdiff_t(i));
        continue;
      }
      effect->Update(dt);
      ++i;
    }
  }
  // An object may detach itself (or another) while updating: walk a copy.
  const std::set<GeSceneAttachable*> attached = Attached();
  for (GeSceneAttachable* object : attached) {
    // The copy may hold a pointer to an object destroyed by an earlier update in this loop, so it
    // is looked up before it is used.
    if (Attached().count(object)) object->Update(dt);
  }
  GeFootprintManager::Instance()->Update(dt);
  if (g_environment) {
    g_environment->UpdateSky(dt);
    g_environment->UpdateWeather(dt);
  }
  GeResidueEffectLimite::Instance()->m_frameCount = 0;
}

// Opens a batch: objects submitted from here on are collected until DrawBatch. Blended passes ask
// for back-to-front order.
void GeSceneMapImpl::BeginBatch(bool backToFront) {
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->BeginVisibleSet(backToFront);
}

void GeSceneMapImpl::DrawBatch() {
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->DrawVisibleSet();
}

// Level 1 draws the actors' shadows, level 2 adds those of the chunk models; below 1 the batch is
// empty.
void GeSceneMapImpl::RenderShadowCasters(int32_t level) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  BeginBatch(false);
  float v = 0.0f;
  if (level >= 1 && m_actors) m_actors->RenderShadow();
  if (level >= 2) {
    v = 1.0f;
    if (m_chunks) m_chunks->SubmitShadowCasters();
  }
  // Set before the batch is drawn, as the shaders read the constant at that point: 0 for actors
  // alone, 1 with chunk models.
  NiShaderFactory::UpdateGlobalConstant(m_lerpShadowName, 4, &v);
  DrawBatch();
  if (GeAccumulator* acc = graphics->GetAccumulator()) acc->SetSortAlpha(false);
}

bool GeSceneMapImpl::HighlightOn() const {
  GeOptionModuleImpl* options = GeOptionModuleImpl::Peek();
  return options && options->GetOption(4) == 16;
}

// Asks the entity module about the pointer before anyone uses the actor, since highlight entries
// may outlive theirs. Without that module no actor counts as live.
bool GeSceneMapImpl::IsLive(GeActor* actor) const {
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  return entities && actor && entities->IsActorAlive(actor);
}

// Draws the frame in passes A to G. With bucket drawing off, opaque objects are held back; turning
// it on lets the next DrawBatch draw them.
void GeSceneMapImpl::Render() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  GeAccumulator* acc = graphics->GetAccumulator();
  auto bucket = [acc](bool on) {
    if (acc) acc->SetBucketDrawing(on);
  };
  const GeViewRadii& radii = ViewRadii();
  bucket(false);
  // A: opaque ground and models, the models first, so that the depth test turns away the ground
  // they cover (its four texture reads a pixel are the frame's dearest fill).
  BeginBatch(false);
  if (m_chunks) {
    // Models and terrain reach one step farther than the water submitted in pass B.
    m_chunks->SubmitMainModels(radii.farCount + 1);
    m_chunks->SubmitTerrain(radii.farCount + 1);
  }
  DrawBatch();
  // B: water and grass.
  BeginBatch(false);
  if (m_chunks) {
    m_chunks->SubmitWater(radii.farCount);
    m_chunks->SubmitGrass(radii.grassCount);
  }
  DrawBatch();
  // C: detail models.
  BeginBatch(false);
  if (m_chunks) {
    m_chunks->SubmitDetailModels(radii.nearCount, false);
    m_chunks->SubmitDetailModelsFixed(radii.farCount + 1);
  }
  DrawBatch();
  // The opaque ground and models held so far are drawn before the weather boards and the sky, so
  // that the dome fills only what they leave uncovered.
  bucket(true);
  // Deliberately empty: with the bucket on, ending this batch draws what passes A to C have held
  // back.
  BeginBatch(false);
  DrawBatch();
  // The focus actor seen through what stands before it, tested against the depth just drawn. Its
  // batch draws as it ends, while the swapped materials are on: held for a later batch, it would
  // draw with its own materials again.
  GeActor* focus = SceneFocusActor();
  if (focus && m_transparentMaterials[0] && m_transparentMaterials[1]) {
    GeShaderSwaper swaper(m_transparentMaterials[0], m_transparentMaterials[1]);
    BeginBatch(false);
    focus->ApplySwapper(swaper);
    focus->Render();
    DrawBatch();
  }
  bucket(false);
  if (g_environment) {
    g_environment->RenderWeather();
    g_environment->RenderSky();
  }
  // Has to come before the actor pass, because it hides the highlighted actors there;
  // DrawHighlightStencil shows and draws them afterwards.
  PrepareHighlights();
  // D: actors.
  BeginBatch(false);
  if (m_actors) m_actors->Render();
  // Switched on after the actors are submitted and before the batch ends, so the held objects are
  // drawn by the DrawBatch that follows.
  bucket(true);
  DrawBatch();
  // The footprints once the bucket has drawn the ground they lie on (they write no depth).
  GeFootprintManager* footprints = GeFootprintManager::Instance();
  if (footprints->IsEnabled() && footprints->GetMesh() && footprints->HasLiveFootprints())
    graphics->SubmitObject(footprints->GetMesh());
  DrawHighlightStencil();
  DrawHighlightColour();
  // E: actor effects and attached objects, back to front.
  bucket(false);
  BeginBatch(true);
  if (m_actors) m_actors->RenderSecondPass();
  // Walks a copy with a lookup, as in Update, because drawing may detach objects.
  for (GeSceneAttachable* object : std::set<GeSceneAttachable*>(Attached())) {
    if (Attached().count(object)) object->Draw();
  }
  bucket(true);
  DrawBatch();
  // F: residue effects.
  BeginBatch(true);
  if (m_residues) {
    // Walks the list itself, so an effect must not add or remove residue effects while it draws.
    for (const GeEntityPtr& effect : *m_residues) {
      if (effect) effect->Draw();
    }
  }
  DrawBatch();
  // G: late effects.
  BeginBatch(true);
  if (m_actors) m_actors->RenderThirdPass();
  DrawBatch();
  if (acc) acc->SetSortAlpha(false);
}

void GeSceneMapImpl::PrepareHighlights() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  GePostProcessGroup* group = graphics->GetPostProcessGroup();
  if (!HighlightOn()) {
    group->SetEffectEnabled(GePostProcessGroup::HIGHLIGHT, false);
    return;
  }
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
    const uint32_t handle = scene->GetHighlightActor();
    GeActor* actor = entities && handle ? entities->GetActorByHandle(handle) : nullptr;
    // Renewed each frame as a one-shot entry, so the highlight ends by itself once the scene
    // module names another actor or none.
    if (actor) SetHighlight(actor, 0.7f, 0.7f, 0.5f, 0.0f, true);
  }
  for (auto& [actor, entry] : m_highlights) {
    if (!IsLive(actor)) continue;
    // Saved before hiding, for DrawHighlightStencil to restore. Both methods test the option, so
    // it must not change between them or the actors would stay hidden.
    entry.savedVisibility = actor->IsVisible() ? 1 : 0;
    actor->SetVisible(false);
  }
  group->SetEffectEnabled(GePostProcessGroup::HIGHLIGHT, !m_highlights.empty());
}

void GeSceneMapImpl::DrawHighlightStencil() {
  if (!HighlightOn()) return;
  CStencilPropertySwaper swaper;
  for (auto& [actor, entry] : m_highlights) {
    if (!IsLive(actor)) continue;
    actor->SetVisible(entry.savedVisibility != 0);
    // One batch per actor, drawn before the loop moves on, while the stencil swapper still
    // applies.
    BeginBatch(false);
    actor->ApplySwapper(swaper);
    actor->Render();
    DrawBatch();
  }
}

void GeSceneMapImpl::DrawHighlightColour() {
  if (!HighlightOn()) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GeDX9Renderer* renderer = graphics ? graphics->GetRenderer() : nullptr;
  GePostProcessGroup* group = graphics ? graphics->GetPostProcessGroup() : nullptr;
  const bool ready = renderer && group && group->FindEffect(GePostProcessGroup::HIGHLIGHT) &&
                     !graphics->IsDeviceLost();
  if (ready) {
    NiColorA savedClear;
    renderer->GetBackgroundColor(savedClear);
    // The highlight pass works with a fully transparent black background; the previous colour is
    // put back after the loop.
    renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    GeShaderSwaper swaper(m_highlightMaterials[0], m_highlightMaterials[1]);
    for (auto& [actor, entry] : m_highlights) {
      if (!IsLive(actor) || !m_highlightMaterials[0] || !m_highlightMaterials[1]) continue;
      // The colour is a global shader constant of four floats, so each actor needs a batch of its
      // own, drawn before the next colour replaces it.
      NiShaderFactory::UpdateGlobalConstant(m_highlightColourName, 16, entry.colour);
      BeginBatch(false);
      actor->ApplySwapper(swaper);
      actor->Render();
      DrawBatch();
    }
    renderer->SetBackgroundColor(savedClear);
    // Ends stencil testing so that the effect passes drawn after this don't inherit it.
    if (NiDX9RenderStateCache* states = renderer->GetRenderState()) states->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  }
  // One-shot entries go after this frame even when the pass could not draw.
  for (auto it = m_highlights.begin(); it != m_highlights.end();) {
    // Erase returns the following entry, so the walk goes on without using an iterator that is no
    // longer valid.
    it = it->second.oneShot ? m_highlights.erase(it) : std::next(it);
  }
}

// Adds an entry or overwrites the one the actor has. A one-shot entry lasts until the end of the
// next colour pass, others until they are removed. Entries can be made while the option is off and
// wait for it.
void GeSceneMapImpl::SetHighlight(GeActor* actor, float r, float g, float b, float a, bool oneShot) {
  if (!actor || !IsLive(actor)) return;
  HighlightEntry& entry = m_highlights[actor];
  entry.colour[0] = r;
  entry.colour[1] = g;
  entry.colour[2] = b;
  entry.colour[3] = a;
  entry.oneShot = oneShot ? 1 : 0;
  entry.savedVisibility = actor->IsVisible() ? 1 : 0;
}

// Not to be called between PrepareHighlights and DrawHighlightStencil: the entry holds the
// visibility that still has to be restored.
void GeSceneMapImpl::RemoveHighlight(GeActor* actor) {
  if (actor) m_highlights.erase(actor);
}

void GeSceneMapImpl::DrawStatistics() {
  // Draws the actors' titles; no figures are involved.
  if (m_actors) m_actors->DrawOverlays();
}

void GeSceneMapImpl::DrawProjectedDecal(uint32_t a, uint32_t b) {
  if (m_chunks) m_chunks->DrawProjectedDecal(a, b);
}

void GeSceneMapImpl::DrawTerrainDecal(NiPropertyState* state, NiCamera* camera) {
  if (!m_chunks || !state || !camera) return;
  // A temporary wrapper that lives for this call, so the chunk grid must not keep its address.
  GeCamera projector(camera);
  m_chunks->DrawTerrainDecal(state, &projector);
}

// Kind 1 is an actor and kind 2 a ground point; otherwise the result keeps its defaults. An actor
// on the ray wins even when the ground is nearer.
MapPickResult GeSceneMapImpl::PickAtScreen(int32_t x, int32_t y, bool includeActors) {
  MapPickResult result;
  GePoint3 origin, direction;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!scene || !scene->ScreenToRay(x, y, origin, direction)) return result;
  if (includeActors && m_actors) {
    if (GeActor* actor = m_actors->PickActor(origin, direction)) {
      result.kind = 1;
      result.actor = actor;
      return result;
    }
  }
  if (PickGround(origin, direction, result.point)) result.kind = 2;
  return result;
}

bool GeSceneMapImpl::PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) {
  return m_chunks && m_chunks->PickGround(origin, direction, out);
}

// Tests one given actor under the conditions PickActor uses, but ignores whatever stands in front
// of it. The last argument of the pick is 3.0 here, against 1.0 there.
bool GeSceneMapImpl::RayHitsActor(int32_t x, int32_t y, GeActor* actor) {
  GePoint3 origin, direction;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!scene || !scene->ScreenToRay(x, y, origin, direction)) return false;
  if (!actor || actor == SceneFocusActor() || !IsLive(actor) || !actor->IsDisplayed() || !actor->m_pickable)
    return false;
  return PickActorByRay(origin, direction, actor, 3.0f) != nullptr;
}

bool GeSceneMapImpl::GetHeight(float x, float y, float& height) {
  // When the map has height data its answer is final: the chunks are not asked, even if it returns
  // false. GetGroundNormal follows the same rule.
  if (m_heightData) return m_heightData->GetHeight(x, y, height);
  return m_chunks && m_chunks->GetHeight(x, y, height);
}

bool GeSceneMapImpl::GetGroundNormal(float x, float y, GePoint3& normal) {
  if (m_heightData) return m_heightData->GetNormal(x, y, normal);
  return m_chunks && m_chunks->GetGroundNormal(x, y, normal);
}

uint8_t GeSceneMapImpl::GetAreaFlags(float x, float y) {
  if (m_areaFlags.empty()) return 0;
  int32_t column, row;
  if (!CellIndex(x, 104.0f, m_areaColumns, column) || !CellIndex(y, 104.0f, m_areaRows, row))
    return 0;
  // Stored row by row: with 10 columns, x = 250 and y = 110 give column 2 and row 1, so index 12.
  // A result of 0 can also mean that the point lies outside the grid.
  return m_areaFlags[size_t(row) * size_t(m_areaColumns) + size_t(column)];
}

bool GeSceneMapImpl::GetChunkHeightVertices(GePoint3* vertices, int32_t column, int32_t row) {
  return m_heightData && m_heightData->FillChunkPositions(column, row, vertices);
}

bool GeSceneMapImpl::IsDeepUnderWater(const GePoint3& point, float& waterHeight) const {
  if (m_waterHeights.empty()) return false;
  int32_t column, row;
  if (!CellIndex(point.x, m_waterCellSize, m_waterColumns, column) ||
      !CellIndex(point.y, m_waterCellSize, m_waterRows, row))
    return false;
  // Written as soon as the point has a cell, even if the result is then false; outside the grid
  // the caller's value stays untouched.
  waterHeight = m_waterHeights[size_t(row) * size_t(m_waterColumns) + size_t(column)];
  // The depth must exceed 50: under water at 300, a point at 249 counts as deep and one at 250
  // doesn't.
  return waterHeight - point.z > 50.0f;
}
