// A program or effect read from preprocessed tokens: structures, global variables with their
// annotations and initial values, function headers with the token ranges of their bodies, and
// techniques with passes and state assignments. Bodies are checked for balanced brackets only.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3dx9/HlslSource.h"

namespace platform::d3dx9::detail {

enum class BaseType : uint8_t {
  Void, Bool, Int, Uint, Half, Float, Double, String,
  Texture, Texture1D, Texture2D, Texture3D, TextureCube,
  Sampler, Sampler1D, Sampler2D, Sampler3D, SamplerCube,
  VertexShader, PixelShader, Struct
};

struct TypeInfo {
  BaseType base = BaseType::Void;
  uint8_t rows = 1;     // matrices: rows; vectors and scalars: 1
  uint8_t columns = 1;  // matrices: columns; vectors: components
  bool matrix = false;  // declared as float RxC
  bool vector = false;  // declared with a component count
  int structIndex = -1;

  bool IsNumeric() const { return base >= BaseType::Bool && base <= BaseType::Double; }
  bool IsTexture() const { return base >= BaseType::Texture && base <= BaseType::TextureCube; }
  bool IsSampler() const { return base >= BaseType::Sampler && base <= BaseType::SamplerCube; }
  bool IsShader() const { return base == BaseType::VertexShader || base == BaseType::PixelShader; }
};

// Initial value of a variable or value of an annotation: numbers in row-major order, or a text.
struct Value {
  std::vector<double> numbers;
  std::string text;
  bool isString = false;
};

struct Annotation {
  std::string name;
  TypeInfo type;
  uint32_t elements = 0;  // 0: not an array
  Value value;
  Token at;
};

// "Name = value;" or "Name[index] = value;" of a pass or a sampler_state block.
struct StateAssignment {
  enum class Kind { Number, Word, Reference, Compile, Null, String };
  std::string name;
  int index = -1;
  Kind kind = Kind::Number;
  double number = 0;
  std::string word;     // Word: the identifier; Reference: the variable named in < >; String
  std::string profile;  // Compile
  std::string entry;
  Token at;
};

struct StructMember {
  std::string name;
  TypeInfo type;
  uint32_t elements = 0;
  std::string semantic;
  Token at;
};

struct StructDef {
  std::string name;
  std::vector<StructMember> members;
};

struct Global {
  std::string name;
  TypeInfo type;
  uint32_t elements = 0;  // 0: not an array
  std::string semantic;
  char registerKind = 0;  // 'c', 'i', 'b' or 's' for an explicit register(...), else 0
  uint32_t registerIndex = 0;
  bool isStatic = false;
  bool rowMajor = false;
  bool columnMajor = false;
  std::vector<Annotation> annotations;
  bool hasValue = false;
  Value value;
  bool hasSamplerState = false;
  std::vector<StateAssignment> samplerStates;
  Token at;
};

struct FunctionParameter {
  enum class Direction { In, Out, InOut, Uniform };
  std::string name;
  TypeInfo type;
  uint32_t elements = 0;
  std::string semantic;
  Direction direction = Direction::In;
  Token at;
};

struct Function {
  std::string name;
  TypeInfo returnType;
  std::string returnSemantic;
  std::vector<FunctionParameter> parameters;
  size_t bodyBegin = 0;  // token range inside the braces
  size_t bodyEnd = 0;
  bool defined = false;
  Token at;
};

struct Pass {
  std::string name;
  std::vector<Annotation> annotations;
  std::vector<StateAssignment> states;
  Token at;
};

struct Technique {
  std::string name;
  std::vector<Annotation> annotations;
  std::vector<Pass> passes;
  Token at;
};

struct Program {
  std::vector<Token> tokens;
  std::vector<StructDef> structs;
  std::vector<Global> globals;
  std::vector<Function> functions;
  std::vector<Technique> techniques;
  std::unordered_map<std::string, std::vector<size_t>> functionsByName;
  std::unordered_map<std::string, size_t> globalsByName;
};

// The numeric type a name stands for ("float", "half3", "int2x2"...); false for other names.
bool NumericTypeOf(const std::string& name, TypeInfo& type);

// False (with errors) when the tokens are not a program of this grammar. backendText: the text of
// a compiled program's code, with the backend's forms (integer and boolean uniforms in cbuffers
// at packoffsets, the point size's attribute).
bool ParseProgram(std::vector<Token> tokens, Diagnostics& diagnostics, Program& out, bool backendText = false);

// False (with errors) when a function's body is not statements and expressions of the language,
// names a variable, function or type the program does not declare, or nests too deeply. Calls may
// leave an argument empty (the material programs' unconnected inputs) except in backendText.
bool CheckFunctionBody(const Program& program, const Function& function, Diagnostics& diagnostics,
                       bool backendText = false);

// What one compiled entry uses.
struct EntryUsage {
  std::vector<size_t> globals;  // indices of the globals that reach the constant table
};

// Compiles an entry of a parsed program for a profile into a blob. at: where errors that have no
// place in the source are reported. False (with errors) when the program does not fit.
bool CompileEntry(const Program& program, const std::string& entry, const std::string& profile, DWORD flags,
                  Diagnostics& diagnostics, const Token& at, d3d9::ShaderBlob& out, EntryUsage* usage);

// The tokens of a source, preprocessed and parsed.
bool ReadProgram(std::string_view source, const std::string& name, const D3DXMACRO* defines, ID3DXInclude* include,
                 Diagnostics& diagnostics, Program& out);

}  // namespace platform::d3dx9::detail
