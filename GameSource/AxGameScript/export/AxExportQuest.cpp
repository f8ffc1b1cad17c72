/*
 * Reads quest state for scripts and passes the player's quest decisions on. Most queries go
 * through a helper that accepts only a valid quest instance, then read either the live instance
 * (status, counters, rewards) or its table row (texts, difficulty). The accept, share and commit
 * functions take no quest id: they act on the quest the quest UI manager holds for its open
 * dialog, so that dialog state must still be set when they run. Link clicks decode a packed number
 * and route it to a panel or back to the scripts.
 */
#include "GameSource/AxGameScript/export/AxExportQuest.h"

#include <cctype>
#include <cstdint>
#include <set>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "zqproto.h"

namespace {

// The requirement type whose target is read as a goods id when the needed goods are gathered.
constexpr int32_t kQuestGoodsObjective = 4;
constexpr int32_t kQuestCircleKind = 3;
constexpr int32_t kQuestFurtherKind = 6;
constexpr int32_t kQuestOrdinaryKind = 0;
// Sent as the second argument when an ordinary quest is accepted; circle and further quests send
// their own kind there.
constexpr int32_t kQuestOrdinaryAccept = 1;
constexpr const char* kQuestQuoteIndent = "  ";

// The valid instance of the id, else null.
AxQuestInstance* QuestValid(int questId) {
  AxQuestInstance* quest = GetQuestInstance(questId);
  return quest && quest->IsValid() ? quest : nullptr;
}

const tagres_quest* QuestRowOf(int questId) {
  const AxQuestInstance* quest = QuestValid(questId);
  return quest ? quest->GetRecord() : nullptr;
}

// Field is a pointer to a text member of the row, so one helper serves all the plain text getters.
// The text is copied as stored, without the markup parsing that the goal and the description go
// through.
template <class Field>
std::string QuestRowText(int questId, Field field) {
  const tagres_quest* row = QuestRowOf(questId);
  return row ? std::string((row->*field).Get()) : std::string();
}

// The null cast sits inside decltype and is never evaluated; it only yields the reader's return
// type. R{} is then 0 for the int readers and false for the bool ones.
template <class Read>
auto QuestCounter(int questId, int index, Read read) -> decltype(read(*static_cast<const AxQuestInstance*>(nullptr))) {
  const AxQuestInstance* quest = QuestValid(questId);
  using R = decltype(read(*quest));
  // The index is checked here once, before the reader runs, so the counter getters below pass
  // theirs on unchecked. With 3 requirements, 0 to 2 are accepted.
  if (!quest || index < 0 || index >= quest->GetRequirementSize()) return R{};
  return read(*quest);
}

template <class T>
T* QuestPanel(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  // Null without the main layer, without the panel, or when the panel under this id is of another
  // type.
  return layer ? dynamic_cast<T*>(layer->GetPanel(id)) : nullptr;
}

}  // namespace

// ---- status and lookup

int AxGetGameQuestStatus(int code) { return code >= 0 && code <= 5 ? code + 1 : -1; }

bool AxQuestFinished(int questId) {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  // Asks the manager by id, with no need for a valid instance, unlike AxIsQuestFinished, which
  // reads the status of the instance.
  return quests && quests->IsQuestFinished(questId);
}

int AxGetQuestStatus(int questId) {
  const AxQuestInstance* quest = QuestValid(questId);
  return quest ? quest->GetStatus() : -1;
}

bool AxIsQuestFinished(int questId) {
  const AxQuestInstance* quest = GetQuestInstance(questId);
  if (!quest) return false;
  const int32_t status = quest->GetStatus();
  return status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE;
}

bool AxHasCircleQuest(int circleId) {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  return quests && quests->FindCircleQuest(circleId, kQuestCircleKind)->IsValid();
}

int AxGetCircleQuestStatus(int circleId) {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  const AxQuestInstance* quest = quests ? quests->FindCircleQuest(circleId, kQuestCircleKind) : nullptr;
  return quest && quest->IsValid() ? quest->GetStatus() : -1;
}

int AxGetQuestAcceptedCount() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (!quests) return 0;
  std::vector<int32_t> ids;
  quests->GetAcceptedQuests(ids);
  return int(ids.size());
}

int AxGetTraceOnQuest() { return AxQuestTraceManager::Instance().GetCount(); }

bool AxHasSKGMReward(int questId) {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  return quests && quests->HasSKGMReward(questId);
}

bool AxIsCOCItemUsed() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  return quests && quests->IsCOCItemUsed();
}

// ---- texts

std::string AxGetQuestTitle(int questId) {
  const AxQuestInstance* quest = QuestValid(questId);
  return quest ? std::string(quest->GetName()) : std::string();
}

int AxGetQuestDifficulty(int questId) {
  const tagres_quest* row = QuestRowOf(questId);
  return row ? row->difficulty : 0;
}

std::string AxGetQuestGoal(int questId) {
  const tagres_quest* row = QuestRowOf(questId);
  return row ? ZQQuestUIManager::ParseTraceTextEx(row->goalText.Get(), QuestMarkup::kLinks, true) : std::string();
}

std::string AxGetQuestDesc(int questId, const char* text) {
  // The text comes from the caller; the quest id only decides whether it is shown at all.
  if (!text || !QuestValid(questId)) return std::string();
  return ZQQuestUIManager::ParseTraceTextEx(text, QuestMarkup::kPlainStyled, true);
}

std::string AxGetQuestTextBeforeAccept(int questId) { return QuestRowText(questId, &tagres_quest::textBeforeAccept); }
std::string AxGetQuestTextBeforeCommit(int questId) { return QuestRowText(questId, &tagres_quest::textBeforeCommit); }
std::string AxGetQuestAcceptDialog(int questId) { return QuestRowText(questId, &tagres_quest::acceptTalk); }
std::string AxGetQuestGoingDialog(int questId) { return QuestRowText(questId, &tagres_quest::goingTalk); }
std::string AxGetQuestCommitDialog(int questId) { return QuestRowText(questId, &tagres_quest::commitTalk); }
std::string AxGetQuestPic(int questId) { return QuestRowText(questId, &tagres_quest::picture); }
std::string AxGetQuestScriptName(int questId) { return QuestRowText(questId, &tagres_quest::scriptName); }

std::string AxGetQuestTrace(int questId) {
  const AxQuestInstance* quest = QuestValid(questId);
  if (!quest) return std::string();
  const std::string style = QuestMarkup::StyleTag("E_STYLE_QUEST_CONTENT");
  const int32_t count = quest->GetRequirementSize();
  std::string out;
  // Appends the objective lines from the given index to the last one, so the statuses below differ
  // only in where they start and what stands before.
  const auto lines = [&](int32_t from) {
    for (int32_t i = from; i < count; ++i) out += QuestMarkup::ObjectiveLine(quest, i, style, kQuestQuoteIndent, true);
  };
  // An open quest lists its objectives and a failed one puts the failure line before them. Any
  // status without a case gives "".
  switch (quest->GetStatus()) {
    case QUEST_STATUS_OPEN: lines(0); break;
    case QUEST_STATUS_FAILED:
      out = style + "任务失败";
      lines(0);
      break;
    case QUEST_STATUS_DONE:
      out = QuestMarkup::HandInLine(quest, style, kQuestQuoteIndent, true);
      // Once the quest is done, only the requirements after the normal ones are still listed: with
      // 3 normal ones out of 5, indexes 3 and 4 follow the hand-in line.
      lines(quest->GetNormalRequirementCount());
      break;
    case QUEST_STATUS_ALL_DONE: out = QuestMarkup::HandInLine(quest, style, kQuestQuoteIndent, true); break;
    default: break;
  }
  return out;
}

std::string AxGetCircleInfo(int questId) {
  // The cast gives null both for a missing quest and for one that is not a circle quest, so both
  // end as "".
  const auto* circle = dynamic_cast<const AxCircleQuestInstance*>(QuestValid(questId));
  const AxCircleQuestRecord* state = circle ? circle->GetCircleInfo() : nullptr;
  if (!state) return std::string();
  // Ring 3 of 10 adds "3/10" to the table text.
  return GetStringTableText("E_QUEST_STATUS_CIRCLE") + std::to_string(state->currentRing) + "/" +
         std::to_string(state->ringsPerCircle);
}

// ---- counters and goods

int AxGetQuestCounterValue(int questId, int index) {
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return int(q.GetRequirementCount(index)); });
}
int AxGetQuestCounterTarget(int questId, int index) {
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return int(q.GetRequirementTotal(index)); });
}
bool AxGetQuestCounterHidden(int questId, int index) {
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return q.IsRequirementCounterHidden(index); });
}
bool AxGetQuestCounterExtra(int questId, int index) {
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return q.IsRequirementExtra(index); });
}
int AxGetQuestCounterType(int questId, int index) {
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return int(q.GetRequirementType(index)); });
}
int AxGetQuestCounterArg1(int questId, int index) {
  // For a requirement of type 4 this is the goods id that AxGetQuestNeedGoods collects.
  return QuestCounter(questId, index, [index](const AxQuestInstance& q) { return int(q.GetRequirementTarget(index)); });
}

std::vector<int> AxGetQuestNeedGoods() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (!quests) return {};
  std::vector<int32_t> ids;
  quests->CollectNeedGoods(ids);
  std::set<int> goods;
  for (int32_t id : ids) {
    const AxQuestInstance* quest = quests->GetInstance(id);
    if (!quest || !quest->IsValid()) continue;
    for (int32_t i = 0; i < quest->GetRequirementSize(); ++i) {
      // A requirement at 3 of 5 adds its goods id, one at 5 of 5 adds nothing. The set merges
      // goods that several quests need.
      if (quest->GetRequirementType(i) == kQuestGoodsObjective && quest->GetRequirementCount(i) < quest->GetRequirementTotal(i))
        goods.insert(quest->GetRequirementTarget(i));
    }
  }
  return std::vector<int>(goods.begin(), goods.end());
}

// ---- rewards

int AxGetQuestRewardGroupNum(int questId) {
  const AxQuestInstance* quest = QuestValid(questId);
  if (!quest) return 0;
  // The groups are built anew on each call, here and in AxGetQuestRewardGroup. An index is good
  // only for the groups the quest has at that moment, which is why the other function checks it
  // again.
  std::vector<QuestRewardGroup> groups;
  quest->GetRewardGroups(groups);
  return int(groups.size());
}

QuestRewardGroup AxGetQuestRewardGroup(int questId, int index) {
  // Allocated once and never deleted, so it has no destructor run at program exit that a late
  // caller could meet.
  static const QuestRewardGroup* const empty = new QuestRewardGroup();
  const AxQuestInstance* quest = QuestValid(questId);
  if (!quest || index < 0) return *empty;
  std::vector<QuestRewardGroup> groups;
  quest->GetRewardGroups(groups);
  return size_t(index) < groups.size() ? groups[size_t(index)] : *empty;
}

// ---- decisions and requests

void AxQuestAccept() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (!ui || !quests) return;
  const int32_t questId = ui->GetAcceptDialogQuest();
  // Held by a counting pointer, so the instance stays alive while the request runs.
  NiPointer<AxQuestInstance> quest = quests->GetInstance(questId);
  if (!quest || !quest->IsValid()) return;
  const int32_t kind = quest->GetRecordKind();
  // A circle quest sends its kind, 3, and a further quest 6, both with the instance's own id. An
  // ordinary quest, kind 0, sends the dialog's id with 1. Other kinds send nothing.
  if (kind == kQuestCircleKind || kind == kQuestFurtherKind) quests->RequestAccept(quest->GetQuestId(), kind);
  else if (kind == kQuestOrdinaryKind) quests->RequestAccept(questId, kQuestOrdinaryAccept);
}

void AxQuestAcceptShared() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  // A dialog quest of 0 counts as no offer, and nothing is accepted.
  if (ui && quests && ui->GetAcceptDialogQuest() != 0) quests->AcceptSharedQuest(ui->GetAcceptDialogQuest());
}

void AxShareRejectQuestRequest() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (ui && quests) quests->RejectSharedQuest(ui->GetAcceptDialogQuest());
}

bool AxIsSharedAcceptQuest() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  return ui && ui->IsAcceptFromShare();
}

void AxQuestCommit(int choice) {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  // The script supplies only the choice; the quest is the one in the commit dialog.
  if (ui && quests) quests->RequestCommit(ui->GetCommitDialogQuest(), choice);
}

int AxGetCommitOpenQuest() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  return ui ? ui->GetCommitDialogQuest() : 0;
}

void AxSkipCircleQuestRequest() {
  const ZQQuestUIManager* ui = GetQuestUIManager();
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  // Skipping goes by the dialog's group, not by its quest id.
  if (ui && quests) quests->SkipCircleQuest(ui->GetAcceptDialogGroup());
}

void AxReplaceCircleQuestRequest(int circleId) {
  if (ZQQuestInstanceManager* quests = GetQuestInstanceManager()) quests->ReplaceCircleQuest(circleId);
}

bool AxFinishQuestCounterReq(int a, int b) {
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  uint8_t body[8];
  // The second argument goes first on the wire: a = 1, b = 2 is sent as 02 00 00 00 01 00 00 00.
  PutLeU32(body, 0, uint32_t(b));
  PutLeU32(body, 4, uint32_t(a));
  return net->SendMessage(QMI_REQ_FINISH_BY_CLIENT, body, int(sizeof body));
}

void AxCallQuestNotifyFinishTeach(int a, int b) {
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->ReportTeachAction(a, b);
}

int64_t AxParseQuestLinkData(const char* text) {
  if (!text) return 0;
  // Read as unsigned char because std::isdigit is undefined for negative values, which plain char
  // can give for bytes above 127.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (!std::isdigit(*p)) return 0;
  // Accumulated as a negative number, which reaches the lowest value too.
  int64_t value = 0;
  for (; std::isdigit(*p); ++p) {
    const int digit = *p - '0';
    // Tested before multiplying, so the signed arithmetic never overflows. From
    // -922337203685477580 a digit 8 still fits and gives INT64_MIN exactly; a digit 9 makes the
    // bound -922337203685477579, and the result saturates.
    if (value < (INT64_MIN + digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 - digit;
  }
  if (negative) return value;
  // An input of 9223372036854775808 arrives here as INT64_MIN, whose negation does not fit in 64
  // bits, so it becomes INT64_MAX.
  return value == INT64_MIN ? INT64_MAX : -value;
}

void AxQuestLinkClick(unsigned int windowId) {
  // A handle that leads to no window, or to one that is not a link piece, ends here.
  auto* link = dynamic_cast<GeUILinkCake*>(GetUIWindowByHandle(windowId));
  if (!link) return;
  const std::string data = link->GetData();
  const uint64_t bits = uint64_t(AxParseQuestLinkData(data.c_str()));
  // The high 32 bits are the kind and the low 32 the value: 30064771077 is 7 * 4294967296 + 5, so
  // kind 7 with value 5. The split is done on unsigned bits, so a value with its top bit set
  // cannot disturb the kind.
  const int32_t kind = int32_t(uint32_t(bits >> 32));
  const int32_t value = int32_t(uint32_t(bits));
  switch (kind) {
    case 7:
      if (auto* list = QuestPanel<ZQUIPanelNpcList>(AGPT_NPCLIST)) list->TrackNpc(value);
      break;
    case 8:
      if (auto* log = QuestPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) log->OpenAndSelectQuest(value);
      break;
    case 14: {
      const std::string text = link->GetText();
      // The script gets the undecoded data and the link's visible text besides the value. Both
      // strings are locals that outlive the call.
      GeLuaCall("AxSuperlinkNotifyClick").CallUIntStrStrIntIntInt(uint32_t(value), data.c_str(), text.c_str(), 0, 0, 0);
      break;
    }
    default: break;
  }
}

int AxInitQuestMask(int, int value) {
  if (value <= 0) return 0;
  // Only the lowest two bytes count. For 515, which is 0x0203, the low byte 3 sets bit 2 and the
  // second byte 2 sets bit 9, giving 4 + 512 = 516.
  const int32_t low = value & 0xFF, second = (value >> 8) & 0xFF;
  uint32_t mask = 0;
  // A byte of 0 sets no bit. The upper bound keeps the shift below 32, beyond which it would be
  // undefined: the low byte counts up to 32, the second byte up to 24. Bit 31 makes the returned
  // int negative.
  if (low > 0 && low - 1 < 32) mask |= 1u << (low - 1);
  if (second > 0 && second + 7 < 32) mask |= 1u << (second + 7);
  return int(mask);
}
