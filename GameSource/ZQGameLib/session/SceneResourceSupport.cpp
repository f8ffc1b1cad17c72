/*
 * Sends map readiness reports and player queries as fixed-size messages, and passes incoming
 * answers on to the scripts. Readiness itself is decided by script calls: CheckSceneReady collects
 * the maps they do not call ready, while OnServerNotify reports a single map once its prompt
 * agrees. Query answers go through ParseQueryAnswer before the event fires, so a body it refuses
 * reaches no script. Nothing is kept between calls, and a failed send is only logged, not
 * repeated.
 */
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"

#include <algorithm>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace Preload {

namespace {

constexpr int32_t kAssertLevel = 300;
constexpr size_t kAnswerHeader = 12;
constexpr size_t kAnswerEntry = 12;

// Both structs are sent as raw bytes with sizeof, so a change of padding or field size must stop
// the build here.
static_assert(sizeof(CLIENT_MAP_RES_STATE_REPORT) == 1008, "the report is 1008 packed bytes");
static_assert(sizeof(CLIENT_MAP_RES_QUERY_REQ) == 812, "the query is 812 packed bytes");

void Assert(const char* position) { WriteLog("Assert", kAssertLevel, position); }

}  // namespace

void SceneResourceSupport::CheckSceneReady(int32_t fromPercent, int32_t toPercent) {
  const AxMapInfoTable* table = FindStoredTable<AxMapInfoTable>();
  if (!table) return;
  const int64_t n = table->GetCount();
  // Both bounds round down the same way, so neighbouring ranges neither skip nor repeat a map:
  // with 7 maps, 33 to 66 percent covers indexes 2 and 3.
  const int64_t begin = std::clamp<int64_t>(n * fromPercent / 100, 0, n);
  const int64_t end = std::clamp<int64_t>(n * toPercent / 100, 0, n);
  CLIENT_MAP_RES_STATE_REPORT report{};
  report.account = CurrentAccountNumber();
  GeLuaCall check("CheckSceneReady");
  for (int64_t i = begin; i < end; ++i) {
    const tagMAP_CONFIG* record = table->GetRecord(static_cast<int32_t>(i));
    // Starts false for each map, so an earlier map's true cannot carry over.
    bool ready = false;
    check.Invoke(&GeLuaReadBool, &ready, record->id);
    if (ready) continue;
    if (report.count < static_cast<uint32_t>(kMaxReportEntries)) {
      report.maps[report.count].map_id = static_cast<uint32_t>(record->id);
      report.maps[report.count].ready = 0;
      ++report.count;
    } else {
      Assert("..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(47)");
    }
  }
  if (!SendNetMessage(SCENE_MSGID_MAP_RES_STATE_REPORT, &report, sizeof report))
    Assert("..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(57)");
}

void SceneResourceSupport::ReportSceneResourceReady(uint32_t mapId) {
  CLIENT_MAP_RES_STATE_REPORT report{};
  report.account = CurrentAccountNumber();
  report.count = 1;
  report.maps[0].map_id = mapId;
  report.maps[0].ready = 1;
  if (!SendNetMessage(SCENE_MSGID_MAP_RES_STATE_REPORT, &report, sizeof report))
    Assert("..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(76)");
}

bool SceneResourceSupport::PromptSceneResource(const char* kind, int32_t mapId) {
  bool answer = false;
  GeLuaCall("SceneResourcePrompt").Invoke(&GeLuaReadBool, &answer, kind ? kind : "", mapId);
  return answer;
}

void SceneResourceSupport::OnServerNotify(int32_t mapId) {
  if (PromptSceneResource("ServerNotify", mapId)) ReportSceneResourceReady(static_cast<uint32_t>(mapId));
}

bool SceneResourceSupport::ParseQueryAnswer(const void* body, size_t length, SceneResourceStateSet& out) {
  if (!body || length < kAnswerHeader) return false;
  const auto* bytes = static_cast<const uint8_t*>(body);
  // From here on the old contents of out are gone; a refused body leaves them untouched.
  out = SceneResourceStateSet(GetLeI32(bytes, 0), GetLeI32(bytes, 4));
  const int32_t count = GetLeI32(bytes, 8);
  const size_t present = (length - kAnswerHeader) / kAnswerEntry;
  // The sent count is not relied on alone: a 40-byte body with count 5 holds (40 - 12) / 12 = 2
  // whole entries, so 2 are read. A negative count reads none and still returns true.
  const size_t n = count > 0 ? std::min(static_cast<size_t>(count), present) : 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kAnswerHeader + i * kAnswerEntry;
    const AxIdType player(GetLeU32(bytes, at), GetLeU32(bytes, at + 4));
    out.Add(SceneResourceState(player, GetLeI32(bytes, at + 8)));
  }
  return true;
}

void SceneResourceSupport::OnQueryAnswer(const void* body, size_t length) {
  SceneResourceStateSet set;
  if (!ParseQueryAnswer(body, length, set)) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "SceneResourceStateQueried",
                                GeLuaCopy<SceneResourceStateSet>{set, "class Preload::SceneResourceStateSet *"});
}

void SceneResourceStateQuery::Query() const {
  if (m_players.empty()) return;
  CLIENT_MAP_RES_QUERY_REQ request{};
  request.map_id = m_mapId;
  request.query_type = m_type;
  // Players past kMaxPlayers are left out, and the count sent matches the ids written.
  const size_t n = std::min(m_players.size(), kMaxPlayers);
  request.count = static_cast<int32_t>(n);
  for (size_t i = 0; i < n; ++i) request.player_ids[i] = m_players[i].ToValue();
  if (!SendNetMessage(SCENE_MSGID_MAP_RES_QUERY_REQ, &request, sizeof request))
    Assert("..\\..\\GameSource\\ZQGameLib\\SceneResourceQuery(55)");
}

}  // namespace Preload

void AxReportSceneResourceReady(uint32_t mapId) { GetSceneResourceSupport()->ReportSceneResourceReady(mapId); }
