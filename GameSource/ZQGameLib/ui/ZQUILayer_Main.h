// The world's interface layer: builds the panel table (43 panels by their ids, in table order,
// behind the loading bar), owns the world overlays (the notice board, the chat bubbles, the goods
// and stall captions, the cast bar's window, the art-tip windows), hands the messages no form
// claims to the scripts ("AxDispGlobeUIMsg") and turns Escape and Enter into game actions.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxAliveSelectPanel.h"
#include "GameSource/ZQGameLib/panels/AxTransCountPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUIIntonateBar.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/ui/AxChatBubble.h"
#include "GameSource/ZQGameLib/ui/ZQBoxPlacer.h"
#include "GameSource/ZQGameLib/ui/ZQTipLog.h"
#include "ui/framework/GeWindow.h"

class GeGoodsCaption;
class GePitchCaption;
class GeScrollCaption;
class GeUIModuleImpl;

// The window the chat bubbles are drawn through, over the world and under every form.
class AxChatBubbleLayer : public GeWindow {
public:
  explicit AxChatBubbleLayer(const char* name) : GeWindow(name) {}
  static AxChatBubbleLayer* Create(const char* name, const char* group);
  void SetBubbles(AxChatBubble* bubbles) { m_bubbles = bubbles; }
  void Draw() override;

private:
  AxChatBubble* m_bubbles = nullptr;
};

class ZQUILayer_Main : public ZQUILayer {
public:
  ZQUILayer_Main();
  ~ZQUILayer_Main() override;

  // Builds the panels behind a loading bar of its own (30 -> 47 -> 65 -> 80; the manager's
  // entered-world step runs it out), then the overlays.
  void Init() override;
  void PreRender() override {}
  // The notice board, drawn after the windows.
  void PostRender() override;
  void Release() override;
  // The overlays, the art tips, the panels, then the boxes' places.
  void Update(float elapsed) override;
  // Hides every shown plain form (neither static nor normal panel).
  void CloseTransientForms() override;
  void RebuildOverlays() override { CreateOverlays(); }
  // Asks the scripts which exit hint to open ("IsShowNormalExitPanel").
  void OnExitRequest() override;
  // Unclaimed messages (SrcFormId 0) go to "AxDispGlobeUIMsg"; others to the panels and script
  // forms; a key down without modifiers then reaches OnKeyDown.
  int32_t DispatchUIMessage(const GeUIMSG& msg) override;

  // 27 Escape (handled), 13 Enter (consumed over a non-form window with "FocusMode" 1 while a window
  // holds the focus); other keys are not handled.
  int32_t OnKeyDown(uint32_t window, uint32_t key);
  // Cancels the player's action or cast, else clears the target, else closes the open forms, else
  // opens the to-do exit list or the exit hint.
  void OnEscape();

  // The panel of the table id; null for an empty slot and ids outside 0..76.
  GeUIPanel* GetPanel(int32_t id) const { return id >= 0 && id < APGT_PANEL_COUNT ? m_panels[id] : nullptr; }
  // Builds the panel of the id's class over the layout; a panel in the slot goes first. Id 77 and
  // ids outside the table: nothing.
  void CreatePanel(int32_t id, const char* layout);
  void CreateOverlays();
  void ReleaseOverlays();

  // The interface's "__caption__" window; null before the overlays.
  GeGoodsCaption* GetGoodsCaption() const;
  // The "__pitchcap__" window of stall signs; null before the overlays.
  GePitchCaption* GetPitchCaption() const;
  GeScrollCaption* GetScrollCaption() const { return m_scrollCaption.get(); }
  AxChatBubble* GetChatBubbles() const { return m_chatBubbles.get(); }
  ZQUIIntonateBar& GetIntonateBar() { return m_intonateBar; }
  int32_t GetLoadingPercent() const { return m_loadingPercent; }

  // The revive choice ("winAlive.fcf", made on first use) with its six values.
  void ShowReviveChoice(const uint8_t options[4], int32_t value, int32_t seconds);
  void StopReviveCountdown();
  AxAliveSelectPanel* GetRevivePanel() const { return m_revivePanel; }
  // The text that replaces the cast bar's "执行中" caption (empty: the caption stays).
  void SetIntonateText(const char* text) { m_intonateBar.SetExecutingText(text); }
  // Whole seconds left on a counting revive choice; -1 when it is idle or not made yet.
  int32_t GetShownReviveSeconds() const {
    return m_revivePanel && m_revivePanel->IsCounting() ? int32_t(m_revivePanel->GetRemaining()) : -1;
  }
  // Nothing without the transfer panel or the notice.
  void ShowTransferCountdown(const TRANSFER_REGION_NOTIFY* notice, float seconds);
  void HideTransferCountdown();
  AxTransCountPanel* GetTransferPanel() const { return m_transferPanel; }

  // The local player's cast bar hidden (every cast).
  void HideCastBar() { ++m_castBarHides; }
  int32_t GetCastBarHides() const { return m_castBarHides; }

  // The loot handling (2 when the interface takes the loot over; it never does yet).
  int32_t HandleLoot(uint8_t, int32_t, int32_t, uint64_t) { return 0; }
  // The current NPC of the shop (panel 17), quest (panel 6) and capitol panels.
  void SetShopNpc(uint64_t id) { m_shopNpc = id; }
  void SetQuestNpc(uint64_t id) { m_questNpc = id; }
  void SetCapitolNpc(uint64_t id) { m_capitolNpc = id; }
  uint64_t GetShopNpc() const { return m_shopNpc; }
  uint64_t GetQuestNpc() const { return m_questNpc; }
  uint64_t GetCapitolNpc() const { return m_capitolNpc; }

private:
  void CreateRows(int first, int last);

  std::unique_ptr<GeScrollCaption> m_scrollCaption;
  std::unique_ptr<AxChatBubble> m_chatBubbles;
  ZQUIIntonateBar m_intonateBar;
  ZQBoxPlacer m_boxes;
  ZQShownTipLog m_tipLog;
  GeUIModuleImpl* m_ui = nullptr;
  GeUIPanel* m_teamListView = nullptr;
  GeWindowRef m_goodsCaption;
  GeWindowRef m_pitchCaption;
  AxAliveSelectPanel* m_revivePanel = nullptr;
  AxTransCountPanel* m_transferPanel = nullptr;
  GeUIPanel* m_panels[APGT_PANEL_COUNT] = {};
  int32_t m_loadingPercent = 0;

  uint64_t m_shopNpc = 0, m_questNpc = 0, m_capitolNpc = 0;
  int32_t m_castBarHides = 0;
};

// Closes every shown closable form of the root's draw list, last first (a snapshot of handles, each
// looked up again, since closing runs scripts); the count closed, 0 without a root window.
int32_t CloseAllNonstaticForms();
// "AxSwitchForm" with a panel id: the same as AxSetGamePanelVisible.
void AxSwitchFormById(int32_t panel, int32_t state);

// The two invisible windows art tips are drawn in: "_BackArtTips" (order 201, layer 0) and
// "_FrontArtTips" (order 1000, layer 1).
class AxArtTipWindow : public GeWindow {
public:
  static const GeWindowClass ms_kClass;
  explicit AxArtTipWindow(const char* name) : GeWindow(name) {}
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Draw() override;
  void SetLayer(int32_t layer) { m_layer = layer; }
  int32_t GetLayer() const { return m_layer; }

private:
  int32_t m_layer = 0;
};
void AxCreateArtTipWindows();
