// The treasure event's lists (5081): every map with its line and the kinds of monster it holds
// (the field-boss inquiry panel's text), and the monsters of the current map (world-map marks of
// kind 9999).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zqproto.h"

class AxHdbzInfo {
public:
  static constexpr int32_t kMarkKind = 9999;
  static constexpr int32_t kMarkCode = 1245;

  AxHdbzInfo();
  // Kind 1: the all-maps block, kept as received.
  void SetAllMaps(const SC_HDBZ_SYNC_ALL_MAP& maps);
  // Kind 2: the list emptied; the entries appended when there are at most 32 (marks refreshed).
  void SetMapMonsters(const SC_HDBZ_SYNC_MAP_YMYW& sync);
  // Kind 3: entries not yet listed appended when there are at most 32.
  void AddMonsters(const SC_HDBZ_SYNC_SPAWN_YMYW& sync);
  // Kind 4: the listed entry of the id removed.
  void RemoveMonster(const SC_HDBZ_SYNC_YMYW_INFO& entry);
  // The list emptied (every map switch and scene entry).
  void Clear();
  // Kinds 5 to 9: the main player plays the cinematic that UI string 148 to 152 names.
  void PlayEventEffect(int32_t kind);
  // The maps holding the monster kind (0 demon, 1 demon king): name, then "%d线\t" or a lone tab.
  std::string BuildMapListText(int32_t kind) const;

  const SC_HDBZ_SYNC_ALL_MAP& GetAllMaps() const { return m_allMaps; }
  const std::vector<SC_HDBZ_SYNC_YMYW_INFO>& GetMonsters() const { return m_monsters; }

private:
  void RefreshMarks();

  SC_HDBZ_SYNC_ALL_MAP m_allMaps;
  std::vector<SC_HDBZ_SYNC_YMYW_INFO> m_monsters;
};
