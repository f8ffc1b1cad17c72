#include "net/LaunchInfo.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/modules/PendingModules.h"
#include "engine/report/CrashReporter.h"
#include "engine/util/GeCodePage.h"
#include "net/AxNetHandler.h"
#include "platform/selproxy/SelProxy.h"

namespace {

namespace L = launch_layout;

uint8_t g_launchRecord[L::kSize];
SelProxyObject* g_proxy = nullptr;
std::vector<std::string> g_serverList;
std::string g_jumpSig;
LaunchGameHooks g_gameHooks;

// Server list texts read from the proxy: 520 UTF-16 units each. A proxy that claims more texts
// than any launcher offers is read up to this many.
constexpr size_t kServerTextUnits = 520;
constexpr uint32_t kMostServerTexts = 1024;
constexpr size_t kMostKeyBytes = 128;
constexpr size_t kNameOptionBuffer = 256;

void Wipe(void* p, size_t n) {
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  while (n--) *v++ = 0;
}

// Zero-fills the record on every way out of the hand-off.
struct WipedRecord {
  std::unique_ptr<uint8_t[]> bytes{new uint8_t[L::kSize]()};
  ~WipedRecord() { Wipe(bytes.get(), L::kSize); }
};

std::string UpperHex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

// The bytes of a zone entry's text, bounded by the entry and by the record's end.
std::string ZoneText(const uint8_t* record, size_t index) {
  if (index >= L::kMaxZones) return {};
  const size_t base = L::kZones + index * L::kZoneSize;
  if (base + L::kZoneText > L::kSize) return {};
  size_t length = L::ReadU32(record, base + L::kZoneTextLength);
  length = std::min({length, L::kZoneTextCapacity, L::kSize - (base + L::kZoneText)});
  return std::string(reinterpret_cast<const char*>(record + base + L::kZoneText), length);
}

void ShowCannotRunDirectly() {
  MessageBoxA(nullptr, "该程序无法直接运行，请运行本目录中的 墨川行记.EXE", "提示", MB_OK);
}

}  // namespace

void LaunchInfo::Store(const uint8_t* record) {
  if (record) std::memcpy(g_launchRecord, record, L::kSize);
}

uint8_t* LaunchInfo::Get() { return g_launchRecord; }

int32_t LaunchInfo::GetSelectedZoneId() {
  const uint32_t selected = L::ReadU32(g_launchRecord, L::kSelectedZone);
  const uint32_t count = L::ReadU32(g_launchRecord, L::kZoneCount);
  if (selected >= L::kMaxZones || selected >= count) return -1;
  return static_cast<int32_t>(L::ReadU32(g_launchRecord, L::kZones + selected * L::kZoneSize + L::kZoneId));
}

std::string LaunchInfo::GetLauncherText() {
  // UTF-16 up to its zero unit, or up to the zone entries when none comes first.
  std::u16string text;
  for (size_t off = L::kLauncherText; off + 1 < L::kZones; off += 2) {
    const char16_t c = static_cast<char16_t>(g_launchRecord[off] | g_launchRecord[off + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return ToNarrow(text, GE_CP_GBK);
}

std::string LaunchInfo::GetNameOption() {
  const uint32_t length = L::ReadU32(g_launchRecord, L::kZones + L::kZoneTextLength);
  if (length >= kNameOptionBuffer) return {};
  // The text as a zero-terminated string of at most 255 bytes.
  std::string text = ZoneText(g_launchRecord, 0);
  text.resize(std::min(text.find('\0'), text.size()));
  size_t start = 0;
  for (;;) {
    const size_t semi = text.find(';', start);
    const std::string field = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    const size_t at = field.find("-n:");
    if (at != std::string::npos) return field.substr(at + 3);
    if (semi == std::string::npos) return {};
    start = semi + 1;
  }
}

void SetLaunchGameHooks(const LaunchGameHooks& hooks) { g_gameHooks = hooks; }

bool ReceiveLaunchInfo() {
  WipedRecord record;
  if (g_proxy) {
    g_proxy->Release();
    g_proxy = nullptr;
  }
  if (HMODULE module = LoadProtocolDll(kSelProxyDllName)) {
    auto invoke =
        reinterpret_cast<SelProxyInvokeFn>(reinterpret_cast<void (*)()>(GetProcAddress(module, "Invoke")));
    if (invoke) {
      void* object = nullptr;
      invoke(kSelProxyInvokeId, &object);
      g_proxy = static_cast<SelProxyObject*>(object);
    }
  }
  if (!g_proxy) {
    ShowCannotRunDirectly();
    return false;
  }
  g_proxy->Begin();

  uint32_t count = 0;
  g_proxy->GetCount(kSelProxyServerCount, &count);
  count = std::min(count, kMostServerTexts);
  for (uint32_t i = 1; i <= count; ++i) {
    char16_t text[kServerTextUnits] = {};
    uint32_t size = sizeof text;
    g_proxy->GetText(kSelProxyServerText, text, &size, static_cast<int>(i));
    // The OEM code page is 936 here, as for all game text.
    AppendServerList(ToNarrow(std::u16string_view(text, std::find(text, text + kServerTextUnits, 0) - text), GE_CP_GBK));
  }

  uint8_t keyLength = 0;
  uint32_t size = 1;
  g_proxy->GetBytes(kSelProxyKeyLength, &keyLength, &size);
  uint8_t key[kMostKeyBytes] = {};
  size = sizeof key;
  g_proxy->GetBytes(kSelProxyKeyBytes, key, &size);
  SetJumpSig(UpperHex(key, std::min<size_t>(keyLength, kMostKeyBytes)));
  Wipe(key, sizeof key);

  const int result = g_proxy->FillLaunchRecord(record.bytes.get());
  g_proxy->EndQuery();
  if (result == 0) {
    ShowCannotRunDirectly();
    return false;
  }
  const uint32_t userId = L::ReadU32(record.bytes.get(), L::kUserId);
  if (g_gameHooks.signOn) g_gameHooks.signOn(userId);
  const std::string decimal = std::to_string(userId);
  CrashReporter::SetUserValue(userId, std::u16string(decimal.begin(), decimal.end()).c_str());
  LaunchInfo::Store(record.bytes.get());
  return result == 1;
}

void AppendServerList(const std::string& text) {
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      // The text after the last ',' only when it is not empty; a text without ',' whole.
      if (start == 0 || start < text.size()) g_serverList.push_back(text.substr(start));
      return;
    }
    g_serverList.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

const std::vector<std::string>& GetServerList() { return g_serverList; }

const std::string& GetJumpSig() { return g_jumpSig; }

void SetJumpSig(const std::string& signature) { g_jumpSig = signature; }

void NotifyLauncherStarted() {
  if (g_proxy) g_proxy->NotifyStarted();
}

void QuitGame() {
  if (g_gameHooks.switchToRoleSelect) g_gameHooks.switchToRoleSelect(1);
  if (g_proxy) {
    g_proxy->Leave();
    g_proxy->Release();
    g_proxy = nullptr;
  }
  PostQuitMessage(0);
}

void ReleaseLaunchInfo() {
  if (g_proxy) g_proxy->Release();
  g_proxy = nullptr;
  g_serverList.clear();
  if (!g_jumpSig.empty()) Wipe(g_jumpSig.data(), g_jumpSig.size());
  g_jumpSig.clear();
  Wipe(g_launchRecord, sizeof g_launchRecord);
}
