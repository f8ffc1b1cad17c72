// The character selection panel: the account's roles in the selection layer's order (at most 8),
// the chosen role's model in the character scene, the turn buttons, entering the game (100 and
// 133), deleting with the server's delay (80 after a confirmation), creating and going back.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class GuiListview;
class ZQUILayer_SelectCharacter;

class ZQUIPanelSelectCharacter final : public GeUIPanel {
public:
  // Seven days: a role pending deletion goes that long after the request.
  static constexpr int64_t kDeleteDelaySeconds = 604800;

  explicit ZQUIPanelSelectCharacter(ZQUILayer_SelectCharacter* layer);
  ~ZQUIPanelSelectCharacter() override;

  void Update(float elapsed) override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // Rows for the layer's role list; the first row selected.
  void FillRoleList();
  void InitSelection();
  void SelectRole(int32_t row);
  // Row -1: the list's selected line.
  void EnterGame(int32_t row);
  // Time left before a pending deletion ends, as display text (differences taken unsigned in 64
  // bits; a server time before the request counts as none elapsed).
  static std::string FormatDeleteTimeLeft(uint32_t deletedTime, uint32_t serverTime);

  int32_t GetSelectedRow() const { return m_selected; }
  int32_t GetHoveredRow() const { return m_hovered; }
  uint32_t GetPendingBox() const { return m_pendingBox; }
  GuiListview* GetListView() const;

private:
  void RequestDelete();
  void SetCellVisible(int32_t row, bool visible);

  float m_focusTimer = 0.0f;
  uint32_t m_listForm = 0;
  GeWindowRef m_back, m_enter, m_create, m_delete, m_nameLabel, m_list, m_turnLeft, m_turnRight, m_title;
  uint32_t m_pendingBox = 0;
  uint64_t m_pendingActor = 0;
  ZQUILayer_SelectCharacter* m_layer;
  int32_t m_hovered = -1;
  int32_t m_selected = -1;
  int32_t m_career = -1;
  int32_t m_model = -1;
  float m_titleY = 0.0f;
};
