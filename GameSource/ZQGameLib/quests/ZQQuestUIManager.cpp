/*
 * Turns quest answers, counter changes and level or camp changes into what the player sees:
 * notices, chat lines, the log and guide trees, the trace panel, NPC marks and the quest dialogs.
 * Handlers follow a common pattern: check the quest, show the text, adjust traces and selection,
 * then redraw lists and marks. Traced quests live in AxQuestTraceManager; changes to them set a
 * dirty flag that Update later turns into a settings upload. Saved traces come back once, after
 * both the settings block and the quest log have arrived. Drawing can reach scripts, so longer
 * handlers hold a reference to the manager while they run.
 */
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstanceViewManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/quests/QuestText.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeUIModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/proto/UisetActorLayout.h"
#include "ui/widgets/GeUITTreeView.h"

namespace {

ZQQuestInstanceManager* UiInstances() { return GetActiveQuestInstanceManager(); }

// Decides the order in the trace panel: quests in these two states are listed above the running
// ones.
bool IsTraceFinished(int32_t status) { return status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE; }

}  // namespace

std::string ZQQuestUIManager::ParseTraceTextEx(const char* text, int32_t mode, bool flag) {
  return text ? QuestMarkup::ContentText(text, mode, flag) : std::string();
}

// The registration carries a plain pointer to this object, so the destructor must remove the same
// pair.
ZQQuestUIManager::ZQQuestUIManager() {
  if (CampSystem* camps = GetCampSystem()) camps->GetNpcCampEvent().Add(this, &ZQQuestUIManager::OnCampChanged);
}

ZQQuestUIManager::~ZQQuestUIManager() {
  if (CampSystem* camps = GetCampSystem()) camps->GetNpcCampEvent().Remove(this, &ZQQuestUIManager::OnCampChanged);
  // The node trees are held through plain pointers and belong to this manager, so they are freed
  // here.
  AxQuestInstanceViewManager::DeleteQuestTree(m_descNodes);
  AxQuestInstanceViewManager::DeleteQuestTree(m_guideNodes);
}

// A refusal by the trace list leaves everything as it was and returns false. On success the log
// tree, the panel text and, for the quest selected in the list, the button are redrawn. The dirty
// flag then lets Update save the list; nothing is uploaded here.
bool ZQQuestUIManager::TraceQuest(int32_t questId) {
  if (AxQuestTraceManager::Instance().AddTrace(questId) != 0) return false;
  // Redrawing can run scripts that drop the last reference to this manager; the pointer keeps it
  // alive for the lines after the redraw.
  NiPointer<ZQQuestUIManager> self(this);
  RefreshQuestDescList();
  if (GetGameInterface().GetQuestListSelection() == questId) SetTraceButton(questId);
  RefreshTraceText();
  m_traceDirty = true;
  return true;
}

// Clears the quest's auto-trace mark once it is traced; after a refused trace the mark stays as it
// was.
bool ZQQuestUIManager::TraceQuestAuto(int32_t questId) {
  if (!TraceQuest(questId)) return false;
  if (ZQQuestInstanceManager* instances = UiInstances()) instances->GetInstance(questId)->SetAutoTrace(false);
  return true;
}

// Removing a trace frees a place, so AutoTrace runs at the end and may fill it at once with
// another quest. It comes last because it redraws the panel again through TraceQuest for each
// quest it adds.
bool ZQQuestUIManager::UntraceQuest(int32_t questId) {
  if (AxQuestTraceManager::Instance().Remove(questId) != 0) return false;
  NiPointer<ZQQuestUIManager> self(this);
  RefreshQuestDescList();
  // The buttons show the selected quest: another quest's removal leaves them alone.
  if (GetGameInterface().GetQuestListSelection() == questId) SetTraceButton(questId);
  RefreshTraceText();
  m_traceDirty = true;
  AutoTrace();
  return true;
}

// The flag is the opposite of the traced state: true while the quest can still be traced, false
// once it is.
void ZQQuestUIManager::SetTraceButton(int32_t questId) {
  GetGameInterface().SetQuestTraceButton(!AxQuestTraceManager::Instance().IsTraced(questId));
}

// Builds the panel text in two parts so that finished quests come before running ones, each part
// in list order. Collapsed entries add nothing. Without an instance manager the text becomes
// empty, which clears the panel.
void ZQQuestUIManager::RefreshTraceText() {
  const ZQQuestInstanceManager* instances = UiInstances();
  std::string finished, running;
  // A copy: building the texts asks the quests only, but the list may be changed by the panel.
  const std::vector<AxQuestTraceManager::Entry> entries = AxQuestTraceManager::Instance().GetEntries();
  for (const AxQuestTraceManager::Entry& e : entries) {
    if (e.collapsed || !instances) continue;
    const AxQuestInstance* quest = instances->GetInstance(e.questId);
    (IsTraceFinished(quest->GetStatus()) ? finished : running) += QuestMarkup::TraceText(quest);
  }
  std::string text = finished + running;
  static const std::string kBreak = "<br>";
  // Cuts all line breaks at the end, not just one: "A<br>B<br><br>" becomes "A<br>B". Breaks
  // between quests stay.
  while (text.size() >= kBreak.size() && text.compare(text.size() - kBreak.size(), kBreak.size(), kBreak) == 0)
    text.resize(text.size() - kBreak.size());
  m_traceText = text;
  GetGameInterface().SetQuestTraceText(m_traceText);
}

// Fills the list up to kAutoTraces, one candidate at a time. With two places free the loop runs at
// most twice. It also ends when no candidate is left or a trace is refused; going on after a
// refusal could offer the same quest again.
void ZQQuestUIManager::AutoTrace() {
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestInstanceManager> held(instances);
  for (int32_t n = AxQuestTraceManager::Instance().GetCount(); n < kAutoTraces; ++n) {
    const int32_t candidate = instances->FindAutoTraceCandidate();
    if (candidate <= 0 || !TraceQuestAuto(candidate)) break;
  }
}

bool ZQQuestUIManager::RestoreTraces() {
  ZQQuestInstanceManager* instances = UiInstances();
  const AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  // Both the saved ids and the log they name must be there: a restore over an empty log would
  // spend the once-only restore and let the next save overwrite the ids with zeros.
  if (m_tracesRestored || !instances || !config->IsSettingsReceived() || !instances->IsQuestInfoApplied()) return false;
  TraceGameCall("ZQQuestUIManager::RestoreTraces");
  NiPointer<ZQQuestUIManager> self(this);
  NiPointer<ZQQuestInstanceManager> held(instances);
  // Set before the first trace, because tracing redraws panels and may reach scripts; a second
  // call from there then returns at the top.
  m_tracesRestored = true;
  int32_t saved[uiset_actor_layout::kTracedQuestCount];
  for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
    saved[i] = int32_t(GetLeU32(config->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i));
  // Goes from the last slot to the first; counting down this way visits slot 0 and stops without
  // wrapping the unsigned index. The order decides how the list ends up, and the comparison below
  // is slot by slot. Empty slots and quests that are no longer valid are passed over.
  for (size_t i = uiset_actor_layout::kTracedQuestCount; i-- > 0;)
    if (saved[i] > 0 && instances->GetInstance(saved[i])->IsValid()) TraceQuestAuto(saved[i]);
  AutoTrace();
  // The list as it was saved needs no upload.
  std::vector<int32_t> traced;
  AxQuestTraceManager::Instance().GetTracedQuests(traced);
  // Pads with zeros or cuts to the number of slots, so both sides of the comparison have the same
  // length.
  traced.resize(uiset_actor_layout::kTracedQuestCount, 0);
  // Each restored trace has set the flag. It is cleared only if the result equals the saved slots;
  // when a saved quest was dropped or AutoTrace added one, it stays set and Update uploads the new
  // list.
  if (std::equal(traced.begin(), traced.end(), saved)) m_traceDirty = false;
  return true;
}

// Writes all slots, with 0 behind the last traced quest, so an id from a longer earlier list
// cannot survive. Slots are four bytes each: slot 2 starts 8 bytes after kTracedQuests.
void ZQQuestUIManager::SaveTraces() {
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  std::vector<int32_t> ids;
  AxQuestTraceManager::Instance().GetTracedQuests(ids);
  for (size_t i = 0; i < uiset_actor_layout::kTracedQuestCount; ++i)
    PutLeU32(config->GetSettingsBlock(), uiset_actor_layout::kTracedQuests + 4 * i, uint32_t(i < ids.size() ? ids[i] : 0));
  config->Upload();
}

// Limits uploads. The first change after a quiet time is saved at the next call, and the timer
// then blocks saving for kTraceSaveDelay. Five changes during that wait lead to one upload with
// the final list, since the dirty flag holds no count.
void ZQQuestUIManager::Update(float seconds) {
  TraceGameCall("ZQQuestUIManager::Update");
  if (m_traceSaveTimer > 0.0f) {
    m_traceSaveTimer -= seconds;
  } else if (m_traceDirty) {
    SaveTraces();
    m_traceDirty = false;
    m_traceSaveTimer = kTraceSaveDelay;
  }
}

// The quest is traced before the lists are redrawn, so they already show it as such. The second
// half concerns quests taken from an NPC: it shows that NPC's parting words and reopens its dialog
// if it has more quests to offer.
void ZQQuestUIManager::OnRspAccept(int32_t questId, int32_t requestType) {
  if (!IsValidQuest(questId)) return;
  NiPointer<ZQQuestUIManager> self(this);
  const std::string text = QuestText::Accepted(questId);
  GetGameInterface().ShowScreenNotice(text.c_str(), kNoticeKind);
  TraceQuestAuto(questId);
  GetGameInterface().AddChatText(text.c_str(), kChatChannel);
  RefreshQuestDescList();
  RefreshGuideList();
  if (m_highlightQuest == questId) m_highlightQuest = 0;
  GetGameInterface().RefreshQuestListPanel();
  ShowLogCount();
  RefreshQuestNpcMarks(questId);
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestUIManager::OnRspAccept(" + std::to_string(questId) + "," + std::to_string(requestType) + ")").c_str());
  // Team circles and team-random groups are not taken at the NPC.
  if (requestType == 4 || requestType == 5) return;
  const tagres_quest* record = UiInstances() ? UiInstances()->GetInstance(questId)->GetRecord() : nullptr;
  const AxNPCControl* control = GetNPCControl();
  const uint64_t unit = control ? control->GetLastNpcId() : 0;
  const GeNPCData* npc = unit ? FindNPCData(unit) : nullptr;
  // The unit last talked to must be the very NPC that gives this quest. A quest taken in another
  // way while some other NPC was the last one gets neither bubble nor dialog.
  if (!record || !npc || npc->GetKind() != 2 || npc->GetTemplateId() <= 0 || record->acceptKind != 2 ||
      npc->GetTemplateId() != record->acceptNpc)
    return;
  const int32_t npcId = npc->GetTemplateId();
  ShowNpcBubble(unit, record->acceptTalk.Get());
  // The bubble reaches the scripts, which may have ended the talk: the NPC is looked up again.
  if (NpcHasQuests(npcId))
    if (const GeNPCData* again = FindNPCData(unit)) OpenNpcDialog(again, unit);
}

// The next step is asked for while the finished quest still supplies its group and follow-up; only
// then is the quest taken off the trace list, the selection and the trees. The NPC's closing words
// come last, after the marks have been redrawn.
void ZQQuestUIManager::OnRspCommit(int32_t questId) {
  if (!IsValidQuest(questId)) return;
  NiPointer<ZQQuestUIManager> self(this);
  ShowResult(QuestText::Committed(questId), true);
  // A circle member's hand-in asks for the next ring, any other quest for its follow-up.
  AxQuestInstance* quest = UiInstances()->GetInstance(questId);
  const tagres_quest* record = quest->GetRecord();
  if (record && record->category == 3) PeekNextRing(quest->GetGroupId());
  else TalkForFollowUp(questId);
  OnQuestRemoved(questId);
  if (m_selectedQuest == questId) ClearSelection();
  GetGameInterface().RefreshQuestListPanel();
  ShowLogCount();
  RefreshAllMarks();
  // The record lives in the quest table, which the answers above leave alone.
  if (const AxNPCControl* control = GetNPCControl(); record && control)
    ShowNpcBubble(control->GetLastNpcId(), record->commitTalk.Get());
}

// Like a hand-in, but without asking for a next ring or follow-up and without an NPC bubble.
void ZQQuestUIManager::OnRspCancel(int32_t questId) {
  if (!IsValidQuest(questId)) return;
  NiPointer<ZQQuestUIManager> self(this);
  ShowResult(QuestText::Cancelled(questId), true);
  OnQuestRemoved(questId);
  if (m_selectedQuest == questId) ClearSelection();
  GetGameInterface().RefreshQuestListPanel();
  ShowLogCount();
  RefreshAllMarks();
}

void ZQQuestUIManager::OnRspFail(int32_t questId) {
  if (!IsValidQuest(questId)) return;
  NiPointer<ZQQuestUIManager> self(this);
  ShowResult(QuestText::Failed(questId), true);
  // A failed quest stays in the log (and traced) until the player gives it up.
  RefreshTraceText();
  RefreshQuestDescList();
  RefreshAllMarks();
}

// Only the new quest has to be valid. The old id serves just to clear the selection if it still
// points there.
void ZQQuestUIManager::OnRspReplace(int32_t oldQuestId, int32_t questId) {
  if (!IsValidQuest(questId)) return;
  NiPointer<ZQQuestUIManager> self(this);
  ShowResult(QuestText::ReplaceOk(questId), true);
  TraceQuestAuto(questId);
  RefreshQuestDescList();
  if (m_selectedQuest == oldQuestId) ClearSelection();
  RefreshGuideList();
  GetGameInterface().RefreshQuestListPanel();
  ShowLogCount();
  RefreshAllMarks();
}

// Requests of types 3 to 5 name a group, so the text is built from the request id; type 6 is first
// turned into its daily quest. Type 4 with request id 12 gives the text for 12, whatever quest id
// came along.
void ZQQuestUIManager::ShowAcceptFailText(int32_t questId, int32_t requestId, int32_t requestType, int32_t code) {
  if (code == kSilentAcceptCode) return;
  int32_t id = questId;
  if (requestType >= 3 && requestType <= 5) {
    id = requestId;
  } else if (requestType == 6) {
    ZQQuestInstanceManager* instances = UiInstances();
    // Without an instance manager the id falls back to 0.
    id = instances ? instances->GetDailyExpQuest(requestId) : 0;
  }
  ShowResult(QuestText::AcceptFailed(id, requestType, code), true);
}

void ZQQuestUIManager::ShowCommitFailText(int32_t questId, int32_t code) {
  ShowResult(QuestText::CommitFailed(questId, code), true);
}

void ZQQuestUIManager::ShowCancelFailText(int32_t questId, int32_t code) {
  ShowResult(QuestText::CancelFailed(questId, code), true);
}

void ZQQuestUIManager::ShowReplaceFailText(int32_t questId, int32_t code) {
  ShowResult(QuestText::ReplaceFailed(questId, code), true);
}

void ZQQuestUIManager::ShowPeekFailText(int32_t groupId, int32_t code) {
  ShowResult(QuestText::CircleInfoFailed(groupId, code), true);
}

// Code 0 means the share went through and stays silent; only failures produce a text.
void ZQQuestUIManager::OnRspShare(int32_t questId, int32_t code) {
  if (code == 0) return;
  ShowResult(QuestText::ShareFailed(questId, code), true);
}

// Goes to the chat only, unlike most results, which also appear on screen.
void ZQQuestUIManager::OnRspShareFeedback(int32_t questId, const char* playerName, int32_t code) {
  ShowResult(QuestText::ShareAnswered(questId, playerName ? playerName : "", code), false);
}

void ZQQuestUIManager::OnRspTeammateAgree(int32_t id, int32_t kind, int32_t code) {
  ShowResult(QuestText::TeamAcceptFailed(id, kind, code), true);
}

void ZQQuestUIManager::OnTeamAcceptSummonStart(int32_t id, int32_t kind, uint64_t leaderId) {
  ShowResult(QuestText::TeamLeaderStarted(id, kind, leaderId), true);
}

void ZQQuestUIManager::OnTeamAcceptSummonAgree(int32_t id, int32_t kind, uint64_t memberId, int32_t open) {
  ShowResult(QuestText::TeamMemberConfirmed(id, kind, memberId, open), true);
}

void ZQQuestUIManager::OnTeamAcceptSummonReject(int32_t id, int32_t kind, uint64_t memberId) {
  ShowResult(QuestText::TeamMemberRefused(id, kind, memberId), true);
}

void ZQQuestUIManager::OnTeamAcceptSummonTimeout(int32_t id, int32_t kind) { ShowResult(QuestText::TeamTimeout(id, kind), true); }

void ZQQuestUIManager::OnTeamAcceptFail(int32_t id, int32_t kind, uint64_t memberId, int32_t code) {
  // The member's base data may not be at hand; level 0 is then passed to the text.
  const GeBaseInfoData* base = FindBaseInfoData(memberId);
  ShowResult(QuestText::TeamMemberFailed(id, kind, memberId, code, base ? base->GetLevel() : 0), true);
}

void ZQQuestUIManager::ShowNpcBubble(uint64_t unitId, const char* text) {
  if (unitId == 0 || !text || !*text) return;
  GetGameInterface().SetUnitBubble(unitId, text, "", kBubbleSeconds, kBubbleWidth);
}

// An empty text shows nothing at all, so the text builders can suppress a message by returning an
// empty string.
void ZQQuestUIManager::ShowResult(const std::string& text, bool onScreen) {
  if (text.empty()) return;
  if (onScreen) GetGameInterface().ShowScreenNotice(text.c_str(), kNoticeKind);
  GetGameInterface().AddChatText(text.c_str(), kChatChannel);
}

// Handlers call this first and afterwards use the instance manager without testing it again, so
// the null check here covers them too.
bool ZQQuestUIManager::IsValidQuest(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  return instances && instances->GetInstance(questId)->IsValid();
}

// Redraws the panel text and the log tree exactly once on the plain path: a successful untrace has
// done it already, and only a quest that was not traced needs the two calls here.
void ZQQuestUIManager::OnQuestRemoved(int32_t questId) {
  NiPointer<ZQQuestUIManager> self(this);
  GetGameInterface().ClearQuestListDescription();
  // Untracing refreshes the text and the log tree and traces a replacement.
  if (!UntraceQuest(questId)) {
    RefreshTraceText();
    RefreshQuestDescList();
  }
  RefreshGuideList();
}

// A hidden counter brings no notice and does not start a trace, yet the panel, selection, log and
// marks are still refreshed. Without both group tables nothing happens.
void ZQQuestUIManager::OnCounterChanged(int32_t questId, int32_t index) {
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestUIManager::OnCounterChanged(" + std::to_string(questId) + "," + std::to_string(index) + ")").c_str());
  if (!FindStoredTable<AxCircleQuestTable>() || !FindStoredTable<AxTeamRandQuestTable>()) return;
  ZQQuestInstanceManager* instances = UiInstances();
  NiPointer<AxQuestInstance> quest(instances ? instances->GetInstance(questId) : nullptr);
  if (!quest || !quest->IsValid()) return;
  NiPointer<ZQQuestUIManager> self(this);
  if (!quest->IsRequirementCounterHidden(index)) {
    GetGameInterface().ShowScreenNotice(QuestMarkup::ObjectiveCounterText(questId, index).c_str(), kNoticeKind);
    // The result is ignored on purpose of the flow: a refused trace changes nothing, and the panel
    // text is rebuilt below in either case.
    TraceQuest(questId);
  }
  RefreshTraceText();
  SelectQuest(questId);
  RefreshQuestDescList();
  RefreshQuestNpcMarks(questId);
}

void ZQQuestUIManager::OnLevelChanged() {
  NiPointer<ZQQuestUIManager> self(this);
  RefreshGuideList();
  RefreshQuestDescList();
  RefreshAllMarks();
}

// Starts the interface afresh for a newly received log. The selection and highlight are cleared
// before the trees are built, so neither can point to a quest of the previous log.
void ZQQuestUIManager::OnQuestInfo() {
  NiPointer<ZQQuestUIManager> self(this);
  LoadMarkNames();
  SelectQuest(0);
  GetGameInterface().ClearQuestListDescription();
  m_highlightQuest = 0;
  RefreshQuestDescList();
  RefreshGuideList();
  ShowLogCount();
  RefreshAllMarks();
  // Waits for the settings block when it is not there yet (its arrival restores them).
  if (AxPlayerServerConfig::Instance()->IsSettingsReceived()) RestoreTraces();
}

void ZQQuestUIManager::ShowLogCount() {
  std::vector<int32_t> accepted;
  if (ZQQuestInstanceManager* instances = UiInstances()) instances->GetAcceptedQuests(accepted);
  GetGameInterface().SetQuestLogCount(int32_t(accepted.size()), kQuestLogLimit);
}

// Redraws just the NPCs this quest touches, the cheaper choice where RefreshAllMarks is not
// needed. If giver and hand-in NPC are both 40, it is redrawn once. Quests not given by an NPC
// have no giver to redraw.
void ZQQuestUIManager::RefreshQuestNpcMarks(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances ? instances->GetInstance(questId) : nullptr;
  const tagres_quest* record = quest && quest->IsValid() ? quest->GetRecord() : nullptr;
  if (!record) return;
  const int32_t giver = record->acceptKind == 2 ? record->acceptNpc : 0, handIn = record->commitNpc;
  NiPointer<ZQQuestUIManager> self(this);
  if (giver > 0) RefreshMarksOf(giver);
  if (handIn > 0 && handIn != giver) RefreshMarksOf(handIn);
}

namespace {

// Returns an empty string instead of null, so callers can test the first character and pass the
// result straight on to the scripts.
const char* NpcName(int32_t npcId) {
  const char* name = npcId > 0 ? AxNpcTableProvider::GetName(AxNpcTableProvider::kNpcKind, npcId) : nullptr;
  return name ? name : "";
}

const tagres_quest* RecordOf(AxQuestInstance* quest) { return quest && quest->IsValid() ? quest->GetRecord() : nullptr; }

}  // namespace

// Opens only if the quest has a giver NPC with a name, as the event carries that name. The group,
// quest and share flag are stored before the event is fired, so they already describe this dialog
// when the scripts handle it.
void ZQQuestUIManager::ShowAcceptDialog(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances ? instances->GetInstance(questId) : nullptr;
  const tagres_quest* record = RecordOf(quest);
  if (!record || record->acceptKind != 2 || record->acceptNpc <= 0 || !*NpcName(record->acceptNpc)) return;
  m_acceptDialogGroup = quest->GetGroupId();
  m_acceptDialogQuest = questId;
  m_acceptFromShare = false;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestAccept", NpcName(record->acceptNpc), questId);
}

// Differs from ShowAcceptDialog in two ways: the dialog is marked as coming from a share, and it
// opens even without a giver NPC, with an empty name.
void ZQQuestUIManager::OnReqShareOpen(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances ? instances->GetInstance(questId) : nullptr;
  const tagres_quest* record = RecordOf(quest);
  if (!record) return;
  m_acceptDialogGroup = quest->GetGroupId();
  m_acceptDialogQuest = questId;
  m_acceptFromShare = true;
  const char* name = record->acceptKind == 2 && record->acceptNpc > 0 ? NpcName(record->acceptNpc) : "";
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestAccept", name, questId);
}

void ZQQuestUIManager::ShowGoingDialog(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  const tagres_quest* record = RecordOf(instances ? instances->GetInstance(questId) : nullptr);
  if (!record || record->commitNpc <= 0 || !*NpcName(record->commitNpc)) return;
  m_goingDialogQuest = questId;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestGoing", NpcName(record->commitNpc), questId);
}

// The event also carries the recommended choice and whether the quest offers a choice at all,
// judged by the first entry alone: if choices[0] is 0, the others are not looked at.
void ZQQuestUIManager::ShowCommitDialog(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances ? instances->GetInstance(questId) : nullptr;
  const tagres_quest* record = RecordOf(quest);
  if (!record || record->commitNpc <= 0 || !*NpcName(record->commitNpc)) return;
  m_commitDialogQuest = questId;
  const bool choice = record->choices[0] != 0;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestCommit", NpcName(record->commitNpc), questId,
                                quest->GetRecommendedChoice(), choice);
}

// The trace and untrace buttons share one flag here, because this is only about being clickable;
// which of the two applies is settled by SetTraceButton. Windows missing from the layout are
// skipped.
void ZQQuestUIManager::SetQuestButtons(bool cancel, bool share, bool trace) {
  GeUIModule* ui = PeekGeUIModule();
  if (!ui) return;
  const std::pair<const char*, bool> buttons[] = {
      {"btnCancelQuest", cancel}, {"btnShareQuest", share}, {"btnTraceQuest", trace}, {"btnUnTraceQuest", trace}};
  for (const auto& [name, on] : buttons)
    if (GeWindow* window = ui->FindWindow(name, "")) window->SetEnable(on);
}

// Keeps the windows and m_buttonState in step. Id 0 clears the selection and turns all buttons
// off; a valid quest becomes the selection. Sharing also needs the quest's share flag and a team,
// and this is judged at the time of selection, so a later change of team shows only after the next
// call.
void ZQQuestUIManager::SelectQuest(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances && questId != 0 ? instances->GetInstance(questId) : nullptr;
  const tagres_quest* record = RecordOf(quest);
  if (questId == 0 || !record) {
    if (questId != 0) return;  // an unknown quest changes nothing
    m_selectedQuest = 0;
    SetQuestButtons(false, false, false);
    for (bool& state : m_buttonState) state = false;
    return;
  }
  m_selectedQuest = questId;
  const TeamSystem* team = GetTeamSystem();
  const bool share = record->shareFlag != 0 && team && team->IsInTeam();
  SetQuestButtons(true, share, true);
  bool extras = false;
  // Handing in from the log is offered only for quests without a hand-in NPC whose objectives are
  // complete. With an NPC the completion is not even checked.
  const bool handIn = record->commitNpc <= 0 && quest->CheckCompletion(extras);
  m_buttonState[kCancelButton] = true;
  m_buttonState[kShareButton] = share;
  m_buttonState[kTraceButton] = true;
  m_buttonState[kCommitButton] = handIn;
}

void ZQQuestUIManager::ClearSelection() {
  SelectQuest(0);
  GetGameInterface().RefreshQuestListPanel();
}

// The node list is brought up to date even when the window is missing, so FindQuestNode still
// finds quests then. The nodes live on between refreshes in the member passed in. A group is added
// to the tree before its children, which keeps the display order.
void ZQQuestUIManager::RefreshTree(const char* window, std::vector<ITVNode_DataQuestDesc*>& nodes,
                                   const std::vector<int32_t>& quests, bool descriptionList, bool& missingShown) {
  GeUIModule* ui = PeekGeUIModule();
  auto* tree = dynamic_cast<GeUITTreeView*>(ui ? ui->FindWindow(window, "") : nullptr);
  if (!tree && !missingShown) {
    missingShown = true;  // once per window: the box would come back at every refresh
    AxShowLayoutWindowMissing(window);
  }
  AxQuestInstanceViewManager sorted;
  sorted.InsertQuests(quests);
  sorted.BuildQuestTree(nodes, descriptionList);
  AxQuestInstanceViewManager::SweepQuestTree(nodes);
  if (!tree) return;
  tree->Clear();
  for (ITVNode_DataQuestDesc* group : nodes) {
    tree->AddNode(group);
    for (ITVNode_DataQuestDesc* child : group->children) tree->AddNode(child);
  }
  tree->Build(true);
}

// Also resets the highlighted quest, so a caller that wants a highlight has to set it after this
// call.
void ZQQuestUIManager::RefreshQuestDescList() {
  TraceGameCall("ZQQuestUIManager::RefreshQuestDescList");
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestUIManager> self(this);
  std::vector<int32_t> quests;
  instances->GetAcceptedQuests(quests);
  RefreshTree("QuestDescList", m_descNodes, quests, true, m_descMissingShown);
  m_highlightQuest = 0;
  GetGameInterface().RefreshQuestListPanel();
}

void ZQQuestUIManager::RefreshGuideList() {
  TraceGameCall("ZQQuestUIManager::RefreshGuideList");
  ZQQuestInstanceManager* instances = UiInstances();
  if (!instances) return;
  NiPointer<ZQQuestUIManager> self(this);
  std::vector<int32_t> quests;
  instances->CollectAcceptableQuests(quests);
  // Keeps the end of the list and drops the beginning: with three quests more than
  // kGuideListQuests, the first three go. The size test comes first, since the subtraction would
  // otherwise point before the beginning.
  if (quests.size() > kGuideListQuests) quests.erase(quests.begin(), quests.end() - std::ptrdiff_t(kGuideListQuests));
  RefreshTree("QuestGuideList", m_guideNodes, quests, false, m_guideMissingShown);
}

// Compares the children only; a group node is never returned, even if its own id matched. Null
// when the quest is in no group.
ITVNode_DataQuestDesc* ZQQuestUIManager::FindQuestNode(const std::vector<ITVNode_DataQuestDesc*>& nodes, int32_t questId) {
  for (ITVNode_DataQuestDesc* group : nodes) {
    if (!group) continue;
    for (ITVNode_DataQuestDesc* child : group->children)
      if (child && child->questId == questId) return child;
  }
  return nullptr;
}

// Three acceptance codes end in a notice. All others, refusals included, open the accept dialog,
// which gets an empty name because no NPC is involved.
void ZQQuestUIManager::OnUseItemResult(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  AxQuestInstance* quest = instances ? instances->GetInstance(questId) : nullptr;
  if (!quest || !quest->IsValid()) return;
  std::string notice;
  switch (instances->GetQuestAcceptCode(questId)) {
    // The acceptance codes: 3 done and not repeatable, 4 already held.
    case 3: notice = QuestText::AlreadyDone(questId); break;
    case 4: notice = QuestText::AlreadyInLog(questId); break;
    case 6: notice = QuestText::Conflicts(questId); break;
    default:
      m_acceptDialogGroup = quest->GetGroupId();
      m_acceptDialogQuest = questId;
      m_acceptFromShare = false;
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestAccept", "", questId);
      return;
  }
  GetGameInterface().ShowScreenNotice(notice.c_str(), kNoticeKind);
}

// The group id is stored before the window opens, so the answer given there can be matched to it.
// The 4 is the same number that request types use for circles; a group without a name still opens,
// with an empty title.
void ZQQuestUIManager::ShowCircleTeamAccept(int32_t groupId, bool leader) {
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  const char* name = table ? table->GetName(groupId) : nullptr;
  m_teamCircleId = groupId;
  GetGameInterface().ShowQuestTeamAccept(name ? name : "", 4, leader);
}

void ZQQuestUIManager::ShowTeamRandAccept(int32_t groupId, bool leader) {
  const AxTeamRandQuestTable* table = FindStoredTable<AxTeamRandQuestTable>();
  const char* name = table ? table->GetName(groupId) : nullptr;
  m_teamRandId = groupId;
  GetGameInterface().ShowQuestTeamAccept(name ? name : "", 5, leader);
}

// Types other than 4 and 5 are ignored.
void ZQQuestUIManager::OnNotifyTeamAccept(int32_t type, int32_t id) {
  if (type == 4) ShowCircleTeamAccept(id);
  else if (type == 5) ShowTeamRandAccept(id);
}

void ZQQuestUIManager::RefreshCircleQuests() { RefreshAllMarks(); }

// Rebuilds the guide list, the log and the marks after a change of camp.
void ZQQuestUIManager::OnCampSwitch() {
  NiPointer<ZQQuestUIManager> self(this);
  RefreshGuideList();
  RefreshQuestDescList();
  RefreshAllMarks();
}

// Asks the server for the next ring only if the circle can be accepted right now and its group has
// flag 0, so nothing is sent that the acceptance check would refuse.
void ZQQuestUIManager::PeekNextRing(int32_t groupId) {
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  const tagres_circle_quest* group = table ? table->Find(groupId) : nullptr;
  ZQQuestInstanceManager* instances = UiInstances();
  if (!group || group->flag != 0 || !instances) return;
  if (instances->GetCircleAcceptCode(groupId) != 0) return;
  const AxCircleQuestRecord* state = instances->FindCircleRecord(groupId);
  // The circle is complete when the current ring equals the number per circle: at 10 of 10 nothing
  // is asked, at 9 of 10 the next ring is. Without a stored record the circle has not begun and
  // the request goes out.
  if (state && state->info.current_shot == state->ringsPerCircle) return;
  instances->PeekCircle(groupId);
}

// Continues a quest chain by talking to the NPC again. It needs a follow-up that is given by an
// NPC and not yet taken, and an NPC the player has spoken to; the last NPC is not compared with
// the giver here. True means the request was sent.
bool ZQQuestUIManager::TalkForFollowUp(int32_t questId) {
  ZQQuestInstanceManager* instances = UiInstances();
  const tagres_quest* record = instances ? RecordOf(instances->GetInstance(questId)) : nullptr;
  if (!record || record->nextQuest <= 0) return false;
  AxQuestInstance* next = instances->GetInstance(record->nextQuest);
  const tagres_quest* nextRecord = RecordOf(next);
  if (!nextRecord || nextRecord->acceptKind != 2 || nextRecord->acceptNpc <= 0) return false;
  if (next->GetStatus() != QUEST_STATUS_NOT_TAKEN) return false;
  const AxNPCControl* control = GetNPCControl();
  if (!control || control->GetLastNpcId() == 0) return false;
  instances->SendNpcTalkRequest();
  return true;
}
