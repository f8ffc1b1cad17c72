// Virtual memory stand-in: reserve, commit, protect, decommit, release, system info.
#include <gtest/gtest.h>

#include <cstring>

#include "windows.h"

namespace {

TEST(VirtualMemory, SystemInfoGivesPagesAndTheAllocationGranularity) {
  SYSTEM_INFO info;
  std::memset(&info, 0xCC, sizeof info);
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_EQ(info.dwPageSize, 4096u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_NE(info.dwActiveProcessorMask, 0u);
  EXPECT_LT(info.lpMinimumApplicationAddress, info.lpMaximumApplicationAddress);
}

TEST(VirtualMemory, ReserveThenCommitPagesOfIt) {
  const SIZE_T size = 3 * 65536 + 100;
  auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 65536, 0u);
  // Committing rounds to whole pages and answers the first page; new pages read zero.
  auto* page = static_cast<uint8_t*>(VirtualAlloc(base + 5000, 100, MEM_COMMIT, PAGE_READWRITE));
  EXPECT_EQ(page, base + 4096);
  EXPECT_EQ(page[0], 0);
  std::memset(page, 0x5A, 4096);
  // Committing again keeps the bytes.
  ASSERT_NE(VirtualAlloc(base + 4096, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(page[4095], 0x5A);
  // The last page of the reservation is committable, the byte after it is not reserved.
  ASSERT_NE(VirtualAlloc(base + size - 1, 1, MEM_COMMIT, PAGE_READWRITE), nullptr);
  SetLastError(0);
  EXPECT_EQ(VirtualAlloc(base + size + 8192, 1, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));

  DWORD old = 0;
  EXPECT_TRUE(VirtualProtect(page, 4096, PAGE_READONLY, &old));
  EXPECT_EQ(old, PAGE_READWRITE);
  EXPECT_TRUE(VirtualProtect(page, 10, PAGE_READWRITE, &old));
  EXPECT_EQ(old, PAGE_READONLY);
  // Protection needs committed pages and a place for the old value.
  EXPECT_FALSE(VirtualProtect(base, 4096, PAGE_READWRITE, &old));
  EXPECT_FALSE(VirtualProtect(page, 4096, PAGE_READWRITE, nullptr));

  // Decommitted pages read zero when committed again.
  EXPECT_TRUE(VirtualFree(page, 4096, MEM_DECOMMIT));
  EXPECT_FALSE(VirtualProtect(page, 4096, PAGE_READWRITE, &old));
  ASSERT_NE(VirtualAlloc(page, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(page[0], 0);

  // Release takes the base and size 0 only.
  EXPECT_FALSE(VirtualFree(base, size, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(base + 4096, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_EQ(VirtualAlloc(base, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
}

TEST(VirtualMemory, ReserveAndCommitAtOnceAndBadArguments) {
  auto* p = static_cast<uint8_t*>(VirtualAlloc(nullptr, 10, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  p[0] = 1;
  p[4095] = 2;  // a whole page
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  struct Case {
    SIZE_T size;
    DWORD type;
    DWORD protect;
  } cases[] = {
      {0, MEM_RESERVE, PAGE_READWRITE},
      {10, 0, PAGE_READWRITE},
      {10, MEM_TOP_DOWN, PAGE_READWRITE},
      {10, MEM_RESERVE | 0x80000000u, PAGE_READWRITE},
      {10, MEM_RESERVE, 0x1234},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(nullptr, c.size, c.type, c.protect), nullptr) << c.type << " " << c.protect;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE | MEM_DECOMMIT));
}

}  // namespace
