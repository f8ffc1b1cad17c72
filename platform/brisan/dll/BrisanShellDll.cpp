// "Brisan\BrisanShell.dll": the platform shell's object.
#include "platform/brisan/FakeBrisan.h"

// C linkage and default visibility let a loader find both exports by their plain, unmangled names.
extern "C" __attribute__((visibility("default"))) IBrisanShell* CreateObject() { return brisan_fake::ShellCreateObject(); }
extern "C" __attribute__((visibility("default"))) void ReleaseObject(IBrisanShell* shell) {
  brisan_fake::ShellReleaseObject(shell);
}
