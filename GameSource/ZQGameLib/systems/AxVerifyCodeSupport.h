// The client side of the server's picture check: the picture asked for and received into the
// dynamic image "Dynamics.verify", the typed code sent, the server's verdict told to the scripts.
// Wire records: VC_GET_PIC_RSP (4112 bytes), VC_VERIFY_PIC_REQ (24), VC_VERIFY_PIC_RSP (4).
#pragma once
#include <cstddef>
#include <cstdint>

class AxVerifyCodeSupport {
public:
  enum : int32_t {
    VERIFY_CODE_PUNISHMENT_LEVEL0 = 0,
    VERIFY_CODE_PUNISHMENT_LEVEL1 = 1,
    VERIFY_CODE_PUNISHMENT_LEVEL2 = 2,
    VERIFY_CODE_PUNISHMENT_LEVEL3 = 3,
    VERIFY_CODE_PUNISHMENT_LEVEL4 = 4,
  };
  // confirm_type of 15808: the picture arrived, the input box is on screen.
  enum : uint8_t { VC_PCT_GET = 0, VC_PCT_POP = 1 };
  static constexpr size_t VC_IMG_CODE_MAX_LEN = 16;
  static constexpr size_t VC_IMG_DATA_LEN = 4096;
  // VC_GET_PIC_RSP: pic_size, pic_buff, puni_level, total_time, left_time.
  static constexpr size_t kPicBuffer = 4, kPunishLevel = kPicBuffer + VC_IMG_DATA_LEN, kTotalTime = kPunishLevel + 4,
                          kLeftTime = kTotalTime + 4, kPicRecord = kLeftTime + 4;
  static constexpr const char* kImageKey = "verify";

  static AxVerifyCodeSupport& Instance();

  // 15802 and 15807 (4 zero bytes); whether the message was handed over.
  bool Require();
  bool Refresh();
  // 15805: the code cut to 16 bytes, never inside a double-byte character; "VerifyCommited"
  // follows whatever the send's outcome.
  bool CommitCode(const char* code);
  // 15808 with 1 for true, 0 for false.
  bool SendPicConfirm(bool popped);
  // The system tick at which the last picture arrived; 0 before.
  uint32_t GetLastTick() const { return m_lastTick; }

  // 15803: confirmed (type 0), the tick taken, the picture loaded into "Dynamics.verify" when its
  // size lies in 0..4096 and within the body (else the image keeps its content), then
  // "VerifyChanged"(left time, punishment level, 1 while a challenge runs). A body shorter than
  // the record is ignored.
  void OnGetPicRsp(const void* body, int length);
  // 15804: "VerifyPending".
  void OnNotifyBubble();
  // 15806: "VerifyPass" for 0, else "VerifyFailed"(ret).
  void OnVerifyPicRsp(const void* body, int length);

private:
  uint32_t m_lastTick = 0;
};
