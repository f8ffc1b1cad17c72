/*
 * Keeps the player's mail list in step with the server and owns the items made for the attachments
 * of mails that were read. Requests go out as wire records, and their answers, handled by the
 * On... methods, change m_mails. Update has to run regularly: it counts down the pause between
 * list requests and the wait and cool-down of a written mail, and it sends list requests that were
 * put off. It also commits changes in the attachment slots and passes those of the write group to
 * the scripts. OnLeaveWorld must come while the item manager and the data storage still exist,
 * since it gives the items and the container back to them.
 */
#include "GameSource/ZQGameLib/systems/MailSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeUIModule.h"
#include "net/GeNetClock.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "ui/framework/GeContainer.h"

namespace {
constexpr uint32_t kMailContainerCategory = 6;
constexpr char kRefusedPrefix[] = "退信：";
// Not owned here: SetSlotGroups installs it, and it may be null, so users test it first.
MailSlotGroups* g_mailSlotGroups = nullptr;

void MailShowKey(const char* key) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(MailSystem::kTextCategory, key, nullptr, 0);
}
void MailShowCode(int32_t code) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(MailSystem::kTextCategory, code, nullptr, 0);
}
// The record's bytes are sent as they lie in memory, so Record has to be the wire struct itself.
// False also without a network system.
template <class Record>
bool MailSend(int message, const Record& record) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, &record, int(sizeof(record)));
}
uint64_t MailNpcId() {
  const auto npc = GetSocialWorldHooks().talkNpcId;
  return npc ? npc() : 0;
}
void MailUpdateList() { GeLuaCall("AxUpdateMailList").Call(); }

// A text field of the server's: the bytes before the first zero, at most the field (no
// terminator needed).
template <size_t N>
std::string_view FieldText(const uint8_t (&field)[N]) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string_view(text, strnlen(text, N));
}
// Text into a field: at most max bytes, ending on a character, the rest zero.
template <size_t N>
void PutField(uint8_t (&field)[N], std::string_view text, size_t max) {
  std::memset(field, 0, N);
  // The text is first cut at its own zero byte; without one find gives npos and the minimum is the
  // whole size. The limit N - 1 leaves at least one zero at the end of the field, whatever max the
  // caller passes.
  const std::string_view cut = GbkCut(text.substr(0, std::min(text.find('\0'), text.size())), std::min(max, N - 1));
  if (!cut.empty()) std::memcpy(field, cut.data(), cut.size());  // a null text has no bytes to copy
}
std::string_view ViewOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Whether the bool the script returned is true; false without one.
bool MailScriptBool(GeLuaCall call, bool hasId, uint64_t id, bool hasSlot, int32_t slot) {
  bool result = false;
  bool ran = false;
  // With an id the slot always goes along, and hasSlot matters only without one. The id is split
  // into two halves for the script's struct: 0x100000002 becomes low 2 and high 1.
  if (hasId) {
    AxIdType value{};
    value.low = uint32_t(id);
    value.high = uint32_t(id >> 32);
    ran = call.Invoke(GeLuaReadBool, &result, GeLuaCopy<AxIdType>{value, "struct AxIdType *"}, slot);
  } else if (hasSlot) {
    ran = call.Invoke(GeLuaReadBool, &result, slot);
  } else {
    ran = call.Invoke(GeLuaReadBool, &result);
  }
  return ran && result;
}
}  // namespace

// The handles are zeroed with or without a manager, so a second call finds nothing to remove and
// the entry can take new items.
void MailEntry::ReleaseItems() {
  ZQItemManager* manager = GetItemManager();
  for (int32_t& handle : items) {
    if (handle != 0 && manager) manager->RemoveItemIfValid(uint32_t(handle), MailSystem::kItemReason);
    handle = 0;
  }
}

MailSystem* GetMailSystem() {
  static MailSystem system;
  return &system;
}

MailSystem::MailSystem() = default;
MailSystem::~MailSystem() { ClearMails(); }

void MailSystem::SetSlotGroups(MailSlotGroups* groups) { g_mailSlotGroups = groups; }

// Finds the container under its fixed key or creates it on first use and hands it to the storage.
// OnLeaveWorld removes it there, after which the next call makes a new one, so a pointer from here
// must not be kept across that.
GeOtherBagInfoData* MailSystem::GetMailContainer() {
  GeDataStorage* store = GetDataStorage();
  if (!store) return nullptr;
  if (auto* known = dynamic_cast<GeOtherBagInfoData*>(store->Get(kMailContainerCategory, kOtherBagInfoKey))) return known;
  auto* container = new GeOtherBagInfoData();
  store->Add(kMailContainerCategory, kOtherBagInfoKey, container);
  return container;
}

// ---- requests

bool MailSystem::GetListRes(uint64_t startMailId) {
  // During the pause a request is only remembered, and true is returned although nothing was sent
  // yet. Several requests in one pause merge into a single one, which Update later sends with
  // start id 0.
  if (m_listCountdown > 0.0f) {
    m_listPending = true;
    return true;
  }
  m_listPending = false;
  m_listCountdown = kListSeconds;
  MAIL_GETLIST_REQ request{};
  request.actor_id = GetMainPlayerId();
  request.start_mail_id = startMailId;
  return MailSend(MAIL_MSGID_GETLIST_REQ, request);
}

bool MailSystem::ReadMail(uint64_t mailId) {
  MAIL_READ_REQ request{};
  request.mail_id = mailId;
  request.actor_id = GetMainPlayerId();
  return MailSend(MAIL_MSGID_READ_REQ, request);
}

bool MailSystem::DelMailById(uint64_t mailId) {
  MAIL_DELETE_REQ request{};
  request.mail_id = mailId;
  request.actor_id = GetMainPlayerId();
  return MailSend(MAIL_MSGID_DELETE_REQ, request);
}

int32_t MailSystem::DelMail(int32_t index) {
  if (index < 0 || index >= GetMailCount()) return 0;
  // Only asks the server: the entry stays in m_mails until the answer reaches OnRemoved.
  return DelMailById(m_mails[size_t(index)]->info.mail_id) ? 1 : 0;
}

bool MailSystem::SendBackMail(uint64_t mailId) {
  MAIL_REFUSE_REQ request{};
  request.mail_id = mailId;
  request.actor_id = GetMainPlayerId();
  request.mailbox_id = MailNpcId();
  return MailSend(MAIL_MSGID_REFUSE_REQ, request);
}

bool MailSystem::UpdateMail(uint64_t mailId, uint64_t money, int32_t acceIndex, int32_t bagIndex) {
  // -1 takes the money alone, 0..4 an attachment; another index names nothing and is not sent.
  if (acceIndex < -1 || acceIndex >= kAcceCount) return false;
  MAIL_UPDATE_REQ request{};
  request.mail_id = mailId;
  request.actor_id = GetMainPlayerId();
  request.money = money;
  // The wire counts attachments from 1 and uses 0 for the money alone, so -1 becomes 0 and 4
  // becomes 5.
  request.acce_index = acceIndex + 1;
  request.bag_index = bagIndex;
  request.mailbox_id = MailNpcId();
  return MailSend(MAIL_MSGID_UPDATE_REQ, request);
}

int32_t MailSystem::EmptyMails(int32_t start, int32_t count) {
  if (start < 0 || start >= GetMailCount()) return 0;
  const int32_t rest = GetMailCount() - start;
  // A negative count stands for all mails from start on, and one that is too large is cut to them:
  // with 8 mails and start 5, a count of 10 becomes 3. The batch limit applies afterwards, as the
  // request holds a fixed array of ids.
  if (count < 0 || count > rest) count = rest;
  count = std::min(count, kBatchMax);
  MAIL_EMPTY_REQ request{};
  request.actor_id = GetMainPlayerId();
  request.mail_count = count;
  for (int32_t i = 0; i < count; ++i) request.mail_id[i] = m_mails[size_t(start + i)]->info.mail_id;
  MailSend(MAIL_MSGID_EMPTY_REQ, request);
  // 1 tells that the range named at least one mail, not that the message went out.
  return 1;
}

// All checks come before any change, so a refused mail tells the player why, returns false and
// leaves the send state alone. Past them the mail counts as being sent whatever MailSend returned,
// until OnWriteRes or the wait in Update ends that state.
bool MailSystem::WriteMail(int32_t type, const char* receiver, const char* title, const char* content, uint64_t money,
                           uint64_t answeredId) {
  GameInterface& ui = GetGameInterface();
  // The send in progress first: its wait and the cool-down start together, so behind the
  // cool-down it would never be told.
  if (m_sending) {
    ui.ShowMessageBox("上一封信尚未发送完毕，请稍后再发!", 1, 0);
    return false;
  }
  if (m_sendCooldown > 0.0f) {
    ui.ShowScreenNotice("您发送邮件过快!", 3);
    return false;
  }
  const std::string_view to = ViewOf(receiver);
  const uint64_t self = GetMainPlayerId();
  const GeBaseInfoData* player = self ? FindBaseInfoData(self) : nullptr;
  // The names are compared without regard to the case of ASCII letters. Without the player's base
  // data the test is skipped.
  if (player && GbkToLowerAscii(player->GetName()) == GbkToLowerAscii(to)) {
    MailShowKey("MAIL_TO_SELF");
    return false;
  }
  // An attachment that left its bag place since it was chosen is never sent with the old place.
  const size_t attached = std::min(m_sendIds.size(), size_t(kAcceCount));
  if (attached > 0) {
    GeInfoDataBase* bag = FindContainerData(self);
    for (size_t i = 0; i < attached; ++i) {
      const ZQItem* item = bag ? bag->GetItemById(m_sendIds[i]) : nullptr;
      // m_sendIds and m_sendPositions run in step, so the same index gives the item and the bag
      // place it had when chosen. Without a bag each attachment counts as gone.
      if (!item || item->GetSlot() != m_sendPositions[i]) {
        MailShowKey("MAIL_AFFIX_GONE");
        return false;
      }
    }
  }
  MAIL_WRITE_REQ request{};
  MAIL_INFO& mail = request.mail_info;
  mail.mail_type = type;
  mail.time_send = int32_t(GetClientTick());
  mail.sender_id = self;
  if (player) PutField(mail.sender_name, player->GetName(), 31);
  PutField(mail.receiver_name, to, 31);
  // For a reply the receiver's id can be taken from the answered mail, but only while the name is
  // still that of its sender. If another name was typed, or the mail has left the list, the id
  // stays 0 and the name alone goes out.
  if (answeredId != 0) {
    const MailEntry* answered = FindEntry(answeredId);
    // The receiver as the field holds it: a typed name longer than the field compares cut.
    if (answered && FieldText(answered->info.sender_name) == FieldText(mail.receiver_name))
      mail.receiver_id = answered->info.sender_id;
  }
  PutField(mail.title, ViewOf(title), 63);
  PutField(mail.content, ViewOf(content), 1023);
  mail.money_type = 0;
  mail.money_num = money;
  mail.acce_num = int8_t(attached);
  for (size_t i = 0; i < attached; ++i) {
    mail.acce_pos[i] = m_sendPositions[i];
    mail.acce_guid[i] = m_sendIds[i];
  }
  request.mailbox_id = MailNpcId();
  MailSend(MAIL_MSGID_WRITE_REQ, request);
  m_sending = true;
  // Kept as the field holds it, after cutting, so that OnWriteRes can take exactly the name added
  // here off the script's list when the receiver does not exist.
  m_lastReceiver = std::string(FieldText(mail.receiver_name));
  GeLuaCall("AxMailInfoAddDestName").CallString(m_lastReceiver.c_str());
  m_sendWait = kSendSeconds;
  m_sendCooldown = kSendSeconds;
  const auto format = GetSocialWorldHooks().formatTextByKey;
  const std::string sending = format ? format(kTextCategory, "MAIL_SENDING", nullptr, 0) : std::string();
  // The handle is kept for OnWriteRes, which answers this box when the server replies.
  m_sendingBox = ui.ShowMessageBox(sending.c_str(), 1, 0);
  return true;
}

// ---- queries

const MailEntry* MailSystem::FindEntry(uint64_t mailId) const {
  // The entries sit behind unique pointers, so growth of the vector does not move them. The
  // returned pointer still ends with its entry, which RemoveMail, ClearMails or a new list can
  // delete.
  for (const auto& entry : m_mails)
    if (entry->info.mail_id == mailId) return entry.get();
  return nullptr;
}

MailInfoStruct MailSystem::GetMail(uint64_t mailId) const {
  MailInfoStruct out;
  const MailEntry* entry = FindEntry(mailId);
  if (!entry) return out;
  const MAIL_INFO& m = entry->info;
  out.bReadyed = entry->read != 0;
  out.ullMail_id = AxIdType::FromValue(m.mail_id);
  out.iMail_type = m.mail_type;
  out.iMail_subtype = m.mail_subtype;
  out.iMail_source = m.mail_source;
  out.iStatus = m.status;
  out.iFlag = m.flag;
  out.iTime_send = m.time_send;
  out.iTime_received = m.time_received;
  out.iTime_expire = m.time_expire;
  out.ullSender_id = AxIdType::FromValue(m.sender_id);
  out.szSender_name = FieldText(m.sender_name);
  out.ullReceiver_id = AxIdType::FromValue(m.receiver_id);
  out.szReceiver_name = FieldText(m.receiver_name);
  out.szTitle = FieldText(m.title);
  out.szContent = FieldText(m.content);
  out.stMoneyType = m.money_type;
  out.ullMoneyNum = AxIdType::FromValue(m.money_num);
  // The count comes from the server, and clamping keeps the loop inside the items array: -3 gives
  // 0 and 9 gives 5.
  out.chAcce_num = std::clamp<int32_t>(m.acce_num, 0, kAcceCount);
  for (int32_t i = 0; i < out.chAcce_num; ++i) out.astAcce[i] = client_id_type(entry->items[i]);
  out.bValid = true;
  return out;
}

MailInfoStruct MailSystem::GetMailAt(int32_t index) const {
  if (index < 0 || index >= GetMailCount()) return MailInfoStruct();
  return GetMail(m_mails[size_t(index)]->info.mail_id);
}

// Reading the flag clears it, so several notices before one call are reported once.
bool MailSystem::JustReceiveNewMail() { return std::exchange(m_newMail, false); }

// ---- the interface

void MailSystem::ShowMailPanel() { GeLuaCall("AxInBoxSwitchPanel").Call(); }
void MailSystem::SetNearNpc(int32_t value) { GeLuaCall("AxSetNearNpc").CallInt(value); }
int32_t MailSystem::WriteTo(const char* name) {
  GeLuaCall("AxMailInfoWriteTo").CallString(name ? name : "");
  return 0;
}

void MailSystem::AddContainer(int32_t slotIndex, uint32_t windowHandle) {
  GeUIModule* ui = PeekGeUIModule();
  auto* container = ui ? dynamic_cast<GeContainer*>(ui->GetWindow(windowHandle)) : nullptr;
  if (!container) return;
  container->SetSlotIndex(slotIndex);
  const GeWindowRef ref = container->GetRef();
  // A window counts as known only if handle and serial both match, so a handle used again under a
  // new serial is added as another window. A known window has still received its new slot index
  // above.
  for (const GeWindowRef& held : m_windows)
    if (held.handle == ref.handle && held.serial == ref.serial) return;
  m_windows.push_back(ref);
}

// The write group works on the player's own container and the accept group on the mail container.
// Both are bound to the one window list that AddContainer gathers.
void MailSystem::InitWriteBagGroup() {
  if (g_mailSlotGroups) g_mailSlotGroups->Bind(MailSlotGroups::kWrite, m_windows, FindContainerData(GetMainPlayerId()));
}
void MailSystem::InitAcceptBagGroup() {
  if (g_mailSlotGroups) g_mailSlotGroups->Bind(MailSlotGroups::kAccept, m_windows, GetMailContainer());
}
void MailSystem::LockWriteBagGroup(bool lock) {
  if (g_mailSlotGroups) g_mailSlotGroups->LockItems(MailSlotGroups::kWrite, lock);
}
void MailSystem::LockAcceptBagGroup(bool lock) {
  if (g_mailSlotGroups) g_mailSlotGroups->LockItems(MailSlotGroups::kAccept, lock);
}

namespace {
// The observers are told after the mark is set, so they find the new value when they look. An item
// that is not in the bag is ignored.
void MailMarkBagItem(uint64_t itemId, uint8_t mark) {
  GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  GeInfoDataBase::IndexEntry* entry = bag ? bag->FindEntryByItemId(itemId) : nullptr;
  if (!entry) return;
  entry->mark = mark;
  bag->NotifyObservers(itemId);
}
}  // namespace

void MailSystem::AddWriteAffix(int32_t slotA, int32_t slotB, uint64_t itemId) {
  // Marked before the test for slot groups, so the bag shows the item as chosen even when there
  // are none. ClearWriteAffix undoes it in the same order.
  MailMarkBagItem(itemId, 1);
  if (!g_mailSlotGroups) return;
  g_mailSlotGroups->SetSlotItem(MailSlotGroups::kWrite, slotA, itemId);
  g_mailSlotGroups->SetSlotItem(MailSlotGroups::kWrite, slotB, itemId);
}
void MailSystem::ClearWriteAffix(int32_t slotA, int32_t slotB, uint64_t itemId) {
  MailMarkBagItem(itemId, 0);
  if (!g_mailSlotGroups) return;
  g_mailSlotGroups->SetSlotItem(MailSlotGroups::kWrite, slotA, 0);
  g_mailSlotGroups->SetSlotItem(MailSlotGroups::kWrite, slotB, 0);
}

void MailSystem::AddAcceptAffix(int32_t slot, uint32_t itemHandle) {
  ZQItemManager* manager = GetItemManager();
  ZQItem* item = manager ? manager->Find(itemHandle) : nullptr;
  // GetMailContainer is called for its effect too: it creates the container if there is none yet,
  // so the slot is not filled without one behind it.
  if (!g_mailSlotGroups || !item || !GetMailContainer()) return;
  g_mailSlotGroups->SetSlotItem(MailSlotGroups::kAccept, slot, item->GetId());
}

void MailSystem::AddSendAffix(uint64_t itemId) {
  GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  const ZQItem* item = bag ? bag->GetItemById(itemId) : nullptr;
  // Leaving before either push keeps the two lists equally long, which WriteMail relies on. More
  // items than a mail holds may be gathered; WriteMail takes the first kAcceCount.
  if (!item) return;
  m_sendPositions.push_back(item->GetSlot());
  m_sendIds.push_back(itemId);
}
void MailSystem::ClearSendAffix() {
  m_sendPositions.clear();
  m_sendIds.clear();
}

// The container always gets room for kAcceCount attachments, whatever number the caller passes.
void MailSystem::SetMailAffixMaxNum(int32_t) {
  if (GeOtherBagInfoData* container = GetMailContainer()) container->SetSlotCount(kAcceCount);
}

bool MailSystem::AddGoodsToMailAffix(uint64_t itemId, int32_t slot) {
  return MailScriptBool(GeLuaCall("AxAddGoodsToMailAffix"), true, itemId, true, slot);
}
bool MailSystem::ClearGoodsToWritePacketContainer(int32_t slot) {
  return MailScriptBool(GeLuaCall("AxClearGoodsToWritePacketContainer"), false, 0, true, slot);
}
bool MailSystem::IsWriteAffixPanelShow() { return MailScriptBool(GeLuaCall("AxIsWriteAffixPanelShow"), false, 0, false, 0); }

// ---- answers

void MailSystem::OnGetlistRes(const NetMsgBody& body) {
  constexpr size_t kResultAt = offsetof(MAIL_GETLIST_RES, result), kSumAt = offsetof(MAIL_GETLIST_RES, mail);
  const int32_t result = body.I32(kResultAt);
  // A failed answer leaves the present list as it is.
  if (result != 0) return MailShowCode(result);
  MailShowKey("GET_MAIL_OK");
  // The kept entries by position: a repeated list meets them where they stand; on the first that
  // differs the rest are indexed by id (with the ids listed so far, so a mail listed twice stays
  // where it first came).
  std::vector<std::unique_ptr<MailEntry>> kept;
  kept.swap(m_mails);
  constexpr size_t kListed = SIZE_MAX;
  std::unordered_map<uint64_t, size_t> index;
  bool indexed = false;
  // A negative count becomes 0 before it is widened; as an unsigned number -1 would be enormous.
  const size_t count = body.Count(uint64_t(std::max(body.I32(16), 0)), kMaxMails, kSumAt, sizeof(MAIL_SUM));
  m_mails.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    MAIL_SUM sum;
    body.Copy(kSumAt + i * sizeof(MAIL_SUM), &sum, sizeof(sum));
    std::unique_ptr<MailEntry> entry;
    if (!indexed && i < kept.size() && kept[i]->info.mail_id == sum.mail_id) {
      entry = std::move(kept[i]);
    } else {
      // Example: A, B and C are kept and the server lists A, C, D. A matches at position 0. C does
      // not match B at position 1, so the index is built with B at 1, C at 2 and A as listed. C is
      // then taken from position 2, D gets a new entry, and B stays behind in kept to be released
      // at the end.
      if (!indexed) {
        indexed = true;
        index.reserve(kept.size() + count);
        // Ids by value: the records are packed.
        for (size_t k = 0; k < kept.size(); ++k)
          if (kept[k]) index.emplace(uint64_t(kept[k]->info.mail_id), k);
        for (const auto& listed : m_mails) index[uint64_t(listed->info.mail_id)] = kListed;
      }
      // One lookup separates three cases: a new id is added as listed, a kept id gives its old
      // position, and an id found as listed is a repeat and is skipped.
      const auto [at, added] = index.try_emplace(uint64_t(sum.mail_id), kListed);
      if (!added && at->second == kListed) continue;
      if (!added) {
        entry = std::move(kept[at->second]);
        at->second = kListed;
      } else {
        entry = std::make_unique<MailEntry>();
      }
    }
    // Only the fields of the summary are overwritten. An entry carried over keeps its content,
    // attachments, item handles and read mark from an earlier OnReadRes.
    MAIL_INFO& m = entry->info;
    m.mail_id = sum.mail_id;
    m.mail_type = sum.mail_type;
    m.mail_subtype = sum.mail_subtype;
    m.mail_source = sum.mail_source;
    m.status = sum.status;
    m.flag = sum.flag;
    m.sender_id = sum.sender_id;
    PutField(m.sender_name, FieldText(sum.sender_name), 31);
    m.time_expire = sum.time_expire;
    m.time_send = sum.time_send;
    // Source 3 gets the prefix before its title. The prefix is copied without its terminating
    // zero, and the buffer has room for it plus a full title field, so only PutField cuts, at 63
    // bytes and on a character.
    if (sum.mail_source == 3) {
      char refused[sizeof kRefusedPrefix + sizeof sum.title];
      const std::string_view title = FieldText(sum.title);
      std::memcpy(refused, kRefusedPrefix, sizeof kRefusedPrefix - 1);
      std::memcpy(refused + sizeof kRefusedPrefix - 1, title.data(), title.size());
      PutField(m.title, std::string_view(refused, sizeof kRefusedPrefix - 1 + title.size()), 63);
    } else {
      PutField(m.title, FieldText(sum.title), 63);
    }
    m_mails.push_back(std::move(entry));
  }
  // The mails no longer listed go with their items.
  for (auto& entry : kept)
    if (entry) entry->ReleaseItems();
  MailUpdateList();
  SetFullness();
}

void MailSystem::OnReadRes(const NetMsgBody& body) {
  const int32_t result = body.I32(0);
  if (result != 0) return MailShowCode(result);
  MailShowKey("READ_MAIL_OK");
  MAIL_INFO info{};
  body.Copy(offsetof(MAIL_READ_RES, mail_info), &info, sizeof(info));
  auto found = std::find_if(m_mails.begin(), m_mails.end(), [&](const auto& e) { return e->info.mail_id == info.mail_id; });
  if (found != m_mails.end()) {
    MailEntry& entry = **found;
    entry.read = 1;
    entry.info = info;
    // The old items must go before the loop below writes new handles over theirs, or no entry
    // would be left to release them.
    entry.ReleaseItems();
    ZQItemManager* manager = GetItemManager();
    GeOtherBagInfoData* container = GetMailContainer();
    // Each read numbers its attachments 0..4: the container's slots are the mail's. The items of
    // the mail read before stay their mail's (its entry releases them): they leave their slots
    // first, so that taking the slots does not delete them.
    if (container)
      for (int32_t i = 0; i < container->GetSlotCount(); ++i)
        if (ZQItem* before = container->GetItemAt(i)) before->SetSlot(-1);
    for (int32_t i = 0; i < kAcceCount && manager; ++i) {
      // Not by id: the bag makes its own item when an attachment is taken, and releasing the
      // mail must not take that one away.
      ZQItem* item = manager->AddOrUpdateItem(info.acce[i], kItemReason, false);
      if (!item) continue;
      // Stored before the container is looked at, so the entry can release the item even when
      // there is no container to show it.
      entry.items[i] = int32_t(item->GetHandle());
      if (!container) continue;
      item->SetSlot(i);
      container->SetItem(item);
    }
  }
  GetListRes(0);
  MailUpdateList();
}

void MailSystem::OnRemoved(const NetMsgBody& body, const char* okKey) {
  // The delete and refuse answers are read alike: the mail id at byte 0, the result at 16.
  const int32_t result = body.I32(16);
  if (result != 0) return MailShowCode(result);
  MailShowKey(okKey);
  // This has to precede RemoveMail, because the last mail, whose id starts the request, may be the
  // very one that is removed.
  if (GetMailCount() >= kMaxMails) GetListRes(m_mails.back()->info.mail_id);
  RemoveMail(body.U64(0));
  MailUpdateList();
  SetFullness();
}
void MailSystem::OnDeleteRes(const NetMsgBody& body) { OnRemoved(body, "DEL_MAIL_OK"); }
void MailSystem::OnRefuseRes(const NetMsgBody& body) { OnRemoved(body, "REFUSE_MAIL_OK"); }

void MailSystem::OnUpdateRes(const NetMsgBody& body) {
  const int32_t result = body.I32(16);
  if (result != 0) {
    MailShowCode(result);
    GeFireScriptEvent("MailUpdateResFailed", result);
    return;
  }
  const MailEntry* entry = FindEntry(body.U64(0));
  if (!entry) return;
  MailShowKey("UPDATE_MAIL_OK");
  const MAIL_INFO& m = entry->info;
  // The stored copy is not changed by the taking, so it still counts what the mail held when it
  // was last read: 1 for money and 1 for each attachment of a counted type. Money with one
  // attachment gives 2, so something is left and the mail is read again; money alone without
  // content gives 1 and needs no new read.
  int32_t left = m.money_num != 0 ? 1 : 0;
  for (const ITEM_PRO& item : m.acce)
    if (item.item_type >= 1 && item.item_type <= 8 && item.item_type != 6) ++left;
  if (left > 1 || (m.content[0] != 0 && m.mail_subtype != 2)) ReadMail(m.mail_id);
}

void MailSystem::OnEmptyRes(const NetMsgBody& body) {
  const int32_t result = body.I32(8);
  if (result != 0) return MailShowCode(result);
  MailShowKey("DEL_MAIL_OK");
  // Drops the whole local list, not just the batch that was sent; the list request below fetches
  // what remains on the server.
  ClearMails();
  MailUpdateList();
  GetListRes(0);
}

void MailSystem::OnNotify(const NetMsgBody& body) {
  const int32_t type = body.I32(0);
  MailShowCode(type);
  // Each notice shows its text, but only the one for new mail sets the flag and asks for the list.
  if (type != kNoticeNewMail) return;
  m_newMail = true;
  GetListRes(0);
}

void MailSystem::OnWriteRes(const NetMsgBody& body) {
  // The handle is cleared in the same step, so the box is answered once. Success and failure both
  // end the sending state, after which only the cool-down holds back the next mail.
  GetGameInterface().AnswerMessageBox(std::exchange(m_sendingBox, 0u), false);
  m_sending = false;
  const int32_t result = body.I32(16);
  if (result != 0) {
    // WriteMail had already added the name to the script's list, so a receiver that does not exist
    // is taken off again.
    if (result == kResultDestGone) GeLuaCall("AxMailInfoDelDestName").CallString(m_lastReceiver.c_str());
    MailShowCode(result);
    return;
  }
  MailShowKey("WRITE_MAIL_OK");
  GeLuaCall("AxHideWritePanel").Call();
}

// ---- the frame

void MailSystem::Update(float dt) {
  if (m_sending) {
    m_sendWait -= dt;
    // Without an answer in time the send is given up, which lets WriteMail accept a mail again.
    if (m_sendWait <= 0.0f) {
      GetGameInterface().ShowMessageBox("邮件服务器忙，请稍后再发!", 1, 0);
      m_sending = false;
    }
  }
  if (m_sendCooldown > 0.0f) m_sendCooldown -= dt;
  if (m_listCountdown > 0.0f) m_listCountdown -= dt;
  // The countdown has just run out, so GetListRes really sends this time; it clears the pending
  // mark and starts the next pause itself.
  if (m_listCountdown <= 0.0f && m_listPending) GetListRes(0);
  if (m_listFull || m_listNearlyFull) {
    // SetFullness puts this timer at 0, so the first warning appears on the next update and then
    // repeats every kFullWarningSeconds while the list stays full or nearly full.
    m_fullWarning -= dt;
    if (m_fullWarning <= 0.0f) {
      m_fullWarning = kFullWarningSeconds;
      MailShowKey(m_listFull ? "MAIL_LIST_FULL" : "MAIL_LIST_WILL_FULL");
    }
  }
  // After a change in the write group all its slots are reported, not just the changed one: a
  // filled slot passes its item id with slot -1, an empty one is cleared by its number.
  if (g_mailSlotGroups && g_mailSlotGroups->CommitChanges(MailSlotGroups::kWrite)) {
    for (int32_t slot = 0; slot < kAcceCount; ++slot) {
      const uint64_t id = g_mailSlotGroups->GetSlotItem(MailSlotGroups::kWrite, slot);
      if (id != 0) AddGoodsToMailAffix(id, -1);
      else ClearGoodsToWritePacketContainer(slot);
    }
  }
  if (g_mailSlotGroups) g_mailSlotGroups->CommitChanges(MailSlotGroups::kAccept);
}

void MailSystem::OnLeaveWorld() {
  // The items go before their container does, while their handles are still known to the entries.
  ClearMails();
  // The container goes with the world, while its items' manager is still there.
  if (GeDataStorage* store = GetDataStorage())
    if (GeDataStorage::Category* category = store->GetCategory(kMailContainerCategory)) category->Remove(kOtherBagInfoKey);
  m_listCountdown = kFirstListSeconds;
  m_listFull = m_listNearlyFull = false;
  // A pending request with the countdown running makes Update fetch the first list of the next
  // world by itself, kFirstListSeconds later.
  m_listPending = true;
  m_fullWarning = 0.0f;
  m_sending = false;
  m_sendingBox = 0;
  m_sendWait = m_sendCooldown = 0.0f;
  m_windows.clear();
  ClearSendAffix();
}

void MailSystem::RemoveMail(uint64_t mailId) {
  auto found = std::find_if(m_mails.begin(), m_mails.end(), [&](const auto& e) { return e->info.mail_id == mailId; });
  if (found == m_mails.end()) return;
  (*found)->ReleaseItems();
  m_mails.erase(found);
}

void MailSystem::ClearMails() {
  // The handles are known only to the entries, so the items have to be released before the entries
  // are dropped.
  for (auto& entry : m_mails) entry->ReleaseItems();
  m_mails.clear();
}

void MailSystem::SetFullness() {
  const int32_t count = GetMailCount();
  // The two flags are never set together: a full list is not also nearly full, so Update has one
  // text to choose.
  m_listFull = count >= kMaxMails;
  m_listNearlyFull = !m_listFull && count >= kNearlyFull;
  m_fullWarning = 0.0f;
}
