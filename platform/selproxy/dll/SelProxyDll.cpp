// SelProxy.dll: hands the launch context from the launch file to the client.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/selproxy/LaunchFile.h"
#include "platform/selproxy/SelProxy.h"
#include "platform/win32/TextConv.h"

namespace {

using platform::selproxy::LaunchContext;

class Proxy final : public SelProxyObject {
 public:
  explicit Proxy(LaunchContext c) : context_(std::move(c)) {}

  int FillLaunchRecord(void* record) override {
    if (!record) return 0;
    platform::selproxy::LaunchRecordWriter(context_).FillRecord(static_cast<uint8_t*>(record));
    return context_.result;
  }
  void Begin() override {}
  void Leave() override {}
  void Reserved3() override {}
  void Reserved4() override {}
  void Release() override {
    // the ticket and the signature do not outlive the object
    for (auto* v : {&context_.ticket, &context_.ticketKey, &context_.signature, &context_.key})
      if (!v->empty()) std::memset(v->data(), 0, v->size());
    delete this;
  }
  void NotifyStarted() override {}
  void EndQuery() override {}
  void Reserved8() override {}

  int GetCount(int what, uint32_t* count) override {
    if (!count) return 0;
    *count = what == kSelProxyServerCount ? static_cast<uint32_t>(context_.servers.size()) : 0;
    return what == kSelProxyServerCount ? 1 : 0;
  }

  int GetBytes(int id, void* buffer, uint32_t* size) override {
    if (!buffer || !size) return 0;
    if (id == kSelProxyKeyLength && *size >= 1) {
      *static_cast<uint8_t*>(buffer) = static_cast<uint8_t>(context_.key.size());
      *size = 1;
      return 1;
    }
    if (id == kSelProxyKeyBytes) {
      uint32_t n = std::min<uint32_t>(*size, static_cast<uint32_t>(context_.key.size()));
      if (n) std::memcpy(buffer, context_.key.data(), n);
      *size = n;
      return 1;
    }
    *size = 0;
    return 0;
  }

  void Reserved11() override {}
  void Reserved12() override {}

  int GetText(int what, char16_t* buffer, uint32_t* size, int index) override {
    if (what != kSelProxyServerText || !buffer || !size || *size < 2 || index < 1 ||
        static_cast<size_t>(index) > context_.servers.size())
      return 0;
    std::u16string text = platform::GbkToUtf16(context_.servers[static_cast<size_t>(index - 1)]);
    size_t units = std::min<size_t>(text.size(), *size / 2 - 1);
    std::memcpy(buffer, text.data(), units * sizeof(char16_t));
    buffer[units] = 0;
    *size = static_cast<uint32_t>((units + 1) * sizeof(char16_t));
    return 1;
  }

 private:
  ~Proxy() = default;
  LaunchContext context_;
};

bool ReadWhole(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out->append(buf, n);
    if (out->size() > (1u << 20)) break;  // no launch file is this large
  }
  std::fclose(f);
  return out->size() <= (1u << 20);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Invoke(int id, void** object) {
  if (!object) return -1;
  *object = nullptr;
  if (id != kSelProxyInvokeId) return -1;
  std::string path = platform::selproxy::LaunchFilePath();
  std::string text;
  if (!ReadWhole(path, &text)) {
    OutputDebugStringA(("SelProxy: no launch file " + platform::Utf8ToGbk(path) + "\r\n").c_str());
    return 0;
  }
  LaunchContext context;
  std::string error;
  if (!platform::selproxy::ParseLaunchFile(text, &context, &error)) {
    OutputDebugStringA(("SelProxy: " + platform::Utf8ToGbk(path) + " " + error + "\r\n").c_str());
    return 0;
  }
  *object = static_cast<SelProxyObject*>(new Proxy(std::move(context)));
  return 0;
}
