#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/win32/ModuleRegistry.h"
#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

intptr_t FakeExport() { return 7; }

TEST(PlatformLoadLibrary, LoadsFromTheExecutableFolderInAnyCase) {
  HMODULE m = LoadLibraryA("testmod.DLL");
  ASSERT_NE(m, nullptr);
  auto answer = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(m, "Answer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(m, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA("TestMod.dll"), m);  // the same module, counted

  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(m, path, MAX_PATH), 0u);
  std::string p(path);
  EXPECT_EQ(p.substr(p.rfind('\\') + 1), "TestMod.dll");
  EXPECT_EQ(LoadLibraryA(path), m);  // the full name works too

  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(FreeLibrary(m));
}

TEST(PlatformLoadLibrary, MissingFilesAndOverrides) {
  EXPECT_EQ(LoadLibraryA("ndls\\nothere.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  HMODULE back = LoadLibraryA("..\\win32\\TestMod.dll");  // climbs out and back in: still inside
  EXPECT_NE(back, nullptr);
  FreeLibrary(back);
  if (const char* bin = std::getenv("GE_BINARY_DIR")) {
    // a real library, but outside this program's folder
    EXPECT_EQ(LoadLibraryA((std::string(bin) + "/bin/SelProxy.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA(""), nullptr);

  pt::DllOverride fake;
  fake.exports["Invoke"] = FakeExport;
  pt::OverrideDll("SelProxy.dll", fake);
  pt::DllOverride missing;
  missing.missing = true;
  pt::OverrideDll("TestMod.dll", missing);

  HMODULE m = LoadLibraryA("selproxy.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "Invoke")(), 7);
  EXPECT_EQ(GetProcAddress(m, "Other"), nullptr);
  EXPECT_EQ(LoadLibraryA("TestMod.dll"), nullptr);  // removed by the override although the file exists
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  FreeLibrary(m);
  pt::ClearDllOverrides();
  HMODULE real = LoadLibraryA("TestMod.dll");
  EXPECT_NE(real, nullptr);
  FreeLibrary(real);

  pt::FailNth(pt::Fail::LoadLibrary, 1);
  EXPECT_EQ(LoadLibraryA("TestMod.dll"), nullptr);
  pt::ResetFailures();
}

intptr_t BuiltinCreate() { return 9; }

TEST(PlatformLoadLibrary, BuiltinModulesComeAfterOverridesAndBeforeTheDisk) {
  platform::RegisterBuiltinModule("D3D9.DLL", {{"Direct3DCreate9", BuiltinCreate}});
  HMODULE m = LoadLibraryA("d3d9.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "Direct3DCreate9")(), 9);
  EXPECT_EQ(GetModuleHandleA("D3D9.dll"), m);
  FreeLibrary(m);
  pt::DllOverride missing;
  missing.missing = true;
  pt::OverrideDll("d3d9.dll", missing);
  EXPECT_EQ(LoadLibraryA("D3D9.DLL"), nullptr);
  pt::ClearDllOverrides();
}

}  // namespace
