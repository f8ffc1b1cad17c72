/*
 * Handles the client's side of the secondary password. Requests are checked locally, packed into a
 * small stack buffer and passed to Send, which clears it; answers come back through the On...
 * methods and end as a box, a script event or a form on the newest registered panel. The last
 * known state decides whether entering the world lights the reminder, so it has to be set before
 * then. The soft keyboard at the end is separate data: three rows of key pairs shuffled by one
 * shared random engine.
 */
#include "GameSource/ZQGameLib/social/AxPassportManager.h"

#include <algorithm>
#include <ctime>
#include <cstring>
#include <utility>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

namespace {

constexpr int32_t kPassportBoxKind = 1;  // MBT_YES: one confirm button
constexpr int32_t kPassportTextCategory = -1;
// Fixed here rather than looked up by key, so a change in the text table does not reach these two
// texts.
constexpr char kCancelRemovalHint[] = "。点击二级密码图标可取消撤销。";
constexpr char kRestoredText[] = "您已成功恢复二级密码";

// Counts bytes, not characters: 6 to 16 of them, so a multi-byte character uses up several.
bool PassportLengthOk(std::string_view text) {
  return text.size() >= kPassportMinLength && text.size() <= kPassportMaxLength;
}

// The text copied into a zero-filled 32-byte field (it is at most 16 bytes when this is called).
void PutPassword(uint8_t* field, std::string_view text) {
  // Callers pass uninitialised stack arrays; the fill keeps leftover stack bytes out of the
  // message.
  std::memset(field, 0, SEC_PASSWD_LEN);
  std::memcpy(field, text.data(), std::min(text.size(), SEC_PASSWD_LEN));
}

// Clears a buffer so that the compiler cannot drop the stores.
void WipeBytes(uint8_t* bytes, size_t length) {
  volatile uint8_t* p = bytes;
  while (length--) *p++ = 0;
}

// Empty when the text hook is not installed.
std::string PassportText(const char* key) {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  return hooks.formatTextByKey ? hooks.formatTextByKey(kPassportTextCategory, key, nullptr, 0) : std::string();
}

// Whether the format holds exactly three conversions, each of an integer (flags, width and
// precision allowed; "%%" is no conversion).
bool HasThreeIntConversions(std::string_view format) {
  // Guards CountdownText, which hands the formatter exactly three integers whatever the text table
  // holds. "%02d:%02d:%02d" passes; "%d%%" has one conversion and fails, as do "%s" and a lone "%"
  // at the end.
  int count = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
    while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '.')) ++i;
    while (i < format.size() && std::strchr("hlLqjzt", format[i])) ++i;
    // A "*" width is refused here too, since it would consume an argument of its own.
    if (i >= format.size() || !std::strchr("diuxXo", format[i])) return false;
    ++count;
  }
  return count == 3;
}

std::mt19937& ShuffleEngine() {
  // Seeded once, on first use, and shared by all layouts; SeedShuffle reseeds this same engine.
  static std::mt19937 engine(uint32_t(std::time(nullptr)) ^ uint32_t(std::clock()));
  return engine;
}

}  // namespace

// A new message that carries a password has to be added here as well, or this test will not mark
// it as secret.
bool IsPassportSecretMessage(uint16_t id) {
  return id == SEC_PASSWD_MSGID_ADD_REQ || id == SEC_PASSWD_MSGID_MODIFY_REQ || id == SEC_PASSWD_MSGID_CHK_ANSWER;
}

AxPassportManager::~AxPassportManager() {
  // The panels belong to their layers' registries, which release them before the program's statics go.
  m_panels.clear();
}

void AxPassportManager::SetPanel(AxPassportPanelView* panel) {
  // Forgetting first keeps a panel from being listed twice: registering again moves it to the
  // back, where GetPanel looks. The pointers are not owned, so a panel must call ForgetPanel
  // before it dies.
  ForgetPanel(panel);
  if (panel) m_panels.push_back(panel);
}

void AxPassportManager::ForgetPanel(AxPassportPanelView* panel) {
  m_panels.erase(std::remove(m_panels.begin(), m_panels.end(), panel), m_panels.end());
}

void AxPassportManager::Reset() {
  m_state = -1;
  m_validatingShown = m_remindPending = false;
  m_panels.clear();
}

bool AxPassportManager::Send(uint16_t id, uint8_t* body, size_t length) {
  NetSystem* net = GetNetSystem();
  const bool sent = net && net->SendMessage(id, body, int(length));
  // Runs whether or not the send worked, so the caller's body is zeros afterwards and a retry has
  // to build it again.
  WipeBytes(body, length);
  return sent;
}

void AxPassportManager::ShowBox(const std::string& text) {
  GetGameInterface().ShowMessageBox(text.c_str(), kPassportBoxKind, 0);
}

void AxPassportManager::ShowBoxByKey(const char* key) { ShowBox(PassportText(key)); }

void AxPassportManager::ShowResultText(int32_t ret) {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  if (hooks.showTextByCode) hooks.showTextByCode(kPassportTextCategory, ret, nullptr, 0);
}

void AxPassportManager::SetRemind(bool on) { GetGameInterface().SetPassportRemind(on); }

void AxPassportManager::ShowPassportPanel(int32_t callbackData) {
  AxPassportPanelView* const panel = GetPanel();
  // Comes before the early returns, so a click with 0 puts the reminder out even when no query
  // follows.
  if (m_remindPending && callbackData == 0) {
    m_remindPending = false;
    SetRemind(false);
  }
  // While the validating form is up, neither the toggle nor a query may run.
  if (m_validatingShown) return;
  if (panel && panel->IsAnyCategoryOpen()) {
    panel->CloseCurrentCategory();
    return;
  }
  uint8_t body[8] = {};
  // The server echoes this value and OnQueryRsp branches on it: 1 asks for the removal notice
  // alone, other values open a form or show a countdown.
  PutLeU32(body, 0, uint32_t(callbackData));
  Send(SEC_PASSWD_MSGID_QUERY_REQ, body, sizeof body);
}

std::string AxPassportManager::CountdownText(const char* key, int32_t seconds) {
  const std::string format = PassportText(key);
  if (seconds < 0) seconds = 0;
  // Hours are not wrapped into days: 3725 seconds give 1, 2, 5 and 90000 give 25, 0, 0.
  const int32_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  // A text that does not take three integers is returned as it stands, without the numbers.
  if (!HasThreeIntConversions(format)) return format;
  return GeFormat(format, hours, minutes, rest);
}

void AxPassportManager::OnQueryRsp(int32_t state, int32_t lockTime, int32_t delTime, int32_t callbackData) {
  AxPassportPanelView* const panel = GetPanel();
  // Stored before the panel check, so the state is known even when no panel is there to show it.
  m_state = state;
  const int32_t lock = lockTime < 0 ? 0 : lockTime, del = delTime < 0 ? 0 : delTime;
  const std::string lockText = CountdownText("ZQERR_SEC_PASSWD_LOCKING", lock);
  std::string removalText = CountdownText("ZQERR_SEC_PASSWD_DELETING", del);
  if (!panel) return;
  // The echoed 1 never opens a form; it shows a box if a removal is running and otherwise nothing.
  if (callbackData == 1) {
    if (del > 0) ShowBox(removalText + kCancelRemovalHint);
    return;
  }
  const auto fireRemoval = [&removalText] {
    GeLuaCall("FireEvent").CallStringString("ShowPasswdMessageBox", removalText.c_str());
  };
  if (state == SEC_PASSWD_STATE_NO_PWD) {
    panel->ShowSettingForm();
  } else if (state == SEC_PASSWD_STATE_HAS_PWD) {
    // With both countdowns running, the one that ends first is shown: lock 100 and removal 5000
    // give the lock text, equal values the removal. Lock texts go to a plain box, removal texts to
    // the scripts. States other than these two show nothing.
    if (lock <= 0 && del <= 0) panel->ShowOperatingForm();
    else if (lock > 0 && del > 0) lock < del ? ShowBox(lockText) : fireRemoval();
    else if (lock > 0) ShowBox(lockText);
    else fireRemoval();
  }
}

bool AxPassportManager::AddPasswd(std::string_view password, std::string_view confirmation) {
  // Once both texts are equal, one length check covers them; a mismatch is therefore reported
  // before a bad length.
  if (password != confirmation) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_CONFIRMERR");
    return false;
  }
  if (!PassportLengthOk(password)) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_LENGTHERR");
    return false;
  }
  uint8_t body[SEC_PASSWD_LEN];
  PutPassword(body, password);
  return Send(SEC_PASSWD_MSGID_ADD_REQ, body, sizeof body);
}

bool AxPassportManager::ModifyPasswd(std::string_view oldPassword, std::string_view newPassword,
                                     std::string_view confirmation) {
  // Just the old password's length is judged here; whether it is the right one is left to the
  // server's answer.
  if (!PassportLengthOk(oldPassword)) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_OLDERR");
    return false;
  }
  if (newPassword != confirmation) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_CONFIRMERR");
    return false;
  }
  if (!PassportLengthOk(newPassword)) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_LENGTHERR");
    return false;
  }
  // Two 32-byte fields: the old password at 0, the new one at 32.
  uint8_t body[2 * SEC_PASSWD_LEN];
  PutPassword(body, oldPassword);
  PutPassword(body + SEC_PASSWD_LEN, newPassword);
  return Send(SEC_PASSWD_MSGID_MODIFY_REQ, body, sizeof body);
}

void AxPassportManager::OperatePasswd(bool modify) {
  AxPassportPanelView* const panel = GetPanel();
  // Applies to the removal as well: without a panel no request is sent.
  if (!panel) return;
  if (modify) {
    panel->ShowModifingForm();
    return;
  }
  uint8_t body[4] = {};
  Send(SEC_PASSWD_MSGID_DEL_REQ, body, sizeof body);
}

void AxPassportManager::CancelDelPasswd() {
  uint8_t body[4] = {};
  Send(SEC_PASSWD_MSGID_CNL_DEL_REQ, body, sizeof body);
}

bool AxPassportManager::ChkAnswer(std::string_view password) {
  if (!PassportLengthOk(password)) {
    ShowBoxByKey("ZQERR_SEC_PASSWD_OLDERR");
    return false;
  }
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  // Account number in the first 4 bytes, password field at 4, 36 bytes in all. Without the account
  // hook the number is 0.
  uint8_t body[4 + SEC_PASSWD_LEN];
  PutLeU32(body, 0, hooks.accountNumber ? hooks.accountNumber() : 0);
  PutPassword(body + 4, password);
  return Send(SEC_PASSWD_MSGID_CHK_ANSWER, body, sizeof body);
}

bool AxPassportManager::ChkCancel() {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  uint8_t body[4] = {};
  PutLeU32(body, 0, hooks.accountNumber ? hooks.accountNumber() : 0);
  return Send(SEC_PASSWD_MSGID_CHK_CANCEL, body, sizeof body);
}

void AxPassportManager::OnEnterMainProcedure() {
  TraceGameCall("AxPassportManager::OnEnterMainProcedure");
  // A flag left set from before would make ShowPassportPanel return early.
  m_validatingShown = false;
  // A state of -1, no answer yet, lights nothing. The reminder stays pending until
  // ShowPassportPanel is called with 0.
  if (m_state == SEC_PASSWD_STATE_NO_PWD) {
    m_remindPending = true;
    SetRemind(true);
  }
}

void AxPassportManager::OnAddRsp(int32_t ret) {
  if (ret != 0) return ShowResultText(ret);
  ShowBoxByKey("ZQERR_SEC_PASSWD_SETSUCCESS");
  // Keeps the next world entry from lighting the reminder again, without a new query.
  m_state = SEC_PASSWD_STATE_HAS_PWD;
}

void AxPassportManager::OnModifyRsp(int32_t ret) {
  if (ret != 0) return ShowResultText(ret);
  ShowBoxByKey("ZQERR_SEC_PASSWD_MODIFYSUCCESS");
}

void AxPassportManager::OnDelRsp(int32_t ret) {
  if (ret != 0) return ShowResultText(ret);
  // The stored state is left alone; a later query answer brings the new one.
  ShowBoxByKey("ZQERR_SEC_PASSWD_DELSUCCESS");
}

void AxPassportManager::OnCnlDelRsp(int32_t ret) {
  if (ret != 0) return ShowResultText(ret);
  ShowBox(kRestoredText);
}

void AxPassportManager::OnChkAsk() {
  AxPassportPanelView* const panel = GetPanel();
  if (!panel) return;
  // An open category form is closed first so that it does not stay up beside the validating form.
  if (panel->IsAnyCategoryOpen()) panel->CloseCurrentCategory();
  panel->ShowValidatingForm();
}

void AxPassportManager::OnChkRsp(int32_t ret) {
  AxPassportPanelView* const panel = GetPanel();
  if (ret == 0) {
    const std::string text = PassportText("ZQERR_SEC_PASSWD_CHECK_SUCCESS");
    // An empty text, as without the hook, shows no box at all.
    if (!text.empty()) ShowBox(text);
    return;
  }
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  const std::string text = hooks.formatTextByCode ? hooks.formatTextByCode(kPassportTextCategory, ret, nullptr, 0)
                                                  : std::string();
  if (!text.empty()) ShowBox(text);
  // Any other failure leaves the form open for another try.
  if (ret == kPassportCheckClosesForm && panel) panel->HideValidatingForm();
}

AxPassportManager* GetPassportManager() { return &AxPassportManager::Get(); }

// ---- soft keyboard

char AxSoftKeyboardRow::GetChar(int index) const {
  if (index < 0 || size_t(index) >= m_keys.size()) return 0;
  // Both flags together cancel out: on the letter row caps lock or shift alone gives 'A', both
  // give 'a'.
  return m_capsLock != m_shift ? m_keys[size_t(index)].shifted : m_keys[size_t(index)].plain;
}

void AxSoftKeyboardRow::Shuffle(std::mt19937& engine) {
  m_capsLock = m_shift = false;
  const size_t count = m_keys.size();
  // An empty row skips the loop, so the remainder by count never divides by zero. Plain and
  // shifted characters move as a pair, so a key keeps its two meanings wherever it lands.
  for (size_t i = 0; i < count; ++i) {
    const size_t j = size_t(engine() % count);
    std::swap(m_keys[i], m_keys[j]);
  }
}

AxSoftKeyboardLayout::AxSoftKeyboardLayout() {
  // Indexed by the digit itself: 0 pairs with ')', 2 with '@'.
  const char digitsShifted[] = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i) m_rows[kDigits].AddKey(char('0' + i), digitsShifted[i]);
  const char symbols[][2] = {{'`', '~'}, {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'}, {'\\', '|'},
                             {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}};
  for (const auto& s : symbols) m_rows[kSymbols].AddKey(s[0], s[1]);
  for (int i = 0; i < 26; ++i) m_rows[kLetters].AddKey(char('a' + i), char('A' + i));
}

void AxSoftKeyboardLayout::Shuffle() {
  // All rows draw from the same engine, so for a given seed the row order is part of the result.
  for (AxSoftKeyboardRow& row : m_rows) row.Shuffle(ShuffleEngine());
}

void AxSoftKeyboardLayout::ToggleShift() {
  // Each row flips its own flag; shift applies to digits and symbols as well as letters.
  for (AxSoftKeyboardRow& row : m_rows) row.SetShift(!row.IsShift());
}

// Letters alone react to caps lock, so digits and symbols change with shift only.
void AxSoftKeyboardLayout::ToggleCapsLock() { m_rows[kLetters].SetCapsLock(!m_rows[kLetters].IsCapsLock()); }

// Reaches every layout, since the engine is shared; the same seed and the same starting key order
// give the same shuffle.
void AxSoftKeyboardLayout::SeedShuffle(uint32_t seed) { ShuffleEngine().seed(seed); }
