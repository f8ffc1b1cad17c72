// Windows-style names to disk paths, and the executable's own path.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "PathMap.h"
#include "TextConv.h"
#include "base/GeGbkRule.h"
#include "internal.h"

namespace {


bool SameIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (GeAsciiLower(a[i]) != GeAsciiLower(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Splits at `\` and `/` outside double-byte characters; the drive prefix is dropped.
std::vector<std::string> SplitGbk(std::string_view name, bool* rooted) {
  size_t i = 0;
  *rooted = false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    i = 2;
    *rooted = true;
  }
  std::vector<std::string> parts;
  std::string cur;
  if (i < name.size() && (name[i] == '\\' || name[i] == '/')) *rooted = true;
  while (i < name.size()) {
    auto b = static_cast<unsigned char>(name[i]);
    if (GbkCharLength(name, i) == 2) {
      cur += name.substr(i, 2);
      i += 2;
      continue;
    }
    if (b == '\\' || b == '/') {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += static_cast<char>(b);
    }
    ++i;
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

// Components found by listing their folder ("data" found as "Data"), by folder and folded
// name: a path through the same folders needs no second listing while the found name exists.
class ListedNames {
public:
  static constexpr size_t kLimit = 4096;

  bool Find(const std::string& key, std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_names.find(key);
    if (it == m_names.end()) return false;
    name = it->second;
    return true;
  }

  void Keep(const std::string& key, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_names.size() >= kLimit) m_names.clear();
    m_names[key] = name;
  }

private:
  std::mutex m_mutex;
  std::unordered_map<std::string, std::string> m_names;
};

ListedNames& Listed() {
  static ListedNames* names = new ListedNames;  // never destroyed: used until the process ends
  return *names;
}

std::string ListedKey(const std::string& dir, const std::string& part) {
  std::string key = dir;
  key += '\0';
  for (char c : part) key += GeAsciiLower(c);
  return key;
}

std::string Join(bool rooted, const std::vector<std::string>& parts) {
  std::string r;
  if (rooted) r.push_back('/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r.push_back('/');
    r.append(parts[i]);
  }
  if (r.empty()) r.push_back('.');
  return r;
}

}  // namespace

namespace platform {

std::string MapPath(std::string_view gbkName) {
  bool rooted = false;
  std::vector<std::string> parts;
  for (auto& part : SplitGbk(gbkName, &rooted)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!rooted)
        parts.push_back("..");
      continue;
    }
    parts.push_back(GbkToUtf8(part));
  }
  std::string direct = Join(rooted, parts);
  if (Exists(direct)) return direct;

  std::vector<std::string> resolved;
  bool missing = false;
  for (auto& part : parts) {
    if (part == "..") {
      resolved.push_back(part);
      continue;
    }
    if (!missing) {
      std::string dir = Join(rooted, resolved);
      std::string exact = dir;
      if (exact != "/") exact += '/';
      exact += part;
      if (Exists(exact)) {
        resolved.push_back(part);
        continue;
      }
      const std::string key = ListedKey(dir, part);
      std::string listed;
      if (Listed().Find(key, listed)) {
        std::string again = dir;
        if (again != "/") again += '/';
        again += listed;
        if (Exists(again)) {
          resolved.push_back(std::move(listed));
          continue;
        }
      }
      std::vector<std::string> matches;
      if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
          if (SameIgnoringAsciiCase(part, e->d_name)) matches.emplace_back(e->d_name);
        }
        closedir(d);
      }
      if (!matches.empty()) {
        std::sort(matches.begin(), matches.end());
        Listed().Keep(key, matches.front());
        resolved.push_back(matches.front());
        continue;
      }
      missing = true;
    }
    std::string lower = part;
    for (char& c : lower) c = GeAsciiLower(c);
    resolved.push_back(std::move(lower));
  }
  return Join(rooted, resolved);
}

std::string ExecutableDir() {
  const std::string path = detail::ExecutablePath();
  if (path.empty()) return ".";
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace detail {
namespace {
std::mutex g_exePathLock;
std::string g_exePathOverride;
}  // namespace

std::string ExecutablePath() {
  {
    std::lock_guard<std::mutex> lock(g_exePathLock);
    if (!g_exePathOverride.empty()) return g_exePathOverride;
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Disk path (UTF-8) -> Windows-style GBK with `\` separators.
std::string ToWindowsName(const std::string& diskPath) {
  std::string gbk = Utf8ToGbk(diskPath);
  std::replace(gbk.begin(), gbk.end(), '/', '\\');
  return gbk;
}

DWORD CopyOutName(const std::string& gbk, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (gbk.size() >= size) {
    std::memcpy(buffer, gbk.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, gbk.c_str(), gbk.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(gbk.size());
}
}  // namespace detail

}  // namespace platform

namespace platform::test {
void SetExecutablePath(const std::string& diskPath) {
  std::lock_guard<std::mutex> lock(platform::detail::g_exePathLock);
  platform::detail::g_exePathOverride = diskPath;
}
}  // namespace platform::test
