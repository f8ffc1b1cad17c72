/*
 * Obtains a service ticket by loading the platform's sign-on component, registering with it and
 * pumping messages until it answers. Login keeps the attempt in an SsoContext on its stack and
 * publishes it through g_context; the answer comes in as WM_COPYDATA to a hidden window, whose
 * procedure hands it to HandleCopyData. That sets the flags RequestTicket is polling. With one
 * global context, only one sign-on can run at a time. Log lines pass through LogV, which drops
 * those containing a registered secret.
 */
#include "GameSource/ZQGameLib/session/BrisanSso.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TextConv.h"
#include "platform/brisan/BrisanSsoApi.h"

namespace {

constexpr char kCaptureClass[] = "PreBrisanSSOCapture";
constexpr char kPlatformDll[] = "Brisan\\SSOPlatform.dll";
constexpr char kCommonDll[] = "Brisan\\SSOCommon.dll";
constexpr uint32_t kServiceId = 2102017;
constexpr uint32_t kMostCopyBytes = 64 * 1024;
constexpr size_t kAccessKeyUnits = 128;
constexpr size_t kLineChars = 260;

// Writing through a volatile pointer keeps the compiler from dropping the stores as useless when
// the memory is about to be released.
void WipeBytes(void* p, size_t n) {
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  while (n--) *v++ = 0;
}

// One sign-on attempt. "waiting" opens HandleCopyData for answers, "done" ends the wait, and
// "succeeded" means something only once "done" is set.
struct SsoContext {
  uint32_t appHandle = 0;
  bool done = false;
  bool succeeded = false;
  bool waiting = false;
  char16_t accessKey[kAccessKeyUnits] = {};
  ISSOLoginApi* login = nullptr;
  HWND capture = nullptr;
};
// The window procedure gets no pointer to the attempt, so it finds it here. It is non-null only
// while Login runs, since it points into Login's stack frame.
SsoContext* g_context = nullptr;
BrisanSso::WaitHook g_waitHook = nullptr;

std::vector<std::string>& Secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}

// Nulls the pointer as well, so releasing twice or releasing something never created does nothing.
template <class T>
void ReleaseCom(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Drive and folder of the executable, then "%s%s\%s" with the relative name.
std::string LibraryPath(const char* relative) {
  char exe[MAX_PATH] = {};
  if (!GetModuleFileNameA(nullptr, exe, MAX_PATH)) return relative;
  char drive[MAX_PATH] = {}, dir[MAX_PATH] = {};
  if (_splitpath_s(exe, drive, sizeof drive, dir, sizeof dir, nullptr, 0, nullptr, 0) != 0) return relative;
  size_t n = std::strlen(dir);
  // The split keeps the folder's last separator and the format adds one, so it is cut here:
  // "C:\Game\bin\x.exe" gives "C:" and "\Game\bin", then "C:\Game\bin\Brisan\SSOPlatform.dll". For
  // a program in the root the folder becomes empty and the result is still right.
  if (n && (dir[n - 1] == '\\' || dir[n - 1] == '/')) dir[n - 1] = 0;
  char path[MAX_PATH * 2] = {};
  std::snprintf(path, sizeof path, "%s%s\\%s", drive, dir, relative);
  return path;
}

// The libraries this sign-on loaded, freed when it ends.
struct LoadedLibraries {
  HMODULE common = nullptr;
  HMODULE platform = nullptr;
  // Freed in the reverse order of loading. Login's local instance is destroyed after Login has
  // released the sign-on object, whose code lives in these libraries.
  ~LoadedLibraries() {
    if (platform) FreeLibrary(platform);
    if (common) FreeLibrary(common);
  }
};

// Creates the object by calling the library's own DllGetClassObject, so the component need not be
// registered with COM. The loaded modules are left in the caller's struct, which must outlive the
// object.
HRESULT CreateObjectFromDllFile(LoadedLibraries& libraries, REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const std::string platformPath = LibraryPath(kPlatformDll);
  // The common library is loaded first, and only when the platform library is not yet in the
  // process. The platform library is loaded in either case, so that this sign-on holds its own
  // reference to match the later FreeLibrary.
  if (!GetModuleHandleA(platformPath.c_str())) libraries.common = LoadLibraryA(LibraryPath(kCommonDll).c_str());
  libraries.platform = LoadLibraryA(platformPath.c_str());
  const auto create = libraries.platform
                          ? reinterpret_cast<DllGetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(libraries.platform, "DllGetClassObject")))
                          : nullptr;
  if (!create) return CO_E_DLLNOTFOUND;
  IClassFactory* factory = nullptr;
  HRESULT hr = create(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  // A call that claims success but delivers no factory is turned into E_POINTER, so callers see a
  // failure code.
  if (FAILED(hr) || !factory) return FAILED(hr) ? hr : E_POINTER;
  hr = factory->CreateInstance(nullptr, iid, object);
  factory->Release();
  if (SUCCEEDED(hr) && !*object) hr = E_POINTER;
  return hr;
}

std::string WideToGbk(const char16_t* text) { return platform::Utf16ToGbk(text ? std::u16string_view(text) : std::u16string_view()); }

// WM_COPYDATA is answered with 0 whether or not the block was taken, so the sender learns nothing
// from the result.
LRESULT CALLBACK CaptureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    BrisanSso::HandleCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Sends the request, then waits up to kWaitMs while dispatching this thread's messages. True only
// when an answer arrived and reported success.
bool RequestTicket(SsoContext& ctx, const char* accountText) {
  BrisanContext::Log(2, "Get ticket(%08x)", kServiceId);
  ctx.done = false;
  IUnknown* app = nullptr;
  HRESULT hr = ctx.login->GetSSOAppInterface(ctx.appHandle, ctx.accessKey, &app);
  if (FAILED(hr) || !app) {
    BrisanContext::Log(0, "GetSSOAppInterface failed!Result:0x%08x,ErrorCode:%u", static_cast<uint32_t>(hr), GetLastError());
    return false;
  }
  ISSOPropertyBag* request = nullptr;
  if (SUCCEEDED(ctx.login->CreatePropertyBag(&request)) && request) request->PutBool("bShareTicket", TRUE);
  // Widening char by char is enough because the account text holds only decimal digits.
  const std::u16string account(accountText, accountText + std::strlen(accountText));
  hr = ctx.login->RequestServiceTicket(ctx.appHandle, ctx.accessKey, kServiceId, account.c_str(), 0, 0, request);
  ReleaseCom(request);
  ReleaseCom(app);
  if (FAILED(hr)) {
    BrisanContext::Log(0, "RequestServiceTicket failed!Result:0x%08x,ErrorCode:%u", static_cast<uint32_t>(hr), GetLastError());
    return false;
  }
  // HandleCopyData refuses everything until this is set. It precedes the hook so that the hook may
  // deliver an answer itself, in which case the loop below ends before its first pass.
  ctx.waiting = true;
  if (g_waitHook) g_waitHook(ctx.capture);
  const DWORD start = GetTickCount();
  bool quit = false;
  WPARAM quitCode = 0;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
  // it is 0x200, or 512 ms.
  while (!ctx.done && GetTickCount() - start < BrisanSso::kWaitMs) {
    MSG msg{};
    // WM_COPYDATA is sent, not posted, so CaptureProc runs inside this call. ctx.done can
    // therefore turn true although no message is returned. The null window filter keeps the
    // thread's other windows served too.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    if (msg.message == WM_DESTROY) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  ctx.waiting = false;
  // The quit request belongs to the program's own loop.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  // An answer counts even if the loop ended for another reason; a quit or a WM_DESTROY without an
  // answer ends as false, like a timeout.
  if (ctx.done) return ctx.succeeded;
  BrisanContext::Log(0, "Wait ticket timeout");
  return false;
}

}  // namespace

void BrisanContext::AddSecret(const char* text) {
  // An empty secret would be found in every line by LogV's search and so silence the whole log.
  if (text && *text) Secrets().emplace_back(text);
}

void BrisanContext::ClearSecrets() {
  // Wiped before the strings are freed, since clear() alone would leave their bytes on the heap.
  for (std::string& s : Secrets()) WipeBytes(s.data(), s.size());
  Secrets().clear();
}

void BrisanContext::LogV(int32_t level, const char* format, const GeFormatArg* args, size_t count) {
  static const char* const kPatterns[] = {"[BrisanContext][E]", "[BrisanContext][W]", "[BrisanContext][T]",
                                          "[BrisanContext][V]"};
  std::string pattern = level >= 0 && level <= 3 ? kPatterns[level] : "";
  pattern += format ? format : "";
  pattern += "\r\n";
  char line[kLineChars + 1] = {};
  GeFormatToBuffer(line, sizeof line, pattern, args, count);
  if (level == 3) return;
  // The search runs over the finished line, so a secret that came in through an argument is found
  // as well.
  for (const std::string& secret : Secrets())
    if (std::strstr(line, secret.c_str())) return;
  OutputDebugStringA(line);
}

void BrisanSso::SetWaitHook(WaitHook hook) { g_waitHook = hook; }

// Checks the sender's block before reading it: an attempt must be waiting, the window must match,
// and kind and size must be in range. The block is then parsed into a property bag through the
// component's own interface.
bool BrisanSso::HandleCopyData(HWND target, const COPYDATASTRUCT* data) {
  SsoContext* ctx = g_context;
  if (!ctx || !ctx->waiting || !ctx->login || target != ctx->capture || !data) return false;
  const ULONG_PTR kind = data->dwData;
  if (kind < kSsoCopyDataFirst || kind > kSsoCopyDataLast) return false;
  if (data->cbData > kMostCopyBytes || (data->cbData && !data->lpData)) return false;
  ISSOPropertyBag* result = nullptr;
  ISSOBuffer* buffer = nullptr;
  // The chain stops at the first failing step; the releases at the end cope with whichever of the
  // two objects exist by then.
  bool parsed = SUCCEEDED(ctx->login->CreatePropertyBag(&result)) && result &&
                SUCCEEDED(ctx->login->CreateBuffer(&buffer)) && buffer &&
                SUCCEEDED(buffer->Load(data->lpData, data->cbData)) && SUCCEEDED(ctx->login->ParseBuffer(buffer, result));
  if (parsed) {
    char16_t account[64] = {};
    uint32_t length = 0, uin = 0, serviceId = 0;
    BOOL retry = FALSE;
    result->GetText("strSSO_In_Params_strInAccountValue", account, 64, &length);
    result->GetUInt("dwSSO_Account_dwAccountUin", &uin);
    result->GetUInt("dwSSO_In_Params_dwInServiceID", &serviceId);
    result->GetBool("bSSO_PasswordGuard_bFailedNeedRetry", &retry);
    // Other kinds within the range are parsed and accepted but leave "done" alone, so the wait
    // goes on.
    if (kind == kSsoCopyDataTicket) {
      BOOL succeeded = FALSE;
      // A ticket answer without its result flag counts as unreadable and does not end the wait; a
      // later block may still do so.
      parsed = SUCCEEDED(result->GetBool("bSSO_Result_bSucceed", &succeeded));
      if (parsed) {
        ctx->succeeded = succeeded != FALSE;
        if (ctx->succeeded) {
          BrisanContext::Log(2, "Patcher:Get ST successed!");
        } else {
          uint32_t errorType = 0;
          char16_t reason[256] = {};
          result->GetUInt("nSSO_Result_nErrorType", &errorType);
          result->GetText("strSSO_Result_Failed_strReason", reason, 256, &length);
          BrisanContext::Log(0, "Get ST failed!Error:%s", WideToGbk(reason));
        }
        // Set for a refused ticket too, so a refusal ends the wait at once instead of running to
        // the time limit.
        ctx->done = true;
      }
    }
  }
  if (!parsed) BrisanContext::Log(1, "Answer %u not readable", static_cast<uint32_t>(kind));
  ReleaseCom(buffer);
  ReleaseCom(result);
  return parsed;
}

// Builds the window, the component and the registration in turn, requests the ticket only when all
// are there, and then falls through to a single teardown. Failures are logged rather than returned
// early, so the cleanup always runs.
bool BrisanSso::Login(uint32_t account) {
  SsoContext ctx;
  g_context = &ctx;
  BrisanContext::Log(2, "Init");
  bool ok = false;

  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = &CaptureProc;
  cls.lpszClassName = kCaptureClass;
  // False also when the class exists already; the window may then still be created, and the class
  // is left registered at the end.
  const bool registered = RegisterClassExA(&cls) != 0;
  ctx.capture = CreateWindowExA(0, kCaptureClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!ctx.capture) {
    const DWORD error = GetLastError();
    BrisanContext::Log(0, "Create PreBrisanSSOCapture window failed!ErrorCode:%d", static_cast<int32_t>(error));
    BrisanContext::Log(0, "create sso capture window failed! Error code:%d\r\n", static_cast<int32_t>(error));
  } else {
    ShowWindow(ctx.capture, SW_HIDE);
  }

  LoadedLibraries libraries;
  bool objectReady = false;
  HRESULT hr = CreateObjectFromDllFile(libraries, CLSID_SSOLogin, IID_ISSOLoginApi, reinterpret_cast<void**>(&ctx.login));
  if (FAILED(hr) || !ctx.login) {
    BrisanContext::Log(0, "CreateObjectFromDllFile failed!ErrorCode:%u", static_cast<uint32_t>(hr));
  } else if (FAILED(hr = ctx.login->Init(0, 0))) {
    BrisanContext::Log(0, "Init login api failed!ErrorCode:%u", static_cast<uint32_t>(hr));
  } else {
    ISSOPropertyBag* versions = nullptr;
    if (SUCCEEDED(ctx.login->CreatePropertyBag(&versions)) && versions) {
      versions->PutUInt("cAppIMHeaderMainVer", 24);
      versions->PutUInt("cAppIMHeaderSubVer", 49);
      versions->PutUInt("cAppNonIMHeaderMainVer", 80);
      versions->PutUInt("cAppNonIMHeaderSubVer", 6);
    }
    ISSOPropertyBag* app = nullptr;
    hr = ctx.login->RegisterApp(GetCurrentProcessId(), u"Brisan", ctx.capture, 256, versions, &app);
    ReleaseCom(versions);
    if (FAILED(hr) || !app) {
      BrisanContext::Log(0, "RegisterApp failed!ErrorCode:%u", static_cast<uint32_t>(hr));
    } else {
      uint32_t length = 0;
      app->GetUInt("dwSSO_Init_hAppHandle", &ctx.appHandle);
      app->GetText("strSSO_Init_strAccessKey", ctx.accessKey, kAccessKeyUnits, &length);
      std::string key = WideToGbk(ctx.accessKey);
      // Registered before any later log line could carry the key. AddSecret stores its own copy,
      // so this one can be wiped right away.
      BrisanContext::AddSecret(key.c_str());
      WipeBytes(key.data(), key.size());
      objectReady = true;
    }
    ReleaseCom(app);
  }

  if (ctx.capture && objectReady) {
    // The largest account, 4294967295, has ten digits, which fits with its terminator.
    char accountText[16];
    std::snprintf(accountText, sizeof accountText, "%u", account);
    ok = RequestTicket(ctx, accountText);
  }

  // The order matters: the context goes first so that messages during DestroyWindow find no
  // attempt, and the window goes before its class, which cannot be unregistered while a window
  // uses it. The login object is released before the libraries are unloaded on return.
  g_context = nullptr;
  if (ctx.capture) DestroyWindow(ctx.capture);
  if (registered) UnregisterClassA(kCaptureClass, nullptr);
  ReleaseCom(ctx.login);
  WipeBytes(ctx.accessKey, sizeof ctx.accessKey);
  BrisanContext::ClearSecrets();
  return ok;
}
