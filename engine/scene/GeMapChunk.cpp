/*
 * Streams the ground of a map as square chunks around the camera's target, and draws and queries
 * what is loaded. GeMapChunkGrid::Update turns the target's position into a centre cell, and
 * RequestChunks marks empty cells as requested and submits a procedure for each. A procedure's Run
 * reads the chunk's records from the map file into objects it owns, and its Finish hands them to
 * the grid if the map generation still matches. Detail models and grass come in a second pass over
 * the same record, for chunks nearer the centre. UnloadFar fades detail out and returns distant
 * cells to empty, so they can be requested again.
 */
#include "engine/scene/GeMapChunk.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntity.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeMapChunkHooks.h"
#include "scenegraph/core/scene/NiBound.h"

// Tells the user that the map data is in an old, incompatible format and has to be exported again
// with the newest editor.
const char kOldMapNotice[] = "老版本地图数据不兼容，请用最新编辑器重导地图";

namespace {

// Also used for record lengths, since a length is stored as the same four little-endian bytes. A
// short read gives false and leaves out unchanged.
bool ReadTag(GeFile& file, uint32_t& out) {
  uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  out = GetLeU32(b, 0);
  return true;
}

bool IsOneOf(uint32_t tag, const uint32_t* tags, size_t n) { return std::find(tags, tags + n, tag) != tags + n; }

// Walks the records from "CBGN" to "CEND"; each is handed over bounded by its length and the
// file, and the walk goes on at its end. The handler's false ends the walk with false.
template <typename Handler>
bool WalkRecords(GeFile& file, Handler&& handle) {
  const uint64_t size = file.GetSize();
  uint32_t tag = 0;
  if (!ReadTag(file, tag) || tag != chunkfmt::kBegin) return false;
  for (;;) {
    if (!ReadTag(file, tag)) return false;
    // The end tag carries no length, so it has to be recognised before the length is read.
    if (tag == chunkfmt::kEnd) return true;
    uint32_t length = 0;
    if (!ReadTag(file, length)) return false;
    const uint64_t start = file.Tell();
    // The sum is made in 64 bits, so a huge length can't wrap past the test. The second bound is
    // there because Seek takes a signed 32-bit offset.
    if (start + length > size || start + length > uint64_t(INT32_MAX)) return false;
    GeMapRecordReader in(file, tag, length);
    if (!handle(tag, in)) return false;
    // Seeks to the record's end however much the handler consumed, which is what lets handlers
    // skip unknown tags or stop early. A record whose data starts at 1000 with length 24 puts the
    // next tag at 1024.
    if (file.Seek(0, int32_t(start + length)) != 0) return false;
  }
}

GeSceneMapImpl* CurrentMap() {
  GeSceneModuleImpl* module = GeSceneModuleImpl::Peek();
  return module ? module->GetSceneMap() : nullptr;
}

GeMapChunkGrid* CurrentGrid() {
  GeSceneMapImpl* map = CurrentMap();
  return map ? map->GetChunkGrid() : nullptr;
}

}  // namespace

// ---- context

GeFile* GeMapLoadContext::OpenChunkRecord(int32_t row, int32_t column) const {
  // The column needs its own upper bound: with 16 chunks per row, row 2 column 16 would give index
  // 48, which is row 3 column 0. A row that is too large is caught below by the size of the offset
  // table.
  if (row < 0 || column < 0 || column >= perRow || path.empty()) return nullptr;
  const int64_t index = int64_t(row) * perRow + column;
  if (index >= int64_t(offsets.size())) return nullptr;
  const uint32_t offset = offsets[size_t(index)];
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file || offset > file->GetSize() || offset > uint32_t(INT32_MAX) || file->Seek(0, int32_t(offset)) != 0)
    return nullptr;
  // The file is positioned at the chunk's first tag, where WalkRecords expects to start, and the
  // caller owns it.
  return file.release();
}

void GeMapLoadContext::ShowOldNotice() {
  if (oldNoticeShown) return;
  // Set before the box opens, because MessageBoxA runs a message loop while it waits, and a call
  // arriving during that time must not open a second box.
  oldNoticeShown = true;
  MessageBoxA(nullptr, kOldMapNotice, nullptr, MB_OK);
}

// ---- record passes

namespace {
// A model set with the map's static lights, asset factory and root folder.
std::unique_ptr<GeChunkModelSet> NewModelSet(GeMapLoadContext* context) {
  if (!context) return std::make_unique<GeChunkModelSet>();
  return std::make_unique<GeChunkModelSet>(context->lights, context->textures, context->rootFolder);
}
std::unique_ptr<GeChunkGrass> NewGrass(GeMapLoadContext* context) {
  if (!context) return std::make_unique<GeChunkGrass>();
  return std::make_unique<GeChunkGrass>(context->textures, context->chunkLength);
}
}  // namespace

// Fills the chunk from the record at the file's current position. False means that the walk broke
// off or that no box was found; the chunk may then be partly filled, and
// GeCreateChunkProcedure::Run discards it.
bool ReadChunkRecord(GeFile* file, GeMapChunk& chunk, GeMapLoadContext* context, bool& oldSeen) {
  if (!file) return false;
  GeMapHeightData* heights = context ? context->heightData.Get() : nullptr;
  bool boxMissing = true;
  const bool walked = WalkRecords(*file, [&](uint32_t tag, GeMapRecordReader& in) {
    switch (tag) {
      case chunkfmt::kBox: {
        float v[6];
        if (!in.ReadF32s(v, 6)) return false;
        boxMissing = false;
        chunk.SetBox({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
        return true;
      }
      case chunkfmt::kTerrain:
        chunk.m_terrain = std::make_unique<GeChunkTerrain>(context);
        // The terrain receives the box as it stands at this moment, so the box record has to come
        // before the terrain record in the file.
        return chunk.m_terrain->Load(in, chunk.m_boxCentre, chunk.m_boxExtents, 5);
      case chunkfmt::kWater:
        chunk.m_water = context ? std::make_unique<GeChunkWater>(context->water, context->textures)
                                : std::make_unique<GeChunkWater>();
        return chunk.m_water->Read(in);
      case chunkfmt::kMainModels:
        // A second main model set fails the whole chunk, whereas a repeated terrain or water
        // record replaces the earlier one.
        if (chunk.m_mainModels) return in.Fail("a second main model set");
        chunk.m_mainModels = NewModelSet(context);
        return chunk.m_mainModels->Read(in);
      default:
        // Unknown tags are skipped without failing the walk. The old ones raise a flag that is
        // never lowered here, and Finish turns it into the notice.
        if (IsOneOf(tag, chunkfmt::kOldChunkTags, std::size(chunkfmt::kOldChunkTags))) oldSeen = true;
        return true;
    }
  });
  if (!walked || boxMissing) return false;
  auto pick = std::make_unique<GeChunkGroundPick>();
  // A failed build doesn't fail the chunk: it still loads and draws, but PickGround, GetHeight and
  // GetGroundNormal get no answer from it.
  if (pick->Build(heights, chunk.m_row, chunk.m_column)) chunk.m_groundPick = std::move(pick);
  return true;
}

// Walks the same chunk record as ReadChunkRecord but picks out the grass and detail models. Both
// grass tags fill the same slot, so the later record wins. When the walk fails, whatever was read
// so far stays in grass and detail.
bool ReadChunkModelRecord(GeFile* file, std::unique_ptr<GeChunkGrass>& grass,
                          std::unique_ptr<GeChunkModelSet>& detail, bool& oldSeen, GeMapLoadContext* context) {
  if (!file) return false;
  return WalkRecords(*file, [&](uint32_t tag, GeMapRecordReader& in) {
    switch (tag) {
      case chunkfmt::kGrassMeshes:
        grass = NewGrass(context);
        return grass->ReadMeshes(in);
      case chunkfmt::kGrassBlades:
        grass = NewGrass(context);
        return grass->ReadBlades(in);
      case chunkfmt::kDetailModels:
        detail = NewModelSet(context);
        return detail->Read(in);
      default:
        if (IsOneOf(tag, chunkfmt::kOldModelTags, std::size(chunkfmt::kOldModelTags))) oldSeen = true;
        return true;
    }
  });
}

// ---- chunk

GeMapChunk::GeMapChunk(int32_t column, int32_t size, int32_t row) : m_row(row), m_column(column), m_size(size) {}

GeMapChunk::~GeMapChunk() = default;

// Half the box's diagonal, so a sphere of this radius around the centre encloses the whole box:
// half extents 3, 4 and 12 give 13.
float GeMapChunk::BoxRadius() const {
  return std::sqrt(m_boxExtents.x * m_boxExtents.x + m_boxExtents.y * m_boxExtents.y +
                   m_boxExtents.z * m_boxExtents.z);
}

void GeMapChunk::SetBox(const GePoint3& centre, const GePoint3& halfExtents) {
  m_boxCentre = centre;
  m_boxExtents = halfExtents;
  m_pickNode = GeCreateChunkPickNode(centre, halfExtents);
}

// Grows the box to take in min and max but leaves the pick node as it was, so the caller has to
// rebuild that node, as AttachDetail does.
void GeMapChunk::WidenBox(const GePoint3& min, const GePoint3& max) {
  if (min.x > max.x || min.y > max.y || min.z > max.z) return;  // an empty box changes nothing
  const float c[3] = {m_boxCentre.x, m_boxCentre.y, m_boxCentre.z};
  const float e[3] = {std::fabs(m_boxExtents.x), std::fabs(m_boxExtents.y), std::fabs(m_boxExtents.z)};
  const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
  float centre[3], extents[3];
  for (int i = 0; i < 3; ++i) {
    // Works on the interval of each axis: centre 10 with half extent 5 spans 5 to 15, and joined
    // with 12 to 25 it becomes 5 to 25, so centre 15 and half extent 10.
    const float a = std::min(c[i] - e[i], lo[i]), b = std::max(c[i] + e[i], hi[i]);
    centre[i] = 0.5f * (a + b);
    extents[i] = 0.5f * (b - a);
  }
  m_boxCentre = {centre[0], centre[1], centre[2]};
  m_boxExtents = {extents[0], extents[1], extents[2]};
}

void GeMapChunk::Update(float dt, float gridTime, bool near) {
  m_time += dt;
  if (m_fadeTime > 0.0f) {
    m_fadeTime -= dt;
    if (m_fadeTime < 0.0f) {
      m_fadeTime = 0.0f;
      m_faded = 1;
      m_fading = 0;
    }
  }
  // The chunk's clock and its fade countdown have already advanced by here, so they keep running
  // while the chunk is out of view; only the parts' own updates are skipped.
  if (!m_visible) return;
  if (m_grass) m_grass->Update(dt, m_time);
  // Water runs on the grid's clock, which all chunks share, while grass uses the chunk's own
  // clock, which starts with the chunk.
  if (m_water) m_water->Update(gridTime);
  if (m_detailModels) m_detailModels->Tick(dt, near);
  if (m_mainModels) m_mainModels->Tick(dt, near);
  if (m_terrain) m_terrain->Update(dt, near);
}

void GeMapChunk::StartFadeOut() {
  if (m_grass) {
    GeModelFade& g = m_grass->GetFade();
    if (g.remaining <= 0.0f) {
      g.remaining = kFadeSeconds;
    } else if (g.fadeIn) {
      // Reverses a fade-in from where it stands: with a quarter of the fade-in left, the fade-out
      // gets three quarters of the full time. A fade-out already under way keeps its remaining
      // time.
      g.remaining = kFadeSeconds - g.remaining;
    }
    g.fadeIn = 0;
  }
  if (m_detailModels) m_detailModels->FadeOutAll();
  // With nothing to fade the chunk counts as faded at once, so the next UnloadFar pass can clear
  // its detail request without waiting.
  if (!m_grass && !m_detailModels) {
    m_faded = 1;
    m_fading = 0;
    m_fadeTime = 0.0f;
  } else {
    m_faded = 0;
    m_fading = 1;
    m_fadeTime = kFadeSeconds;
  }
}

void GeMapChunk::SkipFadeIn() {
  if (m_grass) m_grass->GetFade().remaining = 0.0f;
  if (m_detailModels) m_detailModels->EndFades();
  if (m_mainModels) m_mainModels->EndFades();
}

// Takes ownership of both pointers, either of which may be null. They are wrapped at once so that
// the early returns below delete whatever was not moved into the chunk.
void GeMapChunk::AttachDetail(GeChunkGrass* grassIn, GeChunkModelSet* detailIn) {
  std::unique_ptr<GeChunkGrass> grass(grassIn);
  std::unique_ptr<GeChunkModelSet> detail(detailIn);
  // Set again here because UnloadFar may have cleared it while the procedure was still under way.
  // Without it UnloadFar would pass over this chunk and the late parts would stay.
  m_detailRequested = 1;
  if (detail) {
    if (m_detailModels) return;  // both new parts go
    m_detailModels = std::move(detail);
    // Detail models may reach outside the box from the file. The box is widened so that the
    // visibility sphere covers them, and the pick node is then rebuilt to match.
    WidenBox(m_detailModels->m_boundsMin, m_detailModels->m_boundsMax);
    m_pickNode = GeCreateChunkPickNode(m_boxCentre, m_boxExtents);
  }
  if (grass) {
    if (m_grass) return;
    m_grass = std::move(grass);
    if (m_terrain) m_grass->SetTerrainMap(m_terrain.get());
    // Columns run along x and rows along y: with a chunk size of 64, column 3 and row 2 start at
    // (192, 128).
    m_grass->SetOrigin(float(m_column * m_size), float(m_row * m_size), float(m_size));
  }
  m_fadeTime = 0.0f;
  m_fading = 0;
  m_faded = 0;
}

void GeMapChunk::SetFar(int32_t which, bool far) {
  if (which == kModels) {
    if (m_mainModels) m_mainModels->SetFar(far);
    if (m_detailModels) m_detailModels->SetFar(far);
  } else {
    if (m_water) m_water->SetFar(far);
    if (m_terrain) m_terrain->SetFar(far);
  }
}

// ---- procedures

GeCreateChunkProcedure::GeCreateChunkProcedure(GeSceneMapImpl* map, int32_t row, int32_t column)
    : m_context(map ? map->GetLoadContext() : nullptr), m_row(row), m_column(column) {}

GeCreateChunkProcedure::~GeCreateChunkProcedure() = default;

// The generation ties the procedure to the map it was made for, so one left over from an earlier
// map is refused even if the new map has wanted the same cell.
bool GeCreateChunkProcedure::IsValid() {
  if (!m_context || m_context->generation != GetMapGeneration()) return false;
  GeMapChunkGrid* grid = CurrentGrid();
  return grid && grid->IsCellWanted(m_row, m_column);
}

void GeCreateChunkProcedure::Run() {
  m_ran = false;
  if (!m_context || m_context->generation != GetMapGeneration()) return;
  // Tells Finish that the read was attempted. With m_ran set and no chunk the cell is marked
  // failed; with m_ran unset Finish leaves the grid alone.
  m_ran = true;
  auto chunk = std::make_unique<GeMapChunk>(m_column, m_context->chunkSize, m_row);
  std::unique_ptr<GeFile> file(m_context->OpenChunkRecord(m_row, m_column));
  if (file && ReadChunkFile(file.get(), *chunk)) m_chunk = std::move(chunk);
}

void GeCreateChunkProcedure::Finish() {
  if (!m_ran || !m_context) return;
  GeMapChunkGrid* grid = CurrentGrid();
  if (!grid || m_context->generation != GetMapGeneration()) return;
  // Comes before the test for a chunk, so an old map gets its notice even when its chunk could not
  // be read.
  if (m_oldSeen) m_context->ShowOldNotice();
  if (!m_chunk) {
    // RequestChunks takes up only empty cells and UnloadFar empties only loaded ones, so neither
    // of them asks for a failed cell again.
    grid->MarkFailed(m_row, m_column);
    return;
  }
  // A chunk loaded synchronously appears complete at once; only asynchronous loads fade in.
  if (!m_asyncLoad) m_chunk->SkipFadeIn();
  grid->StoreChunk(std::move(m_chunk));
}

void GeCreateChunkProcedure::Submit() {
  // A procedure that is no longer valid deletes itself, so it must have been made with new, and
  // the caller must not touch it after submitting.
  if (!IsValid()) {
    delete this;
    return;
  }
  GeFactoryModuleImpl::Instance()->AddTerrainProcedure(this, m_asyncLoad != 0);
}

GeCreateChunkModelProc::GeCreateChunkModelProc(GeSceneMapImpl* map, int32_t row, int32_t column)
    : m_context(map ? map->GetLoadContext() : nullptr), m_row(row), m_column(column) {}

GeCreateChunkModelProc::~GeCreateChunkModelProc() = default;

bool GeCreateChunkModelProc::IsValid() {
  if (!m_context || m_context->generation != GetMapGeneration()) return false;
  GeMapChunkGrid* grid = CurrentGrid();
  // Unlike the chunk procedure, this one needs a cell that already holds its chunk, because its
  // parts are attached to that chunk.
  return grid && grid->HoldsChunk(m_row, m_column);
}

void GeCreateChunkModelProc::Run() {
  m_ran = false;
  if (!m_context || m_context->generation != GetMapGeneration()) return;
  m_ran = true;
  std::unique_ptr<GeFile> file(m_context->OpenChunkRecord(m_row, m_column));
  if (file) ReadChunkFile(file.get());  // what was read is handed over either way
}

void GeCreateChunkModelProc::Finish() {
  if (!m_ran || !m_context || m_context->generation != GetMapGeneration()) return;
  if (m_oldSeen) m_context->ShowOldNotice();
  GeMapChunkGrid* grid = CurrentGrid();
  GeMapChunk* chunk = grid ? grid->GetChunk(m_row, m_column) : nullptr;
  // The chunk may have been unloaded since the request; the parts then stay with the procedure and
  // are not attached.
  if (!chunk) return;
  if (!m_asyncLoad) {
    if (m_detail) m_detail->EndFades();
    if (m_grass) m_grass->GetFade().remaining = 0.0f;
  }
  chunk->AttachDetail(m_grass.release(), m_detail.release());
}

void GeCreateChunkModelProc::Submit() {
  if (!IsValid()) {
    delete this;
    return;
  }
  GeFactoryModuleImpl::Instance()->AddTerrainProcedure(this, m_asyncLoad != 0);
}

// ---- grid

GeMapChunkGrid::GeMapChunkGrid(GeSceneMapImpl* map) : m_map(map) {
  const float chunkSize = map ? map->GetChunkSize() : 0.0f;
  if (map && chunkSize > 0.0f) {
    // Rounds to the nearest whole number of chunks: a map size of 1000 with chunks of 64 gives
    // 15.625, hence 16 per side. A count outside 1 to 65535 is not taken over.
    const double n = std::trunc(double(map->GetMapSize()) / double(chunkSize) + 0.5);
    if (n > 0.0 && n <= 65535.0) m_rows = m_columns = int32_t(n);
  }
  m_cells.resize(size_t(m_rows) * size_t(m_columns));
}

GeMapChunkGrid::~GeMapChunkGrid() = default;

// Cells are stored row by row. Coordinates outside the grid give null, which GetState reports as
// empty and GetChunk as no chunk.
GeMapChunkGrid::Cell* GeMapChunkGrid::At(int32_t row, int32_t column) {
  if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return nullptr;
  return &m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

const GeMapChunkGrid::Cell* GeMapChunkGrid::At(int32_t row, int32_t column) const {
  return const_cast<GeMapChunkGrid*>(this)->At(row, column);
}

GeMapChunkGrid::CellState GeMapChunkGrid::GetState(int32_t row, int32_t column) const {
  const Cell* cell = At(row, column);
  return cell ? cell->state : kEmpty;
}

GeMapChunk* GeMapChunkGrid::GetChunk(int32_t row, int32_t column) const {
  const Cell* cell = At(row, column);
  return cell ? cell->chunk.get() : nullptr;
}

bool GeMapChunkGrid::IsCellWanted(int32_t row, int32_t column) const { return GetState(row, column) == kRequested; }

void GeMapChunkGrid::StoreChunk(std::unique_ptr<GeMapChunk> chunk) {
  Cell* cell = chunk ? At(chunk->m_row, chunk->m_column) : nullptr;
  if (!cell || cell->state != kRequested) return;  // dropped meanwhile: the chunk goes
  cell->chunk = std::move(chunk);
  cell->state = kLoaded;
}

void GeMapChunkGrid::MarkFailed(int32_t row, int32_t column) {
  Cell* cell = At(row, column);
  if (cell && cell->state == kRequested) cell->state = kFailed;
}

// Both ends are inclusive and clipped to the grid: centre row 1 with radius 3 in 16 rows gives
// rows 0 to 4. A centre far outside gives a first row or column beyond the last, so loops over the
// window do nothing.
GeMapChunkGrid::Window GeMapChunkGrid::WindowOf(int32_t radius) const {
  return {std::max(m_centreRow - radius, 0), std::min(m_centreRow + radius, m_rows - 1),
          std::max(m_centreColumn - radius, 0), std::min(m_centreColumn + radius, m_columns - 1)};
}

template <typename F>
void GeMapChunkGrid::ForLoaded(int32_t radius, F&& f) const {
  const Window w = WindowOf(radius);
  for (int32_t r = w.row0; r <= w.row1; ++r)
    for (int32_t c = w.column0; c <= w.column1; ++c)
      if (GeMapChunk* chunk = GetChunk(r, c)) f(*chunk);
}

template <typename F>
void GeMapChunkGrid::ForLoadedNearFirst(int32_t radius, F&& f) const {
  // Goes over the window once per ring, where a cell's ring is the larger of its row and column
  // distances: 2 rows and 1 column away is ring 2. Each loaded chunk in the window is therefore
  // visited once, nearer rings first.
  const Window w = WindowOf(radius);
  for (int32_t ring = 0; ring <= std::max(radius, 0); ++ring)
    for (int32_t r = w.row0; r <= w.row1; ++r)
      for (int32_t c = w.column0; c <= w.column1; ++c)
        if (std::max(std::abs(r - m_centreRow), std::abs(c - m_centreColumn)) == ring)
          if (GeMapChunk* chunk = GetChunk(r, c)) f(*chunk);
}

void GeMapChunkGrid::Update(float dt) {
  m_time += dt;
  GeSceneModuleImpl* module = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = module ? module->GetSceneCamera() : nullptr;
  GeActor* target = camera ? camera->GetTarget() : nullptr;
  if (!target || !m_map) return;
  const GePoint3 p = target->GetPosition();
  const float size = m_map->GetChunkSize();
  if (size <= 0.0f) return;
  // x selects the column and y the row: with chunks of 64, x = 200 falls in column 3.
  m_centreColumn = int32_t(std::trunc(p.x / size));
  m_centreRow = int32_t(std::trunc(p.y / size));
  // A jump loads synchronously and a longer move asynchronously. If both flags are set, the second
  // call passes over the cells that the first has already marked.
  if (camera->IsJumped()) {
    RequestChunks(0);
    camera->ClearJumped();
  }
  if (camera->IsFarMoved()) {
    RequestChunks(1);
    camera->ClearFarMoved();
  }
  // Has to run before the loop below, because GeMapChunk::Update skips the parts of chunks not
  // marked visible.
  UpdateVisibility(camera);
  if (m_unloadPending) UnloadFar();
  const GeViewRadii& radii = ViewRadii();
  const int32_t centreRow = m_centreRow, centreColumn = m_centreColumn;
  const GeFileMgrNdls* downloads = GeFileMgrNdls::Peek();
  const bool downloading = downloads && downloads->IsRunning();
  ForLoaded(radii.farCount, [&](GeMapChunk& chunk) {
    // Measured on the ground plane to the chunk's centre: with chunks of 64, column 2 has its
    // centre at x = 160. A LOD count of 3 then switches to far at a distance of 192.
    const float dx = p.x - (float(chunk.m_column) + 0.5f) * size;
    const float dy = p.y - (float(chunk.m_row) + 0.5f) * size;
    const float d = std::sqrt(dx * dx + dy * dy);
    chunk.SetFar(GeMapChunk::kModels, d >= size * float(radii.modelLodCount));
    chunk.SetFar(GeMapChunk::kTerrain, d >= size * float(radii.terrainLodCount));
    // True only for the 3 by 3 block around the centre and only while a download is running;
    // otherwise even the centre chunk gets false.
    const bool near =
        std::abs(chunk.m_row - centreRow) <= 1 && std::abs(chunk.m_column - centreColumn) <= 1 && downloading;
    chunk.Update(dt, m_time, near);
  });
}

void GeMapChunkGrid::RequestChunks(int32_t mode) {
  m_unloadPending = 1;
  const GeViewRadii& radii = ViewRadii();
  struct Entry {
    int32_t dx, dy;
    float key;
  };
  std::vector<Entry> queued;
  GePoint facing{0.0f, 0.0f};
  if (mode != 0) {
    GeSceneModuleImpl* module = GeSceneModuleImpl::Peek();
    GeSceneCameraImpl* camera = module ? module->GetSceneCamera() : nullptr;
    GeActor* target = camera ? camera->GetTarget() : nullptr;
    facing = target ? target->GetFacing() : GePoint{0.0f, 0.0f};
  }
  const Window w = WindowOf(radii.farCount);
  for (int32_t r = w.row0; r <= w.row1; ++r) {
    for (int32_t c = w.column0; c <= w.column1; ++c) {
      Cell* cell = At(r, c);
      if (!cell || cell->state != kEmpty) continue;
      if (mode == 0) {
        // Marked before submitting, because IsValid accepts only cells in this state. The mark
        // also keeps a later call from requesting the cell twice.
        cell->state = kRequested;
        auto* procedure = new GeCreateChunkProcedure(m_map, r, c);
        procedure->SubmitWith(false);
      } else {
        const int32_t dx = c - m_centreColumn, dy = r - m_centreRow;
        // The cross product of the cell's offset and the facing, which grows with the distance
        // from the line of sight. Facing (0, 1), a cell 5 rows away straight ahead has key 0 and
        // one 3 columns to the side has 3. Cells behind on the same line also get 0.
        queued.push_back({dx, dy, std::fabs(float(dy) * facing.x - float(dx) * facing.y)});
      }
    }
  }
  if (mode != 0) {
    // The stable sort keeps row order among equal keys, which is also the order when there is no
    // target and every key is 0.
    std::stable_sort(queued.begin(), queued.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : queued) {
      Cell* cell = At(m_centreRow + e.dy, m_centreColumn + e.dx);
      if (!cell) continue;
      cell->state = kRequested;
      auto* procedure = new GeCreateChunkProcedure(m_map, m_centreRow + e.dy, m_centreColumn + e.dx);
      procedure->SubmitWith(true);
    }
  }
  ForLoaded(radii.normalCount, [&](GeMapChunk& chunk) {
    if (chunk.m_detailRequested) return;
    // Set at submission, so detail is asked for once until UnloadFar clears the flag.
    chunk.m_detailRequested = 1;
    const int32_t row = chunk.m_row, column = chunk.m_column;
    auto* procedure = new GeCreateChunkModelProc(m_map, row, column);
    procedure->SubmitWith(mode != 0);
    // The hooks take the column first, while the grid and the procedures take the row first. The
    // loaded notice goes out with the request and doesn't wait for the detail to be attached.
    NotifyMapChunkLoaded(column, row);
    SetMapChunkEntitiesState(column, row, 1);
  });
}

void GeMapChunkGrid::UnloadFar() {
  // Cleared first and raised again below while something is still pending, so Update keeps calling
  // until nothing is left to wait for.
  m_unloadPending = 0;
  const GeViewRadii& radii = ViewRadii();
  const Window far = WindowOf(radii.farCount);
  const Window normal = WindowOf(radii.normalCount);
  for (int32_t r = 0; r < m_rows; ++r) {
    for (int32_t c = 0; c < m_columns; ++c) {
      Cell& cell = *At(r, c);
      // A requested cell has no chunk to drop yet, so another pass is needed once it has loaded.
      if (cell.state == kRequested && !normal.Contains(r, c)) m_unloadPending = 1;
      if (far.Contains(r, c)) {
        if (normal.Contains(r, c) || !cell.chunk) continue;
        GeMapChunk& chunk = *cell.chunk;
        if (!chunk.m_detailRequested) continue;  // no detail asked for, or already dropped
        // Between the normal and far windows detail leaves over several passes: the first starts
        // the fade and switches the entities' state, later ones wait, and the pass that finds the
        // fade finished frees the parts. The chunk itself stays loaded.
        if (chunk.m_faded) {
          chunk.m_grass.reset();
          chunk.m_detailModels.reset();
          chunk.m_detailRequested = chunk.m_fading = chunk.m_faded = 0;
          chunk.m_fadeTime = 0.0f;
          NotifyMapChunkReleased(c, r);
        } else if (!chunk.m_fading) {
          chunk.StartFadeOut();
          SetMapChunkEntitiesState(c, r, 0);
          m_unloadPending = 1;
        } else {
          m_unloadPending = 1;
        }
        continue;
      }
      // Beyond the far window the chunk goes at once, without a fade. The release notice is also
      // sent for a chunk whose detail was dropped earlier or never requested.
      if (cell.state == kLoaded) {
        cell.chunk.reset();
        cell.state = kEmpty;
        NotifyMapChunkReleased(c, r);
      }
    }
  }
}

void GeMapChunkGrid::UpdateVisibility(GeSceneCameraImpl* camera) {
  // Clears every cell and not just the window, so a chunk the centre has moved away from doesn't
  // stay marked visible. Without a camera nothing is visible.
  for (Cell& cell : m_cells)
    if (cell.chunk) cell.chunk->m_visible = 0;
  if (!camera) return;
  ForLoaded(ViewRadii().farCount + 1, [&](GeMapChunk& chunk) {
    if (camera->IsVisible(NiBoundSphere(chunk.BoxCentre(), chunk.BoxRadius()))) chunk.m_visible = 1;
  });
}

// Opaque ground nearest first, so that the depth test turns away the farther ground behind it.
void GeMapChunkGrid::SubmitTerrain(int32_t radius) {
  ForLoadedNearFirst(radius, [](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_terrain) chunk.m_terrain->Render();
  });
}

void GeMapChunkGrid::SubmitMainModels(int32_t radius) {
  ForLoaded(radius, [](GeMapChunk& chunk) {
    if (!chunk.m_visible || !chunk.m_mainModels) return;
    chunk.m_mainModels->RenderFadeList();
    if (chunk.m_mainModels && chunk.m_visible) chunk.m_mainModels->RenderFixedList();
  });
}

void GeMapChunkGrid::SubmitWater(int32_t radius) {
  ForLoaded(radius, [](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_water) chunk.m_water->Render();
  });
}

void GeMapChunkGrid::SubmitGrass(int32_t radius) {
  ForLoaded(radius, [](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_grass) chunk.m_grass->Render();
  });
}

void GeMapChunkGrid::SubmitDetailModels(int32_t radius, bool shadowMode) {
  const float range = (m_map ? m_map->GetChunkSize() : 0.0f) * float(ViewRadii().nearCount);
  ForLoaded(radius, [&](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_detailModels) chunk.m_detailModels->RenderFaded(range, shadowMode);
  });
}

void GeMapChunkGrid::SubmitDetailModelsFixed(int32_t radius) {
  ForLoaded(radius, [](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_detailModels) chunk.m_detailModels->RenderFixedList();
  });
}

void GeMapChunkGrid::DrawProjectedDecal(uint32_t a, uint32_t b) {
  ForLoaded(ViewRadii().normalCount, [&](GeMapChunk& chunk) {
    if (!chunk.m_visible) return;
    // The decal effect's parameters are not passed down yet.
    if (chunk.m_mainModels) chunk.m_mainModels->DrawProjectedDecals(nullptr, nullptr);
  });
}

void GeMapChunkGrid::DrawTerrainDecal(NiPropertyState* state, GeCamera* projector) {
  ForLoaded(ViewRadii().normalCount, [&](GeMapChunk& chunk) {
    if (chunk.m_visible && chunk.m_terrain) chunk.m_terrain->DrawProjectedDecal(state, projector);
  });
}

// Keeps the hit nearest to the origin; squared distances are enough for comparing. Only visible
// chunks with terrain take part, unlike GetHeight, which ignores visibility. When nothing is hit,
// out is left unchanged.
bool GeMapChunkGrid::PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) const {
  bool found = false;
  float best = 0.0f;
  ForLoaded(ViewRadii().normalCount, [&](GeMapChunk& chunk) {
    if (!chunk.m_visible || !chunk.m_terrain || !chunk.m_groundPick) return;
    GeRayHit hit;
    if (!chunk.m_groundPick->Pick(chunk.m_pickNode, origin, direction, false, hit)) return;
    const float dx = hit.point.x - origin.x, dy = hit.point.y - origin.y, dz = hit.point.z - origin.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (!found || d < best) {
      best = d;
      out = hit.point;
      found = true;
    }
  });
  return found;
}

bool GeMapChunkGrid::GetHeight(float x, float y, float& height) const {
  const float size = m_map ? m_map->GetChunkSize() : 0.0f;
  if (size <= 0.0f) return false;
  const float fr = std::trunc(y / size), fc = std::trunc(x / size);
  // The range is tested on floats, before the conversion to int, and written as a negation so that
  // NaN is refused too. Truncation goes towards zero, so y = -10 with chunks of 64 still counts as
  // row 0.
  if (!(fr >= 0.0f && fc >= 0.0f && fr < float(m_rows) && fc < float(m_columns))) return false;
  GeMapChunk* chunk = GetChunk(int32_t(fr), int32_t(fc));
  if (!chunk || !chunk->m_groundPick) return false;
  return chunk->m_groundPick->HeightAt(x, y, chunk->m_pickNode, height);
}

bool GeMapChunkGrid::GetGroundNormal(float x, float y, GePoint3& normal) const {
  const float size = m_map ? m_map->GetChunkSize() : 0.0f;
  if (size <= 0.0f) return false;
  const float fr = std::trunc(y / size), fc = std::trunc(x / size);
  if (!(fr >= 0.0f && fc >= 0.0f && fr < float(m_rows) && fc < float(m_columns))) return false;
  GeMapChunk* chunk = GetChunk(int32_t(fr), int32_t(fc));
  if (!chunk || !chunk->m_groundPick) return false;
  GePoint3 point;
  // Casts a ray straight down from far above the point, so the normal belongs to the ground met
  // from above. The hit point itself is discarded.
  return chunk->m_groundPick->RayPick({x, y, 999999.0f}, chunk->m_pickNode, {0.0f, 0.0f, -1.0f}, point, normal);
}
