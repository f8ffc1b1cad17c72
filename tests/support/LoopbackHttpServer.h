// An HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client: records every request (line,
// headers, body) and answers from routes: bodies, redirects and held bodies that wait until the
// test releases them. Optionally TLS with a self-signed certificate made at start.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    bool Has(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
      const auto found = headers.find(name);
      return found == headers.end() ? std::string() : found->second;
    }
  };
  struct Route {
    int status = 200;
    std::string body;
    std::string location;             // sent as Location (redirects)
    std::string extraHeader;          // one more header line, without CRLF
    bool held = false;                // the body waits for ReleaseHeld

    static Route Reply(int status, std::string body, bool held = false) {
      Route r;
      r.status = status;
      r.body = std::move(body);
      r.held = held;
      return r;
    }
    static Route Redirect(int status, std::string location) {
      Route r;
      r.status = status;
      r.location = std::move(location);
      return r;
    }
  };

  explicit LoopbackHttpServer(bool tls = false);
  // Stop().
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool IsRunning() const { return m_listen >= 0; }
  uint16_t Port() const { return m_port; }
  // "http://127.0.0.1:port/path" (https with TLS); host may be "localhost".
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
  void Serve(const std::string& path, const Route& route);
  std::vector<Request> Requests() const;
  // Requests received so far whose body is held.
  int HeldCount() const;
  void ReleaseHeld();
  // Releases the held bodies, takes no more connections and cuts the open ones (a client that
  // never finishes its request no longer keeps a connection waiting), then waits for them to end.
  // Later requests are refused; calling it again does nothing.
  void Stop();

private:
  void AcceptLoop();
  void HandleConnection(int socket);
  void Forget(int socket);

  bool m_tls;
  void* m_sslContext = nullptr;
  int m_listen = -1;
  uint16_t m_port = 0;
  bool m_stop = false;
  bool m_released = false;
  int m_held = 0;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::map<std::string, Route> m_routes;
  std::vector<Request> m_requests;
  std::thread m_acceptThread;
  std::vector<std::thread> m_connections;
  std::vector<int> m_open;  // the sockets of the connections not yet closed
};
