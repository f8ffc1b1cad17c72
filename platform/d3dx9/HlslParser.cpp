// The reader of programs and effects: declarations at file scope, function headers and bodies,
// techniques and passes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/HlslProgram.h"

namespace platform::d3dx9::detail {

namespace {

constexpr uint32_t kMaxArrayElements = 65535;
constexpr int kMaxValueNesting = 16;

const char* const kModifiers[] = {"static",   "uniform", "extern",  "const",  "shared",        "volatile",
                                  "inline",   "precise", "linear",  "centroid", "nointerpolation",
                                  "noperspective", "sample", "row_major", "column_major", "in", "out", "inout"};

bool IsModifier(const Token& t) {
  if (t.kind != TokenKind::Identifier) return false;
  for (const char* m : kModifiers)
    if (t.text == m) return true;
  return false;
}

}  // namespace

// "float", "half3", "int2x2"...: the numeric types.
bool NumericTypeOf(const std::string& name, TypeInfo& type) {
  static const struct {
    const char* prefix;
    BaseType base;
  } kBases[] = {{"bool", BaseType::Bool},   {"int", BaseType::Int},       {"uint", BaseType::Uint},
                {"dword", BaseType::Uint},  {"half", BaseType::Half},     {"float", BaseType::Float},
                {"double", BaseType::Double}};
  for (const auto& b : kBases) {
    size_t l = std::strlen(b.prefix);
    if (name.compare(0, l, b.prefix) != 0) continue;
    std::string rest = name.substr(l);
    TypeInfo t;
    t.base = b.base;
    if (rest.empty()) {
      type = t;
      return true;
    }
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
      t.vector = true;
      t.columns = static_cast<uint8_t>(rest[0] - '0');
      type = t;
      return true;
    }
    if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') {
      t.matrix = true;
      t.rows = static_cast<uint8_t>(rest[0] - '0');
      t.columns = static_cast<uint8_t>(rest[2] - '0');
      type = t;
      return true;
    }
  }
  return false;
}

namespace {

bool ObjectTypeOf(const std::string& name, TypeInfo& type) {
  static const struct {
    const char* name;
    BaseType base;
  } kObjects[] = {{"string", BaseType::String},          {"texture", BaseType::Texture},
                  {"texture1D", BaseType::Texture1D},    {"texture2D", BaseType::Texture2D},
                  {"texture3D", BaseType::Texture3D},    {"textureCUBE", BaseType::TextureCube},
                  {"sampler", BaseType::Sampler},        {"sampler1D", BaseType::Sampler1D},
                  {"sampler2D", BaseType::Sampler2D},    {"sampler3D", BaseType::Sampler3D},
                  {"samplerCUBE", BaseType::SamplerCube}, {"VertexShader", BaseType::VertexShader},
                  {"PixelShader", BaseType::PixelShader}, {"void", BaseType::Void}};
  for (const auto& o : kObjects) {
    if (EqualsNoCase(name, o.name)) {
      type = TypeInfo{};
      type.base = o.base;
      return true;
    }
  }
  return false;
}

// A number as written in a program: decimal or hex integers, floats with an f, h or l suffix.
bool NumberOf(const std::string& text, double& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str() + 2, &end, 16);
    while (end && (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L')) ++end;
    if (!end || *end || end == text.c_str() + 2) return false;
    value = static_cast<double>(v);
    return true;
  }
  std::string digits = text;
  while (!digits.empty() && std::strchr("fFhHlLuU", digits.back())) digits.pop_back();
  if (digits.empty()) return false;
  char* end = nullptr;
  value = std::strtod(digits.c_str(), &end);
  return end && !*end;
}

class Parser {
 public:
  Parser(Program& program, Diagnostics& diagnostics, bool backendText)
      : p_(program), tokens_(program.tokens), diagnostics_(diagnostics), backendText_(backendText) {
    // Where "end of file" is reported: just after the last token.
    if (!tokens_.empty()) {
      end_ = tokens_.back();
      end_.column += static_cast<uint32_t>(end_.text.size());
    }
    end_.kind = TokenKind::Punct;
    end_.text.clear();
  }

  bool Run() {
    while (!AtEnd()) {
      const Token& t = Peek();
      bool ok;
      if (t.Is(";")) {
        ++pos_;
        ok = true;
      } else if (t.IsWord("struct")) {
        ok = Struct();
      } else if (t.IsWord("technique")) {
        ok = TechniqueBlock();
      } else if (t.Is("[")) {
        ok = SkipBalanced("[", "]");
      } else if (backendText_ && t.IsWord("cbuffer")) {
        ok = ConstantBuffer();
      } else if (t.IsWord("typedef") || t.IsWord("cbuffer") || t.IsWord("tbuffer") || t.IsWord("namespace") ||
                 t.IsWord("class") || t.IsWord("interface") || t.IsWord("technique10") || t.IsWord("technique11")) {
        return Fail(t, 3000, "'" + t.text + "' is not supported");
      } else {
        ok = Declaration();
      }
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  const Token& Peek(size_t ahead = 0) const {
    size_t i = pos_ + ahead;
    return i < tokens_.size() ? tokens_[i] : end_;
  }
  bool Fail(const Token& at, int code, const std::string& message) {
    diagnostics_.Error(at, code, message);
    return false;
  }
  bool Unexpected(const std::string& wanted) {
    const Token& t = Peek();
    if (AtEnd()) return Fail(t, 3000, "syntax error: unexpected end of file, " + wanted + " expected");
    return Fail(t, 3000, "syntax error: unexpected token '" + t.text + "', " + wanted + " expected");
  }
  bool Accept(const char* punct) {
    if (!AtEnd() && Peek().Is(punct)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Expect(const char* punct) { return Accept(punct) || Unexpected(std::string("'") + punct + "'"); }
  // '>' also taken off the front of ">=" and ">>" (an annotation list closing before "= value").
  bool ExpectCloseAngle() {
    if (Accept(">")) return true;
    if (!AtEnd() && (Peek().Is(">=") || Peek().Is(">>"))) {
      Token& t = tokens_[pos_];
      t.text.erase(0, 1);
      ++t.column;
      return true;
    }
    return Unexpected("'>'");
  }
  bool Identifier(std::string& name, const char* what) {
    if (AtEnd() || Peek().kind != TokenKind::Identifier) return Unexpected(what);
    name = tokens_[pos_++].text;
    return true;
  }

  bool SkipBalanced(const char* open, const char* close) {
    const Token& at = Peek();
    int depth = 0;
    while (!AtEnd()) {
      const Token& t = tokens_[pos_++];
      if (t.Is(open)) ++depth;
      if (t.Is(close) && --depth == 0) return true;
    }
    return Fail(at, 3000, std::string("missing '") + close + "'");
  }

  // A type name, with the modifiers before it; false without an error when none starts here.
  bool TypeName(TypeInfo& type, bool& rowMajor, bool& columnMajor, bool& isStatic,
                FunctionParameter::Direction* direction) {
    while (!AtEnd() && IsModifier(Peek())) {
      const std::string& m = Peek().text;
      if (m == "row_major") rowMajor = true;
      if (m == "column_major") columnMajor = true;
      if (m == "static") isStatic = true;
      if (direction) {
        if (m == "out") *direction = FunctionParameter::Direction::Out;
        if (m == "inout") *direction = FunctionParameter::Direction::InOut;
        if (m == "uniform") *direction = FunctionParameter::Direction::Uniform;
      }
      ++pos_;
    }
    if (AtEnd() || Peek().kind != TokenKind::Identifier) return false;
    const std::string& name = Peek().text;
    if (name == "vector" || name == "matrix") {
      ++pos_;
      type = TypeInfo{};
      type.base = BaseType::Float;
      bool isMatrix = name == "matrix";
      type.matrix = isMatrix;
      type.vector = !isMatrix;
      type.rows = isMatrix ? 4 : 1;
      type.columns = 4;
      if (Accept("<")) {
        TypeInfo element;
        std::string elementName;
        if (!Identifier(elementName, "a scalar type")) return false;
        if (!NumericTypeOf(elementName, element) || element.vector || element.matrix)
          return Fail(tokens_[pos_ - 1], 3000, "'" + elementName + "' is not a scalar type");
        type.base = element.base;
        int sizes[2] = {0, 0};
        for (int k = 0; k < (isMatrix ? 2 : 1); ++k) {
          double v;
          if (!Expect(",")) return false;
          if (AtEnd() || Peek().kind != TokenKind::Number || !NumberOf(Peek().text, v) || v < 1 || v > 4 ||
              v != static_cast<int>(v))
            return Unexpected("a size from 1 to 4");
          ++pos_;
          sizes[k] = static_cast<int>(v);
        }
        if (!ExpectCloseAngle()) return false;
        if (isMatrix) {
          type.rows = static_cast<uint8_t>(sizes[0]);
          type.columns = static_cast<uint8_t>(sizes[1]);
        } else {
          type.columns = static_cast<uint8_t>(sizes[0]);
        }
      }
      return true;
    }
    if (NumericTypeOf(name, type) || ObjectTypeOf(name, type)) {
      ++pos_;
      return true;
    }
    for (size_t i = 0; i < p_.structs.size(); ++i) {
      if (p_.structs[i].name == name) {
        type = TypeInfo{};
        type.base = BaseType::Struct;
        type.structIndex = static_cast<int>(i);
        ++pos_;
        return true;
      }
    }
    return false;
  }

  bool RequireType(TypeInfo& type, bool& rowMajor, bool& columnMajor, bool& isStatic,
                   FunctionParameter::Direction* direction = nullptr) {
    if (TypeName(type, rowMajor, columnMajor, isStatic, direction)) return true;
    if (diagnostics_.Failed()) return false;
    if (!AtEnd() && Peek().kind == TokenKind::Identifier)
      return Fail(Peek(), 3000, "unrecognized identifier '" + Peek().text + "': a type is expected");
    return Unexpected("a type");
  }

  // "[n]" after a name.
  bool ArraySize(uint32_t& elements) {
    if (!Accept("[")) return true;
    double v;
    if (AtEnd() || Peek().kind != TokenKind::Number || !NumberOf(Peek().text, v) || v < 1 || v > kMaxArrayElements ||
        v != static_cast<double>(static_cast<uint32_t>(v)))
      return Unexpected(FormatText("an array size from 1 to %u", kMaxArrayElements));
    ++pos_;
    elements = static_cast<uint32_t>(v);
    if (!Expect("]")) return false;
    if (Peek().Is("[")) return Fail(Peek(), 3000, "arrays of arrays are not supported");
    return true;
  }

  bool Struct() {
    ++pos_;  // struct
    StructDef s;
    if (!Identifier(s.name, "a structure name")) return false;
    for (const StructDef& other : p_.structs)
      if (other.name == s.name) return Fail(tokens_[pos_ - 1], 3003, "redefinition of '" + s.name + "'");
    if (!Expect("{")) return false;
    while (!Accept("}")) {
      if (AtEnd()) return Unexpected("'}'");
      if (!SkipAttribute()) return false;
      StructMember m;
      m.at = Peek();
      bool rowMajor = false, columnMajor = false, isStatic = false;
      if (!RequireType(m.type, rowMajor, columnMajor, isStatic)) return false;
      for (;;) {
        StructMember member = m;
        member.at = Peek();
        if (!Identifier(member.name, "a member name") || !ArraySize(member.elements)) return false;
        if (Accept(":") && !Identifier(member.semantic, "a semantic")) return false;
        s.members.push_back(std::move(member));
        if (Accept(",")) continue;
        if (!Expect(";")) return false;
        break;
      }
    }
    p_.structs.push_back(std::move(s));
    return Expect(";");
  }

  // A constant value: a number, true/false, a text, { list } or type(list).
  bool ParseValue(Value& value) {
    if (AtEnd()) return Unexpected("a value");
    const Token& t = Peek();
    if (t.kind == TokenKind::String) {
      value.isString = true;
      value.text = t.text;
      ++pos_;
      return true;
    }
    if (t.Is("{")) {
      if (valueDepth_ >= kMaxValueNesting) return Fail(t, 3000, "initial value nested too deeply");
      ++pos_;
      ++valueDepth_;
      struct Leave {
        int& depth;
        ~Leave() { --depth; }
      } leave{valueDepth_};
      while (!Accept("}")) {
        if (!ParseValue(value)) return false;
        if (!Accept(",") && !Peek().Is("}")) return Unexpected("',' or '}'");
      }
      return true;
    }
    if (t.kind == TokenKind::Identifier) {
      if (t.IsWord("true") || t.IsWord("TRUE") || t.IsWord("false") || t.IsWord("FALSE")) {
        value.numbers.push_back(t.text[0] == 't' || t.text[0] == 'T' ? 1.0 : 0.0);
        ++pos_;
        return true;
      }
      TypeInfo type;
      if (NumericTypeOf(t.text, type) && Peek(1).Is("(")) {
        pos_ += 2;
        while (!Accept(")")) {
          if (!ParseValue(value)) return false;
          if (!Accept(",") && !Peek().Is(")")) return Unexpected("',' or ')'");
        }
        return true;
      }
      return Fail(t, 3000, "'" + t.text + "': initial values must be constants");
    }
    double sign = 1.0;
    if (t.Is("-") || t.Is("+")) {
      sign = t.Is("-") ? -1.0 : 1.0;
      ++pos_;
    }
    double v;
    if (AtEnd() || Peek().kind != TokenKind::Number || !NumberOf(Peek().text, v))
      return AtEnd() ? Unexpected("a value") : Fail(Peek(), 3000, "'" + Peek().text + "': initial values must be constants");
    ++pos_;
    if (value.numbers.size() >= (size_t{1} << 20)) return Fail(t, 3000, "initial value too large");
    value.numbers.push_back(sign * v);
    return true;
  }

  bool Annotations(std::vector<Annotation>& list) {
    if (!Accept("<")) return true;
    for (;;) {
      if (AtEnd()) return Unexpected("'>'");
      if (Peek().Is(">") || Peek().Is(">=") || Peek().Is(">>")) return ExpectCloseAngle();
      Annotation a;
      a.at = Peek();
      bool rowMajor = false, columnMajor = false, isStatic = false;
      if (!RequireType(a.type, rowMajor, columnMajor, isStatic)) return false;
      if (a.type.base == BaseType::Struct || a.type.base == BaseType::Void)
        return Fail(a.at, 3000, "annotations hold numbers, booleans or texts");
      a.at = Peek();
      if (!Identifier(a.name, "an annotation name") || !ArraySize(a.elements)) return false;
      if (!Expect("=") || !ParseValue(a.value) || !Expect(";")) return false;
      if ((a.type.base == BaseType::String) != a.value.isString)
        return Fail(a.at, 3000, "annotation '" + a.name + "' has a value of another type");
      list.push_back(std::move(a));
    }
  }

  bool StateList(std::vector<StateAssignment>& states) {
    if (!Expect("{")) return false;
    while (!Accept("}")) {
      if (AtEnd()) return Unexpected("'}'");
      StateAssignment s;
      s.at = Peek();
      if (!Identifier(s.name, "a state name")) return false;
      if (Accept("[")) {
        double v;
        if (AtEnd() || Peek().kind != TokenKind::Number || !NumberOf(Peek().text, v) || v < 0 || v > 255 ||
            v != static_cast<int>(v))
          return Unexpected("a state index");
        ++pos_;
        s.index = static_cast<int>(v);
        if (!Expect("]")) return false;
      }
      if (!Expect("=")) return false;
      if (AtEnd()) return Unexpected("a state value");
      const Token& v = Peek();
      if (v.IsWord("compile")) {
        ++pos_;
        s.kind = StateAssignment::Kind::Compile;
        if (!Identifier(s.profile, "a profile") || !Identifier(s.entry, "an entry point")) return false;
        if (!Peek().Is("(")) return Unexpected("'('");
        if (!SkipBalanced("(", ")")) return false;
      } else if (v.IsWord("NULL") || v.IsWord("null")) {
        ++pos_;
        s.kind = StateAssignment::Kind::Null;
      } else if (v.IsWord("asm")) {
        return Fail(v, 3000, "assembly blocks are not supported in effects");
      } else if (v.Is("<") || v.Is("(")) {
        bool angle = v.Is("<");
        ++pos_;
        s.kind = StateAssignment::Kind::Reference;
        if (!Identifier(s.word, "a variable name")) return false;
        if (angle ? !ExpectCloseAngle() : !Expect(")")) return false;
      } else if (v.IsWord("true") || v.IsWord("TRUE") || v.IsWord("false") || v.IsWord("FALSE")) {
        ++pos_;
        s.kind = StateAssignment::Kind::Number;
        s.number = v.text[0] == 't' || v.text[0] == 'T' ? 1 : 0;
      } else if (v.kind == TokenKind::Identifier) {
        ++pos_;
        s.kind = StateAssignment::Kind::Word;
        s.word = v.text;
      } else if (v.kind == TokenKind::String) {
        ++pos_;
        s.kind = StateAssignment::Kind::String;
        s.word = v.text;
      } else {
        Value value;
        if (!ParseValue(value)) return false;
        if (value.numbers.size() != 1) return Fail(v, 3000, "state '" + s.name + "' takes one value");
        s.kind = StateAssignment::Kind::Number;
        s.number = value.numbers[0];
      }
      if (!Expect(";")) return false;
      states.push_back(std::move(s));
    }
    return true;
  }

  bool TechniqueBlock() {
    Technique t;
    t.at = Peek();
    ++pos_;
    if (!AtEnd() && Peek().kind == TokenKind::Identifier) t.name = tokens_[pos_++].text;
    if (!Annotations(t.annotations) || !Expect("{")) return false;
    while (!Accept("}")) {
      if (AtEnd()) return Unexpected("'}'");
      if (!Peek().IsWord("pass")) return Unexpected("'pass'");
      Pass pass;
      pass.at = Peek();
      ++pos_;
      if (!AtEnd() && Peek().kind == TokenKind::Identifier) pass.name = tokens_[pos_++].text;
      if (!Annotations(pass.annotations) || !StateList(pass.states)) return false;
      t.passes.push_back(std::move(pass));
    }
    p_.techniques.push_back(std::move(t));
    return true;
  }

  // A function body: brackets must pair up. pos_ is at the '{'.
  bool Body(Function& f) {
    std::vector<size_t> open;
    size_t start = pos_;
    while (!AtEnd()) {
      const Token& t = tokens_[pos_];
      if (t.kind == TokenKind::Punct && t.text.size() == 1) {
        char c = t.text[0];
        if (c == '{' || c == '(' || c == '[') {
          open.push_back(pos_);
        } else if (c == '}' || c == ')' || c == ']') {
          char wanted = open.empty() ? 0 : tokens_[open.back()].text[0] == '{' ? '}' : tokens_[open.back()].text[0] == '(' ? ')' : ']';
          if (c != wanted) return Fail(t, 3000, std::string("syntax error: unexpected '") + c + "'");
          open.pop_back();
          if (open.empty()) {
            f.bodyBegin = start + 1;
            f.bodyEnd = pos_;
            ++pos_;
            return true;
          }
        }
      }
      ++pos_;
    }
    const Token& at = tokens_[open.empty() ? start : open.back()];
    return Fail(at, 3000, "'" + at.text + "' is never closed");
  }

  bool FunctionRest(Function& f) {
    ++pos_;  // (
    if (Peek().IsWord("void") && Peek(1).Is(")")) ++pos_;
    while (!Accept(")")) {
      if (AtEnd()) return Unexpected("')'");
      if (!SkipAttribute()) return false;
      FunctionParameter parameter;
      parameter.at = Peek();
      bool rowMajor = false, columnMajor = false, isStatic = false;
      if (!RequireType(parameter.type, rowMajor, columnMajor, isStatic, &parameter.direction)) return false;
      if (!Identifier(parameter.name, "a parameter name") || !ArraySize(parameter.elements)) return false;
      if (Accept(":") && !Identifier(parameter.semantic, "a semantic")) return false;
      if (Accept("=")) {
        Value ignored;
        if (!ParseValue(ignored)) return false;
      }
      f.parameters.push_back(std::move(parameter));
      if (!Accept(",") && !Peek().Is(")")) return Unexpected("',' or ')'");
    }
    if (Accept(":") && !Identifier(f.returnSemantic, "a semantic")) return false;
    if (Accept(";")) return true;  // a declaration
    if (!Peek().Is("{")) return Unexpected("'{'");
    if (!Body(f)) return false;
    f.defined = true;
    return true;
  }

  bool Declaration() {
    TypeInfo type;
    bool rowMajor = false, columnMajor = false, isStatic = false;
    if (!RequireType(type, rowMajor, columnMajor, isStatic)) return false;
    for (;;) {
      Token nameAt = Peek();
      std::string name;
      if (!Identifier(name, "a name")) return false;
      if (Peek().Is("(")) {
        Function f;
        f.name = name;
        f.returnType = type;
        f.at = nameAt;
        if (!FunctionRest(f)) return false;
        p_.functionsByName[f.name].push_back(p_.functions.size());
        p_.functions.push_back(std::move(f));
        return true;
      }
      Global g;
      g.name = name;
      g.type = type;
      g.at = nameAt;
      g.isStatic = isStatic;
      g.rowMajor = rowMajor;
      g.columnMajor = columnMajor;
      if (type.base == BaseType::Void) return Fail(nameAt, 3000, "'" + name + "': variables cannot be void");
      if (!ArraySize(g.elements)) return false;
      while (Accept(":")) {
        if (Peek().IsWord("register")) {
          ++pos_;
          std::string reg;
          if (!Expect("(") || !Identifier(reg, "a register")) return false;
          char kind = reg.empty() ? 0 : reg[0];
          char* end = nullptr;
          unsigned long index = reg.size() > 1 ? std::strtoul(reg.c_str() + 1, &end, 10) : 0;
          if (!(kind == 'c' || kind == 'i' || kind == 'b' || kind == 's') || reg.size() < 2 || !end || *end ||
              index > 4095)
            return Fail(tokens_[pos_ - 1], 3000, "invalid register '" + reg + "'");
          if (!Expect(")")) return false;
          g.registerKind = kind;
          g.registerIndex = static_cast<uint32_t>(index);
        } else if (backendText_ && Peek().IsWord("packoffset")) {
          ++pos_;
          std::string reg;
          if (!Expect("(") || !Identifier(reg, "a register") || !Expect(")")) return false;
        } else if (!Identifier(g.semantic, "a semantic")) {
          return false;
        }
      }
      if (!Annotations(g.annotations)) return false;
      if (Accept("=")) {
        if (type.IsSampler() && Peek().IsWord("sampler_state")) {
          ++pos_;
          g.hasSamplerState = true;
          if (!StateList(g.samplerStates)) return false;
        } else if (type.IsShader() && Peek().IsWord("compile")) {
          // A shader variable: compiled where a pass names it. Not kept.
          while (!AtEnd() && !Peek().Is(";") && !Peek().Is(",")) {
            if (Peek().Is("(")) {
              if (!SkipBalanced("(", ")")) return false;
            } else {
              ++pos_;
            }
          }
        } else {
          g.hasValue = true;
          if (!ParseValue(g.value)) return false;
          if (g.value.isString != (type.base == BaseType::String))
            return Fail(nameAt, 3000, "'" + name + "' has an initial value of another type");
        }
      }
      if (p_.globalsByName.count(g.name)) return Fail(nameAt, 3003, "redefinition of '" + g.name + "'");
      p_.globalsByName[g.name] = p_.globals.size();
      p_.globals.push_back(std::move(g));
      if (Accept(",")) continue;
      return Expect(";");
    }
  }

  // The backend's form of integer and boolean uniforms: "cbuffer name : register(bN) { ... };".
  bool ConstantBuffer() {
    ++pos_;  // cbuffer
    std::string name, reg;
    if (!Identifier(name, "a buffer name") || !Expect(":") || !Peek().IsWord("register")) return Unexpected("register");
    ++pos_;
    if (!Expect("(") || !Identifier(reg, "a register") || !Expect(")") || !Expect("{")) return false;
    while (!Accept("}")) {
      if (AtEnd()) return Unexpected("'}'");
      if (!Declaration()) return false;
    }
    return true;
  }

  // The backend's attribute before an output ("[[vk::builtin(...)]]").
  bool SkipAttribute() {
    if (!backendText_ || !Peek().Is("[") || !Peek(1).Is("[")) return true;
    return SkipBalanced("[", "]");
  }

  Program& p_;
  std::vector<Token>& tokens_;
  Diagnostics& diagnostics_;
  bool backendText_;
  size_t pos_ = 0;
  Token end_;
  int valueDepth_ = 0;
};

// ---- function bodies

constexpr int kMaxNesting = 96;          // brackets, statements, unary and assignment operators
constexpr int kMaxExpressionDepth = 768;  // the same with the operators of binary chains

const char* const kIntrinsics[] = {
    "abs", "acos", "all", "any", "asfloat", "asin", "asint", "asuint", "atan", "atan2", "ceil", "clamp", "clip",
    "cos", "cosh", "cross", "D3DCOLORtoUBYTE4", "ddx", "ddy", "degrees", "determinant", "distance", "dot", "exp",
    "exp2", "faceforward", "floor", "fmod", "frac", "frexp", "fwidth", "isfinite", "isinf", "isnan", "ldexp",
    "length", "lerp", "lit", "log", "log10", "log2", "max", "min", "modf", "mul", "noise", "normalize", "pow",
    "radians", "reflect", "refract", "round", "rsqrt", "saturate", "sign", "sin", "sincos", "sinh", "smoothstep",
    "sqrt", "step", "tan", "tanh", "tex1D", "tex1Dbias", "tex1Dgrad", "tex1Dlod", "tex1Dproj", "tex2D", "tex2Dbias",
    "tex2Dgrad", "tex2Dlod", "tex2Dproj", "tex3D", "tex3Dbias", "tex3Dgrad", "tex3Dlod", "tex3Dproj", "texCUBE",
    "texCUBEbias", "texCUBEgrad", "texCUBElod", "texCUBEproj", "transpose", "trunc"};

const char* const kBinaryOperators[] = {"||", "&&", "|", "^", "&", "==", "!=", "<", ">", "<=", ">=",
                                        "<<", ">>", "+", "-", "*", "/", "%"};
const char* const kAssignments[] = {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^="};

bool IsOneOf(const Token& t, const char* const* list, size_t count) {
  if (t.kind != TokenKind::Punct) return false;
  for (size_t i = 0; i < count; ++i)
    if (t.text == list[i]) return true;
  return false;
}

bool IsIntrinsic(const std::string& name) {
  for (const char* i : kIntrinsics)
    if (name == i) return true;
  return false;
}

// What the body checker knows of a value: a numeric scalar, vector or matrix, a structure, an
// array of one of them, or nothing (objects, and what it does not follow).
struct Shape {
  enum Kind : uint8_t { kUnknown, kScalar, kVector, kMatrix, kStruct };
  Kind kind = kUnknown;
  BaseType base = BaseType::Void;
  uint8_t rows = 1;     // matrices
  uint8_t columns = 1;  // matrices; a vector's components
  int structIndex = -1;
  bool array = false;
  bool lvalue = false;  // a variable, or a member, component or element of one (not compared)

  bool Numeric() const { return kind == kScalar || kind == kVector || kind == kMatrix; }
  bool operator==(const Shape& o) const {
    return kind == o.kind && base == o.base && rows == o.rows && columns == o.columns && structIndex == o.structIndex &&
           array == o.array;
  }
};

Shape ShapeOf(const TypeInfo& t, uint32_t elements) {
  Shape s;
  if (t.base == BaseType::Struct && t.structIndex >= 0) {
    s.kind = Shape::kStruct;
    s.structIndex = t.structIndex;
  } else if (t.IsNumeric()) {
    s.base = t.base;
    s.kind = t.matrix ? Shape::kMatrix : t.vector ? Shape::kVector : Shape::kScalar;
    s.rows = t.matrix ? t.rows : 1;
    s.columns = t.matrix || t.vector ? t.columns : 1;
  } else {
    return s;
  }
  s.array = elements > 0;
  return s;
}

// Statements and expressions of one body, read by recursive descent with the names in scope.
// With translatorRules, the shapes of intrinsic arguments are checked too, as far as the
// backend's compiler needs them.
class BodyChecker {
 public:
  BodyChecker(const Program& program, Diagnostics& diagnostics, bool emptyArguments, bool translatorRules)
      : p_(program),
        t_(program.tokens),
        d_(diagnostics),
        emptyArguments_(emptyArguments),
        translatorRules_(translatorRules) {}

  bool Check(const Function& f) {
    pos_ = f.bodyBegin;
    end_ = std::min(f.bodyEnd, t_.size());
    for (const FunctionParameter& parameter : f.parameters) {
      Shape shape = ShapeOf(parameter.type, parameter.elements);
      shape.lvalue = parameter.direction != FunctionParameter::Direction::Uniform;
      Declare(parameter.name, shape, shape.lvalue);
    }
    while (pos_ < end_)
      if (!Statement()) return false;
    return true;
  }

 private:
  // One level deeper for the life of the object (Deep tells when that is too deep).
  struct Level {
    BodyChecker& c;
    explicit Level(BodyChecker& checker) : c(checker) {
      ++c.nesting_;
      ++c.depth_;
    }
    ~Level() {
      --c.nesting_;
      --c.depth_;
    }
  };
  bool Deep(const Token& at) {
    if (nesting_ <= kMaxNesting && depth_ <= kMaxExpressionDepth) return false;
    Fail(at, 3000, "statements or expressions nested too deeply");
    return true;
  }

  bool Fail(const Token& at, int code, const std::string& message) {
    d_.Error(at, code, message);
    return false;
  }
  const Token& Peek(size_t ahead = 0) const { return pos_ + ahead < end_ ? t_[pos_ + ahead] : end_token(); }
  const Token& end_token() const { return t_[end_ < t_.size() ? end_ : t_.size() - 1]; }
  bool AtEnd() const { return pos_ >= end_; }
  bool Accept(const char* punct) {
    if (!AtEnd() && t_[pos_].Is(punct)) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Unexpected(const std::string& wanted) {
    if (AtEnd()) return Fail(end_token(), 3000, "syntax error: unexpected end of the body, " + wanted + " expected");
    return Fail(t_[pos_], 3000, "syntax error: unexpected token '" + t_[pos_].text + "', " + wanted + " expected");
  }
  bool Expect(const char* punct) { return Accept(punct) || Unexpected(std::string("'") + punct + "'"); }

  // ---- names

  void Declare(const std::string& name, Shape shape, bool variable = true) {
    ++locals_[name];
    shape.lvalue = variable;
    localShapes_[name].push_back(shape);
    declared_.push_back(name);
  }
  size_t OpenScope() const { return declared_.size(); }
  void CloseScope(size_t mark) {
    while (declared_.size() > mark) {
      auto it = locals_.find(declared_.back());
      if (it != locals_.end() && --it->second == 0) locals_.erase(it);
      auto shapes = localShapes_.find(declared_.back());
      if (shapes != localShapes_.end() && !shapes->second.empty()) shapes->second.pop_back();
      declared_.pop_back();
    }
  }
  bool IsStruct(const std::string& name) const {
    for (const StructDef& s : p_.structs)
      if (s.name == name) return true;
    return false;
  }
  // A type name starts at pos + ahead (modifiers not included).
  bool TypeAt(size_t ahead) const {
    const Token& t = Peek(ahead);
    if (t.kind != TokenKind::Identifier || locals_.count(t.text)) return false;
    TypeInfo type;
    return t.text == "vector" || t.text == "matrix" || NumericTypeOf(t.text, type) || ObjectTypeOf(t.text, type) ||
           IsStruct(t.text);
  }
  // Reads a type name: "vector<float, 3>" and "matrix<float, 4, 4>" with their arguments.
  bool Type() {
    const Token& t = t_[pos_++];
    if ((t.text == "vector" || t.text == "matrix") && Accept("<")) {
      while (!AtEnd() && !Peek().Is(">")) {
        if (Peek().kind == TokenKind::String || Peek().Is(";") || Peek().Is("{")) return Unexpected("'>'");
        ++pos_;
      }
      return Expect(">");
    }
    return true;
  }

  // ---- statements

  bool Statement() {
    if (AtEnd()) return Unexpected("a statement");
    const Token& t = Peek();
    Level level(*this);
    if (Deep(t)) return false;
    if (t.Is("{")) {
      ++pos_;
      size_t scope = OpenScope();
      while (!Accept("}")) {
        if (AtEnd()) return Unexpected("'}'");
        if (!Statement()) return false;
      }
      CloseScope(scope);
      return true;
    }
    if (t.Is(";")) {
      ++pos_;
      return true;
    }
    if (t.Is("[")) {  // [unroll], [loop], [branch], [unroll(4)]...
      ++pos_;
      if (AtEnd() || Peek().kind != TokenKind::Identifier) return Unexpected("an attribute");
      ++pos_;
      if (Accept("(")) {
        while (!Accept(")")) {
          if (AtEnd() || Peek().kind != TokenKind::Number) return Unexpected("a number");
          ++pos_;
          if (!Accept(",") && !Peek().Is(")")) return Unexpected("')'");
        }
      }
      if (!Expect("]")) return false;
      return Statement();
    }
    if (t.kind == TokenKind::Identifier) {
      const std::string& w = t.text;
      if (w == "if") {
        ++pos_;
        if (!Condition() || !Statement()) return false;
        if (Peek().IsWord("else")) {
          ++pos_;
          return Statement();
        }
        return true;
      }
      if (w == "while") {
        ++pos_;
        return Condition() && Statement();
      }
      if (w == "do") {
        ++pos_;
        if (!Statement()) return false;
        if (!Peek().IsWord("while")) return Unexpected("'while'");
        ++pos_;
        return Condition() && Expect(";");
      }
      if (w == "for") {
        ++pos_;
        size_t scope = OpenScope();
        if (!Expect("(")) return false;
        if (!Accept(";")) {
          if (StartsDeclaration()) {
            if (!Declaration()) return false;
          } else if (!Expression() || !Expect(";")) {
            return false;
          }
        }
        if (!Accept(";") && (!Expression() || !Expect(";"))) return false;
        if (!Accept(")") && (!Expression() || !Expect(")"))) return false;
        if (!Statement()) return false;
        CloseScope(scope);
        return true;
      }
      if (w == "switch") {
        ++pos_;
        if (!Condition() || !Expect("{")) return false;
        size_t scope = OpenScope();
        while (!Accept("}")) {
          if (AtEnd()) return Unexpected("'}'");
          if (Peek().IsWord("case")) {
            ++pos_;
            if (!Expression() || !Expect(":")) return false;
          } else if (Peek().IsWord("default")) {
            ++pos_;
            if (!Expect(":")) return false;
          } else if (!Statement()) {
            return false;
          }
        }
        CloseScope(scope);
        return true;
      }
      if (w == "return") {
        ++pos_;
        if (Accept(";")) return true;
        return Expression() && Expect(";");
      }
      if (w == "break" || w == "continue" || w == "discard") {
        ++pos_;
        return Expect(";");
      }
      if (w == "else" || w == "case" || w == "default" || w == "struct" || w == "typedef" || w == "asm" ||
          w == "technique" || w == "pass")
        return Fail(t, 3000, "syntax error: unexpected '" + w + "'");
      if (StartsDeclaration()) return Declaration();
    }
    return Expression() && Expect(";");
  }

  bool Condition() { return Expect("(") && Expression() && Expect(")"); }

  // A modifier word that no local variable has taken ("sample" is both).
  bool Modifier(const Token& t) const { return IsModifier(t) && !locals_.count(t.text); }

  // Modifiers, or a type followed by a name.
  bool StartsDeclaration() const {
    if (Modifier(Peek())) return true;
    return TypeAt(0) && (Peek(1).kind == TokenKind::Identifier || Peek(1).Is("<"));
  }

  bool Declaration() {
    while (!AtEnd() && Modifier(Peek())) ++pos_;
    if (!TypeAt(0)) return Unexpected("a type");
    const Shape type = Peek(1).Is("<") ? Shape{} : TypeShape(Peek());
    if (!Type()) return false;
    for (;;) {
      if (AtEnd() || Peek().kind != TokenKind::Identifier) return Unexpected("a name");
      const Token& name = t_[pos_++];
      Shape shape = type;
      if (Accept("[")) {
        if (!Peek().Is("]") && !Expression()) return false;
        if (!Expect("]")) return false;
        shape.array = true;
        if (Peek().Is("[")) shape = Shape{};  // arrays of arrays are not followed
      }
      if (Accept(":")) {
        if (AtEnd() || Peek().kind != TokenKind::Identifier) return Unexpected("a semantic");
        ++pos_;
      }
      if (Accept("=") && !Initializer()) return false;
      Declare(name.text, shape);
      if (Accept(",")) continue;
      return Expect(";");
    }
  }

  bool Initializer() {
    if (!Peek().Is("{")) return Assignment();
    Level level(*this);
    if (Deep(Peek())) return false;
    ++pos_;
    while (!Accept("}")) {
      if (!Initializer()) return false;
      if (!Accept(",") && !Peek().Is("}")) return Unexpected("',' or '}'");
    }
    return true;
  }

  // ---- expressions

  bool Expression() {
    Shape ignored;
    return Expression(ignored);
  }
  bool Assignment() {
    Shape ignored;
    return Assignment(ignored);
  }

  bool Expression(Shape& shape) {
    if (!Assignment(shape)) return false;
    int chain = 0;
    bool ok = true;
    while (ok && Accept(",")) {
      ++chain;
      ++depth_;
      ok = !Deep(Peek()) && Assignment(shape);
    }
    depth_ -= chain;
    return ok;
  }

  bool Assignment(Shape& shape) {
    if (!Conditional(shape)) return false;
    if (!IsOneOf(Peek(), kAssignments, std::size(kAssignments))) return true;
    Level level(*this);
    if (Deep(Peek())) return false;
    if (translatorRules_ && !shape.lvalue) return Fail(Peek(), 3025, "l-value required by '" + Peek().text + "'");
    ++pos_;
    Shape right;
    shape.lvalue = false;
    return Assignment(right);  // the value has the left side's shape
  }

  bool Conditional(Shape& shape) {
    if (!Binary(shape)) return false;
    if (!Peek().Is("?")) return true;
    Level level(*this);
    if (Deep(Peek())) return false;
    ++pos_;
    Shape other;
    const Token& at = Peek();
    if (!Assignment(shape) || !Expect(":") || !Assignment(other)) return false;
    const bool matrices = shape.kind == Shape::kMatrix || other.kind == Shape::kMatrix;
    if (translatorRules_ && matrices && shape.Numeric() && other.Numeric() &&
        (shape.kind != other.kind || shape.rows != other.rows || shape.columns != other.columns))
      return Fail(at, 3020, "the two values of '?:' are a matrix and a value of another shape");
    if (!(shape == other)) shape = Shape{};
    shape.lvalue = false;
    return true;
  }

  // A chain of binary operators: each one is a level of the tree the compiler builds. The shape
  // is followed only where the operators' order cannot change it.
  bool Binary(Shape& shape) {
    if (!Unary(shape)) return false;
    int chain = 0;
    bool ok = true;
    while (ok && IsOneOf(Peek(), kBinaryOperators, std::size(kBinaryOperators))) {
      ++chain;
      ++depth_;
      if (Deep(Peek())) {
        ok = false;
        break;
      }
      const bool compares = Peek().Is("==") || Peek().Is("!=") || Peek().Is("<") || Peek().Is(">") ||
                            Peek().Is("<=") || Peek().Is(">=") || Peek().Is("&&") || Peek().Is("||");
      ++pos_;
      Shape right;
      ok = Unary(right);
      shape = Combine(shape, right);
      shape.lvalue = false;
      if (compares && shape.Numeric()) shape.base = BaseType::Bool;
    }
    depth_ -= chain;
    return ok;
  }

  bool Unary(Shape& shape) {
    if (AtEnd()) return Unexpected("an expression");
    const Token& t = Peek();
    Level level(*this);
    if (Deep(t)) return false;
    if (t.Is("-") || t.Is("+") || t.Is("!") || t.Is("~") || t.Is("++") || t.Is("--")) {
      ++pos_;
      if (!Unary(shape)) return false;
      if (translatorRules_ && (t.Is("++") || t.Is("--")) && !Steppable(shape))
        return Fail(t, 3025, "l-value required by '" + t.text + "'");
      if (t.Is("!") && shape.Numeric()) shape.base = BaseType::Bool;
      shape.lvalue = false;
      return true;
    }
    // A cast: "(type)" before an operand.
    if (t.Is("(") && TypeAt(1)) {
      size_t at = pos_;
      ++pos_;
      Shape cast = TypeShape(Peek());
      if (!Type()) return false;
      bool array = false;
      while (Accept("[")) {
        if (AtEnd() || Peek().kind != TokenKind::Number) return Unexpected("an array size");
        ++pos_;
        if (!Expect("]")) return false;
        array = true;
      }
      if (Accept(")")) {
        Shape operand;
        if (!Unary(operand)) return false;
        shape = array ? Shape{} : cast;
        shape.lvalue = false;
        return true;
      }
      pos_ = at;  // a parenthesised expression after all
    }
    return Postfix(shape);
  }

  bool Arguments(std::vector<Shape>* shapes = nullptr) {
    // pos_ is past the '('.
    if (Accept(")")) return true;
    for (;;) {
      bool empty = emptyArguments_ && (Peek().Is(",") || Peek().Is(")"));
      Shape shape;
      if (!empty && !Assignment(shape)) return false;
      if (shapes) shapes->push_back(shape);
      if (Accept(")")) return true;
      if (!Accept(",")) return Unexpected("',' or ')'");
    }
  }

  bool Postfix(Shape& shape) {
    if (!Primary(shape)) return false;
    for (;;) {
      if (Peek().Is("[")) {
        if (translatorRules_ && !shape.array && (shape.kind == Shape::kScalar || shape.kind == Shape::kStruct))
          return Fail(Peek(), 3121, "an array, matrix or vector expected before '['");
        ++pos_;
        Level level(*this);
        Shape index;
        if (Deep(Peek()) || !Expression(index) || !Expect("]")) return false;
        const bool lvalue = shape.lvalue;
        shape = Indexed(shape);
        shape.lvalue = lvalue;
      } else if (Accept(".")) {
        if (AtEnd() || Peek().kind != TokenKind::Identifier) return Unexpected("a member");
        const Token& member = t_[pos_++];
        if (Accept("(")) {  // a method of an object
          Level level(*this);
          if (Deep(Peek()) || !Arguments()) return false;
          shape = Shape{};
        } else {
          const bool lvalue = shape.lvalue;
          const bool known = (shape.Numeric() || shape.kind == Shape::kStruct) && !shape.array;
          shape = Member(shape, member.text);
          if (translatorRules_ && known && shape.kind == Shape::kUnknown)
            return Fail(member, 3018, "invalid subscript '" + member.text + "'");
          shape.lvalue = lvalue;
        }
      } else if (Peek().Is("++") || Peek().Is("--")) {
        if (translatorRules_ && !Steppable(shape))
          return Fail(Peek(), 3025, "l-value required by '" + Peek().text + "'");
        ++pos_;
        shape.lvalue = false;
      } else {
        return true;
      }
    }
  }

  bool Primary(Shape& shape) {
    shape = Shape{};
    if (AtEnd()) return Unexpected("an expression");
    const Token& t = t_[pos_];
    double number;
    switch (t.kind) {
      case TokenKind::Number:
        if (!NumberOf(t.text, number)) return Fail(t, 3000, "'" + t.text + "' is not a number");
        ++pos_;
        shape.kind = Shape::kScalar;
        shape.base = t.text.find_first_of(".eE") != std::string::npos && t.text.find_first_of("xX") == std::string::npos
                         ? BaseType::Float
                         : BaseType::Int;
        return true;
      case TokenKind::String: return Fail(t, 3000, "syntax error: unexpected string");
      case TokenKind::Punct:
        if (t.Is("(")) {
          ++pos_;
          return Expression(shape) && Expect(")");
        }
        return Unexpected("an expression");
      case TokenKind::Identifier: break;
    }
    if (locals_.count(t.text)) {
      ++pos_;
      auto it = localShapes_.find(t.text);
      if (it != localShapes_.end() && !it->second.empty()) shape = it->second.back();
      return true;
    }
    if ((t.text == "vector" || t.text == "matrix") && Peek(1).Is("<")) {  // vector<float, 3>(...)
      if (!Type() || !Expect("(")) return false;
      return Arguments();
    }
    ++pos_;
    if (t.text == "true" || t.text == "false") {
      shape.kind = Shape::kScalar;
      shape.base = BaseType::Bool;
      return true;
    }
    bool call = Peek().Is("(");
    if (!call) {
      auto global = p_.globalsByName.find(t.text);
      if (global != p_.globalsByName.end()) {
        if (global->second < p_.globals.size()) {
          const Global& g = p_.globals[global->second];
          shape = ShapeOf(g.type, g.elements);
          shape.lvalue = g.isStatic;  // the others are the program's constants
        }
        return true;
      }
      return Fail(t, 3004, "undeclared identifier '" + t.text + "'");
    }
    TypeInfo type;
    bool constructor = t.text == "vector" || t.text == "matrix" || NumericTypeOf(t.text, type);
    auto functions = p_.functionsByName.find(t.text);
    const bool intrinsic = !constructor && functions == p_.functionsByName.end() && IsIntrinsic(t.text);
    if (!constructor && functions == p_.functionsByName.end() && !intrinsic)
      return Fail(t, 3004, "undeclared identifier '" + t.text + "'");
    ++pos_;  // (
    std::vector<Shape> arguments;
    if (!Arguments(&arguments)) return false;
    if (constructor) {
      shape = TypeShape(t);
    } else if (!intrinsic) {
      shape = ReturnShape(functions->second);
    } else {
      if (translatorRules_ && !IntrinsicTakes(t, arguments)) return false;
      shape = IntrinsicShape(t.text, arguments);
    }
    shape.lvalue = false;
    return true;
  }

  // ---- shapes of values

  // What ++ and -- take: a variable (or part of one) that is no structure or array.
  static bool Steppable(const Shape& s) { return s.lvalue && s.kind != Shape::kStruct && !s.array; }

  // Of a declared type (no array).
  Shape TypeShape(const Token& name) const {
    TypeInfo type;
    if (NumericTypeOf(name.text, type)) return ShapeOf(type, 0);
    for (size_t i = 0; i < p_.structs.size(); ++i)
      if (p_.structs[i].name == name.text) {
        Shape s;
        s.kind = Shape::kStruct;
        s.structIndex = static_cast<int>(i);
        return s;
      }
    return Shape{};
  }

  // The one return type of a function's overloads (unknown when they differ).
  Shape ReturnShape(const std::vector<size_t>& overloads) const {
    Shape shape;
    for (size_t k = 0; k < overloads.size(); ++k) {
      if (overloads[k] >= p_.functions.size()) return Shape{};
      Shape s = ShapeOf(p_.functions[overloads[k]].returnType, 0);
      if (k > 0 && !(s == shape)) return Shape{};
      shape = s;
    }
    return shape;
  }

  static Shape Indexed(const Shape& s) {
    Shape out = s;
    if (s.array) {
      out.array = false;
    } else if (s.kind == Shape::kVector) {
      out.kind = Shape::kScalar;
      out.columns = 1;
    } else if (s.kind == Shape::kMatrix) {
      out.kind = Shape::kVector;
      out.rows = 1;
    } else {
      out = Shape{};
    }
    return out;
  }

  // A structure's member, or a swizzle of a vector, scalar or matrix.
  Shape Member(const Shape& s, const std::string& name) const {
    Shape out;
    if (s.array) return out;
    if (s.kind == Shape::kStruct) {
      if (s.structIndex < 0 || static_cast<size_t>(s.structIndex) >= p_.structs.size()) return out;
      for (const StructMember& m : p_.structs[static_cast<size_t>(s.structIndex)].members)
        if (m.name == name) return ShapeOf(m.type, m.elements);
      return out;
    }
    if (!s.Numeric()) return out;
    size_t count = 0;
    if (s.kind == Shape::kMatrix) {
      // _m00 (from 0) or _11 (from 1) per component, inside the matrix.
      for (size_t i = 0; i < name.size(); ++count) {
        const bool fromZero = i + 1 < name.size() && name[i + 1] == 'm';
        const size_t digits = i + (fromZero ? 2 : 1);
        if (name[i] != '_' || digits + 2 > name.size()) return out;
        const int base = fromZero ? '0' : '1';
        const int row = name[digits] - base, column = name[digits + 1] - base;
        if (row < 0 || row >= s.rows || column < 0 || column >= s.columns) return out;
        i = digits + 2;
      }
    } else {
      for (char c : name) {
        const char* at = std::strchr("xyzwrgba", c);
        if (!c || !at || (at - "xyzwrgba") % 4 >= s.columns) return out;
      }
      count = name.size();
    }
    if (count < 1 || count > 4) return out;
    out.base = s.base;
    out.kind = count == 1 ? Shape::kScalar : Shape::kVector;
    out.columns = static_cast<uint8_t>(count);
    return out;
  }

  // The value of an arithmetic operator on two operands: a scalar takes the other's shape, vectors
  // and matrices of one kind the smaller one's (the compiler truncates).
  static Shape Combine(const Shape& a, const Shape& b) {
    if (!a.Numeric() || !b.Numeric() || a.array || b.array) return Shape{};
    Shape out = a.kind == Shape::kScalar ? b : a;
    out.base = Wider(a.base, b.base);
    if (a.kind == Shape::kScalar || b.kind == Shape::kScalar) return out;
    if (a.kind != b.kind) return Shape{};
    out.rows = std::min(a.rows, b.rows);
    out.columns = std::min(a.columns, b.columns);
    return out;
  }
  static BaseType Wider(BaseType a, BaseType b) { return static_cast<int>(a) > static_cast<int>(b) ? a : b; }

  // What an intrinsic gives for its arguments; unknown where this checker does not follow it.
  static Shape IntrinsicShape(const std::string& name, const std::vector<Shape>& a) {
    auto scalar = [](BaseType base) {
      Shape s;
      s.kind = Shape::kScalar;
      s.base = base;
      return s;
    };
    auto vector = [](BaseType base, int n) {
      Shape s;
      s.kind = Shape::kVector;
      s.base = base;
      s.columns = static_cast<uint8_t>(n);
      return s;
    };
    static const char* const kSameShape[] = {
        "abs", "acos", "asin", "atan", "ceil", "cos", "cosh", "ddx", "ddy", "degrees", "exp", "exp2", "floor",
        "frac", "fwidth", "log", "log10", "log2", "radians", "round", "rsqrt", "saturate", "sin", "sinh", "sqrt",
        "tan", "tanh", "trunc", "normalize", "reflect", "refract", "faceforward", "frexp", "modf"};
    static const char* const kCombined[] = {"atan2", "fmod", "max", "min", "pow", "step", "lerp", "clamp",
                                            "smoothstep", "ldexp"};
    const bool known = !a.empty() && std::all_of(a.begin(), a.end(), [](const Shape& s) { return s.Numeric() && !s.array; });
    if (name == "dot" || name == "length" || name == "distance" || name == "determinant")
      return scalar(known ? Wider(a[0].base, BaseType::Float) : BaseType::Float);
    if (name == "all" || name == "any") return scalar(BaseType::Bool);
    if (name == "noise") return scalar(BaseType::Float);
    if (name == "cross") return vector(BaseType::Float, 3);
    if (name == "lit") return vector(BaseType::Float, 4);
    if (name == "D3DCOLORtoUBYTE4") return vector(BaseType::Int, 4);
    if (name.compare(0, 3, "tex") == 0) return vector(BaseType::Float, 4);
    if (!known) return Shape{};
    for (const char* n : kSameShape)
      if (name == n) return a[0];
    for (const char* n : kCombined)
      if (name == n) {
        Shape s = a[0];
        for (size_t i = 1; i < a.size(); ++i) s = Combine(s, a[i]);
        return s;
      }
    if (name == "transpose" && a[0].kind == Shape::kMatrix) {
      Shape s = a[0];
      std::swap(s.rows, s.columns);
      return s;
    }
    if (name == "mul" && a.size() == 2) return MulShape(a[0], a[1]);
    return Shape{};
  }

  // mul(a, b) by the shapes that agree (a vector is a row on the left and a column on the right).
  static Shape MulShape(const Shape& a, const Shape& b) {
    if (a.kind == Shape::kScalar) return Combine(a, b);
    if (b.kind == Shape::kScalar) return Combine(a, b);
    Shape out;
    out.base = Wider(a.base, b.base);
    if (a.kind == Shape::kVector && b.kind == Shape::kVector) {
      out.kind = Shape::kScalar;
    } else if (a.kind == Shape::kVector && b.kind == Shape::kMatrix) {
      out.kind = Shape::kVector;
      out.columns = b.columns;
    } else if (a.kind == Shape::kMatrix && b.kind == Shape::kVector) {
      out.kind = Shape::kVector;
      out.columns = a.rows;
    } else {
      out.kind = Shape::kMatrix;
      out.rows = a.rows;
      out.columns = b.columns;
    }
    return out;
  }

  // The argument shapes the backend's compiler takes for an intrinsic. Where a Direct3D compiler
  // converts, it crashes on some: a mul whose inner sizes differ with a one-component vector or a
  // matrix of one row or column on either side, a frexp whose exponent is not of the value's
  // type or of a one-component vector, an isfinite of a matrix, a noise (texture shaders only).
  bool IntrinsicTakes(const Token& at, const std::vector<Shape>& a) {
    auto refuse = [&](const std::string& why) { return Fail(at, 3017, "'" + at.text + "': " + why); };
    const std::string& name = at.text;
    if (name == "mul") {
      if (a.size() != 2) return refuse("two arguments expected");
      const Shape& x = a[0];
      const Shape& y = a[1];
      if (!x.Numeric() || !y.Numeric() || x.array || y.array) return refuse("the argument shapes are not known");
      if (x.kind == Shape::kScalar || y.kind == Shape::kScalar) return true;
      const int inner = x.columns;  // a vector on the left is a row
      const int other = y.kind == Shape::kVector ? y.columns : y.rows;
      auto thin = [](const Shape& s) { return s.kind == Shape::kVector ? s.columns == 1 : s.rows == 1 || s.columns == 1; };
      if (inner != other && (thin(x) || thin(y)))
        return refuse("the inner sizes " + std::to_string(inner) + " and " + std::to_string(other) + " do not agree");
      return true;
    }
    if (name == "frexp" && a.size() == 2 && a[0].Numeric() && a[1].Numeric()) {
      // The exponent comes back in a value of the argument's own type.
      if (!(a[0] == a[1]) || (a[1].base != BaseType::Float && a[1].base != BaseType::Half))
        return refuse("the exponent's type is not the value's");
      if (a[0].kind == Shape::kVector && a[0].columns == 1) return refuse("a one-component vector");
    }
    if (name == "noise") return refuse("only texture shaders take it");
    if (name == "isfinite") {
      if (a.size() == 1 && a[0].kind == Shape::kMatrix) return refuse("a matrix argument");
    }
    return true;
  }

  const Program& p_;
  const std::vector<Token>& t_;
  Diagnostics& d_;
  size_t pos_ = 0, end_ = 0;
  bool emptyArguments_;
  bool translatorRules_;
  int nesting_ = 0, depth_ = 0;
  std::unordered_map<std::string, int> locals_;
  std::unordered_map<std::string, std::vector<Shape>> localShapes_;  // innermost last
  std::vector<std::string> declared_;
};

}  // namespace

bool ParseProgram(std::vector<Token> tokens, Diagnostics& diagnostics, Program& out, bool backendText) {
  out = Program{};
  out.tokens = std::move(tokens);
  Parser parser(out, diagnostics, backendText);
  return parser.Run() && !diagnostics.Failed();
}

bool CheckFunctionBody(const Program& program, const Function& function, Diagnostics& diagnostics, bool backendText) {
  if (!function.defined || function.bodyBegin >= function.bodyEnd) return true;
  BodyChecker checker(program, diagnostics, !backendText, backendText);
  return checker.Check(function) && !diagnostics.Failed();
}

bool ReadProgram(std::string_view source, const std::string& name, const D3DXMACRO* defines, ID3DXInclude* include,
                 Diagnostics& diagnostics, Program& out) {
  std::vector<Token> tokens;
  Preprocessor preprocessor(diagnostics, include);
  if (!preprocessor.Run(source, name, defines, tokens)) return false;
  return ParseProgram(std::move(tokens), diagnostics, out);
}

}  // namespace platform::d3dx9::detail

namespace platform::d3dx9 {

bool CheckProgramText(std::string_view source, const std::string& entry, std::string& text, std::string& error) {
  using namespace detail;
  Diagnostics diagnostics;
  std::vector<Token> tokens;
  Preprocessor preprocessor(diagnostics, nullptr);
  Program program;
  bool ok = preprocessor.Run(source, "program", nullptr, tokens) &&
            ParseProgram(std::move(tokens), diagnostics, program, true);
  bool entryFound = false;
  for (size_t i = 0; ok && i < program.functions.size(); ++i) {
    const Function& f = program.functions[i];
    ok = CheckFunctionBody(program, f, diagnostics, true);
    entryFound = entryFound || (f.defined && f.name == entry);
  }
  if (ok && !entryFound) {
    error = "the entry point '" + entry + "' is not defined";
    return false;
  }
  if (!ok) {
    const std::string& messages = diagnostics.Text();
    error = messages.empty() ? std::string("the program text is not read") : messages.substr(0, messages.find('\n'));
    return false;
  }
  text.clear();
  for (const Token& t : program.tokens) {
    if (t.Is("#") || t.Is("##")) {
      error = "a '#' outside a directive";
      return false;
    }
    if (t.lineStart && !text.empty()) text += '\n';
    if (t.kind == TokenKind::String) {
      text += '"';
      for (char c : t.text) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
      }
      text += '"';
    } else {
      text += t.text;
    }
    text += ' ';
  }
  return true;
}

}  // namespace platform::d3dx9
