// The family's event history: each event as a dated line of game texts, at most kMaxHistory
// lines, the raw events kept in the family's file under "UserData" across sessions.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/fs/UBinaryWriter.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeMarkupText.h"
#include "zqproto.h"

namespace {
constexpr size_t kHistoryEventSize = HistoryEntry::kEventSize;
// An event starts with a 32-bit time and, at byte 4, its kind. The union takes the other 56 of the
// 61 bytes, which is just what FAMILY_EVENT_NPC needs: its last field starts at 52 and is four
// bytes long.
constexpr size_t kEventUnionAt = 5;
// The same raw bytes are received, compared and written to the history file, so a change of the
// struct has to stop the build here rather than shift fields unnoticed.
static_assert(sizeof(FAMILY_EVENT_LIST_NOTIFY) == kHistoryEventSize && offsetof(FAMILY_EVENT_LIST_NODE, event) == kEventUnionAt);
constexpr size_t kArgumentBytes = 127;
constexpr size_t kSentenceBytes = 511;

// The event list answer: max_count, event_count, then the events (event_list).
constexpr size_t kListCountAt = 4, kListAt = 8;

// Fields of the event records, from the record's start: FAMILY_EVENT_NPC {npc_type_id,
// family_name[16], actor_name[32], rob_family_money}, FAMILY_EVENT_MEMBER_ACTION {actor_name[32],
// action_type, parameter_1, parameter_2}, FAMILY_EVENT_MEMBER_ADD_SCAR {actor_name[32],
// family_name[16]}, FAMILY_EVENT_CRAFT_SKILL {actor_name[32], type, level}; FAMILY_EVENT_FAMILY_DEAD
// holds inactive_time.
namespace ev {
constexpr size_t kNpcType = 0, kNpcFamily = 4, kNpcActor = 20, kNpcRobMoney = 52;
// The record is packed: the action type is a single byte at 32, so the two parameters lie at 33
// and 37, off any four-byte boundary. They are read from the byte pointer with GetLeI32 for that
// reason.
constexpr size_t kActionActor = 0, kActionType = 32, kActionP1 = 33, kActionP2 = 37;
constexpr size_t kScarActor = 0, kScarFamily = 32;
constexpr size_t kSkillActor = 0, kSkillType = 32, kSkillLevel = 36;
constexpr size_t kFamilyName = 16, kActorName = 32;
}  // namespace ev

using Args = std::initializer_list<std::string>;

// A text field of the record up to its terminator, cut to an argument's length.
std::string Field(const uint8_t* record, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(record + at);
  // A name that fills its field has no terminator, so strnlen stops the scan at the field's width.
  return std::string(GbkCut(std::string_view(text, strnlen(text, width)), kArgumentBytes));
}
std::string Number(int32_t value) { return std::to_string(value); }

// A built-in format's "%s" filled in order, each argument shown as written (never as a tag).
std::string Fill(std::string_view format, Args args) {
  std::string out(format);
  size_t from = 0;
  for (const std::string& arg : args) {
    const size_t at = out.find("%s", from);
    // Arguments beyond the last "%s" are dropped; a "%s" without an argument stays in the text.
    if (at == std::string::npos) break;
    const std::string shown = GeEscapeMarkupText(arg);
    out.replace(at, 2, shown);
    // The search goes on behind the inserted text. A player named "a%s" would otherwise have the
    // next argument written into the name.
    from = at + shown.size();
  }
  return std::string(GbkCut(out, kSentenceBytes));
}

// The game text of the key with the arguments; the built-in format with its own when it is empty.
std::string Say(const char* key, Args args, const char* format, Args formatArgs) {
  std::string text;
  if (const auto formatByKey = GetSocialWorldHooks().formatTextByKey) {
    // Room for eight arguments; the list is not checked against it. The longest one passed in this
    // file has four.
    const char* argv[8] = {};
    int32_t n = 0;
    // The pointers lead into the strings of the caller's list, which live until the call of Say
    // has ended.
    for (const std::string& arg : args) argv[n++] = arg.c_str();
    text = formatByKey(FamilySystem::kTextCategory, key, argv, n);
  }
  // An empty answer counts as a missing game text, just like a missing hook. The arguments go to
  // the hook unescaped, since only Fill escapes them.
  return text.empty() ? Fill(format, formatArgs) : text;
}
std::string Say(const char* key, Args args, const char* format) { return Say(key, args, format, args); }

std::string NpcName(int32_t id) {
  const char* name = AxNpcTableProvider::GetName(AxNpcTableProvider::kNpcKind, id);
  // An unknown id still gets a readable placeholder, so the sentence keeps its shape.
  // LiveSkillName below differs: it returns an empty string.
  return name && *name ? std::string(GbkCut(name, kArgumentBytes)) : std::string("未知NPC");
}
std::string MapName(int32_t id) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const char* name = maps ? maps->GetMapName(id) : nullptr;
  return name && *name ? std::string(GbkCut(name, kArgumentBytes)) : std::string("未知");
}
std::string LiveSkillName(int32_t type) {
  const CraftSkillTable* skills = FindStoredTable<CraftSkillTable>();
  const tagCRAFT_SKILL_RES* skill = skills ? skills->FindSkill(type) : nullptr;
  return skill ? std::string(GbkCut(skill->name.Get(), kArgumentBytes)) : std::string();
}
// The amount with a comma every three digits.
std::string Grouped(int32_t value) {
  // Widened first, because the smallest 32-bit value has no positive counterpart in 32 bits.
  const int64_t wide = value;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string out = wide < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of digits left is a multiple of three. 1234567 has six
    // digits left at i = 1 and three at i = 4, which gives 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}
// The time left before the family falls into decline.
std::string TimeLeft(int32_t inactive) {
  // The limit is one day of inactivity. With 80000 seconds inactive, 6400 are left and the text
  // reads 1时46分40秒. FamilyDead calls this only below 86400, so at least one second is left.
  const int64_t t = 86400 - int64_t(inactive);
  char text[64];
  if (t < 60) std::snprintf(text, sizeof text, "%d秒", int(t));
  else if (t < 3600) std::snprintf(text, sizeof text, "%d分%d秒", int(t / 60), int(t % 60));
  else if (t < 86400) std::snprintf(text, sizeof text, "%d时%d分%d秒", int(t / 3600), int(t % 3600 / 60), int(t % 60));
  else {
    // Reached when a full day or more is left: an inactive time of 0 gives one day and zeros, a
    // negative one gives more.
    const int64_t r = t % 86400;
    std::snprintf(text, sizeof text, "%lld天%d时%d分%d秒", static_cast<long long>(t / 86400), int(r / 3600),
                  int(r % 3600 / 60), int(r % 60));
  }
  return text;
}

// ---- the formatters, one per event kind

std::string NpcAttacked(const uint8_t* u) {
  return Say("FAMILY_EVENT_NPC_ATTACKED", {Field(u, ev::kNpcFamily, ev::kFamilyName), Field(u, ev::kNpcActor, ev::kActorName),
                                           NpcName(GetLeI32(u, ev::kNpcType))},
             "%s 血盟的 %s 正在攻击 %s");
}
std::string MoneyText(const char* format, int32_t money) {
  // Without stolen money the last "%s" of the sentence becomes empty, and the sentence ends with
  // the NPC's name.
  if (money < 1) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, format, money);
  return text;
}
std::string NpcKilled(const uint8_t* u) {
  return Say("FAMILY_EVENT_NPC_KILLED",
             {Field(u, ev::kNpcFamily, ev::kFamilyName), Field(u, ev::kNpcActor, ev::kActorName),
              NpcName(GetLeI32(u, ev::kNpcType)), MoneyText("，被掠夺血盟金%d", GetLeI32(u, ev::kNpcRobMoney))},
             "%s 血盟的 %s 杀死了 %s%s");
}
// Reads the same record as NpcKilled but names the actor before the family. The order of the list
// is the order in which the text uses the arguments, so the two must not be swapped to look alike.
std::string KillNpc(const uint8_t* u) {
  return Say("FAMILY_EVENT_KILL_NPC",
             {Field(u, ev::kNpcActor, ev::kActorName), Field(u, ev::kNpcFamily, ev::kFamilyName),
              NpcName(GetLeI32(u, ev::kNpcType)), MoneyText("，成功掠夺血盟金%d", GetLeI32(u, ev::kNpcRobMoney))},
             "%s 杀死了 %s 血盟的 %s%s");
}
std::string LevelUp(const uint8_t* u) { return Say("FAMILY_EVENT_LEVELUP", {Number(GetLeI32(u, 0))}, "血盟升级为 %s级"); }
std::string BuildingLevelUp(const uint8_t* u) {
  const AxFamilyBuildingLevelupInfoTable* buildings = FindStoredTable<AxFamilyBuildingLevelupInfoTable>();
  const int32_t type = GetLeI32(u, 0), level = GetLeI32(u, 4);
  const tagFAMILY_BUILDING_CFG* row = buildings ? buildings->Find(type, level) : nullptr;
  // With no row for this type and level there is no sentence at all, and AddHistoryEvent keeps the
  // line with its date alone.
  if (!row) return std::string();
  return Say("FAMILY_EVENT_BUILDING_LEVELUP", {std::string(GbkCut(row->name.Get(), kArgumentBytes)), Number(level)},
             "%s 升级为 %s级");
}
std::string FortResult(const uint8_t* u) {
  const std::string fort = MapName(GetLeI32(u, 0));
  // The map id fills bytes 0 to 3; byte 4 is the result, where 0 means the fort was taken.
  if (u[4] == 0) return Say("FAMILY_EVENT_FORT_RESULT_SUCCESS", {fort}, "【%s】据点 攻占成功！");
  return Say("FAMILY_EVENT_FORT_RESULT_FAIL", {fort}, "【%s】据点 攻占失败！");
}
std::string MemberAction(const uint8_t* u) {
  const std::string actor = Field(u, ev::kActionActor, ev::kActorName);
  const int32_t p1 = GetLeI32(u, ev::kActionP1), p2 = GetLeI32(u, ev::kActionP2);
  // The meaning of p1 and p2 depends on the action: the costs of a dismissal in cases 2, the old
  // and new duty in case 3, the donated amount in p1 for cases 4 to 6.
  switch (u[ev::kActionType]) {
    case 0: return Say("FAMILY_EVENT_MEMBER_ACTION_LEAVE", {actor}, "【%s】离开血盟");
    case 1: return Say("FAMILY_EVENT_MEMBER_ACTION_JOIN", {actor}, "【%s】加入血盟");
    case 2:
      // p1 is the prosperity spent and p2 the family money, and a value below 1 counts as no cost.
      // So p1 = 0 with p2 = 500 picks the text that mentions money only.
      if (p1 < 1 && p2 < 1) return Say("FAMILY_EVENT_MEMBER_ACTION_KICKOUT", {actor}, "【%s】被血盟开除");
      if (p1 < 1)
        return Say("FAMILY_EVENT_MEMBER_ACTION_KICKOUT_MONEY_COST", {actor, Number(p2)}, "【%s】被血盟开除，消耗血盟金：%s");
      if (p2 < 1)
        return Say("FAMILY_EVENT_MEMBER_ACTION_KICKOUT_EXP_COST", {actor, Number(p1)}, "【%s】被血盟开除，消耗繁荣度：%s");
      return Say("FAMILY_EVENT_MEMBER_ACTION_KICKOUT_BOTH_COST", {actor, Number(p1), Number(p2)},
                 "【%s】被血盟开除，消耗繁荣度：%s，血盟金：%s");
    case 3: {
      const std::string from = FamilySystem::DutyName(p1), to = FamilySystem::DutyName(p2);
      // A smaller duty is a higher one.
      if (p1 >= p2) return Say("FAMILY_EVENT_MEMBER_ACTION_CHANGE_UP", {actor, from, to}, "【%s】升职为 %s", {actor, to});
      return Say("FAMILY_EVENT_MEMBER_ACTION_CHANGE_DOWN", {actor, from, to}, "【%s】降职为 %s", {actor, to});
    }
    case 4: return Say("FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_MONEY", {actor, Grouped(p1)}, "【%s】捐献银币 %s");
    case 5: return Say("FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_IRON", {actor, Number(p1)}, "【%s】捐玄铁矿: %s个");
    case 6: return Say("FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_COPPER", {actor, Number(p1)}, "【%s】捐血晶矿: %s个");
    default: return std::string();
  }
}
std::string ChallengeName(const uint8_t* u) { return Field(u, 0, ev::kFamilyName); }
std::string ChallengeLaunch(const uint8_t* u) {
  return Say("FAMILY_EVENT_CHALLENGE_LAUNCH", {ChallengeName(u)}, "我盟对【%s】血盟宣战");
}
std::string ChallengeLaunched(const uint8_t* u) {
  return Say("FAMILY_EVENT_CHALLENGE_LAUNCHED", {ChallengeName(u)}, "【%s】血盟对我盟宣战");
}
std::string ChallengeRefuse(const uint8_t* u) {
  const std::string name = ChallengeName(u);
  // An empty family name means the refusal is aimed at no single family, so it has a text of its
  // own without arguments.
  if (name.empty()) return Say("FAMILY_EVENT_CHALLENGE_REFUSE_NONE", {}, "我盟挂免战");
  return Say("FAMILY_EVENT_CHALLENGE_REFUSE", {name}, "我盟对【%s】血盟挂免战");
}
std::string ChallengeRefused(const uint8_t* u) {
  return Say("FAMILY_EVENT_CHALLENGE_REFUSED", {ChallengeName(u)}, "【%s】血盟对我盟免战");
}
std::string ChallengeSuccess(const uint8_t* u) {
  return Say("FAMILY_EVENT_CHALLENGE_SUCCESS", {ChallengeName(u)}, "我盟对【%s】血盟宣战成功");
}
// The built-in sentence says that the named family's declaration against ours succeeded; read it
// together with ChallengeSuccess, which tells the opposite direction.
std::string ChallengeFailure(const uint8_t* u) {
  return Say("FAMILY_EVENT_CHALLENGE_FAILURE", {ChallengeName(u)}, "【%s】血盟对我盟宣战成功");
}
std::string AddScar(const uint8_t* u) {
  return Say("FAMILY_EVENT_MEMBER_ADD_SCAR",
             {Field(u, ev::kScarActor, ev::kActorName), Field(u, ev::kScarFamily, ev::kFamilyName)},
             "%s 被【%s】血盟种下刀疤");
}
std::string FamilyDead(const uint8_t* u) {
  const int32_t inactive = GetLeI32(u, 0);
  // One event kind serves both the warning and the end: 86399 inactive seconds still warn with one
  // second left, 86400 report the decline.
  if (inactive < 86400) return Say("FAMILY_EVENT_WILL_DEAD", {TimeLeft(inactive)}, "请注意，您的血盟将在%s后荒废！");
  return Say("FAMILY_EVENT_DEAD", {}, "血盟荒废，请血盟成员到NPC进行修缮~~~");
}
std::string Unfreeze(const uint8_t* u) {
  const std::string actor = Field(u, 0, ev::kActorName);
  // The built-in sentence names the actor twice and needs two arguments, while the game text is
  // given the name once.
  return Say("FAMILY_EVENT_UNFREEZE", {actor}, "经过【%s】的努力付出，成功将本盟修缮复原，【%s】荣升为本盟盟主。",
             {actor, actor});
}
std::string SkillLevelUp(const uint8_t* u) {
  return Say("FAMILY_EVENT_SKILL_LEVELUP",
             {Field(u, ev::kSkillActor, ev::kActorName), LiveSkillName(GetLeI32(u, ev::kSkillType)),
              Number(GetLeI32(u, ev::kSkillLevel))},
             "【%s】将%s研发到%s级。");
}

// The family id under which the history file is kept. It is 0 when the player has no family
// record, and both SaveHistory and LoadHistory then leave the disk alone.
uint64_t RecordFamilyId() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? family->GetFamilyId() : 0;
}

// Identity of an event: all its bytes, the time included, so the same deed a second later is
// another event. The view copies nothing and lasts only as long as the bytes it points to.
std::string_view EventKey(const uint8_t* event) {
  return std::string_view(reinterpret_cast<const char*>(event), kHistoryEventSize);
}

// The flag is true for a single notified event and false for a batch from the list answer.
void FireEventChange(bool one) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyEventChange", one); }

// The 61 bytes as the record's fifteen values and last byte.
void AddToRecord(GeFamilyData& family, const uint8_t* event) {
  int32_t values[15];
  // These are plain slices of the bytes, not fields: the second value holds the kind byte together
  // with the first three bytes of the union.
  for (size_t i = 0; i < 15; ++i) values[i] = GetLeI32(event, 4 * i);
  family.AddEvent(values, event[60]);
}
}  // namespace

void FamilySystem::InstallEventFormatters() {
  using Formatter = std::string (*)(const uint8_t*);
  // The position is the event kind less one, so the order must not change: kind 5 is the building
  // and kind 17 the skill, the numbers OnEventListNotify tests for. A new kind goes at the end,
  // with both the array size and the loop limit raised.
  static constexpr Formatter kFormatters[17] = {
      &NpcAttacked,     &NpcKilled,        &KillNpc,          &LevelUp,          &BuildingLevelUp, &FortResult,
      &MemberAction,    &ChallengeLaunch,  &ChallengeLaunched, &ChallengeRefuse, &ChallengeRefused, &ChallengeSuccess,
      &ChallengeFailure, &AddScar,         &FamilyDead,       &Unfreeze,         &SkillLevelUp};
  for (uint8_t kind = 1; kind <= 17; ++kind) mapEventFormatters[kind] = kFormatters[kind - 1];
}

// An unknown kind gives an empty sentence, and so does a known one before InstallEventFormatters
// has run. AddHistoryEvent stores the finished text, so the formatters have to be installed before
// events are added or loaded.
std::string FamilySystem::FormatEvent(uint8_t kind, const uint8_t* unionBytes) const {
  const auto formatter = mapEventFormatters.find(kind);
  return formatter != mapEventFormatters.end() && formatter->second ? formatter->second(unionBytes) : std::string();
}

std::string FamilySystem::HistoryFileName(uint64_t familyId) {
  const PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("UserData") : nullptr;
  char name[64];
  std::snprintf(name, sizeof name, "Family%llu.data", static_cast<unsigned long long>(familyId));
  // Folder and file name are joined as they are, so the folder's text has to end with its
  // separator. Without a folder the bare file name remains.
  return std::string(folder ? folder : "") + name;
}

// Builds the line's text once, from the date and the sentence, and appends it while keeping
// m_historyIndex in step with vecHistory. It does not look for duplicates: the handlers check
// first, and LoadHistory adds what the file holds. The index therefore counts copies instead of
// just noting presence.
void FamilySystem::AddHistoryEvent(const uint8_t* event) {
  if (!event) return;
  HistoryEntry entry;
  std::memcpy(entry.event, event, kHistoryEventSize);
  // The first four bytes are the event's time in seconds, shown in the local time zone of the
  // machine.
  const time_t when = time_t(int64_t(GetLeI32(event, 0)));
  std::tm local{};
  localtime_r(&when, &local);
  char parts[5][16];
  const int values[5] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  const char* args[5];
  for (int i = 0; i < 5; ++i) std::snprintf(parts[i], sizeof parts[i], "%d", values[i]), args[i] = parts[i];
  const auto format = GetSocialWorldHooks().formatTextByKey;
  std::string text = format ? format(kTextCategory, "FAMILY_EVENT_TIME", args, 5) : std::string();
  if (text.empty()) {
    char line[128];
    std::snprintf(line, sizeof line, "%s年%s月%s日  %s:%s<br>", args[0], args[1], args[2], args[3], args[4]);
    text = line;
  }
  const auto convert = GetSocialWorldHooks().convertLinkTags;
  entry.text = convert ? convert(text.c_str()) : std::move(text);
  const std::string sentence = FormatEvent(event[4], event + kEventUnionAt);
  // An event without a sentence is still recorded with its date, so that it is saved and
  // recognised when it comes again.
  if (!sentence.empty()) entry.text += convert ? convert(sentence.c_str()) : sentence;
  if (vecHistory.size() >= kMaxHistory) {
    const auto held = m_historyIndex.find(EventKey(vecHistory.front().event));
    // The index entry goes only with the last copy of the event; otherwise HasHistoryEvent would
    // deny a line that is still held. This must come before the erase, because the key is read
    // from the front entry's own bytes.
    if (held != m_historyIndex.end() && --held->second == 0) m_historyIndex.erase(held);
    vecHistory.erase(vecHistory.begin());
  }
  const auto same = m_historyIndex.find(EventKey(entry.event));
  if (same != m_historyIndex.end()) ++same->second;
  else m_historyIndex.emplace(std::string(EventKey(entry.event)), 1u);
  vecHistory.push_back(std::move(entry));
}

// Looks up the raw bytes, so the event must point to a full record. An event already pushed out of
// a full history is no longer known and counts as new.
bool FamilySystem::HasHistoryEvent(const uint8_t* event) const {
  return m_historyIndex.find(EventKey(event)) != m_historyIndex.end();
}

size_t FamilySystem::AddNewHistoryEvents(const uint8_t* events, size_t count) {
  size_t added = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* event = events + i * kHistoryEventSize;
    if (HasHistoryEvent(event)) continue;
    // Added events enter the index at once, so an event repeated within the same batch is taken
    // only the first time.
    AddHistoryEvent(event);
    ++added;
  }
  return added;
}

// List and index are emptied together; a count left behind would make HasHistoryEvent reject
// events that are no longer shown.
void FamilySystem::ClearHistory() {
  vecHistory.clear();
  m_historyIndex.clear();
}

std::string FamilySystem::GetFamilyEventText() const {
  std::string text;
  // Walks backwards, since new events are appended at the end and the panel's text starts with the
  // newest.
  for (auto entry = vecHistory.rbegin(); entry != vecHistory.rend(); ++entry) text += entry->text + "<br>";
  return text;
}

void FamilySystem::SaveHistory() {
  const uint64_t familyId = RecordFamilyId();
  if (familyId == 0) return;
  // A new user folder is made first (a fresh install has none).
  const std::string name = HistoryFileName(familyId);
  CreatePathDirectories(name);
  NiPointer<UBinaryWriter> writer(new UBinaryWriter());
  if (!writer->Open(name.c_str())) return;
  // The file is a 32-bit count followed by the raw events, oldest first: three events make 4 + 3 *
  // 61 = 187 bytes. The texts are not saved; loading formats them again.
  writer->Write32(uint32_t(vecHistory.size()));
  for (const HistoryEntry& entry : vecHistory) writer->WriteBytes(entry.event, kHistoryEventSize);
}

void FamilySystem::LoadHistory() {
  // Cleared before any of the checks, so a missing family or file leaves an empty history and not
  // the lines of the family held before.
  ClearHistory();
  const uint64_t familyId = RecordFamilyId();
  if (familyId == 0) return;
  NiPointer<UBinaryReader> reader(new UBinaryReader());
  if (!reader->Open(HistoryFileName(familyId).c_str())) return;
  uint32_t count = 0;
  // The size in 64 bits: a count that wraps 32 bits never passes a short file.
  if (!reader->ReadArray(&count, 1) || uint64_t(reader->GetSize()) != 4 + uint64_t(kHistoryEventSize) * count) {
    WriteLog("AxFamilySystem", 300, "BinaryLoadFamilyHistory file size doesn't match. Read data fail!!!");
    return;
  }
  // Only the newest kMaxHistory lines remain: older ones are skipped unread.
  const uint32_t skip = count > kMaxHistory ? count - uint32_t(kMaxHistory) : 0;
  uint8_t event[kHistoryEventSize];
  for (uint32_t i = 0; i < count; ++i) {
    // A read that fails ends the loading but keeps the events added so far.
    if (!reader->ReadBytes(uint32_t(sizeof event), event)) break;
    // Skipped events are read as well, because that moves the reader forward; they are just not
    // added. With five events too many, the first five in the file are passed over.
    if (i >= skip) AddHistoryEvent(event);
  }
}

// Takes the whole event list: the family record gets it as a replacement, the history only gains
// the events it does not know yet. The panels hear of the batch once, and only if something was
// added.
void FamilySystem::OnEventListRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnEventListRsp", body);
  const uint64_t self = GetMainPlayerId();
  GeFamilyData* family = self ? GetOrCreateFamilyData(self) : nullptr;
  const size_t count = body.Count(body.U32(kListCountAt), family_block::kMaxEvents, kListAt, kHistoryEventSize);
  // Sized by the limited count, not by the number the message declares.
  std::vector<uint8_t> events(count * kHistoryEventSize);
  body.Copy(kListAt, events.data(), events.size());
  if (family) family->SetEvents(uint32_t(count), events.data(), events.size());
  if (AddNewHistoryEvents(events.data(), count) > 0) FireEventChange(false);
  SaveHistory();
}

// The body is one event without a header. It goes to the family record, may cause an announcement
// by its kind, and joins the history if it is new.
void FamilySystem::OnEventListNotify(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnEventListNotify", body);
  uint8_t event[kHistoryEventSize] = {};
  body.Copy(0, event, sizeof event);
  // Unlike the list answer, a single event does not create a family record; it only extends an
  // existing one.
  if (GeFamilyData* family = FindFamilyData(GetMainPlayerId())) AddToRecord(*family, event);
  const uint8_t* record = event + kEventUnionAt;
  // Announcements come before the duplicate check, so a level-up is announced even if its line is
  // already in the history.
  if (event[4] == 5) {
    NotifyBuildingLevelup(GetLeI32(record, 0), GetLeI32(record, 4));
  } else if (event[4] == 17) {
    const std::string actor = Field(record, ev::kSkillActor, ev::kActorName);
    const std::string skill = LiveSkillName(GetLeI32(record, ev::kSkillType));
    const std::string level = Number(GetLeI32(record, ev::kSkillLevel));
    const char* args[3] = {actor.c_str(), skill.c_str(), level.c_str()};
    const SocialWorldHooks& hooks = GetSocialWorldHooks();
    // The hint is preferred and the plain text takes its place when no hint hook is set, so the
    // message is not shown twice.
    if (hooks.showHintByKey) hooks.showHintByKey(kTextCategory, "FAMILY_CHAT_SKILL_LEVELUP", args, 3);
    else if (hooks.showTextByKey) hooks.showTextByKey(kTextCategory, "FAMILY_CHAT_SKILL_LEVELUP", args, 3);
  }
  if (!HasHistoryEvent(event)) {
    AddHistoryEvent(event);
    FireEventChange(true);
  }
  SaveHistory();
}

// Tells the scripts the building's name and new level. A pair without a table row fires nothing,
// just as BuildingLevelUp then gives no sentence.
void FamilySystem::NotifyBuildingLevelup(int32_t kind, int32_t level) {
  const AxFamilyBuildingLevelupInfoTable* buildings = FindStoredTable<AxFamilyBuildingLevelupInfoTable>();
  const tagFAMILY_BUILDING_CFG* row = buildings ? buildings->Find(kind, level) : nullptr;
  if (row) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyBuildingLevelupSuccess", row->name.Get(), level);
}
