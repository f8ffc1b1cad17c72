// Tokens, error messages and the preprocessor of programs and effects.
#include <cstring>
#include <iterator>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/HlslSource.h"

namespace platform::d3dx9::detail {

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxMacroDepth = 128;
constexpr int kMaxConditionDepth = 256;  // brackets and unary operators of one #if
// What one compile may make: the tokens of its files and of every macro expansion together.
constexpr size_t kTokenBudget = size_t{2} << 20;
// Each token is charged its text length plus one byte, so "a + b" costs 3 tokens and 6 bytes. With
// the defaults a compile stops beyond 2097152 tokens or 16777216 bytes, whichever comes first.
constexpr size_t kByteBudget = size_t{16} << 20;

// The first match wins, so the three-character operators must stay ahead of their two-character
// prefixes: with "<<" listed first, "<<=" would split into "<<" and "=". Single characters are not
// listed here because Tokenize accepts them from a string of its own.
const char* const kPunctuators[] = {
    "<<=", ">>=", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "==", "!=", "<=", ">=",
    "&&",  "||",  "<<", ">>", "::", "##",
};

bool IsIdentStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Integer literal of a #if expression (decimal, hex or octal, u/l suffixes).
bool ParseIntegerLiteral(const std::string& text, uint64_t& value) {
  // "0x1F" gives 31 and "017" gives 15. "08" fails because 8 is no octal digit, and "1.5" fails
  // because the dot is no suffix. Values past 64 bits wrap without an error.
  size_t i = 0;
  int base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    i = 1;
  }
  value = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= base) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    ++digits;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c != 'u' && c != 'U' && c != 'l' && c != 'L') return false;
  }
  // The prefix zero of an octal literal is skipped before digits are counted, so "0u" arrives here
  // with none and is still a valid zero. "0x" without digits is rejected.
  return digits > 0 || base == 8;
}

// Recursive descent over the tokens of a #if expression; arithmetic wraps as unsigned.
class ConditionParser {
 public:
  ConditionParser(const std::vector<Token>& tokens, Diagnostics& diagnostics, const Token& at)
      : tokens_(tokens), diagnostics_(diagnostics), at_(at) {}

  bool Parse(int64_t& value) {
    if (!Ternary(value)) return false;
    if (pos_ != tokens_.size()) return Fail();
    return true;
  }

 private:
  // Only the first failure is reported, because callers further up may call Fail again while the
  // recursion unwinds. When the tokens have run out, the error is placed at the directive's own
  // token.
  bool Fail() {
    if (!failed_) diagnostics_.Error(pos_ < tokens_.size() ? tokens_[pos_] : at_, 1517, "invalid #if expression");
    failed_ = true;
    return false;
  }
  bool Accept(const char* punct) {
    if (pos_ < tokens_.size() && tokens_[pos_].Is(punct)) {
      ++pos_;
      return true;
    }
    return false;
  }
  // The guard gives the level back on every return after it is set up. A bracket costs two levels,
  // one here and one in Unary, so 127 nested brackets reach 2 + 2 * 127 = 256 and one more fails.
  // This bounds the stack that a #if line can use.
  bool Ternary(int64_t& v) {
    if (++depth_ > kMaxConditionDepth) return Fail();
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    if (!Binary(0, v)) return false;
    if (!Accept("?")) return true;
    int64_t a, b;
    // Both branches are parsed whatever the condition is, since the tokens of the unused one have
    // to be consumed as well.
    if (!Ternary(a) || !Accept(":") || !Ternary(b)) return Fail();
    v = v ? a : b;
    return true;
  }
  // Higher levels bind tighter. Tokens such as ")", "?" and ":" give -1, which ends the loop in
  // Binary and leaves them to the caller.
  static int Precedence(const Token& t) {
    if (t.kind != TokenKind::Punct) return -1;
    static const struct {
      const char* op;
      int level;
    } kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},
                {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},  {"*", 10},
                {"/", 10}, {"%", 10}};
    for (const auto& o : kOps)
      if (t.text == o.op) return o.level;
    return -1;
  }
  // Precedence climbing: the right side takes only operators that bind tighter than the current
  // one, which makes equal levels group from the left. For 10 - 4 - 3 the first "-" has level 9,
  // its right side is read with minimum 10 and stops after 4, so the loop holds 6 before it
  // subtracts 3.
  bool Binary(int minLevel, int64_t& v) {
    if (!Unary(v)) return false;
    while (pos_ < tokens_.size()) {
      const Token& op = tokens_[pos_];
      int level = Precedence(op);
      if (level < 0 || level < minLevel) break;
      ++pos_;
      int64_t r;
      if (!Binary(level + 1, r)) return false;
      // Sums, products, left shifts and bit operations work on the unsigned copies, because signed
      // overflow is undefined in C++. Comparisons and division use the signed values.
      uint64_t a = static_cast<uint64_t>(v), b = static_cast<uint64_t>(r);
      const std::string& o = op.text;
      if (o == "||") v = (v || r);
      else if (o == "&&") v = (v && r);
      else if (o == "|") v = static_cast<int64_t>(a | b);
      else if (o == "^") v = static_cast<int64_t>(a ^ b);
      else if (o == "&") v = static_cast<int64_t>(a & b);
      else if (o == "==") v = (v == r);
      else if (o == "!=") v = (v != r);
      else if (o == "<") v = (v < r);
      else if (o == ">") v = (v > r);
      else if (o == "<=") v = (v <= r);
      else if (o == ">=") v = (v >= r);
      else if (o == "<<") v = static_cast<int64_t>(b < 64 ? a << b : 0);
      else if (o == ">>") v = static_cast<int64_t>(b < 64 ? a >> b : 0);
      else if (o == "+") v = static_cast<int64_t>(a + b);
      else if (o == "-") v = static_cast<int64_t>(a - b);
      else if (o == "*") v = static_cast<int64_t>(a * b);
      else {
        // INT64_MIN / -1 does not fit in 64 bits and is undefined in C++, so it is refused
        // together with a zero divisor. The error is placed at the operator, and failed_ is set by
        // hand so that a later Fail adds no second message.
        if (r == 0 || (v == INT64_MIN && r == -1)) {
          diagnostics_.Error(op, 1519, "division by zero in #if expression");
          failed_ = true;
          return false;
        }
        v = o == "/" ? v / r : v % r;
      }
    }
    return true;
  }
  bool Unary(int64_t& v) {
    if (pos_ >= tokens_.size()) return Fail();
    if (++depth_ > kMaxConditionDepth) return Fail();
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    if (Accept("!")) {
      if (!Unary(v)) return false;
      v = !v;
      return true;
    }
    if (Accept("-")) {
      if (!Unary(v)) return false;
      // Negating through unsigned keeps INT64_MIN defined: it maps to itself.
      v = static_cast<int64_t>(0 - static_cast<uint64_t>(v));
      return true;
    }
    if (Accept("+")) return Unary(v);
    if (Accept("~")) {
      if (!Unary(v)) return false;
      v = static_cast<int64_t>(~static_cast<uint64_t>(v));
      return true;
    }
    if (Accept("(")) {
      if (!Ternary(v)) return false;
      if (!Accept(")")) return Fail();
      return true;
    }
    const Token& t = tokens_[pos_];
    if (t.kind == TokenKind::Identifier) {  // an identifier that is no macro
      ++pos_;
      v = 0;
      return true;
    }
    if (t.kind == TokenKind::Number) {
      uint64_t n;
      if (!ParseIntegerLiteral(t.text, n)) return Fail();
      ++pos_;
      // Literals above INT64_MAX turn negative here; 0xFFFFFFFFFFFFFFFF becomes -1.
      v = static_cast<int64_t>(n);
      return true;
    }
    return Fail();
  }

  const std::vector<Token>& tokens_;
  Diagnostics& diagnostics_;
  const Token& at_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

}  // namespace

// ---- Diagnostics

uint16_t Diagnostics::AddFile(const std::string& name) {
  // The index returned is what tokens carry instead of a name. A name already known keeps its
  // index, so including a file twice adds no second entry.
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i] == name) return static_cast<uint16_t>(i);
  // Tokens hold the index in 16 bits. Once 65535 names are stored, further new ones share the last
  // slot, 0xFFFE, and their errors show that slot's name.
  if (files_.size() >= 0xFFFF) return 0xFFFE;
  files_.push_back(name);
  return static_cast<uint16_t>(files_.size() - 1);
}

void Diagnostics::Error(const Token& at, int code, const std::string& message) {
  Error(at.file, at.line, at.column, code, message);
}

void Diagnostics::Error(uint16_t file, uint32_t line, uint32_t column, int code, const std::string& message) {
  // The flag is set before the length check, so a compile whose messages are no longer recorded
  // still counts as failed.
  failed_ = true;
  if (text_.size() > 65536) return;  // enough to tell what went wrong
  // An index outside the table falls back to the first file, or to an empty name when no file has
  // been added.
  const std::string& name = file < files_.size() ? files_[file] : files_.empty() ? std::string() : files_[0];
  text_ += FormatText("%s(%u,%u): error X%d: ", name.c_str(), line, column, code);
  text_ += message;
  text_ += '\n';
}

// ---- tokens

bool Tokenize(std::string_view text, uint16_t file, Diagnostics& diagnostics, std::vector<Token>& out) {
  // Tokens are appended to what out already holds, and their text is copied, so the source buffer
  // may go away afterwards. On failure the error has been reported and out keeps the tokens read
  // so far.
  size_t i = 0, n = text.size();
  out.reserve(out.size() + n / 3);
  uint32_t line = 1, column = 1;
  // Newlines produce no tokens. This flag, stored in the first token of a line, is how ProcessFile
  // recognises a directive and finds where it ends.
  bool lineStart = true;
  auto advance = [&](size_t count) {
    i += count;
    column += static_cast<uint32_t>(count);
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++i;
      ++line;
      column = 1;
      lineStart = true;
      continue;
    }
    if (c == 0) {  // trailing zero bytes end the text (callers often count the terminator)
      size_t k = i;
      while (k < n && text[k] == 0) ++k;
      if (k == n) break;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      advance(1);
      continue;
    }
    // A backslash before a line end moves on to the next line but leaves lineStart alone, so a
    // directive continues across it. The second form covers a carriage return and newline, three
    // characters in all.
    if (c == '\\' && (i + 1 < n && (text[i + 1] == '\n' || (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n')))) {
      i += text[i + 1] == '\n' ? 2 : 3;
      ++line;
      column = 1;
      continue;
    }
    // The newline itself is left for the next round, which counts the line and resets the column;
    // that is why the column is not advanced here.
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      // The opening position is kept because an unclosed comment is only noticed at the end of the
      // text, where the current line would tell little.
      uint32_t startLine = line, startColumn = column;
      advance(2);
      bool closed = false;
      while (i < n) {
        if (text[i] == '*' && i + 1 < n && text[i + 1] == '/') {
          advance(2);
          closed = true;
          break;
        }
        if (text[i] == '\n') {
          ++line;
          column = 1;
          lineStart = true;
          ++i;
        } else {
          advance(1);
        }
      }
      if (!closed) {
        diagnostics.Error(file, startLine, startColumn, 1004, "unexpected end of file in a comment");
        return false;
      }
      continue;
    }
    Token t;
    t.file = file;
    t.line = line;
    t.column = column;
    t.lineStart = lineStart;
    lineStart = false;
    if (IsIdentStart(c)) {
      size_t start = i;
      while (i < n && IsIdentChar(static_cast<unsigned char>(text[i]))) ++i;
      t.kind = TokenKind::Identifier;
      t.text.assign(text.substr(start, i - start));
      column += static_cast<uint32_t>(i - start);
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t start = i;
      // A sign after "e" belongs to a decimal number but not to a hex one: "1e-5" is one token,
      // while "0x1e-5" becomes "0x1e", "-" and "5". The token is taken loosely here, letters and
      // dots included; its value is not checked.
      bool hex = c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X');
      while (i < n) {
        unsigned char d = static_cast<unsigned char>(text[i]);
        if (IsIdentChar(d) || d == '.') {
          ++i;
        } else if ((d == '+' || d == '-') && !hex && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
          ++i;
        } else {
          break;
        }
      }
      t.kind = TokenKind::Number;
      t.text.assign(text.substr(start, i - start));
      column += static_cast<uint32_t>(i - start);
    } else if (c == '"') {
      advance(1);
      t.kind = TokenKind::String;
      bool closed = false;
      while (i < n) {
        char d = text[i];
        if (d == '"') {
          advance(1);
          closed = true;
          break;
        }
        if (d == '\n') break;
        // Only \" and \\ are escapes: file names keep their single backslashes.
        if (d == '\\' && i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\\')) {
          t.text += text[i + 1];
          advance(2);
          continue;
        }
        t.text += d;
        advance(1);
      }
      if (!closed) {
        diagnostics.Error(t, 1010, "unterminated string");
        return false;
      }
    } else {
      t.kind = TokenKind::Punct;
      size_t length = 0;
      // strchr also matches the terminator of its string, so a zero byte has to be excluded
      // separately, here and in the check below. A zero byte with other text behind it therefore
      // ends up as an unexpected character.
      bool mayPair = i + 1 < n && std::strchr("<>+-*/%&|^=!:#", c) && c != 0;
      for (size_t k = 0; mayPair && k < std::size(kPunctuators); ++k) {
        size_t l = std::strlen(kPunctuators[k]);
        if (text.substr(i, l) == kPunctuators[k]) {
          length = l;
          break;
        }
      }
      if (length == 0) {
        if (!std::strchr("+-*/%=<>!&|^~?:;,.()[]{}#", c) || c == 0) {
          diagnostics.Error(t, 3000, FormatText("unexpected character 0x%02X", c));
          return false;
        }
        length = 1;
      }
      t.text.assign(text.substr(i, length));
      advance(length);
    }
    out.push_back(std::move(t));
  }
  return true;
}

// ---- preprocessor

Preprocessor::Preprocessor(Diagnostics& diagnostics, ID3DXInclude* include)
    : diagnostics_(diagnostics),
      include_(include),
      tokensLeft_(Ctl().tokenBudget.load() ? Ctl().tokenBudget.load() : kTokenBudget),
      bytesLeft_(Ctl().byteBudget.load() ? Ctl().byteBudget.load() : kByteBudget) {}

// Callers charge macro output before copying it, so growth stops ahead of the allocation. Thirty
// macros that each use the previous one twice would ask for 2^30 tokens, far past the default
// budget.
bool Preprocessor::Spend(const Token& at, const Token* begin, const Token* end) {
  size_t tokens = static_cast<size_t>(end - begin);
  size_t bytes = 0;
  for (const Token* t = begin; t < end && bytes <= bytesLeft_; ++t) bytes += t->text.size() + 1;
  if (tokens > tokensLeft_ || bytes > bytesLeft_) {
    // Emptying both budgets makes every later charge of at least one token fail too.
    tokensLeft_ = bytesLeft_ = 0;
    diagnostics_.Error(at, 1510, "preprocessed text too large");
    return false;
  }
  tokensLeft_ -= tokens;
  bytesLeft_ -= bytes;
  return true;
}

bool Preprocessor::Run(std::string_view source, const std::string& name, const D3DXMACRO* defines,
                       std::vector<Token>& out) {
  uint16_t file = diagnostics_.AddFile(name);
  // The list ends at the first entry with a null name, and a null list means no defines. A name
  // given twice keeps its last definition.
  for (const D3DXMACRO* m = defines; m && m->Name; ++m) {
    std::string macroName = m->Name;
    bool valid = !macroName.empty() && IsIdentStart(static_cast<unsigned char>(macroName[0]));
    for (char ch : macroName) valid = valid && IsIdentChar(static_cast<unsigned char>(ch));
    if (!valid) {
      diagnostics_.Error(file, 1, 1, 1502, "invalid macro name \"" + macroName + "\" in the defines");
      return false;
    }
    Macro macro;
    // An entry without a definition gets the body 1, so testing it with #if is true. An empty
    // string gives an empty body instead.
    if (!Tokenize(m->Definition ? m->Definition : "1", file, diagnostics_, macro.body)) return false;
    Token at;
    at.file = file;
    if (!Spend(at, macro.body.data(), macro.body.data() + macro.body.size())) return false;
    for (Token& t : macro.body) t.line = t.column = 0;
    macros_[macroName] = std::move(macro);
  }
  std::vector<Token> tokens;
  // The whole text is split into tokens before any directive runs, so an unterminated string fails
  // even inside a branch that #if would skip.
  if (!Tokenize(source, file, diagnostics_, tokens)) return false;
  Token at;
  at.file = file;
  if (!Spend(at, tokens.data(), tokens.data() + tokens.size())) return false;
  out.reserve(tokens.size());
  return ProcessFile(tokens, nullptr, 0, out) && !diagnostics_.Failed();
}

// The tokens are consumed: they are moved into directives or into the output. Conditions and #line
// state are local, so a #if must be closed in the file that opened it, and #line in an included
// file does not affect the includer. Macros are shared by all files of the run.
bool Preprocessor::ProcessFile(std::vector<Token>& tokens, const void* fileData, int depth, std::vector<Token>& out) {
  std::vector<Conditional> conditions;
  int lineDelta = 0;
  int fileOverride = -1;
  auto remap = [&](Token& t) {
    t.line = static_cast<uint32_t>(static_cast<int64_t>(t.line) + lineDelta);
    if (fileOverride >= 0) t.file = static_cast<uint16_t>(fileOverride);
  };
  // Text between directives is expanded in runs, straight from the file's tokens.
  size_t runStart = SIZE_MAX;
  auto flush = [&](size_t end) {
    if (runStart == SIZE_MAX) return true;
    bool ok = Expand(tokens.data() + runStart, tokens.data() + end, out, 0);
    runStart = SIZE_MAX;
    return ok;
  };
  size_t n = tokens.size();
  for (size_t i = 0; i < n;) {
    Token& t = tokens[i];
    if (t.lineStart && t.Is("#")) {
      // Pending text is expanded before the directive takes effect, so a #define or #undef changes
      // only what follows it. It also means that a macro call has to be closed before the next
      // directive.
      if (!flush(i)) return false;
      size_t j = i + 1;
      while (j < n && !tokens[j].lineStart) ++j;
      std::vector<Token> line(std::make_move_iterator(tokens.begin() + static_cast<long>(i)),
                              std::make_move_iterator(tokens.begin() + static_cast<long>(j)));
      for (Token& l : line) remap(l);
      if (!Directive(line, fileData, depth, conditions, lineDelta, fileOverride, out)) return false;
      i = j;
      continue;
    }
    if (conditions.empty() || conditions.back().active) {
      remap(t);
      if (runStart == SIZE_MAX) runStart = i;
    } else if (!flush(i)) {
      return false;
    }
    ++i;
  }
  if (!flush(n)) return false;
  if (!conditions.empty()) {
    diagnostics_.Error(conditions.back().at, 1004, "unexpected end of file: #if without #endif");
    return false;
  }
  return true;
}

// Conditionals are handled first, even in skipped text, so that nested #if and #endif stay paired.
// Other directives in skipped text are ignored, unknown ones included. A false return ends the
// whole run, and its error has already been reported.
bool Preprocessor::Directive(std::vector<Token>& line, const void* fileData, int depth,
                             std::vector<Conditional>& conditions, int& lineDelta, int& fileOverride,
                             std::vector<Token>& out) {
  if (line.size() == 1) return true;  // a lone '#'
  const Token& d = line[1];
  std::string name = d.kind == TokenKind::Identifier ? d.text : std::string();
  bool active = conditions.empty() || conditions.back().active;
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    // The state around the #if is remembered. Inside skipped text the condition is not evaluated,
    // and no #elif or #else of this block can become active.
    Conditional c{active, false, false, false, d};
    if (active) {
      bool value = false;
      if (name == "if") {
        if (!Evaluate(line, value)) return false;
      } else {
        if (line.size() < 3 || line[2].kind != TokenKind::Identifier) {
          diagnostics_.Error(line[0], 1007, "#" + name + " needs a macro name");
          return false;
        }
        // The two tests are compared: for #ifndef with an undefined name both sides are false, so
        // the result is true.
        value = (macros_.count(line[2].text) != 0) == (name == "ifdef");
      }
      c.active = value;
      c.taken = value;
    }
    conditions.push_back(std::move(c));
    return true;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions.empty()) {
      diagnostics_.Error(line[0], 1020, "#" + name + " without #if");
      return false;
    }
    Conditional& c = conditions.back();
    if (name == "endif") {
      conditions.pop_back();
      return true;
    }
    if (c.seenElse) {
      diagnostics_.Error(line[0], 1020, "#" + name + " after #else");
      return false;
    }
    if (name == "else") {
      c.seenElse = true;
      // The branch runs only if none before it did. Marking it as taken closes the chain, and
      // seenElse rejects a further #elif or #else.
      c.active = c.parentActive && !c.taken;
      c.taken = true;
      return true;
    }
    // An #elif expression is evaluated only while no earlier branch was taken, so after "#if 1" an
    // "#elif 1/0" reports nothing.
    if (c.parentActive && !c.taken) {
      bool value = false;
      if (!Evaluate(line, value)) return false;
      c.active = value;
      c.taken = value;
    } else {
      c.active = false;
    }
    return true;
  }
  if (!active) return true;
  if (name == "define") return Define(line);
  if (name == "undef") {
    if (line.size() < 3 || line[2].kind != TokenKind::Identifier) {
      diagnostics_.Error(line[0], 1007, "#undef needs a macro name");
      return false;
    }
    macros_.erase(line[2].text);
    return true;
  }
  if (name == "include") return Include(line, fileData, depth, out);
  if (name == "line") {
    uint64_t number = 0;
    if (line.size() < 3 || line[2].kind != TokenKind::Number || !ParseIntegerLiteral(line[2].text, number) ||
        number > 0x7FFFFFFF || (line.size() > 3 && line[3].kind != TokenKind::String) || line.size() > 4) {
      diagnostics_.Error(line[0], 1005, "#line expects a line number and an optional \"file name\"");
      return false;
    }
    int physical = static_cast<int>(static_cast<int64_t>(line[0].line) - lineDelta);
    lineDelta = static_cast<int>(number) - (physical + 1);
    // Without a file name, the name set by an earlier #line stays in force.
    if (line.size() > 3) fileOverride = diagnostics_.AddFile(line[3].text);
    return true;
  }
  if (name == "error") {
    std::string message;
    for (size_t i = 2; i < line.size(); ++i) {
      if (!message.empty()) message += ' ';
      message += line[i].kind == TokenKind::String ? "\"" + line[i].text + "\"" : line[i].text;
    }
    diagnostics_.Error(line[0], 1503, "#error: " + message);
    return false;
  }
  if (name == "pragma") return true;
  diagnostics_.Error(line[0], 1021, "unknown preprocessor directive #" + (name.empty() ? d.text : name));
  return false;
}

bool Preprocessor::Define(const std::vector<Token>& line) {
  if (line.size() < 3 || line[2].kind != TokenKind::Identifier) {
    diagnostics_.Error(line[0], 1007, "#define needs a macro name");
    return false;
  }
  const Token& nameToken = line[2];
  Macro macro;
  // The body follows "#", "define" and the name, which are tokens 0 to 2.
  size_t bodyStart = 3;
  // A function-like macro has its '(' right after the name.
  if (line.size() > 3 && line[3].Is("(") && line[3].line == nameToken.line &&
      line[3].column == nameToken.column + nameToken.text.size()) {
    // With the name F at column 9, a "(" at column 10 opens a parameter list. At column 11 it
    // would be the first token of an ordinary body.
    macro.function = true;
    size_t i = 4;
    bool closed = false;
    while (i < line.size()) {
      if (line[i].Is(")")) {
        closed = true;
        ++i;
        break;
      }
      if (line[i].kind != TokenKind::Identifier) break;
      macro.parameters.push_back(line[i].text);
      ++i;
      if (i < line.size() && line[i].Is(",")) ++i;
      else if (i < line.size() && !line[i].Is(")")) break;
    }
    if (!closed) {
      diagnostics_.Error(line[0], 1008, "invalid parameter list of macro " + nameToken.text);
      return false;
    }
    bodyStart = i;
  }
  for (size_t i = bodyStart; i < line.size(); ++i) {
    if (line[i].Is("#") || line[i].Is("##")) {
      diagnostics_.Error(line[i], 1009, "# and ## are not supported in macros");
      return false;
    }
    macro.body.push_back(line[i]);
  }
  // A redefinition replaces the earlier macro without comparing the two, and an empty body is
  // allowed.
  macros_[nameToken.text] = std::move(macro);
  return true;
}

bool Preprocessor::Include(const std::vector<Token>& line, const void* fileData, int depth, std::vector<Token>& out) {
  std::string name;
  D3DXINCLUDE_TYPE type = D3DXINC_LOCAL;
  if (line.size() == 3 && line[2].kind == TokenKind::String) {
    name = line[2].text;
  } else if (line.size() > 3 && line[2].Is("<") && line.back().Is(">")) {
    type = D3DXINC_SYSTEM;
    // The tokens between the angle brackets are joined without spaces, so <a/b.h> is put together
    // from "a", "/", "b", "." and "h".
    for (size_t i = 3; i + 1 < line.size(); ++i) name += line[i].text;
  } else {
    diagnostics_.Error(line[0], 1012, "#include expects \"file\" or <file>");
    return false;
  }
  if (name.empty()) {
    diagnostics_.Error(line[0], 1012, "#include of an empty name");
    return false;
  }
  if (!include_) {
    diagnostics_.Error(line[0], 1507, "failed to open source file: '" + name + "' (no include handler)");
    return false;
  }
  // The main source has depth 0 and each include adds one, so 16 levels below it are allowed. This
  // also ends a file that includes itself.
  if (depth >= kMaxIncludeDepth) {
    diagnostics_.Error(line[0], 1508, FormatText("#include nested deeper than %d files at '%s'", kMaxIncludeDepth,
                                           name.c_str()));
    return false;
  }
  LPCVOID data = nullptr;
  UINT bytes = 0;
  Ctl().includeOpens.fetch_add(1, std::memory_order_relaxed);
  // The handler receives the including file's data as the parent, or null when the main source
  // does the including.
  HRESULT hr = include_->Open(type, name.c_str(), fileData, &data, &bytes);
  if (FAILED(hr) || !data) {
    if (SUCCEEDED(hr) && data) include_->Close(data);
    diagnostics_.Error(line[0], 1507, "failed to open source file: '" + name + "'");
    return false;
  }
  uint16_t file = diagnostics_.AddFile(name);
  std::vector<Token> tokens;
  // The data stays open until the whole file is processed, although the tokens own their text,
  // because nested Open calls get this pointer as their parent. Close runs on success and on
  // failure alike.
  bool ok = Tokenize(std::string_view(static_cast<const char*>(data), bytes), file, diagnostics_, tokens) &&
            Spend(line[0], tokens.data(), tokens.data() + tokens.size()) &&
            ProcessFile(tokens, data, depth + 1, out);
  include_->Close(data);
  return ok;
}

bool Preprocessor::Evaluate(const std::vector<Token>& line, bool& value) {
  std::vector<Token> expression;
  // "defined" is resolved before macros are expanded, or its operand would be replaced: with X
  // defined as 5, "defined(X)" must become 1 and not "defined(5)".
  for (size_t i = 2; i < line.size(); ++i) {
    const Token& t = line[i];
    if (!t.IsWord("defined")) {
      expression.push_back(t);
      continue;
    }
    size_t j = i + 1;
    bool parenthesised = j < line.size() && line[j].Is("(");
    if (parenthesised) ++j;
    if (j >= line.size() || line[j].kind != TokenKind::Identifier ||
        (parenthesised && (j + 1 >= line.size() || !line[j + 1].Is(")")))) {
      diagnostics_.Error(t, 1517, "invalid use of defined");
      return false;
    }
    Token result = t;
    result.kind = TokenKind::Number;
    result.text = macros_.count(line[j].text) ? "1" : "0";
    expression.push_back(std::move(result));
    // The index is left on the last token used, and the loop steps past it. For "defined ( X )"
    // starting at token 2 that is token 5.
    i = parenthesised ? j + 1 : j;
  }
  std::vector<Token> expanded;
  if (!Expand(expression.data(), expression.data() + expression.size(), expanded, 0)) return false;
  // This catches a bare #if as well as one whose macros all expand to nothing.
  if (expanded.empty()) {
    diagnostics_.Error(line[1], 1517, "#" + line[1].text + " without an expression");
    return false;
  }
  int64_t result = 0;
  ConditionParser parser(expanded, diagnostics_, line[1]);
  if (!parser.Parse(result)) return false;
  value = result != 0;
  return true;
}

// The tokens of the range are moved from, so callers must not use them again. The depth counts
// bodies and arguments alike. Reading *begin in the check is valid because the nested calls are
// made only for ranges that are not empty.
bool Preprocessor::Expand(Token* begin, Token* end, std::vector<Token>& out, int depth) {
  if (depth > kMaxMacroDepth) {
    diagnostics_.Error(*begin, 1510, "macros nested too deeply");
    return false;
  }
  for (Token* t = begin; t < end; ++t) {
    auto it = t->kind == TokenKind::Identifier && !macros_.empty() ? macros_.find(t->text) : macros_.end();
    // A macro met inside its own expansion stays a plain name, which ends recursion: with A
    // defined as "A + 1", A gives "A + 1".
    if (it == macros_.end() || it->second.expanding) {
      out.push_back(std::move(*t));
      continue;
    }
    // The reference stays valid through the nested calls, as expansion neither adds nor removes
    // macros.
    Macro& macro = it->second;
    const Token site = *t;
    std::vector<Token> replaced;
    if (macro.function) {
      const Token* p = t + 1;
      // A function-like macro's name without "(" next to it in this range is passed on as an
      // ordinary identifier.
      if (p >= end || !p->Is("(")) {
        out.push_back(std::move(*t));
        continue;
      }
      std::vector<std::vector<Token>> arguments(1);
      // Commas split arguments only outside brackets of all three kinds, so F(g(a, b), c) has two
      // arguments.
      int nesting = 0;
      ++p;
      for (; p < end; ++p) {
        if (p->Is("(") || p->Is("[") || p->Is("{")) ++nesting;
        if (p->Is(")") || p->Is("]") || p->Is("}")) {
          if (nesting == 0 && p->Is(")")) break;
          --nesting;
        }
        if (nesting == 0 && p->Is(",")) {
          arguments.emplace_back();
          continue;
        }
        arguments.back().push_back(*p);
      }
      if (p >= end) {
        diagnostics_.Error(*t, 1004, "unterminated call of macro " + t->text);
        return false;
      }
      // The list starts with one empty argument, so F() has to be cleared to match a macro without
      // parameters. For a macro with one parameter it remains a single empty argument.
      if (macro.parameters.empty() && arguments.size() == 1 && arguments[0].empty()) arguments.clear();
      if (arguments.size() != macro.parameters.size()) {
        diagnostics_.Error(*t, 1511, FormatText("macro %s takes %zu arguments, not %zu", t->text.c_str(),
                                                macro.parameters.size(), arguments.size()));
        return false;
      }
      // An argument is expanded the first time the body uses it, and only then.
      std::vector<std::vector<Token>> expandedArguments(arguments.size());
      std::vector<bool> expanded(arguments.size(), false);
      for (const Token& b : macro.body) {
        size_t k = 0;
        while (k < macro.parameters.size() && !(b.kind == TokenKind::Identifier && b.text == macro.parameters[k])) ++k;
        if (k == macro.parameters.size()) {
          if (!Spend(site, &b, &b + 1)) return false;
          replaced.push_back(b);
          continue;
        }
        std::vector<Token>& value = expandedArguments[k];
        if (!expanded[k]) {
          expanded[k] = true;
          std::vector<Token>& argument = arguments[k];
          if (!argument.empty() && !Expand(argument.data(), argument.data() + argument.size(), value, depth + 1))
            return false;
        }
        if (!Spend(site, value.data(), value.data() + value.size())) return false;
        // The expanded argument is copied, not moved, since the body may use the parameter again.
        replaced.insert(replaced.end(), value.begin(), value.end());
      }
      t += p - t;  // the closing parenthesis
    } else {
      if (!Spend(site, macro.body.data(), macro.body.data() + macro.body.size())) return false;
      // The body is copied because the Expand call below moves the tokens out of what it is given.
      replaced = macro.body;
    }
    // Replaced tokens take the position of the macro's use, so later errors point there. Clearing
    // lineStart keeps them from looking like the start of a line.
    for (Token& r : replaced) {
      r.file = site.file;
      r.line = site.line;
      r.column = site.column;
      r.lineStart = false;
    }
    // The mark covers only this second pass. Arguments were expanded before it was set, so the
    // inner call of F(F(1)) is still replaced. It is cleared before the result is checked, so a
    // failure does not leave it set.
    macro.expanding = true;
    bool ok = replaced.empty() || Expand(replaced.data(), replaced.data() + replaced.size(), out, depth + 1);
    macro.expanding = false;
    if (!ok) return false;
  }
  return true;
}

}  // namespace platform::d3dx9::detail
