// A game interface for handler tests: a recorded trade panel, the instance panels' views, the tower
// panel that can be taken away and a shop panel that can be given, and a record of the notices,
// broadcasts, chat lines and panel switches.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <cstdio>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "tests/support/RecordingScriptModule.h"

namespace handlertest {

// The instance panels' calls, one line each: "qsz(3,10)", "hide", "success(history,floor,time,
// oldTime,hpLoss,oldHpLoss,cd)", "done(finished,floor,time,hpLoss,firstTitle,cd)", "fail(bossHp,
// oldBossHp,cd,retry,cost)".
class RecordedInstanceViews : public InstancePanelViews {
public:
  std::vector<std::string> calls;
  void ShowQszCounter(int32_t current, int32_t maximum) override { Add("qsz", {current, maximum}); }
  void HideTower() override { calls.push_back("hide"); }
  void ShowTowerSuccess(bool history, int32_t floor, int32_t time, int32_t oldTime, int32_t hpLoss, int32_t oldHpLoss,
                        int32_t cd) override {
    Add("success", {history, floor, time, oldTime, hpLoss, oldHpLoss, cd});
  }
  void ShowTowerFloorDone(bool finished, int32_t floor, int32_t time, int32_t hpLoss, bool firstTitle,
                          int32_t cd) override {
    Add("done", {finished, floor, time, hpLoss, firstTitle, cd});
  }
  void ShowTowerFail(int32_t bossHp, int32_t oldBossHp, int32_t cd, bool retry, int64_t cost) override {
    Add("fail", {bossHp, oldBossHp, cd, retry, cost});
  }

private:
  void Add(const char* name, std::initializer_list<int64_t> args) {
    std::string line = std::string(name) + "(";
    for (int64_t a : args) line += (line.back() == '(' ? "" : ",") + std::to_string(a);
    calls.push_back(line + ")");
  }
};

// The trade panel's calls, one line each: "ownPut(12,4)", "serial(7)", "partnerPut(2,guid)"...
// A partner's record reads when its first byte (the item type) is not 0.
class RecordedDeal : public DealPanelViews {
public:
  std::vector<std::string> calls;
  uint64_t partner = 0;
  void OnOwnItemPut(int32_t bagSlot, int32_t position) override { Add("ownPut", {bagSlot, position}); }
  void OnOwnItemTaken(int32_t position) override { Add("ownTaken", {position}); }
  void SetConfirmedMoney(uint64_t count) override { Add("confirmed", {int64_t(count)}); }
  void RaiseDealSerial(uint32_t serial) override { Add("serial", {serial}); }
  void OnDealStateChange(bool locked) override { Add("ownLock", {locked}); }
  void UpdateLockState(bool locked) override { Add("partnerLock", {locked}); }
  void SetPartner(uint64_t roleId) override {
    partner = roleId;
    Add("partner", {int64_t(roleId)});
  }
  uint64_t GetPartner() const override { return partner; }
  void SetInvited(bool invited) override { Add("invited", {invited}); }
  bool OnPartnerItemPut(int32_t position, const uint8_t* record, size_t size) override {
    if (!record || size == 0 || record[0] == 0) return false;
    Add("partnerPut", {position, int64_t(size)});
    return true;
  }
  void OnPartnerItemTaken(int32_t position) override { Add("partnerTaken", {position}); }
  void SetPartnerMoney(uint64_t count) override { Add("partnerMoney", {int64_t(count)}); }
  void SetClosed() override { calls.push_back("closed"); }

private:
  void Add(const char* name, std::initializer_list<int64_t> args) {
    std::string line = std::string(name) + "(";
    for (int64_t a : args) line += (line.back() == '(' ? "" : ",") + std::to_string(a);
    calls.push_back(line + ")");
  }
};

class RecordedInterface : public GameInterface {
public:
  RecordedDeal deal;
  RecordedInstanceViews views;
  bool hasDeal = true;
  bool hasTowerPanel = true;
  int32_t sorterSteps = 0;
  std::vector<std::string> notices;  // "text/kind"
  std::vector<std::string> panels;   // "panel=mode"

  RecordedInterface() { SetGameInterface(this); }
  ~RecordedInterface() override { SetGameInterface(nullptr); }

  void ShowScreenNotice(const char* text, int32_t kind) override {
    notices.push_back(std::string(text ? text : "") + "/" + std::to_string(kind));
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    panels.push_back(std::to_string(panel) + "=" + std::to_string(mode));
  }
  DealPanelViews* GetDealPanel() override { return hasDeal ? &deal : nullptr; }
  InstancePanelViews* GetInstancePanelViews() override { return &views; }
  bool HasGamePanel(int32_t panel) override { return panel != 55 || hasTowerPanel; }
  void StepBagSorter() override { ++sorterSteps; }

  // The shop panel (none unless a test gives one), the game broadcasts and chat lines
  // ("text/channel").
  ShopPanelAnswers* shop = nullptr;
  std::vector<std::string> broadcasts;
  std::vector<std::string> chat;
  ShopPanelAnswers* GetShopPanel() override { return shop; }
  // The warehouse and mount depot panels (none unless a test gives them) and the skill panel's
  // fly-ins ("mount:image", "goods:icon").
  StorePanelViews* store = nullptr;
  HorseDepotViews* depot = nullptr;
  std::vector<std::string> pickEffects;
  StorePanelViews* GetStorePanel() override { return store; }
  HorseDepotViews* GetHorseDepotPanel() override { return depot; }
  void PlayPickMountEffect(const char* image) override { pickEffects.push_back(std::string("mount:") + (image ? image : "")); }
  void PlayPickGoodsEffect(const char* icon) override { pickEffects.push_back(std::string("goods:") + (icon ? icon : "")); }
  void ShowGameBroadcast(const char* text) override { broadcasts.push_back(text ? text : ""); }
  void AddChatText(const char* text, int32_t channel) override {
    chat.push_back(std::string(text ? text : "") + "/" + std::to_string(channel));
  }
};

// The recorded calls, one line each: name(arg,arg,...); numbers in %g, nil and objects by kind.
inline std::vector<std::string> RecordedLines(RecordingScriptModule& scripts) {
  std::vector<std::string> out;
  for (const LuaRecorder::Call& c : scripts.Recorder().Calls()) {
    std::string line = c.name + "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
      const LuaRecorder::Value& v = c.args[i];
      if (i) line += ",";
      if (v.type == LUA_TNUMBER) {
        char n[32];
        std::snprintf(n, sizeof n, "%.17g", v.number);
        line += n;
      } else if (v.type == LUA_TNIL) {
        line += "nil";
      } else {
        line += v.text;
      }
    }
    out.push_back(line + ")");
  }
  return out;
}

}  // namespace handlertest
