/*
 * Holds one map's walkability, environment and streamed models, and answers questions about
 * passable cells, clear lines and placed entities. The walk grid comes first: LoadOrBuildNaviQuad
 * sets the grid size, unit size and blocking layers, which LoadLogicFile, the line tests and the
 * cell queries then rely on. LoadLogicFile walks the designer file, takes the artist file's name
 * from it, and hands each chunk of both files to a reader that fills one member. While the map
 * runs, units mark and free cells through MarkCell, Update sweeps out blockers of ids no longer
 * known, and chunk calls create, fade and remove model entities. Path searches reach the bound
 * instance through file-level globals.
 */
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "GameSource/ZQGameLib/navigation/MapLogicFiles.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileReplace.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneSky.h"
#include "engine/scene/GeSunLightFog.h"
#include "engine/scene/GeWeatherBoards.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/windows.h"

namespace {
// Borrowed pointers for the path search. The constructor binds the newest instance here, and the
// destructor clears both if it is still the bound one, so they never outlive the object they came
// from.
AxMapLogic* g_searchMapLogic = nullptr;
WorldRouteTable* g_searchRouteTable = nullptr;
// Shared by all instances. Its start cell is the one IsStraightPathClear exempts from blocking.
PathSearchState g_pathSearchState;

constexpr char kNaviQuadName[] = "NaviQuad.dat";
constexpr char kCaptionNoDesigner[] = "找不到策划导出的客户端逻辑数据";
constexpr char kCaptionBadDesigner[] = "读取的logic文件为老版本或格式不对";
constexpr char kCaptionNoArtist[] = "找不到美术导出的客户端逻辑数据";
// Whole files only up to this size.
constexpr uint32_t kMaxFileBytes = 256u << 20;

// Cell of a world coordinate, rounding towards minus infinity.
int32_t CellOf(float v) {
  const float c = std::floor(v / static_cast<float>(AxMapLogic::kCellSize));
  // NaN fails both comparisons, so it ends up at -1 together with huge values; casting either to
  // int32_t would be undefined.
  if (!(c > -1e9f && c < 1e9f)) return -1;
  return static_cast<int32_t>(c);
}
// Plain division would put -1 in cell 0. Here -1 and -kCellSize both give cell -1, and -kCellSize
// - 1 gives -2. Adding 1 before negating keeps the smallest int32_t from overflowing.
int32_t CellOf(int32_t v) {
  return v >= 0 ? v / AxMapLogic::kCellSize : -1 - (-(v + 1)) / AxMapLogic::kCellSize;
}

// An empty file counts as read. After a short read the result is false but out keeps its full
// size, so callers must go by the return value and not by out.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  if (path.empty()) return false;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size > kMaxFileBytes) return false;
  out.resize(size);
  return size == 0 || file->Read(out.data(), size) == size;
}

void LogMapLogic(const std::string& text) { g_logZq.Write(GE_LOG_ERROR, ("map logic: " + text).c_str()); }

// Callers append the map folder's name directly, so the configured folder has to end in a
// separator.
std::string MapFolder() { return PathManager::Instance()->GetFolder("Map"); }
}  // namespace

AxMapLogic* GetSearchMapLogic() { return g_searchMapLogic; }
WorldRouteTable* GetSearchRouteTable() { return g_searchRouteTable; }
void SetSearchContext(AxMapLogic* logic, WorldRouteTable* routes) {
  g_searchMapLogic = logic;
  g_searchRouteTable = routes;
}
PathSearchState& GetPathSearchState() { return g_pathSearchState; }

// Each region map is given the index of the layer it describes. The route table exists before
// BindSearchContext publishes it, and when the config folder is unknown it simply stays empty.
AxMapLogic::AxMapLogic()
    : m_regionMaps{CRegionMap(0), CRegionMap(1), CRegionMap(2), CRegionMap(3), CRegionMap(4)},
      m_routeTable(std::make_unique<WorldRouteTable>()) {
  m_cellSearch.SetUserData(this);
  m_routeSearch.SetUserData(this);
  BindSearchContext();
  const std::string config = PathManager::Instance()->GetFolder(worldroute::kFolderKey);
  if (!config.empty()) m_routeTable->Load((config + worldroute::kFileName).c_str());
}

AxMapLogic::~AxMapLogic() {
  DeleteEnvironment();
  m_routeTable->Clear();
  m_routeTable.reset();
  m_cellSearch.FreeNodes();
  m_routeSearch.FreeNodes();
  if (g_searchMapLogic == this) SetSearchContext(nullptr, nullptr);
  // The shared search state may still point at a region map inside this object; that pointer would
  // dangle once the members are gone.
  for (const CRegionMap& map : m_regionMaps)
    if (g_pathSearchState.regionMap == &map) g_pathSearchState.regionMap = nullptr;
}

void AxMapLogic::BindSearchContext() { SetSearchContext(this, m_routeTable.get()); }

// ---- NaviQuad

bool AxMapLogic::LoadOrBuildNaviQuad(const MapWalkGrid& grid) {
  // The upper bound keeps n * n within 32 bits: 65535 * 65535 is 4294836225, so the cell counts
  // below cannot wrap even with a 32-bit size_t.
  if (!grid.cells || grid.size <= 0 || grid.size > 0xFFFF) return false;
  const int32_t n = grid.size;
  m_gridWidth = m_gridHeight = n;
  m_worldWidth = m_worldHeight = n * kCellSize;
  // Kept beside the layers because sight tests read the value-2 bit of these cells, which the
  // layers do not carry.
  m_staticGrid = grid.cells;
  m_unitSize = grid.unitSize;
  m_blockers.clear();
  m_sweepTime = 0.0f;
  // Resizing to the same size leaves the previous map's values in place; either ReadNaviQuad
  // overwrites every cell or the fill below clears them.
  for (auto& layer : m_layers) layer.resize(static_cast<size_t>(n) * n);

  const std::string path = MapFolder() + GetCurrentMapFolderName() + "\\" + kNaviQuadName;
  if (ReadNaviQuad(path)) return true;
  // The rebuild needs zeroed layers, since MarkCell adds to the counts it finds and skips cells
  // that are already static.
  for (auto& layer : m_layers) std::fill(layer.begin(), layer.end(), 0);

  // The value-1 bit blocks walking. MarkCell also spreads each blocked cell into the wider layers,
  // so all layers are finished before any region map is built from them.
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      if (grid.cells[x + static_cast<size_t>(y) * n] & 1) MarkCell(x, y, kKindStatic);
  std::vector<uint8_t> bytes;
  const size_t cells = static_cast<size_t>(n) * n;
  // Per layer the file holds a bitmap and then its region map, the order ReadNaviQuad expects. A
  // cell of 64 or more has a kind other than 0 and becomes a set bit, lowest bit first: cell 10 is
  // bit 2 of byte 1. The counts are not stored.
  for (int32_t i = 0; i < kLayerCount; ++i) {
    const size_t base = bytes.size();
    bytes.resize(base + (cells + 7) / 8, 0);
    for (size_t c = 0; c < cells; ++c)
      if (m_layers[i][c] >= 64) bytes[base + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    m_regionMaps[i].BuildFromGrid(*this);
    m_regionMaps[i].Write(bytes);
  }
  // False here means that the file was not stored; the layers and region maps are already built in
  // memory and stay usable.
  return WriteNaviQuad(path, bytes);
}

// Needs m_gridWidth and the layer sizes set by the caller. The layers are written only once the
// whole file has been accepted, so a false result leaves them as they were.
bool AxMapLogic::ReadNaviQuad(const std::string& path) {
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size > kMaxFileBytes) return false;
  std::unique_ptr<uint8_t[]> data(new uint8_t[size ? size : 1]);
  if (size && file->Read(data.get(), size) != size) return false;
  file.reset();
  const int32_t n = m_gridWidth;
  const size_t cells = static_cast<size_t>(n) * n;
  const size_t bitmapBytes = (cells + 7) / 8;
  // The region maps read straight in; a failure leaves them to the rebuild.
  size_t bitmaps[kLayerCount] = {};
  size_t pos = 0;
  bool ok = true;
  for (int32_t i = 0; i < kLayerCount && ok; ++i) {
    // Subtracting avoids overflow in pos + bitmapBytes, but it holds only while pos stays at or
    // below size; Load must not move it past the end.
    ok = size - pos >= bitmapBytes;
    if (!ok) break;
    bitmaps[i] = pos;
    pos += bitmapBytes;
    ok = m_regionMaps[i].Load(data.get(), size, pos, n);
  }
  // Bytes left over count as a mismatch too, as the file must fit this grid size exactly. Maps
  // loaded before the failure are reset, so no mix of old and rebuilt ones can remain.
  if (!ok || pos != size) {
    for (auto& map : m_regionMaps) map.Reset();
    LogMapLogic("\"" + path + "\" is cut or inconsistent; rebuilding it");
    return false;
  }
  // Eight cells per bitmap byte: 65 for a set bit, 0 otherwise.
  static const std::array<std::array<uint8_t, 8>, 256> kExpand = [] {
    // 65 is kind 1 with a count of 1. In the wider layers that count stands for the static block:
    // a unit beside it takes the cell from 1 to 2 and back to 1, so its leaving does not free the
    // cell.
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int b = 0; b < 256; ++b)
      for (int bit = 0; bit < 8; ++bit) table[b][bit] = b >> bit & 1 ? 65 : 0;
    return table;
  }();
  for (int32_t i = 0; i < kLayerCount; ++i) {
    uint8_t* out = m_layers[i].data();
    const uint8_t* bits = data.get() + bitmaps[i];
    for (size_t c = 0; c + 8 <= cells; c += 8) std::memcpy(out + c, kExpand[bits[c / 8]].data(), 8);
    // Cells beyond the last full byte. A grid of 10 by 10 has 100 cells: the copy above handles
    // 96, and this loop takes cells 96 to 99 from byte 12.
    for (size_t c = cells & ~size_t{7}; c < cells; ++c) out[c] = kExpand[bits[c / 8]][c % 8];
  }
  return true;
}

bool AxMapLogic::WriteNaviQuad(const std::string& path, const std::vector<uint8_t>& bytes) {
  bool created = false;
  // The created flag only selects the log wording, telling a file that could not be opened for
  // writing from one that could not be filled.
  if (WriteFileReplacing(path, bytes.data(), static_cast<uint32_t>(bytes.size()), &created)) return true;
  LogMapLogic((created ? "cannot write \"" : "cannot create \"") + path + "\"");
  return false;
}

// ---- logic files

void AxMapLogic::DeleteEnvironment() {
  // Drops what the logic files brought in. The walk layers, region maps, blockers and route table
  // stay, so LoadLogicFile can start with this call without losing the grid.
  ClearMapModelPaths(m_modelPaths);
  // The groups name records of the list just dropped (their entities went with the map).
  m_chunkGroups.clear();
  // AreaMusic's destructor stops nothing, so dropping the object without Clear would leave its
  // sounds playing.
  if (m_areaMusic) m_areaMusic->Clear();
  m_areaMusic.reset();
  m_clientRegions.reset();
  m_brightness.reset();
  m_sky.reset();
  m_weather.reset();
  m_sunFog.reset();
  m_userRegions.reset();
  m_fullScreenBump = FullScreenBumpState();
  // Another instance may have registered itself since; its registration is left alone.
  if (GetCurrentMapEnvironment() == this) SetCurrentMapEnvironment(nullptr);
}

void AxMapLogic::UnloadMap() { DeleteEnvironment(); }

// Each chunk is a 4-byte tag, a little-endian 32-bit length and the payload. A missing end tag or
// a cut tail ends the walk normally; false means that a reader refused its chunk.
template <class Reader>
bool AxMapLogic::WalkChunks(const std::vector<uint8_t>& data, size_t start, Reader reader) {
  // 64 bits wide so that adding a length near 4 GB cannot wrap back into the data and repeat
  // chunks.
  uint64_t pos = start;
  for (uint32_t header = 0; header < logicfile::kMaxChunkHeaders; ++header) {
    if (pos > data.size() || data.size() - pos < 4) return true;
    char tag[5] = {};
    std::memcpy(tag, data.data() + pos, 4);
    if (std::strcmp(tag, logicfile::kEnd) == 0) return true;
    if (data.size() - pos < 8) return true;
    const uint8_t* l = data.data() + pos + 4;
    const uint32_t length = static_cast<uint32_t>(l[0]) | static_cast<uint32_t>(l[1]) << 8 |
                            static_cast<uint32_t>(l[2]) << 16 | static_cast<uint32_t>(l[3]) << 24;
    const uint64_t payload = pos + 8;
    // The reader sees at most the bytes that exist. An overlong last chunk is still offered, cut
    // to size, and the next round ends since pos then lies past the data.
    LogicChunkReader in(data.data() + payload, static_cast<size_t>(std::min<uint64_t>(length, data.size() - payload)));
    if (!(this->*reader)(tag, in)) return false;
    // The step uses the declared length whatever the reader consumed, so unknown or partly read
    // chunks do not shift the rest. A tag at 100 with length 20 has its payload at 108 and the
    // next tag at 128.
    pos = payload + length;
  }
  return true;
}

// Tags not handled here are skipped. Both region types are read into a new object that replaces
// the member only on success, so a refused chunk keeps the earlier data but ends the load before
// the artist file.
bool AxMapLogic::ReadDesignerChunk(const char* tag, LogicChunkReader& in) {
  if (std::strcmp(tag, logicfile::kAreaMusic) == 0) {
    // A second sound chunk replaces the first; a cut one keeps its whole records.
    if (m_areaMusic) m_areaMusic->Clear();
    auto music = std::make_unique<AreaMusic>();
    // The sound grid has the walk grid's unit size, and its cell count is the world width divided
    // by it. A unit size of zero or less gives 0 cells instead of a division by zero.
    const int32_t units = m_unitSize > 0.0f ? SaturateToInt32(std::lround(m_worldWidth / m_unitSize)) : 0;
    // The result is ignored on purpose: a cut sound chunk does not stop the chunks after it.
    music->ReadSoundChunk(in, m_unitSize, units);
    m_areaMusic = std::move(music);
  } else if (std::strcmp(tag, logicfile::kClientRegions) == 0) {
    auto regions = std::make_unique<ClientRegionData>();
    if (!regions->Read(in)) return false;
    m_clientRegions = std::move(regions);
  } else if (std::strcmp(tag, logicfile::kUserRegions) == 0) {
    auto regions = std::make_unique<UserRegionList>();
    if (!regions->Read(in)) return false;
    m_userRegions = std::move(regions);
  }
  return true;
}

// Like the designer reader, this skips unknown tags and swaps objects in only after a full read. A
// false return ends the walk but leaves what earlier chunks set.
bool AxMapLogic::ReadArtistChunk(const char* tag, LogicChunkReader& in) {
  auto is = [tag](const char* t) { return std::strcmp(tag, t) == 0; };
  if (is(logicfile::kMapModels)) {
    // Without a scene module the records are kept and nothing is made of them.
    LoadMapEntities(in);
  } else if (is(logicfile::kSky1) || is(logicfile::kSkyD)) {
    auto sky = std::make_unique<GeSceneSky>();
    if (!(is(logicfile::kSky1) ? sky->ReadV1(in) : sky->ReadV0(in))) return false;
    m_sky = std::move(sky);
  } else if (is(logicfile::kSunFog)) {
    auto sunFog = std::make_unique<GeSunLightFog>(SunFogCellSize());
    if (!sunFog->Read(in)) return false;
    const GePoint3& d = sunFog->GetSunDirection();
    // GetSunDirection returns this copy. UpdateSunFog and SetSunFogColours do not rewrite it, so
    // it stays the direction given in the chunk.
    m_sunDirection[0] = d.x, m_sunDirection[1] = d.y, m_sunDirection[2] = d.z;
    m_sunFog = std::move(sunFog);
  } else if (is(logicfile::kFullScreenBump)) {
    FullScreenBumpState bump;
    if (!in.ReadFloat(bump.parameters[0]) || !in.ReadFloat(bump.parameters[1]) || !in.ReadName(bump.effectName)) {
      LogMapLogic("FSCR chunk cut short");
      return false;
    }
    bump.active = !bump.effectName.empty();
    // A chunk without an effect name turns the effect off, and resetting the whole state keeps its
    // two parameters from lingering.
    if (!bump.active) bump = FullScreenBumpState();
    m_fullScreenBump = bump;
  } else if (is(logicfile::kHdr)) {
    // BlurPercent, ExpCoef, PowerCoef, SharpPercent: no post-process effect takes them yet.
    float values[4];
    for (float& v : values)
      if (!in.ReadFloat(v)) {
        LogMapLogic("DHDR chunk cut short");
        return false;
      }
  } else if (is(logicfile::kWeather)) {
    auto weather = std::make_unique<GeWeatherBoards>();
    if (!weather->Read(in)) return false;
    m_weather = std::move(weather);
  } else if (is(logicfile::kBrightness)) {
    // Sky, sun fog and weather let a later chunk replace an earlier one; a repeated brightness
    // chunk is refused and ends the walk.
    if (m_brightness) {
      LogMapLogic("a second BRIT chunk");
      return false;
    }
    auto brightness = std::make_unique<GeShadowBrightness>();
    if (!brightness->Read(in)) return false;
    m_brightness = std::move(brightness);
  }
  return true;
}

// Call after LoadOrBuildNaviQuad, since the sound grid and the sun fog fallback take their cell
// size from the walk grid. The old environment is dropped first, even if the load then stops
// early.
void AxMapLogic::LoadLogicFile(const char* mapFolderName) {
  DeleteEnvironment();
  // A scene map is loaded when the scene module holds one or a walk grid was taken from one; the
  // selection scene's owner loads its ground without a walk grid, so the grid alone is not the test.
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!m_staticGrid && !(scene && scene->GetSceneMap())) return;
  const std::string folder = MapFolder() + (mapFolderName ? mapFolderName : "") + "\\";
  const std::string designerPath = GetMapDesignLogicPath(mapFolderName ? mapFolderName : "");
  std::vector<uint8_t> data;
  std::string artistName;
  if (!ReadWholeFile(designerPath, data)) {
    // The box blocks this thread until it is closed. With no designer file the artist name stays
    // empty, so the artist step below ends with its own box.
    MessageBoxA(nullptr, designerPath.c_str(), kCaptionNoDesigner, MB_OK);
  } else {
    // The designer file opens with a fixed-size name field, followed by the begin tag and then the
    // chunks.
    if (data.size() < logicfile::kNameBytes + 4 || std::memcmp(data.data() + logicfile::kNameBytes, logicfile::kBegin, 4) != 0) {
      MessageBoxA(nullptr, designerPath.c_str(), kCaptionBadDesigner, MB_OK);
      return;
    }
    const char* name = reinterpret_cast<const char*>(data.data());
    // The name may fill its field with no terminator, so the length is limited to the field.
    artistName.assign(name, strnlen(name, logicfile::kNameBytes));
    if (!WalkChunks(data, logicfile::kNameBytes + 4, &AxMapLogic::ReadDesignerChunk)) return;
  }

  const std::string artistPath = artistName.empty() ? std::string() : folder + artistName;
  // The name comes out of a file and is joined to the map folder, so only a plain file name is
  // accepted; the test below repeats the check before anything is opened.
  if (!artistName.empty() && !GbkIsPlainFileName(artistName)) LogMapLogic("refused artist file name \"" + artistName + "\"");
  if (artistPath.empty() || !GbkIsPlainFileName(artistName) || !ReadWholeFile(artistPath, data)) {
    MessageBoxA(nullptr, artistPath.c_str(), kCaptionNoArtist, MB_OK);
    return;
  }
  // The artist file has no name field: its begin tag is at offset 0 and its chunks start at 4.
  if (data.size() < 4 || std::memcmp(data.data(), logicfile::kBegin, 4) != 0) return;
  // The result is not used. Whatever was read before a refused chunk is kept and can still be
  // registered below.
  WalkChunks(data, 4, &AxMapLogic::ReadArtistChunk);
  // Map models, brightness or the bump effect alone do not make this the current environment; it
  // takes a sky, sun fog or weather.
  if (m_sky || m_sunFog || m_weather) SetCurrentMapEnvironment(this);
}

const ClientRegionData::Record* AxMapLogic::FindRegion(int32_t id) const {
  return m_clientRegions ? m_clientRegions->Find(id) : nullptr;
}

int32_t AxMapLogic::FindTeleportNear(float x, float y) const {
  return m_clientRegions ? m_clientRegions->FindTeleportNear(x, y) : 0;
}

bool AxMapLogic::IsInArea(float x, float y, int32_t key) const {
  return m_userRegions && m_userRegions->IsInArea(x, y, key);
}

// The return value is true even without region data, so callers must look at the priority, where
// -1 stands for no data.
bool AxMapLogic::RegionPriorityAt(int32_t x, int32_t y, int32_t* priority) const {
  if (priority) *priority = m_clientRegions ? m_clientRegions->HighestPriorityAt(x, y) : -1;
  return true;
}

void AxMapLogic::FreeAreaShapes() {
  if (m_userRegions) m_userRegions->FreeAreaShapes();
}

// ---- environment hooks

float AxMapLogic::SunFogCellSize() const {
  // The scene map's water cell size is preferred when it is positive; otherwise the walk grid's
  // unit size serves.
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  return map && map->GetWaterCellSize() > 0.0f ? map->GetWaterCellSize() : m_unitSize;
}

void AxMapLogic::UpdateSunFog(float dt, NiDirectionalLight* sun, NiAmbientLight* ambient) {
  if (!m_sunFog) return;
  // Advanced before it is applied, so the lights get this frame's values and not the last frame's.
  m_sunFog->Update(dt);
  m_sunFog->ApplyToLights(sun, ambient);
}

void AxMapLogic::UpdateSky(float dt) {
  if (m_sky) m_sky->Update(dt);
}

void AxMapLogic::UpdateWeather(float dt) {
  if (m_weather) m_weather->Update(dt);
}

void AxMapLogic::RenderWeather() {
  if (m_weather) m_weather->Render();
}

void AxMapLogic::RenderSky() {
  if (m_sky) m_sky->Render();
}

GePoint3 AxMapLogic::GetLightDirection() {
  const float* d = GetSunDirection();
  return GePoint3{d[0], d[1], d[2]};
}

const float* AxMapLogic::GetSunDirection() const {
  // Fallback without sun fog: (-1, -1, 0.6) scaled to length 1. The length is the root of 2.36,
  // about 1.536, which gives roughly (-0.651, -0.651, 0.391).
  static const std::array<float, 3> kFixed = [] {
    const float len = std::sqrt(1.0f + 1.0f + 0.6f * 0.6f);
    return std::array<float, 3>{-1.0f / len, -1.0f / len, 0.6f / len};
  }();
  return m_sunFog ? m_sunDirection : kFixed.data();
}

// Takes direction, ambient and diffuse, three floats each. GetSunFogColours copies the first nine
// stored values straight out, so a round trip relies on those three settings being stored first
// and in this order.
void AxMapLogic::SetSunFogColours(const float colours[9]) {
  if (!m_sunFog) return;
  GeEnvironmentSetting& current = m_sunFog->GetCurrent();
  current.Set(GeEnvironmentSetting::DIRECTION, GePoint3{colours[0], colours[1], colours[2]});
  current.Set(GeEnvironmentSetting::AMBIENT, GePoint3{colours[3], colours[4], colours[5]});
  current.Set(GeEnvironmentSetting::DIFFUSE, GePoint3{colours[6], colours[7], colours[8]});
  m_sunFog->Apply(current);
}

void AxMapLogic::GetSunFogColours(float colours[9]) const {
  if (!m_sunFog) {
    std::fill(colours, colours + 9, 0.0f);
    return;
  }
  const GeEnvironmentSetting& current = m_sunFog->GetCurrent();
  for (int i = 0; i < 9; ++i) colours[i] = current.values[i];
}

void AxMapLogic::Update(float seconds) {
  m_sweepTime += seconds;
  if (m_sweepTime > kSweepSeconds) {
    // Reset to zero rather than reduced by the period, so one very long frame causes a single
    // sweep and not a series of them.
    m_sweepTime = 0.0f;
    SweepBlockers();
  }
}

// ---- cells

uint8_t* AxMapLogic::GetLayer(int32_t layer) {
  // Null also before a grid has been loaded, when the layers are still empty. Cells are stored row
  // by row, x + y * width.
  if (layer < 0 || layer >= kLayerCount || m_layers[layer].empty()) return nullptr;
  return m_layers[layer].data();
}

const uint8_t* AxMapLogic::GetLayer(int32_t layer) const {
  if (layer < 0 || layer >= kLayerCount || m_layers[layer].empty()) return nullptr;
  return m_layers[layer].data();
}

// Outside the grid the answer is 0, which reads as kind 0 with no count. Use IsCellPassable where
// off-grid cells must count as blocked.
uint8_t AxMapLogic::GetLayerCell(int32_t layer, int32_t x, int32_t y) const {
  const uint8_t* cells = GetLayer(layer);
  if (!cells || !IsCellInGrid(x, y)) return 0;
  return cells[x + static_cast<size_t>(y) * m_gridWidth];
}

bool AxMapLogic::IsCellPassableInMode(int32_t layer, int32_t x, int32_t y, int32_t mode) const {
  const uint8_t* cells = GetLayer(layer);
  if (!cells || !IsCellInGrid(x, y)) return false;
  // The top two bits of a cell are its kind, the lower six a count. Mode 0 accepts free cells
  // only, mode 1 everything but static cells, so it passes through units, and other modes accept
  // the whole grid.
  const int32_t kind = cells[x + static_cast<size_t>(y) * m_gridWidth] >> 6;
  if (mode == 0) return kind == kKindFree;
  if (mode == 1) return kind != kKindStatic;
  return true;
}

bool AxMapLogic::IsCellPassable(int32_t layer, int32_t x, int32_t y) const {
  return IsCellPassableInMode(layer, x, y, m_passMode);
}

bool AxMapLogic::IsPointPassable(int32_t layer, int32_t worldX, int32_t worldY) const {
  // Tested before dividing, because integer division rounds towards zero and would turn a slightly
  // negative coordinate into cell 0.
  if (worldX < 0 || worldY < 0 || worldX >= m_worldWidth || worldY >= m_worldHeight) return false;
  return IsCellPassable(layer, worldX / m_cellWidth, worldY / m_cellHeight);
}

int32_t AxMapLogic::CellOfWorld(int32_t v) { return CellOf(v); }

void AxMapLogic::SetSearchStartCell(int32_t x, int32_t y) {
  g_pathSearchState.startX = x;
  g_pathSearchState.startY = y;
}

// With cells 40 wide, cell 3 becomes 3 * 40 + 20 = 140. CellOf divides by kCellSize instead, so
// the member sizes must equal it for a point to map back to its cell.
void AxMapLogic::CellToCentre(int32_t& x, int32_t& y) const {
  x = x * m_cellWidth + m_cellWidth / 2;
  y = y * m_cellHeight + m_cellHeight / 2;
}

bool AxMapLogic::IsWorldPointInGrid(const MapPoint& p) const {
  return p.x >= 0 && p.y >= 0 && p.x < m_worldWidth && p.y < m_worldHeight;
}

// Rounds towards zero, unlike CellOf, so coordinates just below zero land in cell 0. Without a
// cell size the values stay in world units.
void AxMapLogic::WorldToGrid(int32_t& x, int32_t& y) const {
  if (m_cellWidth != 0 && m_cellHeight != 0) {
    x /= m_cellWidth;
    y /= m_cellHeight;
  }
}

void AxMapLogic::ScaleToCells(float& x, float& y) const {
  if (m_cellWidth != 0 && m_cellHeight != 0) {
    x /= static_cast<float>(m_cellWidth);
    y /= static_cast<float>(m_cellHeight);
  }
}

// The range is in cells and the points are in world units. Squares are compared in double to avoid
// overflow and a root; a distance of exactly the range is outside.
bool AxMapLogic::IsWithinRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float range) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return dx * dx + dy * dy < static_cast<double>(range) * range * (kCellSize * kCellSize);
}

// Layer 0 records what stands on a cell, while each wider layer counts the blocked layer 0 cells
// near each of its cells. Every change to layer 0 must go through here, or those counts no longer
// match.
void AxMapLogic::MarkCell(int32_t x, int32_t y, int32_t kind) {
  if (!IsCellInGrid(x, y) || m_layers[0].empty() || kind < 0 || kind > 2) return;
  const int32_t n = m_gridWidth;
  auto at = [n](int32_t cx, int32_t cy) { return cx + static_cast<size_t>(cy) * n; };
  uint8_t& base = m_layers[0][at(x, y)];
  const int32_t baseKind = base >> 6;
  // Static cells never change again, and marking a cell with the kind it already has does nothing.
  // Without the second test, repeated marking would raise the counts with no matching decrease.
  if (baseKind == kKindStatic || baseKind == kind) return;
  base = static_cast<uint8_t>(kind << 6 | (base & 63));
  for (int32_t i = 1; i < kLayerCount; ++i) {
    // Layer i covers a square of i + 1 cells: offsets 0 to 1 for layer 1, -1 to 1 for layer 2, -1
    // to 2 for layer 3 and -2 to 2 for layer 4.
    for (int32_t dy = -(i / 2); dy <= i - i / 2; ++dy) {
      for (int32_t dx = -(i / 2); dx <= i - i / 2; ++dx) {
        const int32_t cx = x + dx, cy = y + dy;
        if (!IsCellInGrid(cx, cy)) continue;
        uint8_t& cell = m_layers[i][at(cx, cy)];
        int32_t count = cell & 63;
        int32_t cellKind = cell >> 6;
        const bool centre = dx == 0 && dy == 0;
        // A cell that is static in layer 0 stays static in the wider layers whatever moves near
        // it, and its count is left alone.
        if (m_layers[0][at(cx, cy)] >> 6 == kKindStatic) {
          cellKind = kKindStatic;
        } else if (kind != 0) {
          if (count < 63) ++count;  // saturates instead of wrapping
          // A neighbour marked later overwrites a unit kind with the near-block kind, so only
          // layer 0 tells reliably where a unit stands; ClearCoveredCell reads that layer.
          cellKind = centre ? kind : kKindNearBlock;
        } else {
          if (count != 0) {
            --count;
            if (centre) cellKind = kKindNearBlock;
          }
          // The cell opens only when its last blocker leaves. With units at (5, 5) and (6, 5),
          // layer 2 counts 2 at (5, 5); removing one leaves 1 and the cell blocked, removing the
          // other frees it.
          if (count == 0) cellKind = kKindFree;
        }
        cell = static_cast<uint8_t>(cellKind << 6 | count);
      }
    }
  }
}

// Squares of different units can overlap, so a cell is freed only if it is marked for a unit and
// no other unit covers it. Static cells are never touched.
void AxMapLogic::ClearCoveredCell(uint64_t unitId, int32_t x, int32_t y) {
  if (!IsCellInGrid(x, y) || GetLayerCell(0, x, y) >> 6 != kKindUnit) return;
  if (IsCellCoveredByOtherUnit(unitId, x, y)) return;
  MarkCell(x, y, kKindFree);
}

void AxMapLogic::SetUnitBlocker(uint64_t unitId, int32_t side, int32_t cellX, int32_t cellY, bool remove) {
  // The main player never becomes a blocker, as its own cells would then stand in the way of its
  // paths.
  if (!IsCellInGrid(cellX, cellY) || unitId == GetMainPlayerId()) return;
  // Odd sides are centred and even ones reach one cell further to the low side: side 3 gives -1 to
  // 1, side 2 gives -1 to 0.
  const int32_t lo = -(side / 2), hi = side - side / 2 - 1;
  if (remove) {
    // Clears the square given by the arguments, not the recorded one, so pass the position and
    // side the unit was set with. Every record of the unit is dropped.
    for (int32_t dy = lo; dy <= hi; ++dy)
      for (int32_t dx = lo; dx <= hi; ++dx) ClearCoveredCell(unitId, cellX + dx, cellY + dy);
    m_blockers.remove_if([unitId](const Blocker& b) { return b.id == unitId; });
    return;
  }
  Blocker* moved = nullptr;
  for (Blocker& b : m_blockers) {
    if (b.id == unitId) moved = &b;
  }
  // A move frees the cells of the old square first, or they would stay blocked for the unit's life.
  if (moved) {
    const int32_t oldLo = -(moved->side / 2), oldHi = moved->side - moved->side / 2 - 1;
    for (int32_t dy = oldLo; dy <= oldHi; ++dy)
      for (int32_t dx = oldLo; dx <= oldHi; ++dx) ClearCoveredCell(unitId, moved->x + dx, moved->y + dy);
  }
  // Marked after the old square was cleared, so cells shared by both squares end up blocked.
  for (int32_t dy = lo; dy <= hi; ++dy)
    for (int32_t dx = lo; dx <= hi; ++dx) MarkCell(cellX + dx, cellY + dy, kKindUnit);
  if (moved) {
    *moved = Blocker{unitId, side, cellX, cellY};
    return;
  }
  m_blockers.push_back(Blocker{unitId, side, cellX, cellY});
}

// Unlike SetUnitBlocker, one unit may hold many separate cells here, each with its own record of
// side 1. Setting a cell twice adds no second record, and removing one leaves the unit's others.
void AxMapLogic::SetUnitCellBlocker(uint64_t unitId, int32_t cellX, int32_t cellY, bool remove) {
  if (!IsCellInGrid(cellX, cellY) || unitId == GetMainPlayerId()) return;
  auto same = [&](const Blocker& b) { return b.id == unitId && b.side == 1 && b.x == cellX && b.y == cellY; };
  if (remove) {
    ClearCoveredCell(unitId, cellX, cellY);
    m_blockers.remove_if(same);
    return;
  }
  MarkCell(cellX, cellY, kKindUnit);
  for (const Blocker& b : m_blockers)
    if (same(b)) return;
  m_blockers.push_back(Blocker{unitId, 1, cellX, cellY});
}

void AxMapLogic::SweepBlockers() {
  for (auto it = m_blockers.begin(); it != m_blockers.end();) {
    const Blocker b = *it;
    // An id known as either a unit or an entity keeps its cells. For the rest the recorded square
    // is freed, which catches blockers that were never removed explicitly.
    if (IsKnownUnitId(b.id) || IsKnownEntityId(b.id)) {
      ++it;
      continue;
    }
    const int32_t lo = -(b.side / 2), hi = b.side - b.side / 2 - 1;
    for (int32_t dy = lo; dy <= hi; ++dy)
      for (int32_t dx = lo; dx <= hi; ++dx) ClearCoveredCell(b.id, b.x + dx, b.y + dy);
    it = m_blockers.erase(it);
  }
}

// A passable goal is left exactly as it is; otherwise goal moves to the centre of the cell found.
// On false it is unchanged. The start point matters only if the goal cell is static.
bool AxMapLogic::FindNearestFreeCell(int32_t layer, const MapPoint& from, MapPoint& goal, int32_t radius) {
  const int32_t cx = CellOf(goal.x), cy = CellOf(goal.y);
  if (IsCellPassable(layer, cx, cy)) return true;
  auto take = [&](int32_t x, int32_t y) {
    CellToCentre(x, y);
    goal.x = x;
    goal.y = y;
    return true;
  };
  const int32_t n = m_gridWidth;
  // A goal outside the grid reads as 0 here and so takes the ring search, which can bring it back
  // onto the grid.
  if (GetLayerCell(layer, cx, cy) >> 6 != kKindStatic) {
    // Rings past the farthest grid corner hold no cell.
    const int64_t reach = std::max({std::llabs(cx), std::llabs(static_cast<int64_t>(cx) - (n - 1)), std::llabs(cy),
                                    std::llabs(static_cast<int64_t>(cy) - (n - 1))});
    const int32_t lastRing = static_cast<int32_t>(std::min<int64_t>(radius, reach));
    // Nearest means the smallest ring, not the shortest distance. Around (10, 10) the first ring
    // begins with row 9 from the left, so (9, 9) is chosen before the closer (10, 9) if both are
    // free.
    for (int32_t ring = 1; ring <= lastRing; ++ring) {
      const int32_t left = std::max(cx - ring, 0), right = std::min(cx + ring, n - 1);
      const int32_t top = std::max(cy - ring, 0), bottom = std::min(cy + ring, n - 1);
      for (int32_t row : {cy - ring, cy + ring}) {
        if (row < 0 || row >= n) continue;
        for (int32_t x = left; x <= right; ++x)
          if (IsCellPassable(layer, x, row)) return take(x, row);
      }
      for (int32_t column : {cx - ring, cx + ring}) {
        if (column < 0 || column >= n) continue;
        for (int32_t y = top; y <= bottom; ++y)
          if (IsCellPassable(layer, column, y)) return take(column, y);
      }
    }
    return false;
  }
  // Statically blocked: walk back along the line towards the start.
  const int32_t fx = CellOf(from.x), fy = CellOf(from.y);
  const double dx = static_cast<double>(from.x) - goal.x, dy = static_cast<double>(from.y) - goal.y;
  const int32_t stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0, stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  const double inf = std::numeric_limits<double>::infinity();
  // Positions on the line run from 0 at the goal to 1 at the start. tMax is where the next cell
  // border is crossed and tDelta the distance between borders: from a cell's middle with dx of
  // four cells, 0.125 and then 0.25 each. An axis without movement gets infinity and is never
  // stepped.
  double tMaxX = stepX ? ((stepX > 0 ? (cx + 1.0) * kCellSize : static_cast<double>(cx) * kCellSize) - goal.x) / dx : inf;
  double tMaxY = stepY ? ((stepY > 0 ? (cy + 1.0) * kCellSize : static_cast<double>(cy) * kCellSize) - goal.y) / dy : inf;
  const double tDeltaX = stepX ? kCellSize / std::fabs(dx) : inf, tDeltaY = stepY ? kCellSize / std::fabs(dy) : inf;
  int32_t x = cx, y = cy;
  // Enough steps to reach the start cell, with two spare; the limit ends the walk if rounding
  // makes it miss that cell.
  const int64_t steps = std::llabs(static_cast<int64_t>(fx) - cx) + std::llabs(static_cast<int64_t>(fy) - cy) + 2;
  for (int64_t i = 0; i <= steps; ++i) {
    // The start cell itself is never offered as a goal. The radius plays no part in this walk.
    if (x == fx && y == fy) return false;
    const int64_t cornerX = static_cast<int64_t>(x) * kCellSize, cornerY = static_cast<int64_t>(y) * kCellSize;
    // Corners are world coordinates, so the walk gives up on reaching row or column 0 as well as
    // beyond 100000.
    if (cornerX < 1 || cornerX > 100000 || cornerY < 1 || cornerY > 100000) return false;
    if ((x != cx || y != cy) && IsCellPassable(layer, x, y)) return take(x, y);
    if (tMaxX < tMaxY) {
      x += stepX;
      tMaxX += tDeltaX;
    } else if (tMaxY < tMaxX) {
      y += stepY;
      tMaxY += tDeltaY;
    } else {
      // The line passes exactly through a corner, so both axes step and the walk moves diagonally.
      x += stepX;
      y += stepY;
      tMaxX += tDeltaX;
      tMaxY += tDeltaY;
    }
  }
  return false;
}

// ---- straight lines

bool AxMapLogic::CellPasses(int32_t layer, int32_t mode, CellTest test, int32_t x, int32_t y) const {
  // Walking looks at a layer under the given mode. Sight ignores both and reads the value-2 bit of
  // the static grid, failing off the grid or when there is none.
  if (test == CellTest::kWalk) return IsCellPassableInMode(layer, x, y, mode);
  return m_staticGrid && IsCellInGrid(x, y) && !(m_staticGrid[x + static_cast<size_t>(y) * m_gridWidth] & 2);
}

// Visits the line's crossings with vertical cell borders, then those with horizontal ones, and
// tests each cell entered. The cell of a is not tested, and neither is b's when the two are the
// same or share a side, so callers that care must test those themselves.
bool AxMapLogic::LineClear(const MapPoint& a, const MapPoint& b, int32_t layer, int32_t mode, CellTest test,
                           int32_t exemptX, int32_t exemptY) const {
  const int32_t ax = CellOf(a.x), ay = CellOf(a.y), bx = CellOf(b.x), by = CellOf(b.y);
  const int64_t cellsX = static_cast<int64_t>(bx) - ax, cellsY = static_cast<int64_t>(by) - ay;
  if (std::llabs(cellsX) + std::llabs(cellsY) < 2) return true;
  const float offset = 0.2f * kCellSize;
  int32_t prevX = ax, prevY = ay;
  auto exempt = [&](int32_t x, int32_t y) { return x == exemptX && y == exemptY; };
  auto check = [&](float px, float py) {
    const int32_t cx = CellOf(px), cy = CellOf(py);
    if (cx == prevX && cy == prevY) return true;
    prevX = cx;
    prevY = cy;
    if (exempt(cx, cy)) return true;
    if (!CellPasses(layer, mode, test, cx, cy)) return false;
    // Eight probes a fifth of a cell away give the line some width, so it cannot slip past the
    // corner of a blocked cell. Probes off the grid are ignored, though the line's own cell must
    // be on it.
    for (float ox : {-offset, 0.0f, offset}) {
      for (float oy : {-offset, 0.0f, offset}) {
        if (ox == 0.0f && oy == 0.0f) continue;
        const int32_t qx = CellOf(px + ox), qy = CellOf(py + oy);
        if (!IsCellInGrid(qx, qy) || (qx == cx && qy == cy) || exempt(qx, qy)) continue;
        if (!CellPasses(layer, mode, test, qx, qy)) return false;
      }
    }
    return true;
  };
  const float spanX = static_cast<float>(static_cast<int64_t>(b.x) - a.x);
  const float spanY = static_cast<float>(static_cast<int64_t>(b.y) - a.y);
  for (int64_t k = 0; k < std::llabs(cellsX); ++k) {
    // The sample lies just inside the cell being entered: going right from cell 3 it is 4 *
    // kCellSize, going left 3 * kCellSize - 1, the last whole coordinate of cell 2. The loop runs
    // only if the cells differ in x, so spanX is not zero below.
    const float px = cellsX > 0 ? static_cast<float>((ax + k + 1) * kCellSize) : static_cast<float>((ax - k) * kCellSize - 1);
    const float py = static_cast<float>(a.y) + (px - static_cast<float>(a.x)) * spanY / spanX;
    if (!check(px, py)) return false;
  }
  // The second pass starts over from a, so the first pass's last cell must not be taken as already
  // visited.
  prevX = ax;
  prevY = ay;
  for (int64_t k = 0; k < std::llabs(cellsY); ++k) {
    const float py = cellsY > 0 ? static_cast<float>((ay + k + 1) * kCellSize) : static_cast<float>((ay - k) * kCellSize - 1);
    const float px = static_cast<float>(a.x) + (py - static_cast<float>(a.y)) * spanX / spanY;
    if (!check(px, py)) return false;
  }
  return true;
}

bool AxMapLogic::IsStraightWalkable(int32_t layer, int32_t passMode, const MapPoint& from, const MapPoint& to) {
  // The mode stays set after the call and decides later IsCellPassable, FindNearestFreeCell and
  // IsStraightPathClear results.
  m_passMode = passMode;
  return LineClear(from, to, layer, passMode, CellTest::kWalk, CellOf(from.x), CellOf(from.y));
}

bool AxMapLogic::IsStraightPathClear(int32_t layer, const MapPoint& from, const MapPoint& to) const {
  const int32_t ax = CellOf(from.x), ay = CellOf(from.y);
  const int64_t cells = std::llabs(static_cast<int64_t>(CellOf(to.x)) - ax) + std::llabs(static_cast<int64_t>(CellOf(to.y)) - ay);
  if (cells < 2) return true;
  const int32_t startX = g_pathSearchState.startX, startY = g_pathSearchState.startY;
  const bool startCell = ax == startX && ay == startY;
  // LineClear does not test the first cell, so it is tested here unless it is the search's start
  // cell, where the mover itself may be the blocker.
  if (!startCell && !IsCellPassable(layer, ax, ay)) return false;
  return LineClear(from, to, layer, m_passMode, CellTest::kWalk, startX, startY);
}

bool AxMapLogic::IsLineOfSightClear(const MapPoint& from, const MapPoint& to) const {
  const int32_t bx = CellOf(to.x), by = CellOf(to.y);
  // Tested up front because LineClear accepts neighbouring cells without looking at them, which
  // would let sight into a blocking cell next to the viewer.
  if (m_staticGrid && IsCellInGrid(bx, by) && (m_staticGrid[bx + static_cast<size_t>(by) * m_gridWidth] & 2)) return false;
  return LineClear(from, to, 0, 0, CellTest::kSight, CellOf(from.x), CellOf(from.y));
}

// ---- map model entities and terrain-chunk entity groups

namespace {
// A record's id: its index, sign-extended.
uint64_t MapModelId(int32_t index) { return static_cast<uint64_t>(static_cast<int64_t>(index)); }

GeSceneMapImpl* CurrentSceneMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}
}  // namespace

MapModelPath* AxMapLogic::FindMapModel(uint64_t id) const {
  // Ids are unsigned here, so a negative index that was sign-extended becomes huge and fails the
  // range check.
  return id < m_modelPaths.size() ? m_modelPaths[static_cast<size_t>(id)].get() : nullptr;
}

// Records of creation mode 2 or more become hidden entities at once. The others only learn their
// terrain chunk here and wait for CreateEntitiesInChunk. An id is an index into the record list,
// so the groups are cleared along with it.
bool AxMapLogic::LoadMapEntities(LogicChunkReader& in) {
  ClearMapModelPaths(m_modelPaths);
  m_chunkGroups.clear();
  ReadMapModelPaths(in, timeGetTime(), m_modelPaths);
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!scene) return false;
  GeSceneMapImpl* map = scene->GetSceneMap();
  // Without a scene map the chunk size is 0, and no record is assigned to a chunk.
  const float chunk = map ? map->GetChunkSize() : 0.0f;
  const size_t count = std::min<size_t>(m_modelPaths.size(), 0x7FFFFFFF);
  for (size_t i = 0; i < count; ++i) {
    MapModelPath& record = *m_modelPaths[i];
    const int32_t index = static_cast<int32_t>(i);
    if (record.CreationMode() >= 2) {
      if (CreateMapModelEntity(record, index) && GetMapEntityHooks().hideEntity)
        GetMapEntityHooks().hideEntity(MapModelId(index));
    } else if (chunk > 0.0f && record.IsFinite()) {
      record.cellX = SaturateToInt32(record.startPos.x / chunk);
      record.cellY = SaturateToInt32(record.startPos.y / chunk);
    }
  }
  return true;
}

bool AxMapLogic::CreateMapModelEntity(MapModelPath& record, int32_t index) {
  const MapEntityHooks& hooks = GetMapEntityHooks();
  if (!hooks.createMapModel) return false;
  // The check works on a copy, so the hook receives the record with its name as it was read.
  std::string name = record.name;
  if (!record.IsFinite() || name.empty() || !NormalizeSafeFileName(name)) {
    LogMapLogic("map model " + std::to_string(index) + " refused: its place is not finite or its model leaves its folder");
    return false;
  }
  const uint64_t id = MapModelId(index);
  // One id, one entity: a record streamed in again, or an id the manager holds, makes nothing.
  if (IsKnownEntityId(id)) return false;
  return hooks.createMapModel(record, index, id);
}

void AxMapLogic::CreateEntitiesInChunk(int32_t column, int32_t row) {
  if (m_modelPaths.empty()) return;
  // This creates the group even if no record belongs to the chunk, so GetChunkGroup can return an
  // empty list for a chunk that has been streamed in.
  std::vector<int64_t>& group = m_chunkGroups[MakeMapChunkKey(column, row)];
  const size_t count = std::min<size_t>(m_modelPaths.size(), 0x7FFFFFFF);
  for (size_t i = 0; i < count; ++i) {
    MapModelPath& record = *m_modelPaths[i];
    if (record.CreationMode() >= 2 || record.cellX != column || record.cellY != row) continue;
    const int64_t id = static_cast<int64_t>(static_cast<int32_t>(i));
    // The chunk may be requested again while loaded; members already listed are skipped, and only
    // entities that were really created are listed.
    if (std::find(group.begin(), group.end(), id) != group.end()) continue;
    if (CreateMapModelEntity(record, static_cast<int32_t>(i))) group.push_back(id);
  }
}

void AxMapLogic::RemoveEntitiesInChunk(int32_t column, int32_t row) {
  const auto it = m_chunkGroups.find(MakeMapChunkKey(column, row));
  if (it == m_chunkGroups.end()) return;
  // The ids are moved out and the group erased before any hook runs, so a hook that calls back
  // into the chunk functions cannot disturb this loop. Without a hook the group is still dropped.
  const std::vector<int64_t> ids = std::move(it->second);
  m_chunkGroups.erase(it);
  if (const auto remove = GetMapEntityHooks().removeEntity)
    for (int64_t id : ids) remove(static_cast<uint64_t>(id));
}

void AxMapLogic::UpdateEntitiesInChunk(int32_t column, int32_t row, int32_t state) {
  const auto it = m_chunkGroups.find(MakeMapChunkKey(column, row));
  const auto fade = GetMapEntityHooks().fadeEntity;
  if (it == m_chunkGroups.end() || !fade) return;
  // A copy, so the loop holds even if a fade hook changes the group; the group itself is kept.
  const std::vector<int64_t> ids = it->second;
  for (int64_t id : ids) fade(static_cast<uint64_t>(id), state);
}

// Null means the chunk has no group. The pointer is good only until that group is removed or the
// map's models are cleared.
const std::vector<int64_t>* AxMapLogic::GetChunkGroup(int32_t column, int32_t row) const {
  const auto it = m_chunkGroups.find(MakeMapChunkKey(column, row));
  return it == m_chunkGroups.end() ? nullptr : &it->second;
}

// ---- scene forwarders

bool AxMapLogic::ForwardSceneInput(GeInputEvent& event) const {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene && scene->OnInput(event);
}

void AxMapLogic::AttachToSceneMap(GeSceneAttachable* object) const {
  if (GeSceneMapImpl* map = CurrentSceneMap(); map && object) map->AttachObject(object);
}

void AxMapLogic::DrawSceneStatistics() const {
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->DrawStatistics();
}

// Without a scene map the result is 0 and height keeps the value the caller gave it.
uint8_t AxMapLogic::QuerySceneHeight(float x, float y, float& height) const {
  GeSceneMapImpl* map = CurrentSceneMap();
  return map && map->GetHeight(x, y, height) ? 1 : 0;
}

int32_t AxMapLogic::QuerySceneArea(float x, float y) const {
  GeSceneMapImpl* map = CurrentSceneMap();
  return map ? map->GetAreaFlags(x, y) : 0;
}

// ---- over the current map logic

bool MapLogicIsCellPassable(int32_t layer, int32_t x, int32_t y) {
  const AxMapLogic* logic = GetCurrentMapLogic();
  return logic && logic->IsCellPassable(layer, x, y);
}

bool MapLogicIsCellInGrid(int32_t x, int32_t y) {
  const AxMapLogic* logic = GetCurrentMapLogic();
  return logic && logic->IsCellInGrid(x, y);
}

int32_t MapLogicGridSize() {
  const AxMapLogic* logic = GetCurrentMapLogic();
  // With no current map logic the answer is 512, so callers always get a usable size.
  return logic ? logic->GetGridWidth() : 512;
}
