/*
 * Holds what the server says about the current scene and passes it on to the map title, the
 * player's record, the scripts and the world map. Message handlers check a body before they read
 * it and then fill the members. A line notice stores only numbers; the title follows in a later
 * Update, through RefreshTitle. A transfer depends on an earlier instance list, because its index
 * counts the entries that OnInstanceList kept. Changes to the marks go through AddMark and
 * RemoveMark, and PublishMarks then rebuilds the world-map list from m_marks.
 */
#include "GameSource/ZQGameLib/session/AxScene.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr uint64_t kNoInstanceId = ~uint64_t(0);

// The local player's base record takes the line (masked) and counts the change.
void StoreMainPlayerLine(int32_t line) {
  // Id 0 means there is no main player yet, so the lookup is skipped and the line is stored
  // nowhere but in the scene.
  const uint64_t id = GetMainPlayerId();
  if (GeBaseInfoData* record = id ? FindBaseInfoData(id) : nullptr) record->SetMapIndex(static_cast<uint32_t>(line));
}

// Reads 20 bytes without a length check: callers first make sure that kMarkRecordSize bytes are
// there. The coordinates arrive as whole signed numbers and become floats here.
AxScene::MapMark ReadMark(const uint8_t* bytes) {
  AxScene::MapMark mark;
  mark.id1 = GetLeU32(bytes, 0);
  mark.id2 = GetLeU32(bytes, 4);
  mark.x = static_cast<float>(GetLeI32(bytes, 8));
  mark.y = static_cast<float>(GetLeI32(bytes, 12));
  mark.type = GetLeI32(bytes, 16);
  return mark;
}

}  // namespace

AxScene::AxScene() = default;
AxScene::~AxScene() = default;

void AxScene::Update(float) { RefreshTitle(); }

void AxScene::Enter() {
  // LogicMapId must already give the new map here, since OnMapMarks drops messages whose scene id
  // differs from this one.
  m_sceneId = static_cast<int32_t>(LogicMapId());
  m_marks.clear();
  PublishMarks();
}

void AxScene::Leave() {
  // Both lines become -1 together: equal values keep RefreshTitle idle until the next line notice.
  m_previousLine = -1;
  m_line = -1;
  m_sceneId = -1;
  m_instanceCount = 0;
  // The choices came from the list just emptied: none is left to transfer to.
  m_validInstances.clear();
  m_transferNpcId = 0;
  m_chosenInstanceId = 0;
  StoreMainPlayerLine(0);
  // Set directly rather than through SetPvpRule, so leaving fires no event, and the first real
  // rule of the next scene counts as a change.
  m_pvpRule = kNoPvpRule;
  m_marks.clear();
  PublishMarks();
}

void AxScene::OnLineNotice(int32_t sceneId, int32_t line) {
  // The old line is kept so that RefreshTitle can see the difference; it sets both equal once the
  // title is shown.
  m_previousLine = m_line;
  m_line = line;
  m_sceneId = sceneId;
  StoreMainPlayerLine(line);
}

bool AxScene::OnInstanceList(const uint8_t* body, size_t length) {
  if (!body || length < kInstanceListHeaderSize) {
    WriteLog("Assert", 300, "SCENE_MSGID_GET_INSTANCE_RSP: short body");
    return false;
  }
  // A negative count becomes 0 and gives an empty list; entries beyond 2000 are ignored.
  const int32_t count = std::clamp(GetLeI32(body, 12), 0, kMaxInstances);
  const size_t present = (length - kInstanceListHeaderSize) / kInstanceEntrySize;
  // Checked before any member is written, so a refused message leaves the last list usable.
  // Example: 3 entries need 16 + 3 * 16 = 64 bytes; with 63 bytes, (63 - 16) / 16 gives 2 and the
  // message is refused.
  if (present < static_cast<size_t>(count)) {
    WriteLog("Assert", 300, "SCENE_MSGID_GET_INSTANCE_RSP: entry count beyond the body");
    return false;
  }
  m_sessionType = GetLeI32(body, 0);
  m_listMapId = GetLeI32(body, 4);
  m_listMapType = GetLeI32(body, 8);
  m_instanceCount = count;
  m_mapName.clear();
  m_validInstances.clear();
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* at = body + kInstanceListHeaderSize + static_cast<size_t>(i) * kInstanceEntrySize;
    const uint64_t id = GetLeU64(at, 0);
    const int32_t state = GetLeI32(at, 12);
    // Entries dropped here shift the later indexes: with states 1, 0, 2 and real ids, index 1 is
    // the third entry sent. m_instanceCount still says 3.
    if (state != 0 && id != kNoInstanceId) m_validInstances.push_back({GetLeI32(at, 8), state, id});
  }
  AxSceneManager* manager = GetSceneManager();
  AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  // The name was cleared above, so it stays empty when no scene is current or the map has no row.
  if (manager && manager->GetCurrentScene() && maps) {
    if (const tagMAP_CONFIG* map = maps->Find(m_listMapId)) m_mapName = map->name.Get();
  }
  return true;
}

void AxScene::RequestInstanceList(int32_t mapId) {
  AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  // The map type comes from the table row, so an unknown map id sends nothing.
  if (!map) return;
  GET_INSTANCE_REQ request{};
  request.session_type = 0;
  request.map_id = mapId;
  request.map_type = map->mapType;
  SendNetMessage(SCENE_MSGID_GET_INSTANCE_REQ, &request, sizeof request);
}

// The index is a line of the kept list, as the scripts show them.
void AxScene::RequestTransfer(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_validInstances.size()) return;
  m_chosenInstanceId = m_validInstances[static_cast<size_t>(index)].id;
  TRANSFER_INSTANCE_REQ request{};
  request.npc_id = m_transferNpcId;
  request.instance_rid = m_chosenInstanceId;
  SendNetMessage(SCENE_MSGID_TRANSFER_INSTANCE_REQ, &request, sizeof request);
}

void AxScene::SetPvpRule(uint8_t rule) {
  if (rule == m_pvpRule) return;
  m_pvpRule = rule;
  if (rule <= 5) {
    // Rules 0 and 1 give class 0, rules 2 to 4 class 1, rule 5 class 2. Higher values, kNoPvpRule
    // among them, leave the mini-map as it is but still fire the event.
    const int32_t ruleClass = rule <= 1 ? 0 : rule == 5 ? 2 : 1;
    GetGameInterface().SetMiniMapPKRuleClass(ruleClass);
  }
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PVPRuleChanged", static_cast<int32_t>(rule));
}

bool AxScene::OnMapMarks(const uint8_t* body, size_t length) {
  if (!body || length < kMarkHeaderSize) {
    WriteLog("Assert", 300, "SCENE_MSGID_MAP_MARK_NOTIFY: short body");
    return false;
  }
  if (GetLeI32(body, 0) != m_sceneId) return false;
  const uint8_t* payload = body + kMarkHeaderSize;
  const size_t available = length - kMarkHeaderSize;
  bool kept = true;
  // The kind is the last header byte: 1 adds a list, 2 removes one mark, 3 adds one, 4 replaces
  // one, 5 clears all. A payload too short for its kind changes no mark, yet the answer is still
  // true.
  switch (body[12]) {
    case 1:
      if (available >= 1) {
        // The count byte is limited by the list maximum and by the whole records present: a count
        // of 40 with 701 bytes available gives min(40, 32, 700 / 20 = 35) = 32.
        const size_t count = std::min({static_cast<size_t>(payload[0]), kMaxMarksPerList, (available - 1) / kMarkRecordSize});
        // The &= calls AddMark for every record, even after one has pushed out an old mark; a
        // short-circuit && would skip the rest.
        for (size_t i = 0; i < count; ++i) kept &= AddMark(ReadMark(payload + 1 + i * kMarkRecordSize));
      }
      break;
    case 2:
      if (available >= 8) RemoveMark(GetLeU32(payload, 0), GetLeU32(payload, 4));
      break;
    case 3:
      if (available >= kMarkRecordSize) kept = AddMark(ReadMark(payload));
      break;
    case 4:
      if (available >= kMarkRecordSize) {
        const MapMark mark = ReadMark(payload);
        // Removal comes first because AddMark ignores an id pair already listed. The replaced mark
        // moves to the end and so counts as the newest.
        RemoveMark(mark.id1, mark.id2);
        kept = AddMark(mark);
      }
      break;
    case 5: m_marks.clear(); break;
    default: break;
  }
  if (!kept) WriteLog("Assert", GE_LOG_ERROR, "SCENE_MSGID_MAP_MARK_NOTIFY: too many marks, the oldest dropped");
  PublishMarks();
  return true;
}

void AxScene::RefreshTitle() {
  if (m_line == m_previousLine) return;
  AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(m_sceneId) : nullptr;
  // Without a map row m_previousLine stays different, so the next update tries again.
  if (!map) return;
  m_previousLine = m_line;
  std::string title = map->name.Get();
  if (m_line > 0 && maps->IsMultiLineMap(m_sceneId)) title += std::to_string(m_line) + "线";
  SetCurrentMapName(title);
  StoreMainPlayerLine(m_line);
}

void AxScene::PublishMarks() {
  if (m_sceneId == -1) return;
  AxMapMarkTable* pictures = FindStoredTable<AxMapMarkTable>();
  if (!pictures) return;
  std::vector<WorldMapMark> published;
  for (const MapMark& mark : m_marks) {
    const tagRES_MAP_MARK* picture = pictures->FindRow(mark.type);
    // A mark whose type has no picture stays in m_marks and is only left out of the published
    // list.
    if (!picture) continue;
    WorldMapMark& out = published.emplace_back();
    out.x = mark.x;
    out.y = mark.y;
    out.kind = kSceneMarkKind;
    out.order = kSceneMarkOrder;
    const std::string text = std::string("<img|file=") + picture->imageFile.Get() + "|scale=1>";
    // Cut to one byte less than the text field, which leaves room for a terminator; the copy below
    // adds none.
    const std::string_view cut = GbkCut(text, WorldMapMark::kTextSize - 1);
    std::memcpy(out.text, cut.data(), cut.size());
  }
  GetGameInterface().SetWorldMapMarks(published, m_sceneId, kSceneMarkKind);
}

// A known id pair answers true and keeps its old position and type. At 1024 marks the first one,
// the oldest, is erased before the new one is appended, so the size stays 1024.
bool AxScene::AddMark(const MapMark& mark) {
  for (const MapMark& m : m_marks)
    if (m.id1 == mark.id1 && m.id2 == mark.id2) return true;
  const bool room = m_marks.size() < kMaxMarks;
  if (!room) m_marks.erase(m_marks.begin());
  m_marks.push_back(mark);
  return room;
}

// Stops at the first match, which is enough because AddMark keeps id pairs unique. An unknown pair
// is ignored.
void AxScene::RemoveMark(uint32_t id1, uint32_t id2) {
  for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
    if (it->id1 == id1 && it->id2 == id2) {
      m_marks.erase(it);
      return;
    }
  }
}
