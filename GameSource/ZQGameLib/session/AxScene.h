// The scene rules of the map the player is on: what the server says about the current scene (its
// line and the title shown for it, the instances the player may transfer to, the
// player-versus-player rule, the dynamic world-map marks). Reads the bodies of messages 2132
// (GET_INSTANCE_RSP) and 2174 (SCENE_MAP_MARK_NOTIFY) as (bytes, length); sends 2131 and 2029.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AxScene {
public:
  static constexpr int32_t kMaxInstances = 2000;
  static constexpr size_t kInstanceListHeaderSize = 16;  // session type, map id, map type, count
  static constexpr size_t kInstanceEntrySize = 16;       // id (64-bit), line, state
  static constexpr size_t kMarkHeaderSize = 13;          // scene id, instance id, kind
  static constexpr size_t kMarkRecordSize = 20;          // two ids, x, y, mark type
  static constexpr size_t kMaxMarksPerList = 32;
  // The marks kept at most: a newer one pushes out the oldest.
  static constexpr size_t kMaxMarks = 1024;
  static constexpr uint8_t kNoPvpRule = 255;
  // The world-map marks the scene publishes: their kind and window order.
  static constexpr int32_t kSceneMarkKind = 9999;
  static constexpr int32_t kSceneMarkOrder = 1245;
  // The chat channel of system lines.
  static constexpr int kSystemChatChannel = 19;

  // One instance the player may choose: (line, state) as the list shows it, and its id.
  struct ValidInstance {
    int32_t value = 0;
    int32_t state = 0;
    uint64_t id = 0;
  };
  struct MapMark {
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t type = 0;
  };

  AxScene();
  virtual ~AxScene();
  AxScene(const AxScene&) = delete;
  AxScene& operator=(const AxScene&) = delete;

  virtual void Update(float seconds);
  virtual void Enter();
  virtual void Leave();

  // Message 2141: the scene's id and line.
  void OnLineNotice(int32_t sceneId, int32_t line);
  // Message 2132. False (nothing changed) when the body is shorter than its header and the
  // entries its count names (the count is clamped to 2000).
  bool OnInstanceList(const uint8_t* body, size_t length);
  // Message 2131 for a map of the map table.
  void RequestInstanceList(int32_t mapId);
  void SetTransferNpc(uint64_t npcId) { m_transferNpcId = npcId; }
  // Message 2029 for the index-th entry of the last list, counting every entry but those with no
  // instance (id all bits set) and a state other than 0; nothing for an index outside the list.
  void RequestTransfer(int32_t index);
  // Stores the rule; a change reaches the mini-map and fires "PVPRuleChanged".
  void SetPvpRule(uint8_t rule);
  // Message 2174. False when the body is shorter than its header or names another scene.
  bool OnMapMarks(const uint8_t* body, size_t length);

  int32_t GetListMapId() const { return m_listMapId; }
  int32_t GetListSessionType() const { return m_sessionType; }
  int32_t GetListMapType() const { return m_listMapType; }
  // Every entry of the last list, in its order.
  int32_t GetValidInstanceCount() const { return static_cast<int32_t>(m_validInstances.size()); }
  const std::string& GetMapName() const { return m_mapName; }
  const std::vector<ValidInstance>& GetValidInstances() const { return m_validInstances; }
  int32_t GetInstanceCount() const { return m_instanceCount; }
  int32_t GetSceneId() const { return m_sceneId; }
  int32_t GetPreviousLine() const { return m_previousLine; }
  int32_t GetLine() const { return m_line; }
  uint64_t GetTransferNpcId() const { return m_transferNpcId; }
  uint64_t GetChosenInstanceId() const { return m_chosenInstanceId; }
  uint8_t GetPvpRule() const { return m_pvpRule; }
  const std::vector<MapMark>& GetMapMarks() const { return m_marks; }

protected:
  // The title of the scene's map, with its line on multi-line maps, once per line change.
  void RefreshTitle();
  // The marks with a picture in the map-mark table go to the world map as kind 9999.
  void PublishMarks();

private:
  // False when the oldest mark had to go to make room.
  bool AddMark(const MapMark& mark);
  void RemoveMark(uint32_t id1, uint32_t id2);

  int32_t m_sessionType = 0;
  int32_t m_listMapId = 0;
  int32_t m_listMapType = 0;
  std::string m_mapName;
  std::vector<ValidInstance> m_validInstances;
  // Entries of the last list; only its valid ones are kept (transfers choose among them).
  int32_t m_instanceCount = 0;
  int32_t m_sceneId = -1;
  int32_t m_previousLine = -1;
  int32_t m_line = -1;
  uint64_t m_transferNpcId = 0;
  uint64_t m_chosenInstanceId = 0;
  uint8_t m_pvpRule = kNoPvpRule;
  std::vector<MapMark> m_marks;
};
