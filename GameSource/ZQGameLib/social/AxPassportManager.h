// The account's secondary password (the passport): the last state the server reported, the
// requests that set, change, remove and check it, the answers as boxes and game texts, and the
// data of the shuffled on-screen keyboard its panel types with. The manager reaches the panel
// through the view the panel registers, boxes and the mini-map's reminder through the game's
// interface and texts through the social hooks. Passwords are never logged, and the buffers that
// carried them are cleared once sent. Main thread only.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/TSingleton.h"
#include "zqproto.h"

// What the manager asks of the passport panel of the current layer.
class AxPassportPanelView {
public:
  virtual ~AxPassportPanelView() = default;
  virtual void ShowSettingForm() = 0;
  virtual void ShowOperatingForm() = 0;
  virtual void ShowModifingForm() = 0;
  virtual void ShowValidatingForm() = 0;
  virtual void HideValidatingForm() = 0;
  // Whether one of the setting, operating and changing forms is open; closes it (as its cancel).
  virtual bool IsAnyCategoryOpen() const = 0;
  virtual void CloseCurrentCategory() = 0;
};

// SEC_PASSWD_STATE: the query answer's ret.
enum SEC_PASSWD_STATE : int32_t {
  SEC_PASSWD_STATE_NONE = 0,
  SEC_PASSWD_STATE_HAS_PWD = 1,
  SEC_PASSWD_STATE_NO_PWD = 2,
  SEC_PASSWD_STATE_CHKING = 3,
  SEC_PASSWD_STATE_DELING = 4,
  SEC_PASSWD_STATE_FORBID = 5,
};

inline constexpr size_t SEC_PASSWD_LEN = 32;
inline constexpr size_t kPassportMinLength = 6, kPassportMaxLength = 16;

// The messages whose bodies carry a password: never traced with their bytes.
bool IsPassportSecretMessage(uint16_t id);

// The check's "wrong password, the form closes" result.
inline constexpr int32_t kPassportCheckClosesForm = -101009;

class AxPassportManager : public Singleton<AxPassportManager> {
public:
  AxPassportManager() = default;
  ~AxPassportManager() override;

  // The minimap's buttons and the scripts: clears the reminder (for 0), closes an open category
  // form (a toggle), or asks the server (14763 with the value echoed).
  void ShowPassportPanel(int32_t callbackData);
  // The forms' OK: false with a box when the texts are refused, else whether the request went.
  bool AddPasswd(std::string_view password, std::string_view confirmation);
  bool ModifyPasswd(std::string_view oldPassword, std::string_view newPassword, std::string_view confirmation);
  // Opens the changing form (true) or asks for the removal (false); nothing without a panel.
  void OperatePasswd(bool modify);
  void CancelDelPasswd();
  bool ChkAnswer(std::string_view password);
  bool ChkCancel();
  void SetValidating(bool shown) { m_validatingShown = shown; }
  // Each time the world procedure starts: lights the minimap's reminder for an account without one.
  void OnEnterMainProcedure();

  // The server's answers.
  void SetState(int32_t state) { m_state = state; }
  void OnQueryRsp(int32_t state, int32_t lockTime, int32_t delTime, int32_t callbackData);
  void OnAddRsp(int32_t ret);
  void OnModifyRsp(int32_t ret);
  void OnDelRsp(int32_t ret);
  void OnCnlDelRsp(int32_t ret);
  void OnChkAsk();
  void OnChkRsp(int32_t ret);

  // Each passport panel registers itself while it lives; the newest one still alive is the one
  // the answers open (a layer's panel going never takes another layer's registration with it).
  void SetPanel(AxPassportPanelView* panel);
  void ForgetPanel(AxPassportPanelView* panel);
  AxPassportPanelView* GetPanel() const { return m_panels.empty() ? nullptr : m_panels.back(); }

  int32_t GetState() const { return m_state; }
  bool IsValidatingShown() const { return m_validatingShown; }
  bool IsRemindPending() const { return m_remindPending; }
  // The two countdown texts of a query answer ("ZQERR_SEC_PASSWD_LOCKING" and "…DELETING" with
  // hours, minutes and seconds), as the manager builds them.
  static std::string CountdownText(const char* key, int32_t seconds);
  // Back to the state of a new manager (tests).
  void Reset();

private:
  // A request through the network; the body is cleared after the send.
  static bool Send(uint16_t id, uint8_t* body, size_t length);
  static void ShowBox(const std::string& text);
  static void ShowBoxByKey(const char* key);
  static void ShowResultText(int32_t ret);
  void SetRemind(bool on);

  int32_t m_state = -1;
  bool m_validatingShown = false;
  bool m_remindPending = false;
  std::vector<AxPassportPanelView*> m_panels;
};

AxPassportManager* GetPassportManager();

// One row of the soft keyboard: key pairs (plain, shifted) and its two flags.
class AxSoftKeyboardRow {
public:
  explicit AxSoftKeyboardRow(size_t nominalCount) : m_nominalCount(nominalCount) { m_keys.reserve(nominalCount); }
  void AddKey(char plain, char shifted) { m_keys.push_back({plain, shifted}); }
  // The shifted character when exactly one of caps lock and shift is set; 0 for a negative index,
  // an empty row or an index past the end.
  char GetChar(int index) const;
  // Flags off, then each position swapped with one drawn from the whole row.
  void Shuffle(std::mt19937& engine);
  size_t GetCount() const { return m_keys.size(); }
  size_t GetNominalCount() const { return m_nominalCount; }
  bool IsCapsLock() const { return m_capsLock; }
  bool IsShift() const { return m_shift; }
  void SetCapsLock(bool on) { m_capsLock = on; }
  void SetShift(bool on) { m_shift = on; }
  char GetPlain(size_t index) const { return index < m_keys.size() ? m_keys[index].plain : 0; }
  char GetShifted(size_t index) const { return index < m_keys.size() ? m_keys[index].shifted : 0; }

private:
  struct KeyPair {
    char plain, shifted;
  };
  std::vector<KeyPair> m_keys;
  bool m_capsLock = false;
  bool m_shift = false;
  size_t m_nominalCount;
};

// The three rows: digits (10), symbols (11) and letters (26).
class AxSoftKeyboardLayout {
public:
  enum Row : int { kDigits = 0, kSymbols = 1, kLetters = 2, kRowCount = 3 };
  AxSoftKeyboardLayout();
  // Shuffles the digits, the symbols and the letters, in that order.
  void Shuffle();
  void ToggleShift();
  void ToggleCapsLock();
  const AxSoftKeyboardRow& GetRow(int row) const { return m_rows[row < 0 || row >= kRowCount ? 0 : row]; }
  // The shuffles' engine, seeded from the clock at start; tests seed it.
  static void SeedShuffle(uint32_t seed);

private:
  AxSoftKeyboardRow m_rows[kRowCount] = {AxSoftKeyboardRow(10), AxSoftKeyboardRow(11), AxSoftKeyboardRow(26)};
};
