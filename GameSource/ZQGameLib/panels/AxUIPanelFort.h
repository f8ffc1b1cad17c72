// The fort war's panels of the main layer: the income box (50), the fort war frame (54) that opens
// itself on a fort map at war, the list of posts a fort owner hires guards or miners for (49, 13132
// through the war manager) and the hire box (48). The war manager's answers mark the income box and
// the list dirty; the panels read it in their updates.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelFortIncome : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 50;
  AxUIPanelFortIncome() : AxNamedPanel("AxUIPanelFortIncome") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void SetDirty() { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }

private:
  std::map<std::string, GeWindowLink> m_windows;
  bool m_dirty = true;
};

class AxUIPanelFortInfo : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 54;
  AxUIPanelFortInfo() : AxNamedPanel("AxUIPanelFortInfo") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

private:
  std::map<std::string, GeWindowLink> m_windows;
};

class AxUIPanelFortNpcList : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 49;
  AxUIPanelFortNpcList() : AxNamedPanel("AxUIPanelFortNpcList") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void SetDirty() { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }

private:
  std::map<std::string, GeWindowLink> m_windows;
  bool m_dirty = true;
};

class AxUIPanelHireFortNpc : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 48;
  AxUIPanelHireFortNpc() : AxNamedPanel("AxUIPanelHireFortNpc") {}
  uint32_t IsAvailable() override { return 0; }
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

private:
  std::map<std::string, GeWindowLink> m_windows;
};
