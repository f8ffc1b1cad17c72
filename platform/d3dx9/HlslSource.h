// Source text of programs and effects: tokens with their positions, error messages in the
// compiler's form, and the preprocessor (macros, conditionals, includes, #line).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <d3dx9shader.h>

namespace platform::d3dx9::detail {

enum class TokenKind : uint8_t { Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::Punct;
  bool lineStart = false;  // first token of its line
  uint16_t file = 0;       // index into the diagnostics' file names
  uint32_t line = 0;
  uint32_t column = 0;
  std::string text;  // strings without their quotes

  bool Is(std::string_view punct) const { return kind == TokenKind::Punct && text == punct; }
  bool IsWord(std::string_view word) const { return kind == TokenKind::Identifier && text == word; }
};

// Error messages: "name(line,col): error Xnnnn: message".
class Diagnostics {
 public:
  uint16_t AddFile(const std::string& name);
  const std::string& FileName(uint16_t file) const { return files_[file]; }
  const std::vector<std::string>& FileNames() const { return files_; }
  void Error(const Token& at, int code, const std::string& message);
  void Error(uint16_t file, uint32_t line, uint32_t column, int code, const std::string& message);
  bool Failed() const { return failed_; }
  const std::string& Text() const { return text_; }

 private:
  std::vector<std::string> files_;
  std::string text_;
  bool failed_ = false;
};

// Splits one file into tokens; false (with an error) on an unterminated comment or string or a
// character outside the language.
bool Tokenize(std::string_view text, uint16_t file, Diagnostics& diagnostics, std::vector<Token>& out);

class Preprocessor {
 public:
  Preprocessor(Diagnostics& diagnostics, ID3DXInclude* include);
  // Macros of the caller (a list ending with a null name); then the source, named for messages.
  bool Run(std::string_view source, const std::string& name, const D3DXMACRO* defines, std::vector<Token>& out);

 private:
  struct Macro {
    bool function = false;
    bool expanding = false;
    std::vector<std::string> parameters;
    std::vector<Token> body;
  };
  struct Conditional {
    bool parentActive;
    bool active;
    bool taken;
    bool seenElse;
    Token at;
  };

  bool ProcessFile(std::vector<Token>& tokens, const void* fileData, int depth, std::vector<Token>& out);
  bool Directive(std::vector<Token>& line, const void* fileData, int depth, std::vector<Conditional>& conditions,
                 int& lineDelta, int& fileOverride, std::vector<Token>& out);
  bool Define(const std::vector<Token>& line);
  bool Include(const std::vector<Token>& line, const void* fileData, int depth, std::vector<Token>& out);
  bool Evaluate(const std::vector<Token>& line, bool& value);
  // Macro expansion of a run of tokens (moved out of it) into out.
  bool Expand(Token* begin, Token* end, std::vector<Token>& out, int depth);
  // Takes tokens and their text bytes from the compile's one budget; false (with an error) past it.
  bool Spend(const Token& at, const Token* begin, const Token* end);

  Diagnostics& diagnostics_;
  ID3DXInclude* include_;
  std::unordered_map<std::string, Macro> macros_;
  // Shared by the files, the macro expansions and the #if lines of one compile.
  size_t tokensLeft_;
  size_t bytesLeft_;
};

// Encodes one line of assembly (tokens [begin, end)) of a program of the version token as Direct3D 9
// tokens appended to out; false (with an error) when the line is not an instruction of the version.
bool EncodeAssemblyLine(const std::vector<Token>& tokens, size_t begin, size_t end, uint32_t version,
                        Diagnostics& diagnostics, std::vector<uint32_t>& out);

}  // namespace platform::d3dx9::detail
