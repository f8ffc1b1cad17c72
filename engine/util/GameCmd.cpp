#include "engine/util/GameCmd.h"

#include <cstring>

#include "base/GeGbk.h"

GameCmd& GameCmd::Instance() {
  static GameCmd instance;
  return instance;
}

GameCmd::~GameCmd() { m_exeCmd.GetQueue().clear(); }

std::string GameCmd::CommandKey(const char* name) {
  std::string_view text(name);
  return GbkToLowerAscii(text.substr(0, GbkCutLength(text, kMaxNameLength)));
}

int GameCmd::Register(const char* name, Callback callback) {
  if (!name || !callback) return 0;
  return m_commands.emplace(CommandKey(name), callback).second ? 1 : 0;
}

int GameCmd::Unregister(const char* name) {
  if (!name) return 0;
  return m_commands.erase(CommandKey(name)) ? 1 : 0;
}

int GameCmd::Execute(const char* line) {
  Tokenize(line);
  if (m_argCount == 0) return 0;
  const auto it = m_commands.find(CommandKey(m_args[0]));
  if (it == m_commands.end()) return 0;
  // The callback may register, unregister or execute in turn: call a copy.
  const Callback callback = it->second;
  callback();
  return 1;
}

const char* GameCmd::GetArg(int32_t index) const {
  if (index < 0 || index >= m_argCount) return "";
  return m_args[index];
}

namespace {

bool IsBlank(unsigned char c) { return c <= 32; }

// Copies tokens into a fixed buffer, one character (one or two bytes) at a time, always
// leaving room for a terminator; once a character does not fit the writer is full.
class TokenWriter {
public:
  TokenWriter(char* buffer, size_t size) : m_write(buffer), m_last(buffer + size - 1) {}

  bool Full() const { return m_full; }
  bool CanStart() {
    if (m_write >= m_last) m_full = true;
    return !m_full;
  }
  char* Position() const { return m_write; }
  // Copies the character at p and advances p past it, unless it does not fit.
  void CopyChar(const unsigned char*& p) {
    const size_t n = GbkCharLength(reinterpret_cast<const char*>(p));
    if (static_cast<size_t>(m_last - m_write) < n) {
      m_full = true;
      return;
    }
    std::memcpy(m_write, p, n);
    m_write += n;
    p += n;
  }
  void Terminate() { *m_write++ = '\0'; }

private:
  char* m_write;
  char* const m_last;  // the last byte, kept for a terminator
  bool m_full = false;
};

}  // namespace

void GameCmd::Tokenize(const char* line) {
  m_argCount = 0;
  if (!line) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  TokenWriter out(m_buffer, kBufferSize);
  while (m_argCount < kMaxArgs) {
    while (*p && IsBlank(*p)) ++p;
    if (!*p) break;
    if (p[0] == '/' && p[1] == '/') break;
    if (p[0] == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      if (*p) p += 2;
      continue;
    }
    if (!out.CanStart()) break;
    m_args[m_argCount++] = out.Position();
    if (*p == '"' || *p == '\'') {
      const unsigned char quote = *p;
      const unsigned char nested = quote == '"' ? '\'' : '"';
      ++p;
      while (*p && *p != quote && !out.Full()) {
        if (*p != nested) {
          out.CopyChar(p);
          continue;
        }
        // A nested part keeps both its quotes.
        out.CopyChar(p);
        while (*p && *p != nested && !out.Full()) out.CopyChar(p);
        if (*p == nested) out.CopyChar(p);
      }
      out.Terminate();
      if (!*p || out.Full()) break;
      // Past the closing quote, the next byte is dropped too (never the line's terminator).
      ++p;
      if (*p) ++p;
    } else {
      while (*p && !IsBlank(*p) && *p != '"' && !(p[0] == '/' && (p[1] == '/' || p[1] == '*')) && !out.Full())
        out.CopyChar(p);
      out.Terminate();
      if (out.Full()) break;
    }
  }
}
