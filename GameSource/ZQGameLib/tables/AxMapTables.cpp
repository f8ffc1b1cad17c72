/*
 * Indexes maps, map pictures, teleports and radii by pointers to their table rows, and finds the
 * picture under a world point. Building the picture index looks up the stored map table for each
 * map's folder and reads the clip rectangles from that map's .ini, so the map table has to be
 * stored and indexed first. HitTest later combines those rectangles with the map's size.
 */
#include "GameSource/ZQGameLib/tables/AxMapTables.h"

#include <map>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/config/GeIniDocument.h"

namespace {

// The lower limit for both the picture size and the scale, which keeps HitTest from dividing by
// zero.
constexpr float kSmallestScale = 0.00001f;

// The .ini documents of the maps one build reads, each loaded once.
class MapIniCache {
public:
  // The map table may be null; each map then gets a default description.
  explicit MapIniCache(const AxMapInfoTable* maps) : m_maps(maps) {}

  MapImageInfo Describe(int32_t mapId, int32_t imageIndex) {
    const GeIniDocument* document = DocumentOf(mapId);
    return document ? MapImageInfoOf(*document, imageIndex) : MapImageInfo{};
  }

private:
  const GeIniDocument* DocumentOf(int32_t mapId) {
    // The entry is added before loading and stays when loading fails, so a missing .ini is tried
    // once per build and not for each picture. Map nodes do not move, so the returned document
    // pointer outlives later insertions.
    auto [it, added] = m_documents.try_emplace(mapId);
    if (added) {
      const tagMAP_CONFIG* map = m_maps ? m_maps->Find(mapId) : nullptr;
      const char* scene = map ? map->dir.Get() : "";
      it->second.loaded = scene[0] != '\0' && LoadMapImageIni(scene, it->second.document);
    }
    return it->second.loaded ? &it->second.document : nullptr;
  }

  struct Entry {
    GeIniDocument document;
    bool loaded = false;
  };
  const AxMapInfoTable* m_maps;
  std::map<int32_t, Entry> m_documents;
};

}  // namespace

AxMapInfoTable::~AxMapInfoTable() = default;

bool AxMapInfoTable::BuildIndex() {
  m_records.Clear();
  for (const tagMAP_CONFIG& row : *this) m_records.AddFirst(row.id, &row);
  return true;
}

const char* AxMapInfoTable::GetMapName(int32_t mapId) const {
  const tagMAP_CONFIG* map = Find(mapId);
  return map ? map->name.Get() : kGeRbinEmptyText;
}

bool AxMapInfoTable::IsMultiLineMap(int32_t mapId) const {
  const tagMAP_CONFIG* map = Find(mapId);
  // The flag is a signed byte, so a stored 0x80 or higher reads as negative and means no.
  return map && map->lineFlag > 0;
}

AxAuxMapConfigTable::~AxAuxMapConfigTable() = default;

bool AxAuxMapConfigTable::BuildIndex() {
  m_maps.Clear();
  MapIniCache inis(FindStoredTable<AxMapInfoTable>());
  for (const tagAUX_MAP_CONFIG& row : *this) {
    ImageMap& images = m_maps.GetOrAdd(row.mapId);
    // Skips a repeated picture before its .ini lookup; the first row has already won.
    if (images.Find(row.imageIndex)) continue;
    MapImageInfo info = inis.Describe(row.mapId, row.imageIndex);
    images.AddFirst(row.imageIndex, ImageEntry{&row, std::move(info.MapImgName), info.ClipX, info.ClipY, info.ClipW,
                                               info.ClipH, info.OriginalSize});
  }
  return true;
}

AxAuxMapConfigTable::ImageEntry AxAuxMapConfigTable::GetImage(int32_t mapId, int32_t imageIndex) const {
  const ImageMap* images = m_maps.Find(mapId);
  const ImageEntry* entry = images ? images->Find(imageIndex) : nullptr;
  return entry ? *entry : ImageEntry{};
}

bool AxAuxMapConfigTable::HasImages(int32_t mapId) const {
  const ImageMap* images = m_maps.Find(mapId);
  return images && !images->IsEmpty();
}

int32_t AxAuxMapConfigTable::HitTest(int32_t mapId, float x, float y) const {
  const ImageMap* images = m_maps.Find(mapId);
  if (!images) return -1;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  // An absent map gets size 0, which makes each scale 0 and ends in -1.
  const float mapSize = map ? float(map->size) : 0.0f;
  for (const auto& [index, entry] : *images) {
    if (!entry.record) continue;
    const float size = float(entry.imageSize);
    if (size < kSmallestScale) continue;
    const float scale = mapSize / size;
    if (scale < kSmallestScale) continue;
    // World units become map pixels, then picture pixels. With map size 1024 and picture size 512
    // the scale is 2: x = 20800 is pixel 200 and u = 100.
    const float u = (x / kWorldUnitsPerPixel) / scale;
    // The vertical axis is flipped: in the same example y = 20800 gives 1024 - 200 = 824 and v =
    // 412.
    const float v = (mapSize - y / kWorldUnitsPerPixel) / scale;
    if (entry.clipX < u && u < entry.clipX + entry.clipW && entry.clipY < v && v < entry.clipY + entry.clipH)
      return index;
  }
  return -1;
}

AxTransportTable::~AxTransportTable() = default;

bool AxTransportTable::BuildIndex() {
  m_records.clear();
  for (const tagRES_TRANSPORT& row : *this) m_records.push_back(&row);
  return true;
}

int32_t AxTransportTable::FindDestination(int32_t sourceMapId, int32_t areaKey) const {
  for (const tagRES_TRANSPORT* row : m_records)
    if (row->kind == kTeleport && row->sourceMapId == sourceMapId && row->areaKey == areaKey) return row->destMapId;
  // A matching teleport whose destination is 0 gives the same answer as no match.
  return 0;
}

GeHdbzInfoTable::~GeHdbzInfoTable() = default;

bool GeHdbzInfoTable::BuildIndex() {
  m_records.Clear();
  for (const tagResHDBZMap& row : *this) m_records.AddFirst(int64_t(row.mapId), &row);
  return true;
}
