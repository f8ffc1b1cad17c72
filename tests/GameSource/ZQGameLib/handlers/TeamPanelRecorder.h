// What the team system asks of the team window (20), its platform tab and the request panel (18),
// recorded in place of those panels: installed over the interface's team hooks, it answers as the
// panels of the main layer would (nothing without the main layer). What it asks of the head panels
// (3, 19: the leader mark, the agreement indicator) is recorded on its way to the interface's own
// hooks, which drive the live panels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

namespace teampanels {

struct Record {
  int32_t pendingTeamMessages = 0;  // the request panel's queue
  struct TeamMessage {
    uint64_t fromId = 0;
    std::string text;
    int32_t kind = 0;
    std::vector<uint8_t> record;
    int32_t countdown = 0;
  };
  std::vector<TeamMessage> teamMessages;
  bool teamListSelfLeads = false;
  bool teamListFollowOn = false;
  int32_t teamListOwnTeamShows = 0;
  int32_t teamListMemberRefreshes = 0;
  int32_t teamListTeamPageRefreshes = 0;
  std::string teamListInspectName;
  int32_t teamListInspectedShows = 0;
  bool teamListOwnFollow = false;
  float teamListSeconds = 0.0f;
  bool platformPageShown = false;
  int32_t platformView = -1;
  bool platformConfirmShown = false;
  std::string platformConfirmFirst;
  std::string platformConfirmSecond;
  int32_t platformCountdown = 0;
  bool platformUsable = false;
  std::string platformReason;
  // The head panels: the form the leader mark was placed on (empty: hidden), the agreement
  // indicator shown, its members' marks and its countdown.
  std::string leaderMarkForm;
  bool agreementShown = false;
  std::vector<bool> agreementMarks;
  int32_t agreementCountdown = 0;
};

inline Record& Seen() {
  static Record record;
  return record;
}
inline bool Layer() { return ZQUIManager::GetMainLayer() != nullptr; }
inline void Reset() { Seen() = Record(); }
// The interface's head panel hooks the recording ones pass on to.
inline TeamWorldHooks& Passed() {
  static TeamWorldHooks hooks;
  return hooks;
}

// Over the hooks the interface installed; the others stay.
inline void Install() {
  Reset();
  TeamWorldHooks h = GetTeamWorldHooks();
  h.pendingTeamMessages = [] { return Layer() ? Seen().pendingTeamMessages : -1; };
  h.clearTeamMessages = [] {
    if (!Layer()) return;
    Seen().pendingTeamMessages = 0;
    Seen().teamMessages.clear();
  };
  h.teamListSetSelfLead = [](bool on) {
    if (Layer()) Seen().teamListSelfLeads = on;
    return Layer();
  };
  h.teamListSetFollowOff = [] {
    if (Layer()) Seen().teamListFollowOn = false;
    return Layer();
  };
  h.teamListShowOwnTeam = [] {
    if (Layer()) ++Seen().teamListOwnTeamShows;
  };
  h.teamListRefreshMembers = [] {
    if (Layer()) ++Seen().teamListMemberRefreshes;
  };
  h.teamListRefreshTeamPage = [] {
    if (Layer()) ++Seen().teamListTeamPageRefreshes;
  };
  h.hasMainLayer = &Layer;
  h.addTeamMessage = [](uint64_t fromId, const char* text, int32_t kind, const void* record, size_t size, int32_t countdown) {
    if (!Layer()) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    Seen().teamMessages.push_back({fromId, text ? text : "", kind, std::vector<uint8_t>(bytes, bytes + size), countdown});
    ++Seen().pendingTeamMessages;
  };
  h.teamListSetInspectName = [](const char* name) {
    if (Layer()) Seen().teamListInspectName = name ? name : "";
    return Layer();
  };
  h.teamListShowInspectedTeam = [] {
    if (Layer()) ++Seen().teamListInspectedShows;
  };
  h.teamListSetFollow = [](bool on) {
    if (Layer()) Seen().teamListFollowOn = on;
  };
  h.teamListSetOwnFollow = [](bool on) {
    if (Layer()) Seen().teamListOwnFollow = on;
  };
  h.teamListUpdate = [](float seconds) {
    if (Layer()) Seen().teamListSeconds += seconds;
  };
  h.platformPageExists = &Layer;
  h.platformPageShown = [] { return Layer() && Seen().platformPageShown; };
  h.platformShowView = [](int32_t view) {
    if (Layer()) Seen().platformView = view;
  };
  h.platformShowConfirm = [](const char* first, const char* second, int32_t remaining) {
    if (!Layer()) return;
    Seen().platformConfirmShown = true;
    Seen().platformConfirmFirst = first ? first : "";
    Seen().platformConfirmSecond = second ? second : "";
    Seen().platformCountdown = remaining;
  };
  h.platformSetCountdown = [](int32_t remaining) {
    if (Layer()) Seen().platformCountdown = remaining;
  };
  h.platformHideConfirm = [] {
    if (Layer()) Seen().platformConfirmShown = false;
  };
  h.platformSetUsable = [](bool usable, const char* reason) {
    if (!Layer()) return;
    Seen().platformUsable = usable;
    Seen().platformReason = reason ? reason : "";
  };
  Passed() = h;
  h.placeLeaderMark = [](const char* form) {
    const int32_t placed = Passed().placeLeaderMark ? Passed().placeLeaderMark(form) : -1;
    if (placed == 1) Seen().leaderMarkForm = form ? form : "";
    return placed;
  };
  h.agreementShow = [](int32_t members, const bool* marks, int32_t remaining) {
    if (Passed().agreementShow) Passed().agreementShow(members, marks, remaining);
    if (!Layer()) return;
    Seen().agreementShown = true;
    Seen().agreementMarks.assign(marks, marks + (marks && members > 0 ? members : 0));
    Seen().agreementCountdown = remaining;
  };
  h.agreementSetMark = [](int32_t index, bool on) {
    if (Passed().agreementSetMark) Passed().agreementSetMark(index, on);
    if (!Layer() || index < 0) return;
    if (size_t(index) >= Seen().agreementMarks.size()) Seen().agreementMarks.resize(size_t(index) + 1);
    Seen().agreementMarks[size_t(index)] = on;
  };
  h.agreementSetCountdown = [](int32_t remaining) {
    if (Passed().agreementSetCountdown) Passed().agreementSetCountdown(remaining);
    if (Layer()) Seen().agreementCountdown = remaining;
  };
  h.agreementHide = [] {
    if (Passed().agreementHide) Passed().agreementHide();
    if (Layer()) Seen().agreementShown = false;
  };
  SetTeamWorldHooks(h);
}

}  // namespace teampanels
