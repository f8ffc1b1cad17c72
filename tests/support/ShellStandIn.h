// The platform shell's stand-in for a scope: the fake shell reset and served as the shell library
// ("Brisan\BrisanShell.dll"), the host logged out; at the end the host unloads and logs out and the
// library override goes.
#pragma once
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "PlatformTest.h"
#include "platform/brisan/FakeBrisan.h"

namespace shelltest {

class ShellStandIn {
public:
  ShellStandIn() {
    namespace pt = platform::test;
    brisan_fake::ResetShell();
    pt::DllOverride dll;
    dll.exports["CreateObject"] = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&brisan_fake::ShellCreateObject));
    dll.exports["ReleaseObject"] = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&brisan_fake::ShellReleaseObject));
    pt::OverrideDll("Brisan\\BrisanShell.dll", dll);
    GetPlatformShell()->OnLogout();
  }
  ~ShellStandIn() {
    GetPlatformShell()->Unload();
    GetPlatformShell()->OnLogout();
    platform::test::ClearDllOverrides();
  }
  ShellStandIn(const ShellStandIn&) = delete;
  ShellStandIn& operator=(const ShellStandIn&) = delete;
};

}  // namespace shelltest
