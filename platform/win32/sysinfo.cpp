// Machine facts: adapters from /sys/class/net, memory from /proc/meminfo, a fixed system version,
// CPUID.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "internal.h"

namespace {

std::mutex g_factsLock;
bool g_adaptersSet = false;
std::vector<std::vector<uint8_t>> g_adapters;
bool g_memorySet = false;
uint64_t g_memoryTotal = 0;
uint64_t g_memoryAvailable = 0;

struct Adapter {
  std::string name;
  std::vector<uint8_t> address;
};

bool ParseMac(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  unsigned v[6];
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return false;
  for (unsigned b : v) out.push_back(static_cast<uint8_t>(b));
  return true;
}

std::vector<Adapter> ListAdapters() {
  std::vector<Adapter> list;
  {
    std::lock_guard<std::mutex> lock(g_factsLock);
    if (g_adaptersSet) {
      for (size_t i = 0; i < g_adapters.size(); ++i) list.push_back({"eth" + std::to_string(i), g_adapters[i]});
      return list;
    }
  }
  DIR* dir = opendir("/sys/class/net");
  if (!dir) return list;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "lo") continue;
    std::ifstream in("/sys/class/net/" + name + "/address");
    std::string text;
    Adapter a;
    if (!std::getline(in, text) || !ParseMac(text, a.address)) continue;
    if (std::all_of(a.address.begin(), a.address.end(), [](uint8_t b) { return b == 0; })) continue;
    a.name = name;
    list.push_back(std::move(a));
  }
  closedir(dir);
  std::sort(list.begin(), list.end(), [](const Adapter& x, const Adapter& y) { return x.name < y.name; });
  return list;
}

}  // namespace

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const std::vector<Adapter> list = ListAdapters();
  if (list.empty()) return ERROR_NO_DATA;
  const uint64_t need = sizeof(IP_ADAPTER_INFO) * list.size();
  if (!adapterInfo || *size < need) {
    *size = static_cast<ULONG>(need);
    return ERROR_BUFFER_OVERFLOW;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    IP_ADAPTER_INFO& a = adapterInfo[i];
    std::memset(&a, 0, sizeof a);
    a.Next = i + 1 < list.size() ? &adapterInfo[i + 1] : nullptr;
    a.ComboIndex = a.Index = static_cast<DWORD>(i + 1);
    std::snprintf(a.AdapterName, sizeof a.AdapterName, "%s", list[i].name.c_str());
    std::snprintf(a.Description, sizeof a.Description, "%s", list[i].name.c_str());
    a.AddressLength = static_cast<UINT>(std::min<size_t>(list[i].address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
    std::memcpy(a.Address, list[i].address.data(), a.AddressLength);
    a.Type = MIB_IF_TYPE_ETHERNET;
  }
  return ERROR_SUCCESS;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer) {
  if (!buffer || buffer->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t total = 0, available = 0;
  bool set;
  {
    std::lock_guard<std::mutex> lock(g_factsLock);
    set = g_memorySet;
    total = g_memoryTotal;
    available = g_memoryAvailable;
  }
  if (!set) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    while (in >> key >> value >> unit) {
      if (key == "MemTotal:") total = value * 1024;
      if (key == "MemAvailable:") available = value * 1024;
    }
  }
  const DWORD length = buffer->dwLength;
  std::memset(buffer, 0, sizeof *buffer);
  buffer->dwLength = length;
  buffer->ullTotalPhys = total;
  buffer->ullAvailPhys = available < total ? available : total;
  buffer->dwMemoryLoad = total ? static_cast<DWORD>((total - buffer->ullAvailPhys) * 100 / total) : 0;
  buffer->ullTotalPageFile = buffer->ullTotalPhys;
  buffer->ullAvailPageFile = buffer->ullAvailPhys;
  buffer->ullTotalVirtual = 0x7FFE0000ull;
  buffer->ullAvailVirtual = 0x7FFE0000ull;
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  std::memcpy(info->szCSDVersion, "Service Pack 1", 14);
  if (size == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
    ex->wServicePackMajor = 1;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x0100;  // single user
    ex->wProductType = 1;     // workstation
    ex->wReserved = 0;
  }
  return TRUE;
}

void __cpuid(int cpuInfo[4], int function) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a, b, c, d;
  __asm__ volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(function), "c"(0));
  cpuInfo[0] = static_cast<int>(a);
  cpuInfo[1] = static_cast<int>(b);
  cpuInfo[2] = static_cast<int>(c);
  cpuInfo[3] = static_cast<int>(d);
#else
  (void)function;
  cpuInfo[0] = cpuInfo[1] = cpuInfo[2] = cpuInfo[3] = 0;
#endif
}

namespace platform::test {
void SetAdapterAddresses(const std::vector<std::vector<uint8_t>>& addresses) {
  std::lock_guard<std::mutex> lock(g_factsLock);
  g_adaptersSet = true;
  g_adapters = addresses;
}
void UseSystemAdapters() {
  std::lock_guard<std::mutex> lock(g_factsLock);
  g_adaptersSet = false;
  g_adapters.clear();
}
void SetMemoryStatus(uint64_t totalBytes, uint64_t availableBytes) {
  std::lock_guard<std::mutex> lock(g_factsLock);
  g_memorySet = true;
  g_memoryTotal = totalBytes;
  g_memoryAvailable = availableBytes;
}
void UseSystemMemoryStatus() {
  std::lock_guard<std::mutex> lock(g_factsLock);
  g_memorySet = false;
}
}  // namespace platform::test
