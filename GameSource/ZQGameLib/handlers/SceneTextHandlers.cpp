/*
 * Receives texts and small notices from the scene server and turns them into chat lines, hints,
 * bubbles, sounds, countdowns, reports and script events. Each handler wraps its bytes in a
 * NetMsgBody, checks the length it needs and then reads fields by the offset constants of the
 * header. Broadcast texts take a longer path: the handler collects five values, FindBroadcastText
 * picks the table row, FillMessageMarkers puts the values in, and the row's flags decide where the
 * text appears. No state is kept here between messages; the results live in the interface, the
 * managers and the scripts that are called.
 */
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeLog.h"
#include "net/LaunchInfo.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The handlers read raw bytes by constant offsets, not through these structs. The assertions tie
// the two together, so a changed protocol struct stops the build instead of shifting the fields
// that are read.
static_assert(sizeof(MESSAGEINFO) == chat_line::kSize && offsetof(MESSAGEINFO, sourceId) == chat_line::kSourceId &&
              offsetof(MESSAGEINFO, dialogStr) == chat_line::kDialogStr &&
              offsetof(MESSAGEINFO, audioRes) == chat_line::kAudioRes);
static_assert(offsetof(TRANSFER_REGION_NOTIFY, traget_info) == region_notice::kFirstTarget &&
              sizeof(TRANSFER_REGION_TARGET) == region_notice::kTargetSize);
static_assert(sizeof(TEXT_MESSAGE) == text_message::kSize && offsetof(TEXT_MESSAGE, strings) == text_message::kStrings);
static_assert(sizeof(SCENE_PROTO_REFUSE) == scene_notice::kRefuseSize &&
              offsetof(SCENE_PROTO_REFUSE, logic_id) == scene_notice::kRefuseLogicId &&
              offsetof(SCENE_PROTO_REFUSE, reason) == scene_notice::kRefuseReason);
static_assert(offsetof(SERVER_NAME_QUERY_RSP, server_id_arr) == scene_notice::kServers &&
              sizeof(SERVER_ID_NAME) == scene_notice::kServerEntry &&
              offsetof(SERVER_ID_NAME, server_name) == scene_notice::kServerName &&
              sizeof(SERVER_ID_NAME::server_name) == scene_notice::kServerNameSize &&
              sizeof(SERVER_NAME_QUERY_RSP::server_id_arr) / sizeof(SERVER_ID_NAME) == scene_notice::kMaxServers);
static_assert(sizeof(CIRCLE1_STATE_SYNC) == scene_notice::kCircleSize &&
              offsetof(CIRCLE1_STATE_SYNC, stone_rid) == scene_notice::kStoneRid);

constexpr int32_t kSceneTextChannel = 19;
constexpr const char kNoBroadcastText[] = "没有找到广播消息";
constexpr size_t kMaxSystemTextBytes = 511;

// A fixed text field: up to its first zero byte, all of its bytes when it has none.
std::string FieldText(const NetMsgBody& body, size_t at, size_t size) {
  std::string out(size, '\0');
  body.Copy(at, out.data(), size);
  // Bytes after the first zero are dropped: a 5-byte field holding "ab", a zero and "cd" gives
  // "ab".
  out.resize(strnlen(out.data(), size));
  return out;
}

// The marker "v<n>" of value n (1..5).
std::string MarkerOf(size_t n) { return "v" + std::to_string(n); }

void FireTextEvent(const char* name, std::initializer_list<int64_t> values) {
  // The event name takes the first of the eight slots, which leaves seven for numbers; further
  // values are dropped. The numbers travel as doubles, exact for integers up to 2 to the power 53.
  GeLuaValue args[8];
  int count = 0;
  args[count++] = ge_lua_detail::ToValue(name);
  for (int64_t v : values)
    if (count < 8) args[count++] = ge_lua_detail::ToValue(double(v));
  GeLuaCall("FireEvent").InvokeValues(args, count, nullptr, nullptr);
}

}  // namespace

std::string FillMessageMarkers(std::string_view text, const std::string values[text_message::kValues]) {
  std::string out(text);
  size_t from = 0;
  for (size_t i = 0; i < text_message::kValues; ++i) {
    const std::string marker = MarkerOf(i + 1);
    const size_t at = out.find(marker, from);
    // Markers have to appear in rising order. In "v1 and v3" the search for v2 fails, so v3 stays
    // in the text as written.
    if (at == std::string::npos) break;
    const std::string& value = values[i];
    out.replace(at, marker.size(), value);
    // The search goes on behind the inserted value, so a marker inside a value is not filled in
    // turn. With "Ann" and "Bob", "v1 beats v2" becomes "Ann beats v2", from is 3, v2 is found at
    // 10 and the result is "Ann beats Bob". An empty value just removes its marker.
    from = at + value.size();
    // A value holding its own marker ends the chain (it stays as the server wrote it).
    if (value.find(marker) != std::string::npos) break;
  }
  return out;
}

std::string FindBroadcastText(int32_t id, const std::string values[text_message::kValues], uint32_t* flags,
                              bool* found) {
  // Both outputs are set before the first return, so a caller may read them after a miss as well.
  // found is needed because the fallback text looks like any other string.
  if (flags) *flags = 0;
  if (found) *found = false;
  const AxDataMessageTable* table = FindStoredTable<AxDataMessageTable>();
  if (!table) return kNoBroadcastText;
  const tagMESSAGE_INFO* row = nullptr;
  // With the flag set, id 2001 is looked up as 1002001 first. The bound keeps the sum within
  // int32_t: ids above 2146483647 skip this step, as adding 1000000 would overflow.
  if (GetLoginServerFlag(1) && id <= INT32_MAX - text_message::kSecondSetOffset)
    row = table->FindRow(id + text_message::kSecondSetOffset);
  // Reached when the second set was not asked for or has no row for this id, so a message missing
  // there still shows its ordinary text.
  if (!row) row = table->FindRow(id);
  if (!row) return kNoBroadcastText;
  if (flags) *flags = row->flags;
  if (found) *found = true;
  return FillMessageMarkers(row->text.Get(), values);
}

void On_SCENE_MSGID_CHATMSG_DOWN(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, chat_line::kSize)) {
    WriteLog("Assert", 300, "SCENE_MSGID_CHATMSG_DOWN: short body");
    return;
  }
  std::string dialog = FieldText(body, chat_line::kDialogStr, chat_line::kDialogSize);
  if (dialog.size() > kMaxSystemTextBytes) dialog.resize(kMaxSystemTextBytes);
  // The source type picks one of two outputs: system texts go to the chat channel line by line,
  // other lines become a battle hint with the speaker's name. Both branches then continue to the
  // bubble and voice below.
  if (body.I32(chat_line::kSourceType) == chat_line::kSystemSource) {
    // Every piece between line breaks goes out, the empty ones and the last one too.
    size_t start = 0;
    // Each break character cuts by itself, so "a\r\nb" sends "a", an empty piece and "b". On the
    // last piece cut is npos and substr takes whatever is left; start is at most the text's size,
    // so substr does not throw.
    for (;;) {
      const size_t cut = dialog.find_first_of("\r\n", start);
      GetGameInterface().AddChatText(dialog.substr(start, cut - start).c_str(), kSceneTextChannel);
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
  } else {
    const std::string name = FieldText(body, chat_line::kSourceName, chat_line::kNameSize);
    AxBattleHint hint;
    hint.SetChatText(name.c_str(), dialog.c_str());
    AddBattleHint(hint);
  }
  const uint64_t sourceId = body.U64(chat_line::kSourceId);
  // A source id of 0, or one without NPC data, ends the handler after the text output.
  const GeNPCData* npc = sourceId ? FindNPCData(sourceId) : nullptr;
  if (!npc) return;
  GetGameInterface().SetUnitBubble(sourceId, dialog, "", chat_line::kBubbleSeconds, chat_line::kBubbleWidth);
  const int32_t audio = body.I32(chat_line::kAudioRes);
  // An audio value of 0 means no sound. The unit is needed too, because the sound is played at its
  // position; without it the bubble still shows.
  Unit* unit = audio ? FindUnitById(sourceId) : nullptr;
  if (!unit) return;
  char sound[32];
  // The sound name joins template id and audio value: 1203 and 5 give "1203_5". Two 32-bit numbers
  // need at most 24 bytes with the separator and the final zero.
  std::snprintf(sound, sizeof sound, "%d_%d", npc->GetTemplateId(), audio);
  const int32_t kind = npc->GetKind() == 2 ? chat_line::kStaticNpcSoundKind : chat_line::kNpcSoundKind;
  const GePoint3 position = unit->GetPosition();
  AxSoundManager::Instance().PlayByKind(kind, sound, &position, 0);
}

void On_SCENE_MSGID_TEXT_MESSAGE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, text_message::kSize)) {
    WriteLog("Assert", 300, "SCENE_MSGID_TEXT_MESSAGE: short body");
    return;
  }
  std::string values[text_message::kValues];
  // Value i starts at 5 + i * 16, so the fifth fills bytes 69 to 84 and ends exactly at the 85
  // bytes checked above.
  for (size_t i = 0; i < text_message::kValues; ++i)
    values[i] = FieldText(body, text_message::kStrings + i * text_message::kStringSize, text_message::kStringSize);
  uint32_t flags = 0;
  bool found = false;
  const std::string text = FindBroadcastText(body.I32(text_message::kId), values, &flags, &found);
  // Without a row there are no flags to follow, so the fallback text goes straight to chat.
  if (!found) {
    GetGameInterface().AddChatText(text.c_str(), kSceneTextChannel);
    return;
  }
  if (text.empty()) return;
  // The two flags are independent: 3 shows the text in both places, 1 or 2 in one, and 0 in
  // neither.
  if (flags & text_message::kShowBroadcast) GetGameInterface().ShowServerBroadcast(text.c_str());
  if (flags & text_message::kAlsoChat) GetGameInterface().AddChatText(text.c_str(), kSceneTextChannel);
}

void On_SCENE_MSGID_TRANSFER_REGION_NOTIFY(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // Only the action is required at this point, so a leave notice of 4 bytes is enough; entering
  // checks for more in its own case.
  if (!body.Has(region_notice::kAction, sizeof(int32_t))) return;
  GameInterface& ui = GetGameInterface();
  switch (body.I32(region_notice::kAction)) {
    case region_notice::kEnter: {
      if (!body.Has(0, region_notice::kFirstTarget + region_notice::kTargetSize) || !ui.IsMainLayerCurrent()) return;
      // Zeroed first, because the check above guarantees 20 bytes, the head and one target, while
      // the struct has room for five targets.
      TRANSFER_REGION_NOTIFY notice{};
      body.Copy(0, &notice, sizeof notice);
      if (GetMapTransConditionSupport()->CheckTransfer("WayPoint", notice.traget_info[0].target_map_id))
        ui.OpenTransferCountdown(notice, region_notice::kCountdownSeconds);
      return;
    }
    case region_notice::kLeave:
      ui.HideTransferCountdown();
      return;
    default:
      return;
  }
}

// A refusal has two outputs with the same three numbers: a report sent out with account, zone and
// player, and the script event "PackageLost".
void On_SCENE_MSGID_PROTO_REFUSE(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, scene_notice::kRefuseSize)) return;
  const int32_t msgId = body.I32(scene_notice::kRefuseMsgId);
  const int32_t logicId = body.I32(scene_notice::kRefuseLogicId);
  const int32_t reason = body.I32(scene_notice::kRefuseReason);
  // A signed 64-bit number takes at most 20 characters, so 24 bytes hold it with its final zero.
  char player[24];
  std::snprintf(player, sizeof player, "%lld", static_cast<long long>(GetMainPlayerId()));
  RkasReport report;
  report.Begin(0);
  report.SetType(scene_notice::kRefuseReport);
  report.SetType(int32_t(CurrentAccountNumber()));
  report.SetType(LaunchInfo::GetSelectedZoneId());
  report.AddText(player);
  report.AddThreeValues(msgId, logicId, reason);
  report.Send();
  FireTextEvent("PackageLost", {msgId, logicId, reason});
}

void On_SCENE_MSGID_SERVER_NAME_QUERY_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, scene_notice::kServers)) return;
  // The count sent by the server is not used directly; Count gets it together with the limit of 32
  // and the position and size of the entries.
  const size_t count = body.Count(body.U32(scene_notice::kServerCount), scene_notice::kMaxServers,
                                  scene_notice::kServers, scene_notice::kServerEntry);
  std::map<uint16_t, std::string> names;
  for (size_t i = 0; i < count; ++i) {
    // Entries are 18 bytes each, an id of 2 and a name of 16: the third starts at 4 + 2 * 18 = 40,
    // its name at 42.
    const size_t at = scene_notice::kServers + i * scene_notice::kServerEntry;
    const uint16_t id = body.U16(at);
    std::string name = FieldText(body, at + scene_notice::kServerName, scene_notice::kServerNameSize);
    // Entries with id 0 or an empty name are skipped. emplace keeps the first name when an id
    // comes twice.
    if (id != 0 && !name.empty()) names.emplace(id, std::move(name));
  }
  if (!names.empty()) AxGameServerManager::Instance().MergeServerNames(names);
}

void On_SC_MSGID_CIRCLE1_SYNC(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, scene_notice::kCircleSize) || body.I32(scene_notice::kCircleType) != scene_notice::kStoneSync)
    return;
  // The cast gives null for a null pointer and for an object of another type. The cinematic below
  // does not depend on the stone and plays for the main player either way.
  if (auto* stone = dynamic_cast<AxEntity*>(FindEntityById(body.U64(scene_notice::kStoneRid))))
    stone->PlaySequence(scene_notice::kStoneSequence);
  if (ManPlayer* player = GetMainPlayer()) player->PlayCinematic("SH1_Rock_Shake.cmt", 0);
}

void On_GM_MSGID_CMD_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, scene_notice::kGmSize)) return;
  // A non-zero ret shows its error and ends here, so OnAnswer is called for successful answers
  // only and receives the whole body, ret included.
  if (const int32_t ret = body.I32(scene_notice::kGmRet); ret != 0) {
    AxGMCmdHandler::ShowError(ret);
    return;
  }
  // Outside the world there is no view to fill.
  if (AxGMCmdHandler* gm = GetGMCmdHandler()) gm->OnAnswer(bytes, size_t(length));
}

void BindSceneTextHandlers(NetSystem& net) {
  const int b = NetSystem::kGameTable;
  net.BindHandler(b, SCENE_MSGID_CHATMSG_DOWN, &On_SCENE_MSGID_CHATMSG_DOWN);
  net.BindHandler(b, SCENE_MSGID_TEXT_MESSAGE, &On_SCENE_MSGID_TEXT_MESSAGE);
  net.BindHandler(b, SCENE_MSGID_TRANSFER_REGION_NOTIFY, &On_SCENE_MSGID_TRANSFER_REGION_NOTIFY);
  net.BindHandler(b, SCENE_MSGID_PROTO_REFUSE, &On_SCENE_MSGID_PROTO_REFUSE);
  net.BindHandler(b, SCENE_MSGID_SERVER_NAME_QUERY_RSP, &On_SCENE_MSGID_SERVER_NAME_QUERY_RSP);
  net.BindHandler(b, SC_MSGID_CIRCLE1_SYNC, &On_SC_MSGID_CIRCLE1_SYNC);
  net.BindHandler(b, GM_MSGID_CMD_RSP, &On_GM_MSGID_CMD_RSP);
}
