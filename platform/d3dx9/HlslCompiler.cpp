// Compiling one entry of a program: the functions it reaches, the uniforms they read, registers for
// them, the entry's input and output semantics and the profile's limits.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/HlslProgram.h"

namespace platform::d3dx9::detail {

namespace {

using d3d9::ShaderBlob;
using d3d9::ShaderConstant;
using d3d9::ShaderSemantic;

const struct {
  const char* name;
  uint32_t usage;
} kSemanticNames[] = {{"POSITION", 0}, {"BLENDWEIGHT", 1}, {"BLENDINDICES", 2}, {"NORMAL", 3},  {"PSIZE", 4},
                      {"TEXCOORD", 5}, {"TANGENT", 6},     {"BINORMAL", 7},     {"TESSFACTOR", 8}, {"POSITIONT", 9},
                      {"COLOR", 10},   {"FOG", 11},        {"DEPTH", 12},       {"SAMPLE", 13}};

enum class SemanticKind { Usage, System, Unknown };

SemanticKind ParseSemantic(const std::string& text, uint32_t& usage, uint32_t& index) {
  std::string upper;
  for (char c : text) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  size_t digits = upper.size();
  while (digits > 0 && upper[digits - 1] >= '0' && upper[digits - 1] <= '9') --digits;
  std::string name = upper.substr(0, digits);
  if (upper.size() - digits > 2) return SemanticKind::Unknown;
  index = digits < upper.size() ? static_cast<uint32_t>(std::stoul(upper.substr(digits))) : 0;
  if (name == "VPOS" || name == "VFACE") return SemanticKind::System;
  for (const auto& s : kSemanticNames) {
    if (name == s.name) {
      usage = s.usage;
      return index <= 15 ? SemanticKind::Usage : SemanticKind::Unknown;
    }
  }
  return SemanticKind::Unknown;
}

uint64_t OperatorCost(const std::string& op) {
  static const char* const kCounted[] = {"+",  "-",  "*",  "/",  "%",  "+=", "-=", "*=", "/=", "%=", "=",
                                         "<",  ">",  "<=", ">=", "==", "!=", "&&", "||", "?",  "!"};
  for (const char* c : kCounted)
    if (op == c) return 1;
  return 0;
}

uint64_t IntrinsicCost(const std::string& name) {
  static const struct {
    const char* name;
    uint64_t cost;
  } kCosts[] = {{"mul", 4},     {"normalize", 3}, {"length", 2}, {"distance", 2}, {"lerp", 2},
                {"pow", 3},     {"reflect", 2},   {"refract", 4}, {"cross", 2},   {"smoothstep", 4},
                {"determinant", 8}, {"transpose", 0}};
  for (const auto& c : kCosts)
    if (name == c.name) return c.cost;
  // Flow keywords written with parentheses are no instructions of their own.
  if (name == "if" || name == "for" || name == "while" || name == "switch" || name == "return") return 0;
  return 1;
}

const char* RegisterLetter(uint32_t set) {
  switch (set) {
    case D3DXRS_BOOL: return "b";
    case D3DXRS_INT4: return "i";
    case D3DXRS_FLOAT4: return "c";
    default: return "s";
  }
}

class EntryCompiler {
 public:
  EntryCompiler(const Program& program, const std::string& profile, DWORD flags, Diagnostics& diagnostics,
                const Token& at)
      : p_(program), profile_(profile), flags_(flags), d_(diagnostics), at_(at),
        state_(program.functions.size(), 0), estimates_(program.functions.size(), 0),
        usedGlobals_(program.globals.size(), false) {}

  bool Compile(const std::string& entry, ShaderBlob& out, EntryUsage* usage) {
    uint32_t version = d3d9::ShaderVersionFromProfile(profile_);
    if (version == 0 || !LimitsOf(profile_, limits_)) return Fail(at_, 3523, "invalid target profile '" + profile_ + "'");
    vertex_ = (version >> 16) == 0xFFFE;
    if (CompileShouldFail(entry, d_.FileNames()))
      return Fail(at_, 3000, "compilation of '" + entry + "' failed (test switch)");
    const Function* f = nullptr;
    size_t index = 0;
    auto it = p_.functionsByName.find(entry);
    if (it != p_.functionsByName.end()) {
      for (size_t i : it->second) {
        if (p_.functions[i].defined) {
          f = &p_.functions[i];
          index = i;
          break;
        }
      }
    }
    if (!f) return Fail(at_, 3501, "'" + entry + "': entrypoint not found");
    uint64_t estimate = 0;
    if (!Visit(index, 0, estimate)) return false;

    ShaderBlob blob;
    blob.version = version;
    blob.profile = profile_;
    blob.entry = entry;
    if (!Semantics(*f, blob)) return false;
    if (!Registers(blob)) return false;
    if (estimate > limits_.instructions) {
      return Fail(f->at, 5608,
                  FormatText("program needs about %llu instruction slots; %s allows %u",
                             static_cast<unsigned long long>(estimate), profile_.c_str(), limits_.instructions));
    }
    uint32_t words = static_cast<uint32_t>(std::min<uint64_t>(estimate, 0xFFFFFFFFu));
    std::string text = ProgramText(*f, blob);
    blob.body = d3d9::MakeShaderBody(d3d9::ShaderCodeKind::kHlsl, words, text.data(), text.size());
    out = std::move(blob);
    if (usage) usage->globals = std::move(usedList_);
    return true;
  }

 private:
  bool Fail(const Token& at, int code, const std::string& message) {
    d_.Error(at, code, message);
    return false;
  }

  // Walks a function body: calls, uniforms read, the instruction estimate (callees inlined).
  bool Visit(size_t f, int depth, uint64_t& estimate) {
    if (state_[f] == 2) {
      estimate = estimates_[f];
      return true;
    }
    const Function& fn = p_.functions[f];
    if (state_[f] == 1) return Fail(fn.at, 3500, "'" + fn.name + "': recursive functions are not allowed");
    if (depth > 256) return Fail(fn.at, 3500, "functions nested too deeply");
    if (!CheckFunctionBody(p_, fn, d_)) return false;
    state_[f] = 1;
    uint64_t sum = 0;
    for (size_t i = fn.bodyBegin; i < fn.bodyEnd; ++i) {
      const Token& t = p_.tokens[i];
      if (t.kind == TokenKind::Punct) {
        sum += OperatorCost(t.text);
        continue;
      }
      if (t.kind != TokenKind::Identifier) continue;
      if (i > fn.bodyBegin && p_.tokens[i - 1].Is(".")) continue;  // a member
      if (i + 1 < fn.bodyEnd && p_.tokens[i + 1].Is("(")) {
        auto callee = p_.functionsByName.find(t.text);
        if (callee != p_.functionsByName.end()) {
          bool anyDefined = false;
          for (size_t c : callee->second) {
            if (!p_.functions[c].defined) continue;
            anyDefined = true;
            uint64_t e = 0;
            if (!Visit(c, depth + 1, e)) return false;
            sum = std::min<uint64_t>(sum + e, uint64_t{1} << 40);
          }
          if (!anyDefined) return Fail(t, 3013, "'" + t.text + "': function is declared but not defined");
          continue;
        }
        TypeInfo constructor;
        if (!NumericTypeOf(t.text, constructor)) sum += IntrinsicCost(t.text);
        continue;
      }
      auto g = p_.globalsByName.find(t.text);
      if (g != p_.globalsByName.end() && !usedGlobals_[g->second]) {
        usedGlobals_[g->second] = true;
        usedList_.push_back(g->second);
      }
    }
    state_[f] = 2;
    estimates_[f] = sum;
    estimate = sum;
    return true;
  }

  enum class Role { VertexIn, VertexOut, PixelIn, PixelOut };

  bool Collect(const TypeInfo& type, uint32_t elements, const std::string& name, const std::string& semantic,
               const Token& at, Role role, int depth, std::vector<ShaderSemantic>& list) {
    if (type.base == BaseType::Struct) {
      if (depth > 8 || type.structIndex < 0) return Fail(at, 3000, "structures nested too deeply");
      if (elements) return Fail(at, 4502, "'" + name + "': arrays of structures cannot carry semantics");
      for (const StructMember& m : p_.structs[static_cast<size_t>(type.structIndex)].members)
        if (!Collect(m.type, m.elements, m.name, m.semantic, m.at, role, depth + 1, list)) return false;
      return true;
    }
    bool input = role == Role::VertexIn || role == Role::PixelIn;
    if (semantic.empty())
      return Fail(at, 4502, "'" + name + "': " + (input ? "input" : "output") + " is missing a semantic");
    uint32_t usage = 0, index = 0;
    SemanticKind kind = ParseSemantic(semantic, usage, index);
    if (kind == SemanticKind::System) {
      if (role == Role::PixelIn && profile_ == "ps_3_0") return true;
      return Fail(at, 4502, "invalid " + std::string(input ? "input" : "output") + " semantic '" + semantic + "'");
    }
    bool allowed = kind == SemanticKind::Usage;
    if (allowed && role == Role::PixelIn) {
      if (usage == D3DDECLUSAGE_POSITION || usage == D3DDECLUSAGE_POSITIONT) return true;  // not read here
      allowed = profile_ == "ps_3_0" || usage == D3DDECLUSAGE_TEXCOORD || usage == D3DDECLUSAGE_COLOR;
    }
    if (allowed && role == Role::PixelOut)
      allowed = (usage == D3DDECLUSAGE_COLOR && index < 4) || (usage == D3DDECLUSAGE_DEPTH && index == 0);
    if (!allowed)
      return Fail(at, 4502, "invalid " + std::string(input ? "input" : "output") + " semantic '" + semantic + "'");
    uint32_t count = std::max<uint32_t>(1, elements);
    if (index + count > 16) return Fail(at, 4502, "semantic '" + semantic + "' goes past index 15");
    for (uint32_t k = 0; k < count; ++k) {
      ShaderSemantic s{usage, index + k};
      if (std::find(list.begin(), list.end(), s) != list.end())
        return Fail(at, 4502, "semantic '" + semantic + "' is used twice");
      if (list.size() >= d3d9::kShaderBlobMaxSemantics) return Fail(at, 4502, "too many semantics");
      list.push_back(s);
    }
    return true;
  }

  bool Semantics(const Function& f, ShaderBlob& blob) {
    Role in = vertex_ ? Role::VertexIn : Role::PixelIn;
    Role out = vertex_ ? Role::VertexOut : Role::PixelOut;
    for (const FunctionParameter& parameter : f.parameters) {
      using Direction = FunctionParameter::Direction;
      if (parameter.direction == Direction::Uniform) continue;
      if (parameter.direction != Direction::Out &&
          !Collect(parameter.type, parameter.elements, parameter.name, parameter.semantic, parameter.at, in, 0,
                   blob.inputs))
        return false;
      if ((parameter.direction == Direction::Out || parameter.direction == Direction::InOut) &&
          !Collect(parameter.type, parameter.elements, parameter.name, parameter.semantic, parameter.at, out, 0,
                   blob.outputs))
        return false;
    }
    if (f.returnType.base != BaseType::Void &&
        !Collect(f.returnType, 0, f.name, f.returnSemantic, f.at, out, 0, blob.outputs))
      return false;
    auto isInterpolator = [](const ShaderSemantic& s) {
      return s.usage == D3DDECLUSAGE_TEXCOORD || s.usage == D3DDECLUSAGE_COLOR;
    };
    size_t interpolators = 0;
    if (vertex_) {
      bool position = std::find(blob.outputs.begin(), blob.outputs.end(), ShaderSemantic{D3DDECLUSAGE_POSITION, 0}) !=
                      blob.outputs.end();
      if (!position) return Fail(f.at, 4541, "vertex shader must output POSITION");
      for (const ShaderSemantic& s : blob.outputs)
        interpolators += profile_ == "vs_3_0" ? s.usage != D3DDECLUSAGE_POSITION : isInterpolator(s);
    } else {
      if (blob.outputs.empty()) return Fail(f.at, 4502, "pixel shader must output COLOR");
      for (const ShaderSemantic& s : blob.inputs) interpolators += profile_ == "ps_3_0" ? 1 : isInterpolator(s);
    }
    if (interpolators > limits_.interpolators)
      return Fail(f.at, 4504, FormatText("too many interpolated values: %zu; %s allows %u", interpolators,
                                         profile_.c_str(), limits_.interpolators));
    return true;
  }

  // Registers for the uniforms the entry reads, explicit bindings first.
  bool Registers(ShaderBlob& blob) {
    struct Pending {
      const Global* g;
      ShaderConstant c;
    };
    std::vector<Pending> pending;
    bool defaultRowMajor = (flags_ & D3DXSHADER_PACKMATRIX_ROWMAJOR) != 0;
    std::sort(usedList_.begin(), usedList_.end());  // declaration order
    for (size_t gi : usedList_) {
      const Global& g = p_.globals[gi];
      const TypeInfo& t = g.type;
      if (g.isStatic || t.IsTexture() || t.IsShader() || t.base == BaseType::String) continue;
      if (t.base == BaseType::Struct) return Fail(g.at, 3000, "'" + g.name + "': structure uniforms are not supported");
      ShaderConstant c;
      c.name = g.name;
      c.elements = std::max<uint32_t>(1, g.elements);
      uint32_t perElement = 1;
      if (t.IsSampler()) {
        c.registerSet = D3DXRS_SAMPLER;
        c.parameterClass = D3DXPC_OBJECT;
        c.parameterType = D3DXPT_SAMPLER + static_cast<uint32_t>(t.base) - static_cast<uint32_t>(BaseType::Sampler);
        c.rows = c.columns = 1;
      } else {
        bool isBool = t.base == BaseType::Bool;
        bool isInt = t.base == BaseType::Int || t.base == BaseType::Uint;
        c.registerSet = isBool && limits_.boolRegisters ? D3DXRS_BOOL
                        : isInt && limits_.intRegisters ? D3DXRS_INT4
                                                        : D3DXRS_FLOAT4;
        c.parameterType = isBool ? D3DXPT_BOOL : isInt ? D3DXPT_INT : D3DXPT_FLOAT;
        c.rows = t.rows;
        c.columns = t.columns;
        if (t.matrix) {
          bool rowMajor = g.rowMajor || (defaultRowMajor && !g.columnMajor);
          c.parameterClass = rowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS;
          perElement = rowMajor ? t.rows : t.columns;
        } else {
          c.parameterClass = t.vector ? D3DXPC_VECTOR : D3DXPC_SCALAR;
        }
        if (g.hasValue) {
          size_t count = size_t{c.rows} * c.columns * c.elements;
          for (size_t i = 0; i < count; ++i) {
            double v = i < g.value.numbers.size() ? g.value.numbers[i] : 0.0;
            uint32_t word;
            if (c.parameterType == D3DXPT_FLOAT) {
              float f = static_cast<float>(v);
              std::memcpy(&word, &f, 4);
            } else if (c.parameterType == D3DXPT_BOOL) {
              word = v != 0.0;
            } else {
              word = static_cast<uint32_t>(static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
            }
            for (int k = 0; k < 4; ++k) c.defaultValue.push_back(static_cast<uint8_t>(word >> (8 * k)));
          }
        }
      }
      c.registerCount = perElement * c.elements;
      pending.push_back({&g, std::move(c)});
    }

    uint32_t capacity[4] = {limits_.boolRegisters, limits_.intRegisters, limits_.floatRegisters, limits_.samplers};
    std::vector<bool> taken[4];
    for (int s = 0; s < 4; ++s) taken[s].assign(capacity[s], false);
    auto overLimit = [&](const Pending& item) {
      const ShaderConstant& c = item.c;
      if (c.registerSet == D3DXRS_SAMPLER && capacity[D3DXRS_SAMPLER] == 0)
        return Fail(item.g->at, 4121, "'" + c.name + "': " + profile_ + " has no samplers");
      return Fail(item.g->at, 4550,
                  FormatText("'%s' needs %u %s registers; %s has %u", c.name.c_str(), c.registerCount,
                             RegisterLetter(c.registerSet), profile_.c_str(), capacity[c.registerSet]));
    };
    for (bool explicitPass : {true, false}) {
      for (Pending& item : pending) {
        ShaderConstant& c = item.c;
        char kind = item.g->registerKind;
        if ((kind != 0) != explicitPass) continue;
        std::vector<bool>& used = taken[c.registerSet];
        uint32_t cap = capacity[c.registerSet];
        uint32_t start = 0;
        if (explicitPass) {
          bool fits = kind == RegisterLetter(c.registerSet)[0] ||
                      (kind == 'c' && c.registerSet != D3DXRS_SAMPLER);
          if (!fits)
            return Fail(item.g->at, 4509, FormatText("'%s' cannot be bound to register %c%u", c.name.c_str(), kind,
                                                     item.g->registerIndex));
          if (kind == 'c') c.registerSet = D3DXRS_FLOAT4;
          start = item.g->registerIndex;
          std::vector<bool>& u = taken[c.registerSet];
          uint32_t cp = capacity[c.registerSet];
          if (uint64_t{start} + c.registerCount > cp) return overLimit(item);
          for (uint32_t r = start; r < start + c.registerCount; ++r) {
            if (u[r])
              return Fail(item.g->at, 4509, FormatText("'%s': register %s%u is bound twice", c.name.c_str(),
                                                       RegisterLetter(c.registerSet), r));
            u[r] = true;
          }
        } else {
          if (c.registerCount > cap) return overLimit(item);
          bool found = false;
          for (start = 0; start + c.registerCount <= cap; ++start) {
            uint32_t r = 0;
            while (r < c.registerCount && !used[start + r]) ++r;
            if (r == c.registerCount) {
              found = true;
              break;
            }
            start += r;  // skip past the taken register
          }
          if (!found) {
            return Fail(item.g->at, 4550,
                        FormatText("too many %s registers: '%s' finds no room for %u in %s", RegisterLetter(c.registerSet),
                                   c.name.c_str(), c.registerCount, profile_.c_str()));
          }
          for (uint32_t r = start; r < start + c.registerCount; ++r) used[r] = true;
        }
        c.registerIndex = start;
      }
    }
    if (pending.size() > d3d9::kShaderBlobMaxConstants) return Fail(at_, 4550, "too many constants");
    for (Pending& item : pending) blob.constants.push_back(std::move(item.c));
    return true;
  }

  // ---- the program text the drawing backend compiles: the structures, the globals the entry
  // reads (uniforms with their registers), the functions it reaches, the entry's semantics in the
  // forms glslang reads as system values.

  static std::string TypeName(const TypeInfo& t, const Program& p) {
    static const char* const kNames[] = {"void", "bool", "int", "uint", "half", "float", "double"};
    switch (t.base) {
      case BaseType::Sampler: return "sampler";
      case BaseType::Sampler1D: return "sampler1D";
      case BaseType::Sampler2D: return "sampler2D";
      case BaseType::Sampler3D: return "sampler3D";
      case BaseType::SamplerCube: return "samplerCUBE";
      case BaseType::Struct:
        return t.structIndex >= 0 ? p.structs[static_cast<size_t>(t.structIndex)].name : std::string("float4");
      default: break;
    }
    size_t b = static_cast<size_t>(t.base);
    std::string name = b < 7 ? kNames[b] : "float";
    if (t.matrix) return name + std::to_string(t.rows) + "x" + std::to_string(t.columns);
    if (t.vector) return name + std::to_string(t.columns);
    return name;
  }

  static std::string Upper(const std::string& text) {
    std::string upper;
    for (char c : text) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
  }

  // The semantic as the backend's compiler reads it, with the ": " in front; or an attribute
  // before the declaration (attribute).
  std::string SemanticText(const std::string& semantic, Role role, std::string& attribute) const {
    if (semantic.empty()) return std::string();
    std::string u = Upper(semantic);
    auto is = [&](const char* name) {
      size_t n = std::strlen(name);
      if (u.compare(0, n, name) != 0) return false;
      for (size_t i = n; i < u.size(); ++i)
        if (u[i] < '0' || u[i] > '9') return false;
      return true;
    };
    auto index = [&](size_t n) { return u.size() > n ? u.substr(n) : std::string("0"); };
    if (role == Role::VertexOut) {
      if (u == "POSITION" || u == "POSITION0") return " : SV_Position";
      if (u == "PSIZE" || u == "PSIZE0") {
        attribute = "[[vk::builtin(\"PointSize\")]] ";
        return std::string();
      }
    } else if (role == Role::PixelIn) {
      // The backend moves VPOS to the pixel's corner and gives VFACE as +1 or -1.
      if (u == "VPOS" || u == "POSITION" || u == "POSITION0") return " : SV_Position";
    } else if (role == Role::PixelOut) {
      if (is("COLOR")) return " : SV_Target" + index(5);
      if (is("DEPTH")) return " : SV_Depth";
    }
    return " : " + semantic;
  }

  static std::string ArrayText(uint32_t elements) {
    return elements ? "[" + std::to_string(elements) + "]" : std::string();
  }

  static std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v);
    std::string s = text;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
  }

  static void AppendTokens(const Program& p, size_t begin, size_t end, std::string& out) {
    for (size_t i = begin; i < end; ++i) {
      const Token& t = p.tokens[i];
      if (t.lineStart) out += '\n';
      if (t.kind == TokenKind::String) {
        out += '"' + t.text + '"';
      } else {
        out += t.text;
      }
      out += ' ';
    }
  }

  std::string ProgramText(const Function& entry, const ShaderBlob& blob) {
    // Roles of structures: as the entry's inputs or outputs.
    std::vector<Role> structRoles(p_.structs.size(), Role::VertexIn);
    std::vector<bool> structRoleSet(p_.structs.size(), false);
    Role in = vertex_ ? Role::VertexIn : Role::PixelIn;
    Role out = vertex_ ? Role::VertexOut : Role::PixelOut;
    std::function<void(const TypeInfo&, Role, int)> mark = [&](const TypeInfo& t, Role role, int depth) {
      if (t.base != BaseType::Struct || t.structIndex < 0 || depth > 8) return;
      size_t i = static_cast<size_t>(t.structIndex);
      structRoles[i] = role;
      structRoleSet[i] = true;
      for (const StructMember& m : p_.structs[i].members) mark(m.type, role, depth + 1);
    };
    using Direction = FunctionParameter::Direction;
    for (const FunctionParameter& parameter : entry.parameters)
      mark(parameter.type, parameter.direction == Direction::Out ? out : in, 0);
    mark(entry.returnType, out, 0);

    std::string text;
    for (size_t i = 0; i < p_.structs.size(); ++i) {
      const StructDef& def = p_.structs[i];
      text += "struct " + def.name + " {\n";
      for (const StructMember& m : def.members) {
        std::string attribute;
        std::string semantic = structRoleSet[i] ? SemanticText(m.semantic, structRoles[i], attribute)
                                                : (m.semantic.empty() ? std::string() : " : " + m.semantic);
        text += "  " + attribute + TypeName(m.type, p_) + " " + m.name + ArrayText(m.elements) + semantic + ";\n";
      }
      text += "};\n";
    }

    // Uniforms by register file, statics with their values.
    std::string bools, ints;
    bool defaultRowMajor = (flags_ & D3DXSHADER_PACKMATRIX_ROWMAJOR) != 0;
    std::vector<size_t> used = usedList_;
    std::sort(used.begin(), used.end());
    for (size_t gi : used) {
      const Global& g = p_.globals[gi];
      const TypeInfo& t = g.type;
      if (t.IsTexture() || t.IsShader() || t.base == BaseType::String) continue;
      std::string declaration = TypeName(t, p_) + " " + g.name + ArrayText(g.elements);
      if (t.matrix) {
        bool rowMajor = g.rowMajor || (defaultRowMajor && !g.columnMajor);
        declaration = (rowMajor ? "row_major " : "column_major ") + declaration;
      }
      if (g.isStatic) {
        text += "static const " + declaration;
        if (g.hasValue && !t.IsSampler() && t.base != BaseType::Struct) {
          // Arrays of vectors and matrices as one brace per element: glslang refuses them flat.
          size_t per = size_t{t.rows} * t.columns, elements = std::max<uint32_t>(1, g.elements);
          bool nested = g.elements > 0 && per > 1;
          text += " = {";
          for (size_t k = 0; k < per * elements; ++k) {
            double v = k < g.value.numbers.size() ? g.value.numbers[k] : 0.0;
            if (k % per == 0 && nested) text += k ? ", {" : "{";
            else if (k) text += ", ";
            text += Number(v);
            if (nested && k % per == per - 1) text += "}";
          }
          text += "}";
        }
        text += ";\n";
        continue;
      }
      const d3d9::ShaderConstant* c = nullptr;
      for (const d3d9::ShaderConstant& k : blob.constants)
        if (k.name == g.name) c = &k;
      if (!c) continue;
      switch (c->registerSet) {
        case D3DXRS_SAMPLER:
          text += declaration + " : register(s" + std::to_string(c->registerIndex) + ");\n";
          break;
        case D3DXRS_BOOL:
          bools += "  " + declaration + " : packoffset(c" + std::to_string(c->registerIndex) + ");\n";
          break;
        case D3DXRS_INT4:
          ints += "  " + declaration + " : packoffset(c" + std::to_string(c->registerIndex) + ");\n";
          break;
        default: {
          // Integers and booleans in float registers are read as floats.
          TypeInfo asFloat = t;
          if (t.base == BaseType::Bool || t.base == BaseType::Int || t.base == BaseType::Uint)
            asFloat.base = BaseType::Float;
          std::string d = TypeName(asFloat, p_) + " " + g.name + ArrayText(g.elements);
          if (t.matrix) d = declaration;
          text += "uniform " + d + " : register(c" + std::to_string(c->registerIndex) + ");\n";
          break;
        }
      }
    }
    if (!bools.empty()) text += "cbuffer ge_bools : register(b1) {\n" + bools + "};\n";
    if (!ints.empty()) text += "cbuffer ge_ints : register(b2) {\n" + ints + "};\n";

    for (size_t fi = 0; fi < p_.functions.size(); ++fi) {
      const Function& f = p_.functions[fi];
      if (!f.defined || state_[fi] != 2) continue;
      bool isEntry = &f == &entry;
      text += TypeName(f.returnType, p_) + " " + f.name + "(";
      for (size_t k = 0; k < f.parameters.size(); ++k) {
        const FunctionParameter& parameter = f.parameters[k];
        static const char* const kDirections[] = {"in ", "out ", "inout ", "uniform "};
        std::string attribute, semantic;
        if (isEntry) {
          semantic = SemanticText(parameter.semantic, parameter.direction == Direction::Out ? out : in, attribute);
        } else if (!parameter.semantic.empty()) {
          semantic = " : " + parameter.semantic;
        }
        text += (k ? ", " : "") + attribute + kDirections[static_cast<int>(parameter.direction)] +
                TypeName(parameter.type, p_) + " " + parameter.name + ArrayText(parameter.elements) + semantic;
      }
      text += ")";
      if (!f.returnSemantic.empty()) {
        std::string attribute;
        text += isEntry ? SemanticText(f.returnSemantic, out, attribute) : " : " + f.returnSemantic;
      }
      text += " {\n";
      AppendTokens(p_, f.bodyBegin, f.bodyEnd, text);
      text += "\n}\n";
    }
    return text;
  }

  const Program& p_;
  std::string profile_;
  DWORD flags_;
  Diagnostics& d_;
  const Token& at_;
  ProfileLimits limits_;
  bool vertex_ = false;
  std::vector<uint8_t> state_;  // 0 not seen, 1 being walked, 2 done
  std::vector<uint64_t> estimates_;
  std::vector<bool> usedGlobals_;
  std::vector<size_t> usedList_;
};

}  // namespace

bool CompileEntry(const Program& program, const std::string& entry, const std::string& profile, DWORD flags,
                  Diagnostics& diagnostics, const Token& at, d3d9::ShaderBlob& out, EntryUsage* usage) {
  EntryCompiler compiler(program, profile, flags, diagnostics, at);
  return compiler.Compile(entry, out, usage);
}

}  // namespace platform::d3dx9::detail
