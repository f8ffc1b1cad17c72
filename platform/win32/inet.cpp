#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "internal.h"
#include "wininet.h"

namespace {

std::mutex g_cookieLock;

std::map<std::string, std::string>& CookieJar() {
  static std::map<std::string, std::string> jar;
  return jar;
}

// One "name=value" pair of a cookie string, or empty.
std::string FindNamedCookie(const std::string& cookies, const std::string& name) {
  size_t at = 0;
  while (at < cookies.size()) {
    size_t end = cookies.find(';', at);
    if (end == std::string::npos) end = cookies.size();
    size_t start = cookies.find_first_not_of(' ', at);
    if (start < end) {
      const std::string pair = cookies.substr(start, end - start);
      if (pair.compare(0, name.size(), name) == 0 && pair.size() > name.size() && pair[name.size()] == '=')
        return pair;
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

BOOL InternetGetCookieA(LPCSTR url, LPCSTR cookieName, LPSTR data, LPDWORD size) {
  if (!url || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string cookie;
  {
    std::lock_guard<std::mutex> lock(g_cookieLock);
    const auto found = CookieJar().find(url);
    if (found != CookieJar().end()) cookie = found->second;
  }
  if (cookieName && *cookieName) cookie = FindNamedCookie(cookie, cookieName);
  if (cookie.empty()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(cookie.size() + 1);
  if (!data) {
    *size = needed;
    return TRUE;
  }
  if (*size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, cookie.c_str(), needed);
  *size = needed - 1;
  return TRUE;
}

namespace platform::test {

void SetInternetCookie(const std::string& url, const std::string& cookie) {
  std::lock_guard<std::mutex> lock(g_cookieLock);
  if (cookie.empty())
    CookieJar().erase(url);
  else
    CookieJar()[url] = cookie;
}

void ClearInternetCookies() {
  std::lock_guard<std::mutex> lock(g_cookieLock);
  CookieJar().clear();
}

}  // namespace platform::test
