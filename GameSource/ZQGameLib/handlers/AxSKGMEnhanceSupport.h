// The soul gem's exchange chain and workshops: the upgrade test, request (2149, operation 3) and
// answer, the realisation request (2294) and answer, and the hand-over of bag items to the matrix
// enhance panel.
#pragma once
#include <cstdint>

#include "engine/util/TSingleton.h"

class AxSKGMUpgradeSupport : public Singleton<AxSKGMUpgradeSupport> {
public:
  static constexpr int32_t kOperExchange = 3;
  static AxSKGMUpgradeSupport& Instance() { return Get(); }

  // -1 without item manager, -2 for a handle that names no item or an item that is no soul-gem
  // equipment, else the exchange target of its type (table 132) or -4 when it has none.
  int32_t UpgradeTest(uint32_t handle) const;
  // The first item of the bag's item and material pages (slots 20-155) that passes the test; 0
  // when none does.
  uint32_t GetAutosetEquip() const;
  // Sends the exchange at the NPC the player talks to; false (logged when the send failed) when
  // the item does not pass the test, the item or the bag is missing or the send failed.
  bool CommitUpgrade(uint32_t handle);
  // The exchange's answer: a negative ret is shown as a game error of category 37, else
  // "SKGMUpgradeResponse"(client id of the item at bag_slot + 20).
  void OnExchangeRsp(int32_t ret, int32_t bagSlot);

private:
  friend class Singleton<AxSKGMUpgradeSupport>;
  AxSKGMUpgradeSupport() = default;
};

class AxSKGMRealizeSupport : public Singleton<AxSKGMRealizeSupport> {
public:
  static AxSKGMRealizeSupport& Instance() { return Get(); }
  // Sends 2294 with the soul gem as target and the material, count 1 each; nothing (false) when
  // both ids are 0; false and a log line when the send failed.
  bool CommitRealize(uint32_t gemHandle, uint32_t materialHandle);
  // A successful insight: "SKGMRealizeResponse"(client id of the item of guid, slot); nothing
  // when the item is unknown.
  void OnRealizeResponse(uint64_t guid, int32_t slot);

private:
  friend class Singleton<AxSKGMRealizeSupport>;
  AxSKGMRealizeSupport() = default;
};

class AxSKGMMatrixEnhanceSupport : public Singleton<AxSKGMMatrixEnhanceSupport> {
public:
  static AxSKGMMatrixEnhanceSupport& Instance() { return Get(); }
  // "IsSKGMMatrixEnhancePanelVisible"().
  bool IsPanelVisible() const;
  // "NotifyGoodsAdd"(client id of the item at that slot of the main player's bag); nothing
  // without the bag or the item.
  void NotifyGoodsAdd(int32_t slot);

private:
  friend class Singleton<AxSKGMMatrixEnhanceSupport>;
  AxSKGMMatrixEnhanceSupport() = default;
};
