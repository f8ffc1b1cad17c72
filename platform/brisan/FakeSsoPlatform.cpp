// The sign-on component's fake: a login object whose ticket answer is copied to the capture
// window from a message-only window of its own, once the caller pumps its messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/brisan/FakeBrisan.h"
#include "windows.h"

namespace brisan_fake {
namespace {

// Plays a whole sign-on without a network. SsoDllGetClassObject gives the factory, which makes a
// Login; Init must come before RegisterApp, whose bag holds the handle and access key that the
// later calls check. RequestServiceTicket posts a message to the login's own window, and when the
// caller pumps messages, Deliver builds the answer as bytes and sends it to the capture window.
// The receiver loads them into a Buffer, and ParseBuffer turns them into a Bag. Settings, call
// list and live count sit in one State without a lock.
constexpr char16_t kAccessKey[] = u"AK-5f1c9e2d7b43a6";
// Lies in the range Windows leaves to applications, so it cannot be mistaken for a system message
// in AnswerProc.
constexpr UINT kDeliver = WM_APP + 0x51;
constexpr char kAnswerClass[] = "BrisanSsoFakeAnswer";

struct State {
  // False makes the next Settings() start from defaults and read the environment again.
  bool set = false;
  SsoSettings settings;
  std::vector<std::string> calls;
  int32_t live = 0;
};
State& Sso_() {
  static State state;
  return state;
}
// Reads the environment once, on first use, unless SetSso came before. "fail:busy" gives Failure
// with the reason "busy"; an unset variable leaves the default, Success.
const SsoSettings& Settings() {
  State& s = Sso_();
  if (!s.set) {
    s.set = true;
    s.settings = SsoSettings{};
    if (const char* env = std::getenv("GE_BRISAN_SSO")) {
      const std::string v = env;
      if (v == "never") {
        s.settings.answer = SsoAnswer::Never;
      } else if (v.rfind("fail:", 0) == 0) {
        s.settings.answer = SsoAnswer::Failure;
        const std::string reason = v.substr(5);
        // Each byte becomes one UTF-16 unit, so only ASCII reasons come out as written.
        s.settings.reason.assign(reason.begin(), reason.end());
      }
    }
  }
  return s.settings;
}
void Call(std::string text) { Sso_().calls.push_back(std::move(text)); }
// An empty failStep equals no step name, so nothing fails by default.
bool Fails(const char* step) { return Settings().failStep == step; }

// ---- the byte form
void PutRecord(std::vector<uint8_t>& out, uint8_t kind, const char* name, const void* value, uint32_t size) {
  // The name length has a single byte in the record, so longer names are cut to 255.
  const size_t nameLength = std::min<size_t>(std::strlen(name), 255);
  out.push_back(kind);
  out.push_back(static_cast<uint8_t>(nameLength));
  out.insert(out.end(), name, name + nameLength);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  const uint8_t* bytes = static_cast<const uint8_t*>(value);
  out.insert(out.end(), bytes, bytes + size);
}
void PutUIntRecord(std::vector<uint8_t>& out, uint8_t kind, const char* name, uint32_t value) {
  uint8_t le[4];
  for (int i = 0; i < 4; ++i) le[i] = static_cast<uint8_t>(value >> (8 * i));
  PutRecord(out, kind, name, le, 4);
}
// Writes two bytes per unit, low byte first, with no terminator; the record's length alone marks
// the end.
void PutTextRecord(std::vector<uint8_t>& out, const char* name, const std::u16string& text) {
  std::vector<uint8_t> le;
  for (char16_t c : text) {
    le.push_back(static_cast<uint8_t>(c));
    le.push_back(static_cast<uint8_t>(c >> 8));
  }
  PutRecord(out, kSsoText, name, le.data(), static_cast<uint32_t>(le.size()));
}

// The kind tells which of the other fields counts. The bag pointer owns one reference, but Value
// has no destructor, so Slot and ~Bag must release it.
struct Value {
  uint8_t kind = 0;
  uint32_t number = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;
  IUnknown* bag = nullptr;
};

class Bag final : public ISSOPropertyBag {
public:
  ~Bag() {
    for (auto& [name, v] : m_values) {
      std::fill(v.bytes.begin(), v.bytes.end(), uint8_t{0});
      std::fill(v.text.begin(), v.text.end(), char16_t{0});
      // Gives up only the parent's reference: a nested bag fetched through GetBag lives on until
      // its caller releases it.
      if (v.bag) v.bag->Release();
    }
  }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT PutUInt(const char* name, uint32_t value) override { return Put(name, kSsoUInt, value); }
  HRESULT PutBool(const char* name, BOOL value) override { return Put(name, kSsoBool, value ? 1u : 0u); }
  HRESULT GetUInt(const char* name, uint32_t* value) override { return GetNumber(name, kSsoUInt, value); }
  HRESULT GetBool(const char* name, BOOL* value) override {
    uint32_t n = 0;
    const HRESULT hr = GetNumber(name, kSsoBool, &n);
    // With a null value the call only tells whether the flag exists.
    if (SUCCEEDED(hr) && value) *value = n ? TRUE : FALSE;
    return hr;
  }
  HRESULT GetText(const char* name, char16_t* buffer, uint32_t capacity, uint32_t* length) override {
    const Value* v = Find(name, kSsoText);
    if (!v || !buffer || capacity == 0) return E_INVALIDARG;
    // One unit is kept for the terminator: with capacity 4, "ticket" yields "tic" and length 3.
    // Capacity 0 was refused above, so the subtraction cannot wrap.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(v->text.size(), capacity - 1));
    std::copy_n(v->text.data(), n, buffer);
    buffer[n] = 0;
    if (length) *length = n;
    return S_OK;
  }
  HRESULT GetBytes(const char* name, uint8_t* buffer, uint32_t capacity, uint32_t* length) override {
    const Value* v = Find(name, kSsoBytes);
    // A null buffer is accepted with capacity 0; the call then succeeds with length 0, not the
    // size needed.
    if (!v || (!buffer && capacity)) return E_INVALIDARG;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(v->bytes.size(), capacity));
    if (n) std::memcpy(buffer, v->bytes.data(), n);
    if (length) *length = n;
    return S_OK;
  }
  HRESULT GetBag(const char* name, ISSOPropertyBag** bag) override {
    const Value* v = Find(name, kSsoBag);
    if (!v || !bag) return E_INVALIDARG;
    // This reference belongs to the caller, who must release it.
    v->bag->AddRef();
    *bag = static_cast<ISSOPropertyBag*>(v->bag);
    return S_OK;
  }

  void PutText(const char* name, std::u16string text) {
    Value& v = Slot(name);
    v.kind = kSsoText;
    v.text = std::move(text);
  }
  // Parses records; false on any short or malformed record (bounded nesting).
  bool Parse(const uint8_t* p, size_t size, int depth) {
    // The outermost bag has depth 0, so five levels are read and a sixth is refused. This bounds
    // the recursion however deeply the bytes nest.
    if (depth > 4) return false;
    size_t at = 0;
    while (at < size) {
      if (size - at < 2) return false;
      const uint8_t kind = p[at];
      const uint8_t nameLength = p[at + 1];
      at += 2;
      // The name and the four length bytes after it must both be there, as they are read without
      // further tests.
      if (size - at < size_t{nameLength} + 4) return false;
      const std::string name(reinterpret_cast<const char*>(p + at), nameLength);
      at += nameLength;
      const uint32_t length = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
      at += 4;
      // Compares with what is left instead of adding to at, because a length near 4 GB could wrap
      // a 32-bit sum.
      if (size - at < length) return false;
      const uint8_t* value = p + at;
      at += length;
      // A repeated name replaces the earlier value, so the last record wins. Records read before a
      // malformed one stay in the bag although Parse returns false.
      Value& v = Slot(name.c_str());
      v.kind = kind;
      switch (kind) {
        case kSsoUInt:
        case kSsoBool:
          if (length != 4) return false;
          v.number = uint32_t(value[0]) | uint32_t(value[1]) << 8 | uint32_t(value[2]) << 16 | uint32_t(value[3]) << 24;
          break;
        case kSsoText:
          if (length % 2) return false;
          v.text.clear();
          for (uint32_t i = 0; i < length; i += 2) v.text.push_back(char16_t(value[i] | value[i + 1] << 8));
          break;
        case kSsoBytes:
          v.bytes.assign(value, value + length);
          break;
        case kSsoBag: {
          Bag* inner = new Bag;
          // Stored before it is parsed, so the outer bag already owns it and frees it even when
          // the nested bytes are refused.
          v.bag = inner;
          if (!inner->Parse(value, length, depth + 1)) return false;
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }

private:
  // Finds or creates the entry and empties it, releasing a nested bag first. Without the reset,
  // fields of a former kind would linger beside the new value.
  Value& Slot(const char* name) {
    Value& v = m_values[name ? name : ""];
    if (v.bag) v.bag->Release();
    v = Value{};
    return v;
  }
  HRESULT Put(const char* name, uint8_t kind, uint32_t number) {
    if (!name) return E_INVALIDARG;
    Value& v = Slot(name);
    v.kind = kind;
    v.number = number;
    return S_OK;
  }
  // A value of another kind counts as missing, so the getters answer E_INVALIDARG for both.
  const Value* Find(const char* name, uint8_t kind) const {
    if (!name) return nullptr;
    auto it = m_values.find(name);
    return it != m_values.end() && it->second.kind == kind ? &it->second : nullptr;
  }
  HRESULT GetNumber(const char* name, uint8_t kind, uint32_t* value) {
    const Value* v = Find(name, kind);
    if (!v || !value) return E_INVALIDARG;
    *value = v->number;
    return S_OK;
  }

  ULONG m_refs = 1;
  std::map<std::string, Value> m_values;
};

class Buffer final : public ISSOBuffer {
public:
  ~Buffer() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0}); }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Load(const void* data, uint32_t size) override {
    if (size && !data) return E_POINTER;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Takes a copy because a WM_COPYDATA block is valid only while its message is being handled.
    // An earlier content is replaced; size 0 leaves the buffer empty.
    m_bytes.assign(p, p + size);
    return S_OK;
  }
  std::vector<uint8_t> m_bytes;

private:
  ULONG m_refs = 1;
};

// Has no behaviour beyond its reference count: it gives the caller of GetSSOAppInterface something
// to hold and release.
class AppObject final : public IUnknown {
public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

private:
  ULONG m_refs = 1;
};

class Login;
// The login that made the latest request. It holds no reference, so the destructor has to clear
// it.
Login* g_pending = nullptr;

class Login final : public ISSOLoginApi {
public:
  Login() { ++Sso_().live; }
  ~Login() {
    // Cleared before the window is destroyed, since AnswerProc calls through this pointer.
    if (g_pending == this) g_pending = nullptr;
    if (m_answerWindow) DestroyWindow(m_answerWindow);
    --Sso_().live;
    Call("Release");
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_ISSOLoginApi || riid == IID_IUnknown) {
      // The caller gets its own reference, as COM requires; CreateInstance relies on it.
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Init(uint32_t first, uint32_t second) override {
    Call("Init(" + std::to_string(first) + "," + std::to_string(second) + ")");
    if (Fails("Init")) return E_FAIL;
    m_initialised = true;
    return S_OK;
  }
  HRESULT CreatePropertyBag(ISSOPropertyBag** bag) override {
    if (!bag) return E_POINTER;
    *bag = new Bag;
    return S_OK;
  }
  HRESULT RegisterApp(DWORD processId, const char16_t* appName, HWND capture, uint32_t flags, ISSOPropertyBag* versions,
                      ISSOPropertyBag** app) override {
    if (!app) return E_POINTER;
    *app = nullptr;
    std::string name;
    // Keeps the low byte of each unit, which is enough for ASCII names in the call list; a null
    // name is listed as empty.
    for (const char16_t* c = appName; c && *c; ++c) name.push_back(static_cast<char>(*c));
    // The process id changes from run to run, so the list shows 1 for this process and 0 for any
    // other, which tests can compare.
    std::string text = "RegisterApp(" + std::to_string(processId == GetCurrentProcessId() ? 1 : 0) + "," + name + "," +
                       std::to_string(flags);
    for (const char* key : {"cAppIMHeaderMainVer", "cAppIMHeaderSubVer", "cAppNonIMHeaderMainVer", "cAppNonIMHeaderSubVer"}) {
      uint32_t v = 0;
      // A version that is missing or not an unsigned number is listed as "-".
      text += "," + (versions && SUCCEEDED(versions->GetUInt(key, &v)) ? std::to_string(v) : std::string("-"));
    }
    Call(text + ")");
    // Tested after the call is recorded, so a failed step still appears in the list.
    if (Fails("RegisterApp") || !m_initialised) return E_FAIL;
    m_capture = capture;
    Bag* result = new Bag;
    // GetSSOAppInterface and RequestServiceTicket refuse any other handle or key, so a caller must
    // read both from this bag.
    result->PutUInt("dwSSO_Init_hAppHandle", 0x5A01);
    result->PutText("strSSO_Init_strAccessKey", kAccessKey);
    *app = result;
    return S_OK;
  }
  HRESULT GetSSOAppInterface(uint32_t appHandle, const char16_t* accessKey, IUnknown** app) override {
    Call("GetSSOAppInterface");
    if (!app) return E_POINTER;
    *app = nullptr;
    if (Fails("GetSSOAppInterface") || appHandle != 0x5A01 || !accessKey || std::u16string(accessKey) != kAccessKey)
      return E_FAIL;
    *app = new AppObject;
    return S_OK;
  }
  HRESULT RequestServiceTicket(uint32_t appHandle, const char16_t* accessKey, uint32_t serviceId, const char16_t* account,
                               uint32_t, uint32_t, ISSOPropertyBag* request) override {
    std::string acct;
    for (const char16_t* c = account; c && *c; ++c) acct.push_back(static_cast<char>(*c));
    BOOL share = FALSE;
    // GetBool leaves share untouched when the flag is missing, so the FALSE above stands.
    if (request) request->GetBool("bShareTicket", &share);
    Call("RequestServiceTicket(" + std::to_string(serviceId) + "," + acct + ",share=" + std::to_string(share ? 1 : 0) + ")");
    // Differs from the E_INVALIDARG for a wrong handle or key, so a caller can tell the two cases
    // apart.
    if (Fails("RequestServiceTicket")) return static_cast<HRESULT>(0x80070005u);
    if (appHandle != 0x5A01 || !accessKey || std::u16string(accessKey) != kAccessKey) return E_INVALIDARG;
    m_account = account ? account : u"";
    m_serviceId = serviceId;
    // Made at the first request and kept for later ones. A window belongs to the thread that
    // creates it, so that thread must pump messages for the answer to come.
    if (!m_answerWindow) {
      WNDCLASSEXA cls{};
      cls.cbSize = sizeof cls;
      cls.lpfnWndProc = &AnswerProc;
      cls.lpszClassName = kAnswerClass;
      // Registering fails when an earlier login has done it already; the class then exists and the
      // window is created all the same.
      RegisterClassExA(&cls);
      m_answerWindow = CreateWindowExA(0, kAnswerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    g_pending = this;
    // Posted, not sent, so that the request returns before its answer arrives.
    if (m_answerWindow) PostMessageA(m_answerWindow, kDeliver, 0, 0);
    return S_OK;
  }
  HRESULT CreateBuffer(ISSOBuffer** buffer) override {
    if (!buffer) return E_POINTER;
    *buffer = new Buffer;
    return S_OK;
  }
  HRESULT ParseBuffer(ISSOBuffer* buffer, ISSOPropertyBag* result) override {
    if (!buffer || !result) return E_POINTER;
    // The casts need objects made by this component's CreateBuffer and CreatePropertyBag; another
    // implementation of the interfaces would be misread.
    const std::vector<uint8_t>& bytes = static_cast<Buffer*>(buffer)->m_bytes;
    return static_cast<Bag*>(result)->Parse(bytes.data(), bytes.size(), 0) ? S_OK : E_INVALIDARG;
  }

private:
  static LRESULT CALLBACK AnswerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDeliver && g_pending) {
      g_pending->Deliver(hwnd);
      return 0;
    }
    // Also takes the messages sent while the window is being created, which need the default
    // answers for creation to succeed.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  void Send(HWND from, uint32_t kind, std::vector<uint8_t> bytes) {
    Call("Answer(" + std::to_string(kind) + ")");
    COPYDATASTRUCT cds{};
    cds.dwData = kind;
    cds.cbData = static_cast<DWORD>(bytes.size());
    cds.lpData = bytes.data();
    // SendMessageA returns only after the capture window has handled the block, so the bytes stay
    // valid meanwhile and may be overwritten afterwards.
    SendMessageA(m_capture, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&cds));
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  }
  std::vector<uint8_t> Common() const {
    std::vector<uint8_t> out;
    PutTextRecord(out, "strSSO_In_Params_strInAccountValue", m_account);
    uint32_t uin = 0;
    // Reads the digits as one number and skips other characters: "12a3" goes 1, 12, 12, 123. A
    // value beyond 32 bits wraps.
    for (char16_t c : m_account) uin = c >= u'0' && c <= u'9' ? uin * 10 + uint32_t(c - u'0') : uin;
    PutUIntRecord(out, kSsoUInt, "dwSSO_Account_dwAccountUin", uin);
    PutUIntRecord(out, kSsoUInt, "dwSSO_In_Params_dwInServiceID", m_serviceId);
    PutUIntRecord(out, kSsoBool, "bSSO_PasswordGuard_bFailedNeedRetry", Settings().retry ? 1 : 0);
    return out;
  }
  void Deliver(HWND from) {
    // A copy, because a receiver may call SetSso during a send, which would change the list the
    // loop walks.
    const SsoSettings settings = Settings();
    // These blocks carry the common fields but no "bSSO_Result_bSucceed", so they hold no result.
    for (uint32_t kind : settings.before) Send(from, kind, Common());
    // A request on another login during the sends moves g_pending away, and this login then sends
    // no ticket answer.
    if (settings.answer == SsoAnswer::Never || g_pending != this) return;
    std::vector<uint8_t> out = Common();
    const bool ok = settings.answer == SsoAnswer::Success;
    PutUIntRecord(out, kSsoBool, "bSSO_Result_bSucceed", ok ? 1 : 0);
    PutUIntRecord(out, kSsoUInt, "nSSO_Result_nErrorType", ok ? 0 : static_cast<uint32_t>(settings.errorType));
    PutTextRecord(out, "strSSO_Result_Failed_strReason", ok ? std::u16string() : settings.reason);
    if (ok) {
      std::vector<uint8_t> info;
      uint8_t ticket[32], key[16];
      // Fixed patterns, A0 to BF here and 30 to 3F for the key, let a test check the received
      // bytes one by one.
      for (int i = 0; i < 32; ++i) ticket[i] = static_cast<uint8_t>(0xA0 + i);
      for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(0x30 + i);
      PutRecord(info, kSsoBytes, "bufServiceTicket", ticket, sizeof ticket);
      PutRecord(info, kSsoBytes, "buf16bytesGTKey_ST", key, sizeof key);
      // The nested bag is built first because its size precedes it in the record: 2 + 16 + 4 + 32
      // = 54 bytes for the ticket and 2 + 18 + 4 + 16 = 40 for the key, 94 together.
      PutRecord(out, kSsoBag, "SSO_Account_ServiceInfo", info.data(), static_cast<uint32_t>(info.size()));
      std::fill(info.begin(), info.end(), uint8_t{0});
    }
    Send(from, kSsoCopyDataTicket, std::move(out));
  }

  ULONG m_refs = 1;
  bool m_initialised = false;
  HWND m_capture = nullptr;
  HWND m_answerWindow = nullptr;
  std::u16string m_account;
  uint32_t m_serviceId = 0;
};

class Factory final : public IClassFactory {
public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are constants because the factory is a static object that Release must not delete.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer || Fails("CreateInstance")) return E_FAIL;
    Login* login = new Login;
    const HRESULT hr = login->QueryInterface(riid, object);
    // The login starts with one reference and QueryInterface adds the caller's, so this drops it
    // from 2 to 1. If riid was refused it goes from 1 to 0 and the login is deleted.
    login->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

void SetSso(const SsoSettings& settings) {
  // Marks the settings as given, so the environment no longer overrides them.
  Sso_().set = true;
  Sso_().settings = settings;
}
void ResetSso() {
  // The settings themselves are rebuilt at their next use. The live count is left alone, since
  // logins still alive will lower it later.
  Sso_().set = false;
  Sso_().calls.clear();
}
std::vector<std::string> SsoCalls() { return Sso_().calls; }
int32_t LiveSsoObjects() { return Sso_().live; }
const char16_t* SsoAccessKey() { return kAccessKey; }

// Carries no account or service info. The error type is 0 or 1 by succeeded, and the reason is
// written even for a success.
std::vector<uint8_t> SsoAnswerBytes(bool succeeded, const std::u16string& reason, bool retry) {
  std::vector<uint8_t> out;
  PutUIntRecord(out, kSsoBool, "bSSO_PasswordGuard_bFailedNeedRetry", retry ? 1 : 0);
  PutUIntRecord(out, kSsoBool, "bSSO_Result_bSucceed", succeeded ? 1 : 0);
  PutUIntRecord(out, kSsoUInt, "nSSO_Result_nErrorType", succeeded ? 0 : 1);
  PutTextRecord(out, "strSSO_Result_Failed_strReason", reason);
  return out;
}

HRESULT SsoDllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  // GetModuleHandleA only looks and does not load, so the list shows whether the caller had loaded
  // SSOCommon.dll beforehand.
  Call(std::string("DllGetClassObject(common=") + (GetModuleHandleA("SSOCommon.dll") ? "1" : "0") + ")");
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_SSOLogin) return CLASS_E_CLASSNOTAVAILABLE;
  if (riid != IID_IClassFactory && riid != IID_IUnknown) return E_NOINTERFACE;
  // One factory serves all callers and is handed out without AddRef, as its count is fixed.
  static Factory factory;
  *object = static_cast<IClassFactory*>(&factory);
  return S_OK;
}

}  // namespace brisan_fake
