// Test seams of the Winsock stand-in. Client code never uses these.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform::test {

// connect to ipv4:port (dotted text, host-order port) reaches 127.0.0.1:loopbackPort instead, so
// a client may be pointed at any address while a loopback peer answers.
void RedirectAddress(const std::string& ipv4, uint16_t port, uint16_t loopbackPort);
void ClearAddressRedirects();

// With the fake clock on, select first calls this hook (a scripted peer answers there), then
// looks at the sockets without waiting; when none is ready it advances the fake clock by its
// timeout and returns 0. Null removes the hook.
void SetSocketWaitHook(std::function<void()> hook);

// WSAStartup calls not yet matched by WSACleanup; sockets created and not yet closed.
int WinsockStartupCount();
int OpenSocketCount();

// ICMP echo: with a prober set, IcmpSendEcho2 asks it instead of the network. It gets the
// destination (network order) and the timeout and returns IP_SUCCESS with the round trip in
// *rtt, or the failure status. Null removes it.
using IcmpProber = std::function<uint32_t(uint32_t destination, uint32_t timeout, uint32_t* rtt)>;
void SetIcmpProber(IcmpProber prober);
// IcmpCreateFile refuses (INVALID_HANDLE_VALUE) while this is set.
void RefuseIcmpHandles(bool refuse);
// IcmpSendEcho2 calls so far, and ICMP handles not yet closed.
int IcmpEchoCount();
int OpenIcmpHandleCount();
void ResetIcmpCounts();

}  // namespace platform::test
