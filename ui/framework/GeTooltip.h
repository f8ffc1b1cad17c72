// The interface's tooltip: waits 0.3 s after a window hands it a text, lays the text out in its
// rich-text child, places itself beside the cursor inside the screen, and hides at once or after
// a delay during which the mouse may keep it open. Texts may start with an item-tip header.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeForm.h"
#include "ui/framework/GeWindowFactory.h"

class GeRichTextView;

class GeTooltip : public GeForm {
public:
  enum State : uint8_t { kHidden = 0, kWaiting = 1, kShown = 2, kHiding = 3, kKept = 4 };
  static constexpr float kShowDelay = 0.3f;
  static constexpr float kMinStep = 0.005f;
  static constexpr size_t kHeaderLimit = 259;

  explicit GeTooltip(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // ---- overrides
  void SetText(const char* text) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void Update(float seconds) override;
  // Draws the tooltip and answers true.
  bool IsSelfDrawn() override;
  // The owner's form, so messages the tooltip posts count for it.
  uint32_t GetFormHandle() override;

  // Starts a tip for the owner window (shown after the delay).
  void ShowTip(const std::string& text, uint32_t owner);
  // State 0: nothing; waiting: hidden at once; otherwise hidden after the delay.
  void StartHide(float delay);
  void HideNow();
  // Shows the stored text at once.
  void Show();
  // Beside the cursor, inside the screen.
  void Place();
  // Kind = the first character. Kinds 1-3: "<kind>...,<id>,<index>|visible"; false when such a
  // header is malformed. Other kinds: true, id 0, index -1, offset 0.
  static bool ParseTipHeader(const std::string& text, int8_t& kind, int64_t& id, int32_t& index, size_t& offset);

  void SetTipText(const std::string& text) { m_kStoredText = text; }
  const std::string& GetTipText() const { return m_kStoredText; }
  uint32_t GetOwner() const { return m_uiOwner; }
  State GetState() const { return m_eState; }
  bool IsIdle() const { return m_eState == kHidden; }
  int8_t GetTipKind() const { return m_cTipKind; }
  int64_t GetTipId() const { return m_iTipId; }
  int32_t GetTipIndex() const { return m_iTipIndex; }
  float GetShowDelay() const { return m_fShowDelay; }
  float GetHideDelay() const { return m_fHideDelay; }
  GeWindow* GetRichTextWindow() const;

private:
  void TellCallback();
  GeRichTextView* MakeRichText();

  float m_fShowDelay = kShowDelay;
  float m_fHideDelay = 0.0f;
  int8_t m_cTipKind = 0;
  State m_eState = kHidden;
  uint32_t m_uiRichText = 0;  // the only child
  int64_t m_iTipId = 0;
  int32_t m_iTipIndex = -1;
  std::string m_kStoredText;
  uint32_t m_uiOwner = 0;
};
GE_DECLARE_WINDOW_FACTORY(GeTooltip);
