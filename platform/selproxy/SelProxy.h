// The launcher's proxy library "SelProxy.dll": its export, its object and the launch record layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Export "Invoke": with kSelProxyInvokeId fills *object with a new proxy object (null when there is
// no launch context) and returns 0; any other id returns -1 and leaves *object null.
using SelProxyInvokeFn = int (*)(int id, void** object);
constexpr int kSelProxyInvokeId = 1382;

// The proxy object; the slot order is fixed (reserved slots exist and do nothing).
class SelProxyObject {
 public:
  // 0: fills a zeroed record of kLaunchInfoSize bytes; 0 = no launch context, 1 = complete,
  // other values = filled but start-up stops.
  virtual int FillLaunchRecord(void* record) = 0;
  virtual void Begin() = 0;                    // 1
  virtual void Leave() = 0;                    // 2
  virtual void Reserved3() = 0;                // 3
  virtual void Reserved4() = 0;                // 4
  virtual void Release() = 0;                  // 5: the object is gone
  virtual void NotifyStarted() = 0;            // 6: start-up has finished
  virtual void EndQuery() = 0;                 // 7: after slot 0
  virtual void Reserved8() = 0;                // 8
  // 9: what 17 = number of server list texts. Returns 1 when known.
  virtual int GetCount(int what, uint32_t* count) = 0;
  // 10: id 26 = the key length (one byte), id 27 = the key bytes; *size: capacity in, bytes out.
  virtual int GetBytes(int id, void* buffer, uint32_t* size) = 0;
  virtual void Reserved11() = 0;               // 11
  virtual void Reserved12() = 0;               // 12
  // 13: what 1 = the index-th (from 1) server list text as UTF-16, terminated; *size in bytes.
  virtual int GetText(int what, char16_t* buffer, uint32_t* size, int index) = 0;

 protected:
  ~SelProxyObject() = default;
};

constexpr int kSelProxyServerCount = 17;
constexpr int kSelProxyKeyLength = 26;
constexpr int kSelProxyKeyBytes = 27;
constexpr int kSelProxyServerText = 1;

// Offsets of the fields of the launch record (little-endian).
namespace launch_layout {
constexpr size_t kSize = 72832;
constexpr size_t kTransportValue = 4;    // u32 for the transport's initialise
constexpr size_t kLoginContext = 12;     // 444 bytes handed to the transport's connect
constexpr size_t kLoginContextSize = 444;
constexpr size_t kUserId = 16;           // u32 account number
constexpr size_t kTicketKey = 20;        // 16 bytes
constexpr size_t kTicketKeySize = 16;
constexpr size_t kTicketLength = 64;     // u8, 0 = not supplied
constexpr size_t kTicket = 65;           // up to 128 bytes
constexpr size_t kTicketSize = 128;
constexpr size_t kSignature = 456;       // 512 bytes
constexpr size_t kSignatureSize = 512;
constexpr size_t kZoneCount = 4720;      // u32
constexpr size_t kSelectedZone = 4724;   // u32
constexpr size_t kLauncherText = 4728;   // UTF-16, zero-terminated, up to kZones
constexpr size_t kZones = 5508;          // entries of kZoneSize bytes
constexpr size_t kZoneSize = 528;
constexpr size_t kZoneId = 0;            // u32, in an entry
constexpr size_t kZoneTextLength = 8;    // u32, in an entry
constexpr size_t kZoneText = 12;         // bytes, in an entry
constexpr size_t kZoneTextCapacity = kZoneSize - kZoneText;
constexpr size_t kMaxZones = 128;        // entries a reader may address
// Entries that lie wholly inside the record: the 128th would run past its end, so readers must
// bound every entry read by kSize.
constexpr size_t kZonesInRecord = (kSize - kZones) / kZoneSize;  // 127

inline uint32_t ReadU32(const uint8_t* record, size_t offset) {
  if (offset > kSize - 4) return 0;
  return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
         static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}
inline void WriteU32(uint8_t* record, size_t offset, uint32_t v) {
  if (offset > kSize - 4) return;
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace launch_layout
