// Fixtures of the network tests: a scripted launcher proxy, a recording transport, a recording
// socket, and the two vendor libraries as the client finds them beside its executable.
//
// The client loads each vendor library once for the process, so the libraries are stood in by
// overrides whose "Invoke" hands out whatever the test put in place: a fake proxy (or none), a
// fake transport, or a transport of the real "ProtocalHandler.dll" of the build.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/fs/GeFileSystem.h"
#include "net/INetEvent.h"
#include "net/INetReceiver.h"
#include "platform/protocalhandler/ProtocalHandler.h"
#include "platform/selproxy/SelProxy.h"

namespace nettest {

using Log = std::vector<std::string>;

// The launcher's proxy, answering from its fields and logging every call.
class FakeProxy final : public SelProxyObject {
public:
  std::vector<std::u16string> servers;
  uint8_t keyLength = 0;
  std::vector<uint8_t> key;
  int result = 1;
  std::function<void(uint8_t*)> fill;  // fills the record
  Log calls;

  int FillLaunchRecord(void* record) override {
    calls.push_back("fill");
    if (fill) fill(static_cast<uint8_t*>(record));
    return result;
  }
  void Begin() override { calls.push_back("begin"); }
  void Leave() override { calls.push_back("leave"); }
  void Reserved3() override { calls.push_back("slot3"); }
  void Reserved4() override { calls.push_back("slot4"); }
  void Release() override { calls.push_back("release"); }  // the test owns it
  void NotifyStarted() override { calls.push_back("started"); }
  void EndQuery() override { calls.push_back("end"); }
  void Reserved8() override { calls.push_back("slot8"); }
  int GetCount(int what, uint32_t* count) override {
    calls.push_back("count " + std::to_string(what));
    *count = static_cast<uint32_t>(servers.size());
    return 1;
  }
  int GetBytes(int id, void* buffer, uint32_t* size) override {
    calls.push_back("bytes " + std::to_string(id) + " " + std::to_string(*size));
    if (id == kSelProxyKeyLength) {
      *static_cast<uint8_t*>(buffer) = keyLength;
    } else if (id == kSelProxyKeyBytes) {
      const size_t n = key.size() < *size ? key.size() : *size;
      if (n) std::memcpy(buffer, key.data(), n);
      *size = static_cast<uint32_t>(n);
    }
    return 1;
  }
  void Reserved11() override { calls.push_back("slot11"); }
  void Reserved12() override { calls.push_back("slot12"); }
  int GetText(int what, char16_t* buffer, uint32_t* size, int index) override {
    calls.push_back("text " + std::to_string(what) + " " + std::to_string(*size) + " " + std::to_string(index));
    if (index < 1 || static_cast<size_t>(index) > servers.size()) return 0;
    const std::u16string& s = servers[static_cast<size_t>(index) - 1];
    const size_t units = s.size() < *size / 2 ? s.size() : *size / 2;  // may fill without a terminator
    std::memcpy(buffer, s.data(), units * 2);
    return 1;
  }
};

// A transport that logs its calls and answers as set.
class FakeTransport final : public Selvo::IGameServerProtocalHandler {
public:
  int initResult = 1;
  int connectResult = 1;
  int resumeResult = 1;
  int fetchedTicketLength = 20;
  int receiveResult = 0;
  std::vector<std::vector<uint8_t>> incoming;  // packets Receive hands out first, in order
  int sendResult = -1;                         // -1: accepts every byte
  std::vector<std::vector<uint8_t>> sent;
  uint8_t connectionData[kProtocalConnectionDataSize] = {};
  uint8_t peerAddress[kProtocalPeerAddressSize] = {};
  Selvo::IGameServerProtocalHandlerEvent* sink = nullptr;
  const void* lastContext = nullptr;
  Log calls;

  int Initialize(int a, int b, int c, int d, int e, const void* cs, const void* sc, uint32_t value) override {
    calls.push_back("init " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                    std::to_string(d) + " " + std::to_string(e) + " " + (cs ? "cs" : "-") + " " + (sc ? "sc" : "-") +
                    " " + std::to_string(value));
    return initResult;
  }
  void SetNumber(uint32_t value) override { calls.push_back("number " + std::to_string(value)); }
  int Connect(const char16_t* host, int port, const void* context) override {
    std::string h;
    for (const char16_t* p = host; *p; ++p) h.push_back(static_cast<char>(*p));
    calls.push_back("connect " + h + " " + std::to_string(port));
    lastContext = context;
    return connectResult;
  }
  void Reserved3() override {}
  void Reserved4() override {}
  int FetchTicket(uint32_t userId, void* key, int* keyLength, void* ticket, int* ticketLength) override {
    calls.push_back("fetch " + std::to_string(userId) + " " + std::to_string(*keyLength) + " " +
                    std::to_string(*ticketLength));
    std::memset(key, 0x4B, static_cast<size_t>(*keyLength));
    const int n = fetchedTicketLength < *ticketLength ? fetchedTicketLength : *ticketLength;
    std::memset(ticket, 0x54, static_cast<size_t>(n));
    *ticketLength = fetchedTicketLength;  // a proxy may claim more than it wrote
    return 1;
  }
  int Resume(uint32_t userId, int mode, const char16_t* host, uint16_t port, const void* peer, int length,
             const void* data) override {
    std::string h;
    for (const char16_t* p = host; *p; ++p) h.push_back(static_cast<char>(*p));
    calls.push_back("resume " + std::to_string(userId) + " " + std::to_string(mode) + " " + h + " " +
                    std::to_string(port) + " " + std::to_string(length) + " " +
                    (std::memcmp(peer, peerAddress, sizeof peerAddress) == 0 ? "peer" : "?") + " " +
                    (std::memcmp(data, connectionData, sizeof connectionData) == 0 ? "data" : "?"));
    return resumeResult;
  }
  void Close() override { calls.push_back("close"); }
  int GetAddresses(void* data, void* peer, int* length) override {
    calls.push_back("addresses " + std::to_string(*length));
    std::memcpy(data, connectionData, sizeof connectionData);
    std::memcpy(peer, peerAddress, sizeof peerAddress);
    *length = kProtocalPeerAddressSize;
    return 1;
  }
  int Send(const void* bytes, int length) override {
    calls.push_back("send " + std::to_string(length));
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    sent.emplace_back(p, p + length);
    return sendResult < 0 ? length : sendResult;
  }
  int Receive(void* buffer, int capacity) override {
    calls.push_back("receive " + std::to_string(capacity));
    if (!incoming.empty()) {
      std::vector<uint8_t> packet = std::move(incoming.front());
      incoming.erase(incoming.begin());
      if (packet.size() > static_cast<size_t>(capacity)) return -10040;
      std::memcpy(buffer, packet.data(), packet.size());
      return static_cast<int>(packet.size());
    }
    if (receiveResult > 0) std::memset(buffer, 0x52, static_cast<size_t>(receiveResult));
    return receiveResult;
  }
  void SetEventSink(Selvo::IGameServerProtocalHandlerEvent* s) override {
    calls.push_back(s ? "sink" : "sink null");
    sink = s;
  }
  void Release() override { calls.push_back("release"); }  // the test owns it
};

// What the socket was told, one text per call.
class RecordingReceiver final : public INetReceiver {
public:
  void OnConnected(int userId, const void* signature) override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_signature = signature;
    }
    Add("connected " + std::to_string(userId));
  }
  void OnConnectFailed(int code) override { Add("connect failed " + std::to_string(code)); }
  void OnQueueInfo(const LoginQueueInfo* info) override {
    Add("queue " + std::to_string(info->values[0]) + " " + std::to_string(info->values[1]) + " " +
        std::to_string(info->values[2]));
  }
  void OnReconnected() override { Add("reconnected"); }
  void OnReconnectFailed() override { Add("reconnect failed"); }
  void OnConnectStop(int code) override { Add("stopped " + std::to_string(code)); }
  void OnConnectionLost(int code) override { Add("lost " + std::to_string(code)); }
  void Dispatch(int id, const void*, int length) override {
    Add("dispatch " + std::to_string(id) + " " + std::to_string(length));
  }

  Log Events() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  // Waits until `count` events have come.
  bool WaitForCount(size_t count, int ms = 5000) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_events.size() >= count; });
  }
  const void* Signature() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_signature;
  }

private:
  void Add(std::string e) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(std::move(e));
    m_cv.notify_all();
  }
  std::mutex m_lock;
  std::condition_variable m_cv;
  Log m_events;
  const void* m_signature = nullptr;
};

// What the socket's owner heard, one text per event (main thread only).
class RecordingNetEvent final : public INetEvent {
public:
  void OnConnected(int userId, const void* signature) override {
    signature_ = signature;
    events.push_back("connected " + std::to_string(userId));
  }
  void OnConnectFailed(int code) override { events.push_back("connect failed " + std::to_string(code)); }
  void OnReconnected() override { events.push_back("reconnected"); }
  void OnResumeFailed() override { events.push_back("resume failed"); }
  void OnDisconnected(int code) override { events.push_back("disconnected " + std::to_string(code)); }
  void OnQueueInfo(const LoginQueueInfo* info) override {
    events.push_back("queue " + std::to_string(info->values[0]) + " " + std::to_string(info->values[1]) + " " +
                     std::to_string(info->values[2]));
  }
  void OnConnectStop(int code) override { events.push_back("stopped " + std::to_string(code)); }

  Log events;
  const void* signature_ = nullptr;
};

// ---- the vendor libraries beside the test program

// The proxy "Invoke" hands out (null: none).
inline SelProxyObject*& NextProxy() {
  static SelProxyObject* proxy = nullptr;
  return proxy;
}
// Makes the transports "Invoke" hands out; counts the calls.
inline std::function<Selvo::IGameServerProtocalHandler*()>& TransportFactory() {
  static std::function<Selvo::IGameServerProtocalHandler*()> factory;
  return factory;
}
inline int& TransportRequests() {
  static int n = 0;
  return n;
}

inline int ProxyInvoke(int id, void** object) {
  *object = id == kSelProxyInvokeId ? NextProxy() : nullptr;
  return id == kSelProxyInvokeId ? 0 : -1;
}
inline int TransportInvoke(int id, void** object) {
  ++TransportRequests();
  *object = id == kProtocalInvokeId && TransportFactory() ? TransportFactory()() : nullptr;
  return id == kProtocalInvokeId ? 0 : -1;
}

template <class F>
FARPROC AsExport(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// Puts both libraries in place beside the executable (once per process).
inline void InstallVendorLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::test::DllOverride proxy, transport;
  proxy.exports["Invoke"] = AsExport(&ProxyInvoke);
  transport.exports["Invoke"] = AsExport(&TransportInvoke);
  platform::test::OverrideDll(GetExeFolder() + "SelProxy.dll", proxy);
  platform::test::OverrideDll(GetExeFolder() + "ProtocalHandler.dll", transport);
}

// "Invoke" of the build's own ProtocalHandler.dll; null when it cannot be loaded.
inline ProtocalInvokeFn RealTransportInvoke() {
  static ProtocalInvokeFn invoke = [] {
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) return ProtocalInvokeFn{};
    platform::test::AllowDllFolder(std::string(bin) + "/bin");
    HMODULE m = LoadLibraryA((std::string(bin) + "/bin/ProtocalHandler.dll").c_str());
    return m ? reinterpret_cast<ProtocalInvokeFn>(reinterpret_cast<void (*)()>(GetProcAddress(m, "Invoke")))
             : ProtocalInvokeFn{};
  }();
  return invoke;
}

// A transport of the build's "ProtocalHandler.dll" whose sends are refused while Refuse() is set
// and whose next DeadConnects() connects go to a loopback port nobody listens on.
class RefusingTransport final : public Selvo::IGameServerProtocalHandler {
public:
  explicit RefusingTransport(Selvo::IGameServerProtocalHandler* inner) : inner_(inner) {}
  static std::atomic<bool>& Refuse() {
    static std::atomic<bool> refuse{false};
    return refuse;
  }
  int Initialize(int a, int b, int c, int d, int e, const void* cs, const void* sc, uint32_t value) override {
    return inner_->Initialize(a, b, c, d, e, cs, sc, value);
  }
  void SetNumber(uint32_t value) override { inner_->SetNumber(value); }
  static std::atomic<int>& DeadConnects() {
    static std::atomic<int> count{0};
    return count;
  }
  static std::atomic<int>& DeadPort() {
    static std::atomic<int> port{0};
    return port;
  }
  int Connect(const char16_t* host, int port, const void* context) override {
    if (DeadConnects() > 0) {
      --DeadConnects();
      return inner_->Connect(host, DeadPort(), context);
    }
    return inner_->Connect(host, port, context);
  }
  void Reserved3() override { inner_->Reserved3(); }
  void Reserved4() override { inner_->Reserved4(); }
  int FetchTicket(uint32_t userId, void* key, int* keyLength, void* ticket, int* ticketLength) override {
    return inner_->FetchTicket(userId, key, keyLength, ticket, ticketLength);
  }
  int Resume(uint32_t userId, int mode, const char16_t* host, uint16_t port, const void* peer, int length,
             const void* data) override {
    return inner_->Resume(userId, mode, host, port, peer, length, data);
  }
  void Close() override { inner_->Close(); }
  int GetAddresses(void* data, void* peer, int* length) override { return inner_->GetAddresses(data, peer, length); }
  int Send(const void* bytes, int length) override { return Refuse() ? 0 : inner_->Send(bytes, length); }
  int Receive(void* buffer, int capacity) override { return inner_->Receive(buffer, capacity); }
  void SetEventSink(Selvo::IGameServerProtocalHandlerEvent* sink) override {
    if (sink) relay_.sink = sink;
    inner_->SetEventSink(sink ? &relay_ : nullptr);  // no event starts once a null sink is set
    if (!sink) relay_.sink = nullptr;
  }
  void Release() override {
    inner_->Release();
    delete this;
  }

private:
  // Passes the inner transport's events on as this transport's.
  struct Relay final : Selvo::IGameServerProtocalHandlerEvent {
    using T = Selvo::IGameServerProtocalHandler;
    RefusingTransport* outer;
    std::atomic<Selvo::IGameServerProtocalHandlerEvent*> sink{nullptr};
    explicit Relay(RefusingTransport* o) : outer(o) {}
    void OnQueueInfo(T*, const uint32_t* values) override { sink.load()->OnQueueInfo(outer, values); }
    void OnConnected(T*) override { sink.load()->OnConnected(outer); }
    void OnConnectFailed(T*, int code) override { sink.load()->OnConnectFailed(outer, code); }
    void OnResumed(T*) override { sink.load()->OnResumed(outer); }
    void OnResumeFailed(T*, int code) override { sink.load()->OnResumeFailed(outer, code); }
    void OnStopped(T*, int code) override { sink.load()->OnStopped(outer, code); }
    void OnEvent6(T*, int a, int b, int c, int d) override { sink.load()->OnEvent6(outer, a, b, c, d); }
    void OnEvent7(T*) override { sink.load()->OnEvent7(outer); }
    void OnEvent8(T*, int a) override { sink.load()->OnEvent8(outer, a); }
    void OnEvent9(T*, int a, int b) override { sink.load()->OnEvent9(outer, a, b); }
  };
  Selvo::IGameServerProtocalHandler* inner_;
  Relay relay_{this};
};

}  // namespace nettest
