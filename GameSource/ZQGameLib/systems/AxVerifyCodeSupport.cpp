/*
 * Carries a picture challenge between the server and the scripts. Require or Refresh asks for a
 * picture, OnGetPicRsp confirms and loads it, CommitCode sends what was typed, and OnVerifyPicRsp
 * reports the verdict. Between the calls the object keeps just the tick of the last picture.
 */
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

namespace {

bool SendReserve(int id) {
  const uint8_t reserve[4] = {};
  return SendNetMessage(id, reserve, int(sizeof reserve));
}

}  // namespace

AxVerifyCodeSupport& AxVerifyCodeSupport::Instance() {
  static AxVerifyCodeSupport support;
  return support;
}

bool AxVerifyCodeSupport::Require() { return SendReserve(VC_MSGID_CLIENT_GET_PIC_REQ); }

bool AxVerifyCodeSupport::Refresh() { return SendReserve(VC_MSGID_CLIENT_FRESH_PIC_REQ); }

bool AxVerifyCodeSupport::CommitCode(const char* code) {
  // actor_uin 0, vc_code_len, vc_code (not terminated when full, the rest zero).
  uint8_t body[8 + VC_IMG_CODE_MAX_LEN] = {};
  // A null code counts as empty: the message still goes out, with length 0 and a zero code field.
  const std::string_view cut = GbkCut(code ? std::string_view(code) : std::string_view(), VC_IMG_CODE_MAX_LEN);
  PutLeU32(body, 4, uint32_t(cut.size()));
  if (!cut.empty()) std::memcpy(body + 8, cut.data(), cut.size());
  const bool sent = SendNetMessage(VC_MSGID_CLIENT_VERIFY_PIC_REQ, body, int(sizeof body));
  GeFireScriptEvent("VerifyCommited");
  return sent;
}

bool AxVerifyCodeSupport::SendPicConfirm(bool popped) {
  const uint8_t type = popped ? VC_PCT_POP : VC_PCT_GET;
  return SendNetMessage(VC_MSGID_CLIENT_GET_PIC_CONFIRM, &type, 1);
}

void AxVerifyCodeSupport::OnGetPicRsp(const void* body, int length) {
  const NetMsgBody in(body, length);
  // Demanding the whole record keeps the fixed offsets below inside the body, so the picture size
  // needs checking against VC_IMG_DATA_LEN alone.
  if (!in.Has(0, kPicRecord)) return;
  SendPicConfirm(false);
  m_lastTick = GetTickCount();
  const int32_t size = in.I32(0);
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeDynamicImageName(kImageKey));
  // Null when the image is missing or of another kind; the load is then skipped, but the scripts
  // still get the event.
  auto* dynamic = dynamic_cast<GeDynamicImage*>(image.Get());
  // A size past the record is refused: no byte beyond the picture's buffer is read.
  if (dynamic && size > 0 && size_t(size) <= VC_IMG_DATA_LEN)
    dynamic->LoadFileData(static_cast<const uint8_t*>(body) + kPicBuffer, uint32_t(size));
  const int32_t left = in.I32(kLeftTime), total = in.I32(kTotalTime);
  // The last argument compares the times: 30 left of 60 gives 1, 60 left of 60 gives 0.
  GeFireScriptEvent("VerifyChanged", left, in.I32(kPunishLevel), left < total ? 1 : 0);
}

void AxVerifyCodeSupport::OnNotifyBubble() { GeFireScriptEvent("VerifyPending"); }

void AxVerifyCodeSupport::OnVerifyPicRsp(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 4)) return;
  const int32_t ret = in.I32(0);
  if (ret != 0) GeFireScriptEvent("VerifyFailed", ret);
  else GeFireScriptEvent("VerifyPass");
}
