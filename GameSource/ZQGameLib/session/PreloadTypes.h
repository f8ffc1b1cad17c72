// Records of the preload tasks and of the scene resource states: the task and file snapshots
// handed to scripts, the download cap of one readiness pass, the players' resource states of a
// map and the query the scripts send for them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace Preload {

struct Setting {
  // Files counted as in progress in one readiness pass of one task, at most (scripts may set it).
  static int32_t DOWNLOAD_LIMIT;
};

// A snapshot of one task.
class TaskInfo {
public:
  static constexpr uint32_t kNoTask = 0xFFFFFFFFu;

  TaskInfo() = default;
  TaskInfo(int32_t type, const std::string& name) : m_type(type), m_name(name) {}

  int32_t GetType() const { return m_type; }
  const std::string& GetName() const { return m_name; }
  uint32_t GetID() const { return m_id; }
  bool IsValid() const { return m_id != kNoTask; }
  bool IsLoading() const { return m_loading; }
  bool IsAllFileReady() const { return m_allFileReady; }
  bool IsAllFilePosted() const { return m_allFilePosted; }
  uint32_t GetTotalSize() const { return m_totalSize; }
  uint32_t GetDownloadSize() const { return m_downloadSize; }
  int32_t GetPriority() const { return m_priority; }
  bool GetCanPreExecute() const { return m_canPreExecute; }
  float GetTimeLeft() const { return m_timeLeft; }

  // What every query that finds no task answers ("Preload_TaskInfo_Empty").
  static const TaskInfo Empty;

  int32_t m_type = 0;  // the dispatcher that runs the task, 0..5
  std::string m_name;
  uint32_t m_id = kNoTask;
  int32_t m_priority = 1;
  bool m_allFilePosted = false;
  bool m_allFileReady = false;
  uint32_t m_totalSize = 0;
  uint32_t m_downloadSize = 0;  // never above m_totalSize
  bool m_loading = false;
  bool m_canPreExecute = true;
  float m_timeLeft = 0.0f;  // seconds at the last measured speed
};

// One file of a task with its byte counts.
class FileInfo {
public:
  FileInfo() = default;
  FileInfo(const std::string& path, uint32_t totalSize, uint32_t downloadSize)
      : m_path(path), m_totalSize(totalSize), m_downloadSize(downloadSize) {}

  const std::string& GetFilePath() const { return m_path; }
  uint32_t GetTotalSize() const { return m_totalSize; }
  uint32_t GetDownloadSize() const { return m_downloadSize; }

  // "Preload_FileInfo_Empty".
  static const FileInfo Empty;

  std::string m_path;
  uint32_t m_totalSize = 0;
  uint32_t m_downloadSize = 0;
};

// One player's resource state of a map.
struct SceneResourceState {
  uint64_t playerId = 0;
  int32_t state = 0;  // 1: the player holds the map's resources

  SceneResourceState() = default;
  SceneResourceState(const AxIdType& player, int32_t playerState) : playerId(player.ToValue()), state(playerState) {}

  AxIdType GetPlayerId() const { return AxIdType::FromValue(playerId); }
  bool GetState() const { return state == 1; }
  bool operator==(const SceneResourceState& o) const { return playerId == o.playerId && state == o.state; }
  bool operator!=(const SceneResourceState& o) const { return !(*this == o); }

  // What a look-up outside a state set answers (scripts may overwrite it).
  static SceneResourceState Empty;
};

enum SceneResourceStateQueryType : int32_t {
  PRELOAD_RESOURCE_QUERY_NONE = 0,
  PRELOAD_RESOURCE_QUERY_ENTERINSTANCE = 1,
};

// The server's answer about several players of one map: states in arrival order, no duplicates.
class SceneResourceStateSet {
public:
  SceneResourceStateSet() = default;
  SceneResourceStateSet(int32_t mapId, int32_t type) : m_mapId(mapId), m_type(type) {}

  int32_t GetMapId() const { return m_mapId; }
  int32_t GetType() const { return m_type; }
  int32_t GetCount() const { return static_cast<int32_t>(m_states.size()); }
  // The empty state outside 0..count-1.
  const SceneResourceState& GetAt(int32_t index) const;
  // Appends unless an equal state is present.
  void Add(const SceneResourceState& state);
  // Erases the first equal state; the rest keep their order.
  void Remove(const SceneResourceState& state);

private:
  int32_t m_mapId = 0;
  int32_t m_type = 0;
  std::vector<SceneResourceState> m_states;
};

// The scripts' question to the server: which of these players hold the map's resources.
class SceneResourceStateQuery {
public:
  // Players sent at most.
  static constexpr size_t kMaxPlayers = 100;

  SceneResourceStateQuery(int32_t mapId, SceneResourceStateQueryType type) : m_mapId(mapId), m_type(type) {}

  int32_t GetMapId() const { return m_mapId; }
  SceneResourceStateQueryType GetType() const { return m_type; }
  const std::vector<AxIdType>& GetPlayers() const { return m_players; }
  // Appends unless the id is present.
  void Add(const AxIdType& player);
  // Erases the id; the rest keep their order.
  void Remove(const AxIdType& player);
  void Clear() { m_players.clear(); }
  // Sends the map, the type and the first 100 ids (message 2276); nothing for an empty query.
  void Query() const;

private:
  int32_t m_mapId;
  SceneResourceStateQueryType m_type;
  std::vector<AxIdType> m_players;
};

}  // namespace Preload
