// The machine-information reporter: the quality-of-service reports about the machine (kind 2),
// the heartbeat in the world (kind 3), position corrections of the local player (kind 4) and
// failed creations of units entering the view (kind 5), records nobody asked for (5) and view
// lists that differ from the objects held (6, 7), all on channel 0.
// MAC address and machine texts leave only while the server's flag allows them: the machine
// reports wait for SetEnabled(true) from the login answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/TSingleton.h"

class AxSystemInfoReporter : public Singleton<AxSystemInfoReporter> {
public:
  static constexpr float kHeartbeatPeriod = 1800.0f;
  static constexpr float kHeartbeatArmed = 1500.0f;

  // Kind 2: world, option GOT_DISPLAY_RESOLUTION, physical memory in MB, screen width and height;
  // MAC address, processor brand and system texts, then the adapter text in 127-byte chunks.
  void SendMachineInfo();
  // Each frame in the world: below 1800 s adds the frame time; otherwise restarts at 0 and sends
  // the heartbeat (kind 3) when the frame rate is between 1 and 300 and the heartbeat system
  // exists. The one-argument form reads the application's frame rate.
  void UpdateHeartbeat(float frameTime);
  void UpdateHeartbeat(float frameTime, float framesPerSecond);
  // On entering the world: the first heartbeat comes 300 s later.
  void ArmHeartbeat() { m_heartbeat = kHeartbeatArmed; }
  // The login answer's flag: reports at all, and the machine reports.
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Kind 4: the launcher zone, world, map, from x, from y, the distance (truncated; outside the
  // 32-bit range the minimum), the speed's bits, then the world-object manager's four counts.
  void SendPositionCorrection(float fromX, float fromY, float toX, float toY, float speed);
  // Kind 5: world, map, the failure code; the unit's id as decimal text.
  void SendCreateFailure(int32_t code, uint64_t id);
  // A record asked for arrived for an id nobody asked for: 5, the account number, the map and the
  // object kind (0 entity, 1 NPC, 2 player); the id as decimal text.
  void ReportUnexpectedObject(int32_t objectKind, uint64_t id);
  // A complete view list differs from the objects held: kind 6 (the server has them, the client
  // lacks them) or 7 (the client holds them, the server does not list them), then the account
  // number, the map and the object kind; the ids as decimal texts, as many as a report holds (10).
  // Nothing for an empty list.
  void ReportViewDifference(int32_t kind, int32_t objectKind, const std::vector<uint64_t>& ids);

  float GetHeartbeatAccumulator() const { return m_heartbeat; }
  const std::string& GetMacText() const { return m_mac; }

  // The texts of the machine report, as sent.
  static std::string ReadMacText();
  // The first 8 address bytes of the first adapter the system lists, as one little-endian value;
  // 0 when the adapter list cannot be read.
  static uint64_t ReadMacValue();
  static std::string ReadProcessorBrand();
  static std::string ReadSystemText();
  static std::string ReadAdapterText();
  // Used physical memory in percent, truncated; 0 when the total is unknown.
  static int32_t ReadUsedMemoryPercent();

private:
  float m_heartbeat = 0.0f;
  std::string m_mac;
};

// The process-wide reporter.
inline AxSystemInfoReporter* GetSystemInfoReporter() { return &AxSystemInfoReporter::Get(); }
