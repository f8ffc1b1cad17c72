/*
 * Accepts loopback connections on one thread and serves each on a thread of its own, over plain
 * TCP or TLS. A connection thread reads a single request, records it, looks up its route, answers
 * and closes. Routes, recorded requests, the open-socket list and the stop and release flags are
 * shared between threads under one mutex, and a condition variable wakes held responses. Shutdown
 * depends on order: the accept thread is joined first, then the open sockets are shut down, then
 * the connection threads are joined.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// A self-signed certificate for 127.0.0.1 and localhost.
SSL_CTX* MakeSelfSignedContext() {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* certificate = X509_new();
  if (!context || !key || !certificate) {
    X509_free(certificate);
    EVP_PKEY_free(key);
    SSL_CTX_free(context);
    return nullptr;
  }
  // Subject and issuer are the same name and the certificate is signed with its own key, which
  // makes it self-signed. Signing comes after the other fields are set, because the signature
  // covers them. Validity runs from one hour before creation to one hour after.
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());
  SSL_CTX_use_certificate(context, certificate);
  SSL_CTX_use_PrivateKey(context, key);
  // The context holds its own references to the certificate and key, so the local ones are dropped
  // here.
  X509_free(certificate);
  EVP_PKEY_free(key);
  return context;
}

// Reads or writes through TLS or the plain socket.
struct Channel {
  int socket;
  SSL* ssl;
  long Read(char* buffer, size_t size) { return ssl ? SSL_read(ssl, buffer, int(size)) : ::read(socket, buffer, size); }
  bool Write(const std::string& bytes) {
    size_t sent = 0;
    // A send may take part of the bytes, so the loop goes on from the first unsent one.
    // MSG_NOSIGNAL makes a plain socket whose peer has gone return an error instead of raising
    // SIGPIPE.
    while (sent < bytes.size()) {
      const long n = ssl ? SSL_write(ssl, bytes.data() + sent, int(bytes.size() - sent))
                         : ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }
};

std::string Lower(std::string text) {
  // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(bool tls) : m_tls(tls) {
  if (tls && !(m_sslContext = MakeSelfSignedContext())) return;
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return;
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The zeroed address leaves the port at 0, so the system picks a free one; getsockname then
  // reads it back for Url and Port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 64) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(s);
    return;
  }
  // Set only once every socket call has succeeded, so after a failure IsRunning stays false. The
  // thread starts last because AcceptLoop polls m_listen.
  m_port = ntohs(address.sin_port);
  m_listen = s;
  m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  Stop();
  // Freed after Stop, since connection threads use the context until they are joined. Without TLS
  // it is null, which SSL_CTX_free ignores.
  SSL_CTX_free(static_cast<SSL_CTX*>(m_sslContext));
}

void LoopbackHttpServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
    m_released = true;
  }
  m_wake.notify_all();
  // Once this thread has ended, no connection can be added behind the swap below.
  if (m_acceptThread.joinable()) m_acceptThread.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    connections.swap(m_connections);
    // A read or write waiting on its client returns at once.
    for (int s : m_open) ::shutdown(s, SHUT_RDWR);
  }
  // Joined without the lock, because a finishing connection takes it in Forget.
  for (std::thread& t : connections) t.join();
  if (m_listen >= 0) ::close(m_listen);
  m_listen = -1;
}

std::string LoopbackHttpServer::Url(const std::string& path, const std::string& host) const {
  return std::string(m_tls ? "https://" : "http://") + host + ":" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::Serve(const std::string& path, const Route& route) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_routes[path] = route;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

int LoopbackHttpServer::HeldCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_held;
}

void LoopbackHttpServer::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_released = true;
  }
  m_wake.notify_all();
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_stop) return;
    }
    pollfd p{m_listen, POLLIN, 0};
    // The 20 ms timeout brings the loop back to check m_stop even when no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int s = ::accept(m_listen, nullptr, nullptr);
    if (s < 0) continue;
    std::lock_guard<std::mutex> lock(m_lock);
    m_open.push_back(s);
    m_connections.emplace_back([this, s] { HandleConnection(s); });
  }
}

void LoopbackHttpServer::HandleConnection(int s) {
  SSL* ssl = nullptr;
  if (m_tls) {
    ssl = SSL_new(static_cast<SSL_CTX*>(m_sslContext));
    SSL_set_fd(ssl, s);
    if (SSL_accept(ssl) != 1) {  // a client that refuses the certificate ends here
      SSL_free(ssl);
      Forget(s);
      ::close(s);
      return;
    }
  }
  Channel channel{s, ssl};
  std::string data;
  char buffer[4096];
  size_t headerEnd;
  // Reads until the blank line that ends the headers. If the client closes first, or more than 1
  // MiB has gathered without it, the request is neither recorded nor answered.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const long n = channel.Read(buffer, sizeof buffer);
    if (n <= 0 || data.size() > (1u << 20)) break;
    data.append(buffer, size_t(n));
  }
  if (headerEnd != std::string::npos) {
    Request request;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // index 4.
    const size_t space1 = line.find(' ');
    const size_t space2 = line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    request.target = line.substr(space1 + 1, space2 - space1 - 1);
    // lineEnd stands on the CRLF before the next header, hence the steps of 2. The last header has
    // no CRLF after it in head, so next is npos and the loop ends. A repeated name keeps its last
    // value.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
      const size_t next = head.find("\r\n", lineEnd + 2);
      const std::string header = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
      const size_t colon = header.find(':');
      if (colon != std::string::npos) {
        const size_t valueStart = header.find_first_not_of(' ', colon + 1);
        request.headers[Lower(header.substr(0, colon))] = valueStart == std::string::npos ? "" : header.substr(valueStart);
      }
      lineEnd = next;
    }
    // A missing header gives an empty string, which strtoul turns into 0, so no further body is
    // awaited.
    const size_t bodyLength = std::strtoul(request.Header("content-length").c_str(), nullptr, 10);
    // Reads are not aligned to the header end, so the start of the body may already be in data.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < bodyLength) {
      const long n = channel.Read(buffer, sizeof buffer);
      if (n <= 0) break;
      request.body.append(buffer, size_t(n));
    }
    Route route;
    bool found;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_requests.push_back(request);
      // Routes match on the path without its query: "/a?x=1" finds "/a", while the recorded target
      // keeps the whole text.
      const std::string path = request.target.substr(0, request.target.find('?'));
      const auto it = m_routes.find(path);
      found = it != m_routes.end();
      // Copied under the lock, so a later Serve for the same path cannot change this response
      // while it is sent.
      if (found) route = it->second;
    }
    if (!found) route.status = 404;
    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + StatusText(route.status) + "\r\n";
    response += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n";
    if (!route.location.empty()) response += "Location: " + route.location + "\r\n";
    if (!route.extraHeader.empty()) response += route.extraHeader + "\r\n";
    response += "\r\n";
    if (route.held) {
      // The headers go out before the wait, so the client already knows the status and length
      // while the body is held.
      channel.Write(response);
      std::unique_lock<std::mutex> lock(m_lock);
      ++m_held;
      // The predicate covers a release that came before the wait. m_released is not reset, so held
      // routes requested after a release do not wait.
      m_wake.wait(lock, [this] { return m_released; });
      --m_held;
      lock.unlock();
      channel.Write(route.body);
    } else {
      channel.Write(response + route.body);
    }
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::shutdown(s, SHUT_RDWR);
  Forget(s);
  ::close(s);
}

void LoopbackHttpServer::Forget(int s) {
  // Off the list before its number can be taken again.
  std::lock_guard<std::mutex> lock(m_lock);
  const auto at = std::find(m_open.begin(), m_open.end(), s);
  if (at != m_open.end()) m_open.erase(at);
}
