// The crash reporter: started by a crashing client with
//   bugreport /buginfo:<event>:<process>:<block>:<process id> /ext1:<value>
// (handles and addresses as 1 to 16 hexadecimal digits, the id in decimal), it reads the crash
// block through the inherited process handle, writes it to "buginfo_<process id>.bin" beside
// itself and signals the inherited event. Exit codes: 0 written, 2 bad command line, 3 block
// unreadable, 4 block malformed, 5 file not written.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Smallest size a block may claim. The words read at offsets 0 and 16 lie well inside it, so the
// U32 calls in main stay within the buffer.
constexpr uint32_t kFixedSize = 1528;
// Caps the allocation, since the size comes from the memory of a process that has just crashed.
constexpr uint32_t kMaxBlockSize = 64 * 1024;

// Leaves p on the first character that is not a hex digit, so the caller can check the separator
// itself. "1aF:" gives 0x1AF with p on the colon; no digit or a seventeenth digit fails.
bool ParseHex(const char*& p, uint64_t& out) {
  out = 0;
  int digits = 0;
  for (;; ++p) {
    const char c = *p;
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else
      break;
    if (++digits > 16) return false;
    out = out << 4 | static_cast<uint64_t>(v);
  }
  return digits > 0;
}

// The limit is tested after each digit, so v cannot overflow its 64 bits: "4294967296" fails at
// its tenth digit. The digit count also stops long runs of leading zeros.
bool ParseDecimal32(const char*& p, uint32_t& out) {
  uint64_t v = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<uint64_t>(*p++ - '0');
    if (++digits > 10 || v > 0xFFFFFFFFull) return false;
  }
  out = static_cast<uint32_t>(v);
  return digits > 0;
}

struct Arguments {
  uint64_t event = 0, process = 0, block = 0, ext1 = 0;
  uint32_t pid = 0;
};

bool ParseArguments(int argc, char** argv, Arguments& a) {
  if (argc != 3) return false;
  const char* p = argv[1];
  if (std::strncmp(p, "/buginfo:", 9) != 0) return false;
  p += 9;
  // The tests run left to right, each *p++ stepping over one colon; the last *p refuses text after
  // the id.
  if (!ParseHex(p, a.event) || *p++ != ':' || !ParseHex(p, a.process) || *p++ != ':' || !ParseHex(p, a.block) ||
      *p++ != ':' || !ParseDecimal32(p, a.pid) || *p)
    return false;
  p = argv[2];
  if (std::strncmp(p, "/ext1:", 6) != 0) return false;
  p += 6;
  return ParseHex(p, a.ext1) && !*p;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Writes under a temporary name and renames at the end, so the final name never holds a
// half-written report and a failed write leaves an earlier report in place.
bool WriteReport(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string temp = name + ".tmp";
  HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  if (!ok || written != bytes.size() || !MoveFileExA(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (!ParseArguments(argc, argv, a)) {
    std::fprintf(stderr, "bugreport: expected /buginfo:<event>:<process>:<block>:<pid> /ext1:<value>\n");
    return 2;
  }
  const auto process = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(a.process));
  const auto event = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(a.event));
  const auto* block = reinterpret_cast<const void*>(static_cast<uintptr_t>(a.block));
  int result = 0;
  uint8_t head[4];
  std::vector<uint8_t> bytes;
  // The block's first word is its own size, so four bytes are read before the length of the full
  // read is known.
  if (!ReadProcessMemory(process, block, head, sizeof head, nullptr)) {
    result = 3;
  } else {
    const uint32_t size =
        static_cast<uint32_t>(head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24);
    if (size < kFixedSize || size > kMaxBlockSize) {
      result = 4;
    } else {
      bytes.resize(size);
      // The size is compared again because the block is read twice and may have changed in
      // between. The id at offset 16 ties the block to the process named on the command line.
      if (!ReadProcessMemory(process, block, bytes.data(), size, nullptr))
        result = 3;
      else if (U32(bytes, 0) != size || U32(bytes, 16) != a.pid)
        result = 4;
    }
  }
  if (result == 0) {
    char path[4096] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // On truncation GetModuleFileNameA returns the buffer size; the folder is then empty and the
    // report goes to the current directory.
    std::string folder(path, n < sizeof path ? n : 0);
    const size_t slash = folder.rfind('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (!WriteReport(folder + "buginfo_" + std::to_string(a.pid) + ".bin", bytes)) result = 5;
  }
  if (result != 0) std::fprintf(stderr, "bugreport: no report written (%d)\n", result);
  // Reached on failure as well as success once the arguments are parsed, and after the file is
  // finished, so a waiting client is released either way.
  SetEvent(event);
  CloseHandle(event);
  CloseHandle(process);
  return result;
}
