// The path list (table 12): the places automatic path finding leads to, found by id, by map and
// by target, with the pinyin readings of their names and descriptions from the companion file
// "PathListPinYin.bin" in the "Config" folder.
//
// Companion, little-endian: int32 record count (the table's), then per record a block for Name
// and one for Desc: int32 n (0 for an empty text, at most 256), n uint16 character codes of the
// normalised text, then n readings of int32 L (0..254) and L bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// A place (table 12); the names are those of the script class PathInfo.
struct tagpathlist {
  int32_t ID;
  int32_t SpecifiedID;  // the target: an NPC id for NPC entries
  GeRbinText Name;
  uint8_t IsQuest;
  uint8_t IsShop;
  uint8_t IsFunction;
  uint8_t IsMonster;
  int32_t MapID;
  int32_t PosX;  // world units
  int32_t PosY;
  int32_t Flag;  // 1: the entry an NPC link uses
  GeRbinText Desc;
  using Fields = GeRbinFields<&tagpathlist::ID, &tagpathlist::SpecifiedID, &tagpathlist::Name, &tagpathlist::IsQuest,
                              &tagpathlist::IsShop, &tagpathlist::IsFunction, &tagpathlist::IsMonster,
                              &tagpathlist::MapID, &tagpathlist::PosX, &tagpathlist::PosY, &tagpathlist::Flag,
                              &tagpathlist::Desc>;
};

namespace pathlist_pinyin {
inline constexpr char kFileName[] = "PathListPinYin.bin";
inline constexpr int32_t kMaxCharacters = 256;
inline constexpr int32_t kReadingLimit = 255;  // a reading is shorter
}  // namespace pathlist_pinyin

// One record with the readings of its texts (codes count + 1 long, ending in 0; empty until read).
struct PathListEntry {
  const tagpathlist* record = nullptr;
  int32_t nameCount = 0;
  int32_t descCount = 0;
  std::vector<uint16_t> nameCodes;
  std::vector<uint16_t> descCodes;
  std::vector<std::string> nameReadings;
  std::vector<std::string> descReadings;
};

// The companion's bytes and a read position that never passes their end.
class PathListPinyinReader {
public:
  explicit PathListPinyinReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool ReadInt32(int32_t& out);
  bool ReadUInt16(uint16_t& out);
  bool ReadBytes(std::string& out, size_t length);

private:
  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
};

class GePathListTable : public GeDataTable<tagpathlist, 12> {
public:
  ~GePathListTable() override;

  // Builds both indexes and reads the companion. Without a companion of the table's count the
  // box "PathListPinYin.bin文件和pathlist.rbin文件不对应" shows; a mismatch inside it drops every
  // reading silently. Both create the general pinyin table and leave the indexes whole. Always
  // true.
  bool BuildIndex() override;

  // The entry of a path-list id (the later record of an id), or null.
  const PathListEntry* FindRecord(int32_t id) const { return m_ids.Find(id); }
  // The first entry, by ascending id, leading to that target that is no monster and has flag 1.
  const PathListEntry* FindEntry(int32_t targetId) const;
  // Appends the ids of a map's records in file order.
  void GetIdsOfMap(int32_t mapId, std::vector<int32_t>& out) const;
  bool HasPinyin() const { return m_hasPinyin; }

  // Reads one text's block into count, codes and readings; false on any mismatch (a missing
  // file, a short read, a count or code other than the text's, a reading of 255 bytes or more).
  static bool ReadTextPinyin(PathListPinyinReader* file, const char* text, int32_t& count,
                             std::vector<uint16_t>& codes, std::vector<std::string>& readings);
  // The same with the computed codes kept in a buffer of the caller's.
  static bool ReadTextPinyin(PathListPinyinReader* file, const char* text, int32_t& count,
                             std::vector<uint16_t>& codes, std::vector<std::string>& readings,
                             std::vector<uint16_t>& computed);
  // The character codes of a text as the companion holds them (normalised, then split); false
  // for a text of more than 256 characters.
  static bool TextCodes(const char* text, std::vector<uint16_t>& codes);

protected:
  void ClearIndex() override { ClearIndexes(); }

private:
  void DropPinyin();
  void ClearIndexes();

  GeOrderedMap<int32_t, PathListEntry> m_ids;
  GeOrderedMap<int32_t, std::vector<int32_t>> m_maps;
  std::unique_ptr<PathListPinyinReader> m_file;
  bool m_hasPinyin = false;
};
