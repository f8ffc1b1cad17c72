// The message box: a panel of its own in the current layer showing a text and none, one or two
// buttons. It answers once (a key, a button, the manager's AnswerMessageBox or the closing of its
// form), posts the answer to whoever asked, fires its event, and closes its forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

// Button kinds; answers are 1 (yes) and 2 (no).
enum : int32_t { MBT_NONE = 0, MBT_YES = 1, MBT_NO = 2, MBT_YESNO = 3 };

class ZQUIPanelMsgBox : public GeUIPanel {
public:
  // The message an answer posts (MsgData answer, wParam box handle, SrcFormId requester).
  static constexpr uint32_t kAnswerMessage = 10003;

  ZQUIPanelMsgBox();
  ~ZQUIPanelMsgBox() override;

  // Loads "Messagebox.fcf", sets the text (centred; a text of several lines left-aligned with the
  // first line indented) and shows the buttons of the kind. The box handle, or 0 for a null text,
  // no layout or no window for its first form.
  uint32_t Setup(const char* text, int32_t kind, uint32_t requester, const char* eventName);
  // Posts the answer and fires the event; once per box, and only while it has forms.
  void Answer(int32_t answer);
  // The answer of the box's keys and buttons (1 confirm, 2 cancel), reported as Answer does.
  void NotifyAnswer(int32_t answer) { Answer(answer); }
  // The answer of a close: 1 for MBT_YES, 2 for MBT_NO and MBT_YESNO, 0 (none) otherwise.
  int32_t DefaultAnswer() const;
  // Destroys the box forms and gives the keyboard focus back.
  void Close();

  int32_t OnMessage(const GeUIMSG& msg) override;
  // The box form closed through the layer answers the default and closes.
  void OnSwitch(uint32_t form, bool shown) override;

  uint32_t GetBoxHandle() const { return m_boxForms.empty() ? 0 : m_boxForms.front(); }
  int32_t GetKind() const { return m_kind; }
  uint32_t GetRequester() const { return m_requester; }
  const std::string& GetText() const { return m_text; }
  // Whether the box still waits for its answer: set up, neither answered nor closed.
  bool IsWaiting() const { return !m_boxForms.empty() && !m_answered && !m_closed; }
  // The UI string-table index of the text, -1 for a text given as such (kept for the callers).
  int32_t GetTextIndex() const { return m_textIndex; }
  void SetTextIndex(int32_t index) { m_textIndex = index; }

  // Every box alive, oldest first.
  static const std::vector<ZQUIPanelMsgBox*>& LiveBoxes();

private:
  int32_t Finish(int32_t answer);

  GeWindowLink m_previousFocus;  // the window that had the keyboard before the box
  uint32_t m_requester = 0;
  int32_t m_kind = MBT_NONE;
  std::string m_eventName;
  std::vector<uint32_t> m_boxForms;
  std::string m_text;
  int32_t m_textIndex = -1;
  bool m_answered = false;
  bool m_closed = false;
};
