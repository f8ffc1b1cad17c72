// Map, transport and camp tables: the map configuration (19), the pictures of the map panels
// per map (169) with the rectangle each covers, teleport destinations (229), the hdbz radius
// per map (68), camps (46), their prestige levels (48) and the prestige display list (47).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapImageIni.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A map (table 19), as far as it is read.
struct tagMAP_CONFIG {
  int32_t id;
  GeRbinSkip<1> gap;
  int8_t lineFlag;  // above 0: the map runs on several server lines
  GeRbinSkip<2> gap2;
  int32_t minEnterLevel;
  int32_t maxEnterLevel;
  GeRbinText dir;  // the scene name: the map's folder under "Map" and the base name of its .ini
  GeRbinSkip<4> gap3;
  GeRbinText name;
  int32_t mapType;  // sent with instance-list requests
  GeRbinSkip<4> gap4;
  GeRbinText minimapName;
  int32_t rotate;
  int32_t rollover;
  GeRbinSkip<20> gap5;
  int32_t size;  // in map pixels
  GeRbinSkip<4> rest;
  using Fields = GeRbinFields<&tagMAP_CONFIG::id, &tagMAP_CONFIG::gap, &tagMAP_CONFIG::lineFlag, &tagMAP_CONFIG::gap2,
                              &tagMAP_CONFIG::minEnterLevel, &tagMAP_CONFIG::maxEnterLevel, &tagMAP_CONFIG::dir,
                              &tagMAP_CONFIG::gap3, &tagMAP_CONFIG::name, &tagMAP_CONFIG::mapType, &tagMAP_CONFIG::gap4,
                              &tagMAP_CONFIG::minimapName, &tagMAP_CONFIG::rotate, &tagMAP_CONFIG::rollover,
                              &tagMAP_CONFIG::gap5, &tagMAP_CONFIG::size, &tagMAP_CONFIG::rest>;
};

// A picture of a map panel (table 169).
struct tagAUX_MAP_CONFIG {
  int32_t imageIndex;
  int32_t mapId;
  GeRbinSkip<24> rest;
  using Fields = GeRbinFields<&tagAUX_MAP_CONFIG::imageIndex, &tagAUX_MAP_CONFIG::mapId, &tagAUX_MAP_CONFIG::rest>;
};

// A transport (table 229): kind 2 is a teleport from an area of the source map.
struct tagRES_TRANSPORT {
  int32_t sourceMapId;
  int32_t destMapId;
  GeRbinSkip<4> gap;
  int32_t kind;
  int32_t areaKey;
  GeRbinSkip<12> rest;
  using Fields = GeRbinFields<&tagRES_TRANSPORT::sourceMapId, &tagRES_TRANSPORT::destMapId, &tagRES_TRANSPORT::gap,
                              &tagRES_TRANSPORT::kind, &tagRES_TRANSPORT::areaKey, &tagRES_TRANSPORT::rest>;
};

// The item radius of a map (table 68), in world units.
struct tagResHDBZMap {
  int32_t mapId;
  int32_t radius;
  using Fields = GeRbinFields<&tagResHDBZMap::mapId, &tagResHDBZMap::radius>;
};

// A camp (table 46).
struct tagCAMP_INFO {
  int32_t id;
  GeRbinText name;
  GeRbinText group;  // the prestige page's group; empty: ungrouped
  GeRbinText desc;   // the prestige page's information text
  GeRbinText resConfig;  // 16: the camp's resource text, read only when resFlag is not 0
  int32_t resFlag;       // 20
  GeRbinSkip<4> rest;
  using Fields = GeRbinFields<&tagCAMP_INFO::id, &tagCAMP_INFO::name, &tagCAMP_INFO::group, &tagCAMP_INFO::desc,
                              &tagCAMP_INFO::resConfig, &tagCAMP_INFO::resFlag, &tagCAMP_INFO::rest>;
};

// A prestige display row (table 47): two values the player panel reads.
struct tagPRESTIGE_DISPLAY {
  int32_t value1;
  int32_t value2;
  using Fields = GeRbinFields<&tagPRESTIGE_DISPLAY::value1, &tagPRESTIGE_DISPLAY::value2>;
};

// A prestige level (table 48): its name and threshold.
struct tagPRESTIGE_THRESHOLD {
  int32_t level;
  GeRbinText name;
  int32_t threshold;
  using Fields = GeRbinFields<&tagPRESTIGE_THRESHOLD::level, &tagPRESTIGE_THRESHOLD::name,
                              &tagPRESTIGE_THRESHOLD::threshold>;
};

class AxMapInfoTable : public GeDataTable<tagMAP_CONFIG, 19> {
public:
  ~AxMapInfoTable() override;
  // Every record under its map id; the first of an id stays. Always true.
  bool BuildIndex() override;
  virtual const tagMAP_CONFIG* Find(int32_t mapId) const { return m_records.FindRecord(mapId); }
  // The map's name; "" for an absent map.
  const char* GetMapName(int32_t mapId) const;
  // Whether the map shows its line index; false when absent.
  bool IsMultiLineMap(int32_t mapId) const;

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagMAP_CONFIG, int32_t> m_records;
};

class AxAuxMapConfigTable : public GeDataTable<tagAUX_MAP_CONFIG, 169> {
public:
  // A picture of a map and the rectangle of the whole map it shows.
  struct ImageEntry {
    const tagAUX_MAP_CONFIG* record = nullptr;  // null in the empty entry
    std::string imageName;
    float clipX = 0.0f;
    float clipY = 0.0f;
    float clipW = 0.0f;
    float clipH = 0.0f;
    int32_t imageSize = 0;  // side of the pixel space of the clip
  };
  using ImageMap = GeOrderedMap<int32_t, ImageEntry>;
  // World units per map pixel.
  static constexpr float kWorldUnitsPerPixel = 104.0f;

  ~AxAuxMapConfigTable() override;
  // Every record's picture, described by its map's .ini (read once per map and build) through
  // the map's folder in the map table; the first entry of a map and index stays. Always true.
  bool BuildIndex() override;
  // A copy of a picture's entry; the empty entry when absent.
  ImageEntry GetImage(int32_t mapId, int32_t imageIndex) const;
  bool HasImages(int32_t mapId) const;
  // The lowest picture index of the map whose rectangle holds the world point strictly inside;
  // -1 when none does, when the map has no pictures or its size is 0.
  int32_t HitTest(int32_t mapId, float x, float y) const;

protected:
  void ClearIndex() override { m_maps.Clear(); }

private:
  GeOrderedMap<int32_t, ImageMap> m_maps;
};

class AxTransportTable : public GeDataTable<tagRES_TRANSPORT, 229> {
public:
  static constexpr int32_t kTeleport = 2;

  ~AxTransportTable() override;
  // Lists every record in file order. Always true.
  bool BuildIndex() override;
  // The destination of the first teleport from that source map and area; 0 when none.
  int32_t FindDestination(int32_t sourceMapId, int32_t areaKey) const;

protected:
  void ClearIndex() override { m_records.clear(); }

private:
  std::vector<const tagRES_TRANSPORT*> m_records;
};

class GeHdbzInfoTable : public GeDataTable<tagResHDBZMap, 68> {
public:
  ~GeHdbzInfoTable() override;
  // Every record under its map id, sign-extended; the first of an id stays. Always true.
  bool BuildIndex() override;
  virtual const tagResHDBZMap* Find(int64_t mapId) const { return m_records.FindRecord(mapId); }

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagResHDBZMap, int64_t> m_records;
};
