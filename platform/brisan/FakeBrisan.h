// Fakes of the platform's sign-on component and shell, with the hooks tests and the client run
// drive them by. The stand-in DLLs export the same fakes ("DllGetClassObject", "CreateObject",
// "ReleaseObject"); tests may also reach them in-process through DLL overrides.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/brisan/BrisanShellApi.h"
#include "platform/brisan/BrisanSsoApi.h"

namespace brisan_fake {

// ---- sign-on
enum class SsoAnswer { Success, Failure, Never };
struct SsoSettings {
  SsoAnswer answer = SsoAnswer::Success;
  std::u16string reason;             // failure reason
  int32_t errorType = 0;             // "nSSO_Result_nErrorType" of a failure
  bool retry = false;                // "bSSO_PasswordGuard_bFailedNeedRetry"
  std::vector<uint32_t> before;      // kinds copied (without a result) before the answer
  // The step that fails: "Init", "RegisterApp", "GetSSOAppInterface", "RequestServiceTicket",
  // "CreateInstance"; empty: none.
  std::string failStep;
};
// Also reads GE_BRISAN_SSO ("fail:<reason>", "never"; anything else succeeds) when not set here.
void SetSso(const SsoSettings& settings);
void ResetSso();
// The calls in order: "DllGetClassObject(common=0|1)", "Init(0,0)", "RegisterApp(pid,Brisan,256,
// 24,49,80,6)", "GetSSOAppInterface", "RequestServiceTicket(2102017,<account>,share=1)",
// "Answer(<kind>)", "Release"; and the login objects alive.
std::vector<std::string> SsoCalls();
int32_t LiveSsoObjects();
// The access key the fake hands out (for checks that it is never logged).
const char16_t* SsoAccessKey();
// The byte form of an answer (for tests sending their own WM_COPYDATA blocks).
std::vector<uint8_t> SsoAnswerBytes(bool succeeded, const std::u16string& reason, bool retry);
HRESULT SsoDllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

// ---- shell
struct ShellCommand {
  int32_t module = 0;
  int32_t command = 0;
  std::vector<uint8_t> data;
};
// Init's result (default 1) and whether room requests are answered at the next Update (default on).
void SetShellInitResult(int32_t result);
void SetShellAnswers(bool on);
// Fired at the next Update, in order, after the answers due.
void QueueShellEvent(int32_t module, int32_t event, std::vector<uint8_t> data);
// Messages HandleWindowMessage claims (answers 1).
void SetShellClaims(std::vector<UINT> messages);
void ResetShell();
// "CreateObject", "SetEventSink(513)", "Init(<w>,<blocks hex>)", "SetUserInfo(<hex>)", "Command(m,c)",
// "Message(<msg>)", "DeviceLost", "DeviceRestored", "ScreenSize(w,h,1)", "Render", "Destroy",
// "ReleaseObject" (Update is counted, not listed).
std::vector<std::string> ShellCalls();
std::vector<ShellCommand> ShellCommands();
int32_t ShellUpdates();
int32_t LiveShells();
IBrisanShell* ShellCreateObject();
void ShellReleaseObject(IBrisanShell* shell);

}  // namespace brisan_fake
