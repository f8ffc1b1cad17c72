// The clickable text: a label whose colour (or style entry) follows the mouse, reports its 64-bit
// id with 601 when released, and keeps other windows in its state by sending them 602 (the
// pieces of one link broken over several lines light up together).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/GeStaticText.h"

class GeLink : public GeStaticText {
public:
  enum State : int32_t { kNormal = 0, kHover = 1, kPushed = 2, kDisabled = 3, kStateCount = 4 };

  explicit GeLink(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  // 602 takes the state in MsgData when below 4; handled either way, never sent on.
  bool OnCommand(const GeUIMSG& msg) override;
  bool IsSelfDrawn() override;
  // Taken only with at least four entries: the font and entries 0-3 (copied) for the states.
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;
  std::string GetLookState() override;

  void SetUnderline(bool on) { m_bUnderline = on; }
  bool GetUnderline() const { return m_bUnderline; }
  void SetLinkData(uint64_t data) { m_ulLinkData = data; }
  uint64_t GetLinkData() const { return m_ulLinkData; }
  int32_t GetState() const { return m_iState; }
  void SetLinkGroup(uintptr_t group) { m_ulLinkGroup = group; }
  uintptr_t GetLinkGroup() const { return m_ulLinkGroup; }
  void SetStateColor(int32_t state, const GeColor& colour);
  const GeColor& GetStateColor(int32_t state) const { return m_akColors[state & 3]; }
  bool HasStyle() const { return m_bStyle; }
  // Receivers of 602 by handle; 0 stands for the message target.
  void AddListener(uint32_t handle) { m_kListeners.push_back(handle); }
  void SetListeners(std::vector<uint32_t> handles) { m_kListeners = std::move(handles); }
  const std::vector<uint32_t>& GetListeners() const { return m_kListeners; }
  // Sends 602 with the state to every listener (the message target joins an empty list once).
  void SyncListeners();

private:
  // The state set by a mouse handler: invalidates; the caller syncs.
  void SetMouseState(int32_t state);
  uint32_t TextFlags() const { return m_bUnderline ? 0x1u : 0u; }

  bool m_bUnderline = false;
  uint64_t m_ulLinkData = 0;
  int32_t m_iState = kNormal;
  uintptr_t m_ulLinkGroup = 0;
  GeColor m_akColors[kStateCount];
  bool m_bStyle = false;
  GeStyleEntry m_akStyle[kStateCount];
  std::vector<uint32_t> m_kListeners;
};

// The window properties and the four state colours, each its own property class.
class GeLinkPropertySet : public GeWindowPropertySet {
public:
  static GeLinkPropertySet* Instance();

protected:
  GeLinkPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeLink);
