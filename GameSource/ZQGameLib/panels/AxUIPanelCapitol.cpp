/*
 * Two panels of named layout windows are driven here: one turns button clicks into an invite
 * request, invitation answers or hidden forms, and the other copies the war's state from
 * WarManager into its texts as frames pass. Each OnInit resolves its whole name list once into the
 * panel's map, and later code reaches a window through W by name, so OnInit must run first. A
 * window that was not found reads as null and the helpers skip it. ConfirmInvite builds its
 * request from the stored NPC and capitol ids, so both must be set before the player confirms.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeListview.h"

namespace {

constexpr uint32_t kCapButtonClick = 401;   // UIMSG_BUTTON_CLICK
constexpr uint32_t kCapLButtonUp = 103;     // UIMSG_LBUTTONUP
constexpr uint32_t kCapScrollNotify = 1403;  // UIMSG_SCROLLBAR_NOTIFY
// Instrument positions are divided by this before they are shown, and the fraction is dropped: a
// position of 1050 is listed as cell 10.
constexpr int32_t kCellUnits = 104;

// W finds only names in this list. A window that the code below starts to use must be added here
// too, or its lookup gives null and the calls on it silently do nothing.
const char* const kCapitolWindows[] = {
    "CapitolBuyToolView", "CapitolBuyToolBuy", "CapitolBuyToolRepair", "CapitolBuyToolCancel", "CapitolBuyToolClose",
    "InviteJoinCapitolForm", "InviteJoinCapitolFamilyNameInput", "InviteJoinCapitolQueding", "InviteJoinCapitolQuxiao",
    "InviteJoinCapitolClose", "CheckInviteJoinCapitolForm", "CheckInviteJoinCapitolFormCaption",
    "CheckInviteJoinCapitolFormOK", "CheckInviteJoinCapitolFormCancel", "CheckInviteJoinCapitolFormClose",
    "CapitolListForm", "CapitolListCaption", "CapitolListFamily", "CapitolListFamilyLv", "CapitolListMemCount",
    "CapitolListView", "CapitolListClose",
};
const char* const kCapitolInfoWindows[] = {
    "CapitolInfoParent", "CapitolInfoForm", "CapitolInfoWarState", "CapitolInfoTime", "CapitolInfoDefText",
    "CapitolInfoDefImg", "CapitolInfoAtkText", "CapitolInfoAtkImg", "CapitolInfoShowHideBtn",
    "CapitolInfoAttkResurrectionTime", "CapitolInfoDefResurrectionTime",
};

void CapShow(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}
void CapText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}
// A null window matches no message, so a button the layout lacks cannot be taken for the source of
// a click.
bool CapIs(GeWindow* w, const GeUIMSG& msg) { return w && w->GetHandle() == msg.SrcWindowId; }

// The rows are brought up to date before the scroll position is read, so that the last first row
// is asked for after the new rows are in.
void CapScrollToLast(GeListview* view) {
  view->UpdateRows();
  view->GetScroll().SetPosition(view->GetLastFirstRow());
}

const GeBaseInfoData* CapSelf() { return FindBaseInfoData(GetMainPlayerId()); }

}  // namespace

// The map is emptied first, so a second call rebuilds it from nothing. A missing window still gets
// an entry, with a null link; without the UI module that happens to every name, and each one is
// reported.
void LookUpWarPanelWindows(std::map<std::string, GeWindowLink>& windows, const char* const* names, size_t count) {
  windows.clear();
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  for (size_t i = 0; i < count; ++i) {
    GeWindow* w = ui ? ui->FindWindow(names[i], "") : nullptr;
    if (!w) AxShowLayoutWindowMissing(names[i]);
    windows[names[i]] = w;
  }
}

// Uses find and not the index operator, which would insert an empty entry for an unknown name and
// could not work on a const map.
GeWindow* WarPanelWindow(const std::map<std::string, GeWindowLink>& windows, const char* name) {
  const auto w = windows.find(name);
  return w == windows.end() ? nullptr : w->second.Get();
}

// ---- panel 52

GeWindow* AxUIPanelCapitol::W(const char* name) const { return WarPanelWindow(m_windows, name); }

void AxUIPanelCapitol::OnInit() { LookUpWarPanelWindows(m_windows, kCapitolWindows, std::size(kCapitolWindows)); }

// Builds the bytes by hand: operation at 0 (4 bytes), NPC at 4 (8), capitol at 12 (4), constant at
// 16 (4) and the name field from 20 to 35. The offsets must add up to kInviteBytes, 20 + 16 = 36.
std::array<uint8_t, AxUIPanelCapitol::kInviteBytes> AxUIPanelCapitol::InviteRecord(uint64_t npc, uint32_t capitol,
                                                                                  const std::string& name) {
  std::array<uint8_t, kInviteBytes> record{};
  // Writes the low byte first, whatever the alignment of the offset: capitol 0x0102 at 12 gives
  // the bytes 02 01 00 00.
  const auto put = [&](size_t at, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) record[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, kInviteOperation, 4);
  put(4, npc, 8);
  put(12, capitol, 4);
  put(16, kInviteConstant, 4);
  // At most 15 bytes and never half of a double-byte character.
  size_t used = 0;
  while (used < name.size()) {
    // A byte from 0x81 on starts a two-byte character if another byte follows. With 14 single
    // bytes and then a double-byte character, 14 + 2 exceeds 15, so the loop stops at 14 and the
    // character is left out whole.
    const size_t width = uint8_t(name[used]) >= 0x81 && used + 1 < name.size() ? 2 : 1;
    if (used + width > kNameField - 1) break;
    used += width;
  }
  // The record starts as zeros and at most 15 bytes are copied, so the last byte of the name field
  // stays 0 and ends the name.
  std::memcpy(record.data() + 20, name.data(), used);
  return record;
}

void AxUIPanelCapitol::ShowInviteForm(bool show) {
  GeWindow* input = W("InviteJoinCapitolFamilyNameInput");
  if (!show && input) input->SetText("");
  CapShow(W("InviteJoinCapitolForm"), show);
  if (show && input)
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(input->GetHandle());
}

void AxUIPanelCapitol::ShowInvitation(const char* text) {
  CapText(W("CheckInviteJoinCapitolFormCaption"), text ? text : "");
  CapShow(W("CheckInviteJoinCapitolForm"), true);
}

// The list is emptied before the manager is asked for, so without a manager it ends up empty
// rather than showing old rows. A null instrument is skipped, and one whose type has no name gets
// a row with an empty name.
void AxUIPanelCapitol::FillInstrumentList() {
  auto* view = dynamic_cast<GeListview*>(W("CapitolBuyToolView"));
  if (!view) return;
  view->Clear();
  if (const WarManager* war = WarManager::GetInstance())
    for (int32_t i = 0; i < war->GetInstrumentCount(); ++i) {
      const CapitolInstrument* tool = war->GetInstrumentAt(i);
      if (!tool) continue;
      const char* name = AxNpcTableProvider::GetName(0, int32_t(tool->typeId));
      view->AddRow({name ? name : "", "", GeFormat("<%d,%d>", int32_t(tool->x / kCellUnits), int32_t(tool->y / kCellUnits)),
                    "", "", tool->used ? "已布置" : "未布置"},
                   nullptr, true);
    }
  CapScrollToLast(view);
}

void AxUIPanelCapitol::ShowFamilyList() {
  auto* view = dynamic_cast<GeListview*>(W("CapitolListView"));
  const WarManager* war = WarManager::GetInstance();
  // The caption's two wordings are properties of the window itself; list type 4 takes "Text2", and
  // any other type, or no manager, takes "Text1".
  if (GeWindow* caption = W("CapitolListCaption"))
    caption->SetText(caption->GetUserProperty(war && war->GetParticipantListType() == 4 ? "Text2" : "Text1").c_str());
  if (view) {
    view->Clear();
    for (int32_t i = 0; war && i < war->GetParticipantCount(); ++i)
      if (const CapitolParticipant* family = war->GetParticipantAt(i))
        view->AddRow({"--", family->familyName, "1", "1"}, nullptr, true);
    CapScrollToLast(view);
  }
  CapShow(W("CapitolListForm"), true);
}

void AxUIPanelCapitol::ConfirmInvite() {
  GeWindow* input = W("InviteJoinCapitolFamilyNameInput");
  const std::string name = input ? input->GetText() : std::string();
  // Both refusals return before ShowInviteForm(false), so the form stays open with the typed name
  // still in it and the player can correct it.
  if (name.empty()) {
    GetGameInterface().ShowMessageBox("请输入血盟名称！", MBT_YES, 0);
    return;
  }
  if (!AxCheckNameValidImpl(name.c_str())) {
    GetGameInterface().ShowMessageBox("请输入合法的血盟名称！", MBT_YES, 0);
    return;
  }
  if (NetSystem* net = GetNetSystem()) {
    const std::array<uint8_t, kInviteBytes> record = InviteRecord(m_talkNpc, m_capitolId, name);
    net->SendMessage(int(kInviteRequest), record.data(), int(record.size()));
  }
  ShowInviteForm(false);
}

// Scroll notices are swallowed, and every button click that arrives is reported as handled even
// when no branch matches it. Other messages are passed on.
int32_t AxUIPanelCapitol::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kCapScrollNotify) return UMR_HANDLE;
  if (msg.Msg != kCapButtonClick) return UMR_PASS;
  WarManager* war = WarManager::GetInstance();
  if (CapIs(W("InviteJoinCapitolQueding"), msg)) {
    ConfirmInvite();
  } else if (CapIs(W("InviteJoinCapitolQuxiao"), msg) || CapIs(W("InviteJoinCapitolClose"), msg)) {
    ShowInviteForm(false);
  } else if (CapIs(W("CapitolBuyToolCancel"), msg) || CapIs(W("CapitolBuyToolClose"), msg)) {
    ShowForm(GUPSS_HIDE);
  } else if (CapIs(W("CheckInviteJoinCapitolFormOK"), msg) || CapIs(W("CheckInviteJoinCapitolFormCancel"), msg)) {
    // OK and Cancel share one branch because they differ only in the answer, 1 or 0. The close
    // button below hides the box and empties its caption without giving the manager an answer.
    if (war) {
      war->AnswerCapitolInvite(CapIs(W("CheckInviteJoinCapitolFormOK"), msg) ? 1 : 0);
      CapShow(W("CheckInviteJoinCapitolForm"), false);
    }
  } else if (CapIs(W("CheckInviteJoinCapitolFormClose"), msg)) {
    CapText(W("CheckInviteJoinCapitolFormCaption"), "");
    CapShow(W("CheckInviteJoinCapitolForm"), false);
  } else if (CapIs(W("CapitolListClose"), msg)) {
    CapShow(W("CapitolListForm"), false);
  }
  return UMR_HANDLE;
}

// Runs for a switch of any form but acts only when the main form is hidden. The rows and the
// manager's instruments are dropped together, so the list has to be supplied and filled again for
// the next visit.
void AxUIPanelCapitol::OnSwitch(uint32_t, bool) {
  if (IsMainFormVisible()) return;
  if (auto* view = dynamic_cast<GeListview*>(W("CapitolBuyToolView"))) view->Clear();
  if (WarManager* war = WarManager::GetInstance()) war->ClearInstruments();
}

// ---- panel 53

GeWindow* AxUIPanelCapitolInfo::W(const char* name) const { return WarPanelWindow(m_windows, name); }

// Seconds are dropped from one minute on: 59 gives "59秒", 3725 gives "1小时2分" (3725 % 3600 = 125,
// and 125 / 60 = 2), and 3600 gives "1小时0分".
std::string AxUIPanelCapitolInfo::DurationText(int32_t seconds) {
  const int32_t s = std::max(0, seconds);
  if (s < 60) return GeFormat("%d秒", s);
  std::string text;
  if (s / 3600 > 0) text = GeFormat("%d小时", s / 3600);
  return text + GeFormat("%d分", s % 3600 / 60);
}

void AxUIPanelCapitolInfo::OnInit() {
  LookUpWarPanelWindows(m_windows, kCapitolInfoWindows, std::size(kCapitolInfoWindows));
  if (auto* box = dynamic_cast<GeCheckbox*>(W("CapitolInfoShowHideBtn"))) box->SetChecked(true);
  // The form is made visible inside a hidden parent. Update then only has to show the parent when
  // a war starts, which agrees with m_inWar starting as false.
  CapShow(W("CapitolInfoForm"), true);
  CapShow(W("CapitolInfoParent"), false);
}

// Sets the check box and the form together, since OnMessage later derives the form's visibility
// from the box.
void AxUIPanelCapitolInfo::ShowState(bool shown) {
  if (auto* box = dynamic_cast<GeCheckbox*>(W("CapitolInfoShowHideBtn"))) box->SetChecked(shown);
  CapShow(W("CapitolInfoForm"), shown);
}

// Side 1 shows the defender pair and side 2 the attacker pair; any other value, such as 0 for a
// player without a side, hides all four windows.
void AxUIPanelCapitolInfo::ShowSide(int32_t side) {
  CapShow(W("CapitolInfoDefText"), side == 1);
  CapShow(W("CapitolInfoDefImg"), side == 1);
  CapShow(W("CapitolInfoAtkText"), side == 2);
  CapShow(W("CapitolInfoAtkImg"), side == 2);
}

void AxUIPanelCapitolInfo::ShowWarState(int32_t state) {
  GeWindow* w = W("CapitolInfoWarState");
  CapShow(w, state == 1 || state == 2);
  if (state == 1 || state == 2) CapText(w, state == 1 ? "城战中" : "城战加时");
}

void AxUIPanelCapitolInfo::Update(float elapsed) {
  const WarManager* war = WarManager::GetInstance();
  if (!war) return;
  const bool inWar = war->IsInCapitolWar();
  // The panel is switched only when the war state changes. Doing it each frame would reopen a form
  // that the player has folded away with the check box.
  if (inWar != m_inWar) {
    CapShow(W("CapitolInfoParent"), inWar);
    ShowState(inWar);
    m_inWar = inWar;
  }
  if (!inWar) return;
  const AxCapitolInstance* instance = war->GetPlayerWarInstance();
  if (!instance) return;
  // The upper bound of 2.0e9 lies below the int32 maximum of 2147483647, so the float can be
  // converted without overflow; the lower bound turns a negative rest into 0.
  CapText(W("CapitolInfoTime"), DurationText(int32_t(std::clamp(instance->GetPhaseTimeLeft(), 0.0f, 2.0e9f))));
  m_accumulator += elapsed;
  // The remaining time is written on every call, the rest only once more than a second has
  // gathered. At 0.4 s per frame the sums are 0.4, 0.8 and 1.2, so the third frame refreshes and
  // starts again from 0.
  if (m_accumulator <= 1.0f) return;
  const GeBaseInfoData* self = CapSelf();
  ShowSide(self ? instance->GetFamilySide(self->GetFamilyId()) : 0);
  ShowWarState(instance->GetState());
  CapText(W("CapitolInfoAttkResurrectionTime"), GeFormat("%02d秒", instance->GetAttackerReviveLeft()));
  CapText(W("CapitolInfoDefResurrectionTime"), GeFormat("%02d秒", instance->GetDefenderReviveLeft()));
  m_accumulator = 0.0f;
}

int32_t AxUIPanelCapitolInfo::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kCapLButtonUp) return UMR_PASS;
  if (CapIs(W("CapitolInfoShowHideBtn"), msg))
    if (auto* box = dynamic_cast<GeCheckbox*>(W("CapitolInfoShowHideBtn"))) CapShow(W("CapitolInfoForm"), box->IsChecked());
  return UMR_HANDLE;
}
