// Text commands typed by the player or issued by scripts: a line is split into arguments
// (blanks separate, quotes group, "//" ends the line, "/* */" is skipped), its first argument
// is looked up case-insensitively among the registered commands, and the command's callback
// reads its arguments back through GetArgCount/GetArg.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>

// A queue of command texts, owned by GameCmd.
class GameExeCmd {
public:
  std::deque<std::string>& GetQueue() { return m_queue; }

private:
  std::deque<std::string> m_queue;
};

class GameCmd {
public:
  using Callback = int (*)();

  static constexpr int kMaxArgs = 20;
  static constexpr size_t kBufferSize = 8192;
  static constexpr size_t kMaxNameLength = 255;

  // The one instance, created on first use.
  static GameCmd& Instance();

  GameCmd() = default;
  GameCmd(const GameCmd&) = delete;
  GameCmd& operator=(const GameCmd&) = delete;
  ~GameCmd();

  // 1 when added; 0 for a null name, a null callback or a name already registered (the old
  // callback stays). Names are cut to 255 bytes and folded to lower case.
  int Register(const char* name, Callback callback);
  // 1 when the name was registered and is now removed.
  int Unregister(const char* name);
  // Tokenizes the line and calls the command of its first argument: 1 when one was found and
  // called (whatever it returned), 0 otherwise.
  int Execute(const char* line);

  // Splits the line into at most 20 arguments. Tokens that would not fit in the 8192-byte
  // buffer are cut at its end, and the rest of the line is dropped.
  void Tokenize(const char* line);
  int32_t GetArgCount() const { return m_argCount; }
  // The argument, or "" when the index is not below the count.
  const char* GetArg(int32_t index) const;

private:
  static std::string CommandKey(const char* name);

  std::map<std::string, Callback> m_commands;
  int32_t m_argCount = 0;
  const char* m_args[kMaxArgs] = {};
  char m_buffer[kBufferSize] = {};
  GameExeCmd m_exeCmd;
};
