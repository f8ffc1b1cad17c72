// Reading an effect description into its model: parameters and annotations, sampler states,
// techniques, passes, and the programs the passes compile.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/EffectModel.h"

namespace platform::d3dx9::detail {

namespace {

// Turns a parsed Program into an EffectModel whose parts refer to each other by index instead of
// pointer. BuildEffect parses the source and hands it to an EffectBuilder, which registers
// parameters first, then resolves sampler states, then builds techniques with their passes and
// programs. That order matters because later steps look parameters up through globalToParameter_,
// which the first step fills. The first error is recorded in the diagnostics and ends the run, so
// a model left by a failed build may be partly filled.
uint32_t WordOf(D3DXPARAMETER_TYPE type, double v) {
  if (type == D3DXPT_FLOAT) {
    float f = static_cast<float>(v);
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
  }
  // Any nonzero number becomes 1, so 0.5 is TRUE here although it would truncate to 0 as an
  // integer.
  if (type == D3DXPT_BOOL) return v != 0.0;
  // The clamp comes before the cast because converting an out-of-range double to int32_t is
  // undefined. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<uint32_t>(static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Fills out from a declared type and an optional initializer. A false return sets error without a
// position; the callers add the token and report it.
bool MakeValue(const TypeInfo& t, uint32_t elements, bool rowMajor, const Value* init, EffectValue& out,
               std::string& error) {
  out = EffectValue{};
  out.elements = elements;
  switch (t.base) {
    case BaseType::Bool: out.type = D3DXPT_BOOL; break;
    case BaseType::Int: case BaseType::Uint: out.type = D3DXPT_INT; break;
    case BaseType::Half: case BaseType::Float: case BaseType::Double: out.type = D3DXPT_FLOAT; break;
    case BaseType::String: out.type = D3DXPT_STRING; break;
    case BaseType::Texture: out.type = D3DXPT_TEXTURE; break;
    case BaseType::Texture1D: out.type = D3DXPT_TEXTURE1D; break;
    case BaseType::Texture2D: out.type = D3DXPT_TEXTURE2D; break;
    case BaseType::Texture3D: out.type = D3DXPT_TEXTURE3D; break;
    case BaseType::TextureCube: out.type = D3DXPT_TEXTURECUBE; break;
    case BaseType::Sampler: out.type = D3DXPT_SAMPLER; break;
    case BaseType::Sampler1D: out.type = D3DXPT_SAMPLER1D; break;
    case BaseType::Sampler2D: out.type = D3DXPT_SAMPLER2D; break;
    case BaseType::Sampler3D: out.type = D3DXPT_SAMPLER3D; break;
    case BaseType::SamplerCube: out.type = D3DXPT_SAMPLERCUBE; break;
    case BaseType::VertexShader: out.type = D3DXPT_VERTEXSHADER; break;
    case BaseType::PixelShader: out.type = D3DXPT_PIXELSHADER; break;
    default:
      error = "structure and void parameters are not supported";
      return false;
  }
  if (out.IsNumeric()) {
    out.rows = t.rows;
    out.columns = t.columns;
    out.cls = t.matrix ? (rowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS)
              : t.vector ? D3DXPC_VECTOR
                         : D3DXPC_SCALAR;
    // Every component starts at zero, so a short initializer leaves the rest zero. A 4x4 float
    // matrix that is no array gets 4 * 4 * 1 = 16 words, since ElementCount counts 0 elements as
    // one.
    out.words.assign(out.Components(), WordOf(out.type, 0.0));
    if (init) {
      // Surplus initializer numbers are dropped without an error, and missing ones keep the zero
      // set above.
      size_t n = std::min(init->numbers.size(), out.words.size());
      for (size_t i = 0; i < n; ++i) out.words[i] = WordOf(out.type, init->numbers[i]);
    }
  } else {
    // Objects keep rows, columns and words empty; only a string initializer leaves anything, in
    // text.
    out.cls = D3DXPC_OBJECT;
    if (init && init->isString) out.text = init->text;
  }
  return true;
}

// Serves one build: the index tables it keeps describe positions in the model it was given. It
// holds references to the program, diagnostics and model, so all three must outlive it.
class EffectBuilder {
 public:
  EffectBuilder(const Program& program, DWORD flags, Diagnostics& diagnostics, EffectModel& out)
      : p_(program), flags_(flags), d_(diagnostics), m_(out), globalToParameter_(program.globals.size(), -1) {}

  bool Run() {
    // Static globals get no parameter and keep -1 in globalToParameter_, which hides them from the
    // later name lookups.
    for (size_t gi = 0; gi < p_.globals.size(); ++gi) {
      if (!p_.globals[gi].isStatic && !Parameter(gi)) return false;
    }
    // Sampler states need a loop of their own, because a sampler may name a texture that is
    // declared after it.
    for (size_t gi = 0; gi < p_.globals.size(); ++gi) {
      if (globalToParameter_[gi] >= 0 && !SamplerStates(gi)) return false;
    }
    for (const Technique& t : p_.techniques)
      if (!TechniqueOf(t)) return false;
    for (const Function& f : p_.functions) m_.functions += f.defined;
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement; ProgramOf ignores the
  // result and returns -1 instead.
  bool Fail(const Token& at, const std::string& message) {
    d_.Error(at, 3000, message);
    return false;
  }

  // Annotations of parameters, techniques and passes share one list in the model, and the owner
  // keeps only positions. With 5 already stored, two new ones get indices 5 and 6.
  bool Annotations(const std::vector<Annotation>& list, std::vector<size_t>& indices) {
    for (const Annotation& a : list) {
      EffectAnnotation ea;
      ea.name = a.name;
      std::string error;
      if (!MakeValue(a.type, a.elements, false, &a.value, ea.value, error)) return Fail(a.at, error);
      indices.push_back(m_.annotations.size());
      m_.annotations.push_back(std::move(ea));
    }
    return true;
  }

  bool Parameter(size_t gi) {
    const Global& g = p_.globals[gi];
    EffectParameter parameter;
    parameter.name = g.name;
    parameter.semantic = g.semantic;
    std::string error;
    // A layout written on the global wins over the compile flag: with
    // D3DXSHADER_PACKMATRIX_ROWMAJOR set, a columnMajor global still gives false here.
    bool rowMajor = g.rowMajor || ((flags_ & D3DXSHADER_PACKMATRIX_ROWMAJOR) && !g.columnMajor);
    if (!MakeValue(g.type, g.elements, rowMajor, g.hasValue ? &g.value : nullptr, parameter.value, error))
      return Fail(g.at, "'" + g.name + "': " + error);
    if (!Annotations(g.annotations, parameter.annotations)) return false;
    // The index is the list size before the push. It is recorded only after value and annotations
    // succeeded, so an entry of 0 or more always has a parameter behind it.
    globalToParameter_[gi] = static_cast<int>(m_.parameters.size());
    m_.parameters.push_back(std::move(parameter));
    return true;
  }

  // Gives -1 both for an unknown name and for a static global, so callers need just one test.
  int ParameterNamed(const std::string& name) const {
    auto it = p_.globalsByName.find(name);
    return it == p_.globalsByName.end() ? -1 : globalToParameter_[it->second];
  }

  bool SamplerStates(size_t gi) {
    const Global& g = p_.globals[gi];
    if (!g.hasSamplerState) return true;
    // The reference stays valid through the loop because nothing below adds to m_.parameters.
    EffectParameter& parameter = m_.parameters[static_cast<size_t>(globalToParameter_[gi])];
    for (const StateAssignment& s : g.samplerStates) {
      // Handled ahead of LookUpState, whose table has no entry called "Texture".
      if (EqualsNoCase(s.name, "Texture")) {
        if (s.kind == StateAssignment::Kind::Null) {
          parameter.textureParameter = -1;
          continue;
        }
        int t = s.kind == StateAssignment::Kind::Reference ? ParameterNamed(s.word) : -1;
        if (t < 0 || !m_.parameters[static_cast<size_t>(t)].value.IsTexture())
          return Fail(s.at, "'" + g.name + "': Texture must name a texture parameter in < >");
        parameter.textureParameter = t;
        continue;
      }
      StateFamily family;
      DWORD type;
      // LookUpState must run first, since it sets the family tested next. A render state such as
      // ZEnable is refused here, and so is a sampler state written with an index.
      if (!LookUpState(s.name, family, type) || family != StateFamily::Sampler || s.index >= 0)
        return Fail(s.at, "'" + s.name + "' is not a sampler state");
      DWORD value;
      std::string error;
      if (!StateValue(family, type, s, value, error)) return Fail(s.at, error);
      parameter.samplerStates.push_back({static_cast<D3DSAMPLERSTATETYPE>(type), value});
    }
    return true;
  }

  // The program a pass compiles; -1 after an error.
  int ProgramOf(const StateAssignment& s, bool vertex) {
    if (s.profile.compare(0, 3, vertex ? "vs_" : "ps_") != 0) {
      Fail(s.at, std::string(vertex ? "a vertex" : "a pixel") + " shader needs a " + (vertex ? "vs_" : "ps_") +
                     " profile, not '" + s.profile + "'");
      return -1;
    }
    // Passes that compile the same entry with the same profile share one program. The prefix check
    // above keeps vertex and pixel keys apart, as their profiles start differently.
    std::string key = s.profile + " " + s.entry;
    auto found = programIndex_.find(key);
    if (found != programIndex_.end()) return found->second;
    EffectProgram program;
    program.vertex = vertex;
    EntryUsage usage;
    if (!CompileEntry(p_, s.entry, s.profile, flags_, d_, s.at, program.blob, &usage)) return -1;
    std::vector<uint8_t> bytes = d3d9::WriteShaderBlob(program.blob);
    if (bytes.empty()) {
      Fail(s.at, "the program does not fit the shader code format");
      return -1;
    }
    program.code.assign(bytes.size() / 4, 0);
    std::memcpy(program.code.data(), bytes.data(), bytes.size());
    // Keeps one entry per blob constant in the blob's order, with -1 where no parameter has that
    // name, so positions in both lists match.
    for (const d3d9::ShaderConstant& c : program.blob.constants) program.constantParameters.push_back(ParameterNamed(c.name));
    int index = static_cast<int>(m_.programs.size());
    m_.programs.push_back(std::move(program));
    programIndex_[key] = index;
    return index;
  }

  bool PassOf(const Pass& pass, EffectPass& out) {
    out.name = pass.name;
    if (!Annotations(pass.annotations, out.annotations)) return false;
    for (const StateAssignment& s : pass.states) {
      bool vertex = EqualsNoCase(s.name, "VertexShader");
      if (vertex || EqualsNoCase(s.name, "PixelShader")) {
        // Stays -1 for NULL. The sets flags below tell an explicit NULL from a pass that doesn't
        // mention the shader at all.
        int program = -1;
        if (s.kind == StateAssignment::Kind::Compile) {
          program = ProgramOf(s, vertex);
          if (program < 0) return false;
        } else if (s.kind != StateAssignment::Kind::Null) {
          return Fail(s.at, s.name + " takes \"compile profile Entry()\" or NULL");
        }
        (vertex ? out.setsVertexShader : out.setsPixelShader) = true;
        (vertex ? out.vertexProgram : out.pixelProgram) = program;
        continue;
      }
      PassState state;
      if (EqualsNoCase(s.name, "Texture")) {
        state.kind = PassState::Kind::Texture;
        // A state written without an index applies to stage 0.
        state.stage = s.index < 0 ? 0 : static_cast<DWORD>(s.index);
        if (s.kind == StateAssignment::Kind::Reference) {
          state.parameter = ParameterNamed(s.word);
          if (state.parameter < 0 || !m_.parameters[static_cast<size_t>(state.parameter)].value.IsTexture())
            return Fail(s.at, "Texture must name a texture parameter in < >");
        } else if (s.kind != StateAssignment::Kind::Null) {
          return Fail(s.at, "Texture takes a texture parameter in < > or NULL");
        }
        if (state.stage > 15) return Fail(s.at, "texture stage out of range");
        out.states.push_back(state);
        continue;
      }
      StateFamily family;
      DWORD type;
      if (!LookUpState(s.name, family, type)) return Fail(s.at, "unknown state '" + s.name + "'");
      // Render states belong to the whole device, so an index on one is an error and their stage
      // stays 0.
      if (family == StateFamily::Render && s.index >= 0) return Fail(s.at, "state '" + s.name + "' takes no index");
      std::string error;
      if (!StateValue(family, type, s, state.value, error)) return Fail(s.at, error);
      state.kind = family == StateFamily::Render ? PassState::Kind::Render
                   : family == StateFamily::Sampler ? PassState::Kind::Sampler
                                                    : PassState::Kind::Stage;
      state.type = type;
      state.stage = s.index < 0 ? 0 : static_cast<DWORD>(s.index);
      // Texture stage states accept stages 0 to 7, sampler states 0 to 15.
      if (state.stage > (family == StateFamily::Stage ? 7u : 15u)) return Fail(s.at, "stage out of range");
      out.states.push_back(state);
    }
    return true;
  }

  // Marks a parameter and, for a sampler, the texture its state block names, because using the
  // sampler also needs that texture. Negative indices are ignored, so constants without a
  // parameter can be passed in.
  void MarkUsed(std::vector<bool>& used, int parameter) {
    if (parameter < 0) return;
    used[static_cast<size_t>(parameter)] = true;
    int texture = m_.parameters[static_cast<size_t>(parameter)].textureParameter;
    if (texture >= 0) used[static_cast<size_t>(texture)] = true;
  }

  bool TechniqueOf(const Technique& t) {
    EffectTechnique et;
    et.name = t.name;
    if (!Annotations(t.annotations, et.annotations)) return false;
    // One flag per parameter. The size is final, because all parameters were registered before the
    // first technique is built.
    et.usedParameters.assign(m_.parameters.size(), false);
    for (const Pass& pass : t.passes) {
      EffectPass ep;
      if (!PassOf(pass, ep)) return false;
      for (int program : {ep.vertexProgram, ep.pixelProgram}) {
        if (program < 0) continue;
        for (int parameter : m_.programs[static_cast<size_t>(program)].constantParameters) MarkUsed(et.usedParameters, parameter);
      }
      for (const PassState& s : ep.states)
        if (s.kind == PassState::Kind::Texture) MarkUsed(et.usedParameters, s.parameter);
      // The index must be taken before the push below, which moves the pass into the shared list.
      et.passes.push_back(m_.passes.size());
      m_.passes.push_back(std::move(ep));
    }
    m_.techniques.push_back(std::move(et));
    return true;
  }

  const Program& p_;
  DWORD flags_;
  Diagnostics& d_;
  EffectModel& m_;
  std::vector<int> globalToParameter_;
  std::map<std::string, int> programIndex_;
};

}  // namespace

bool BuildEffect(std::string_view source, const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                 Diagnostics& diagnostics, EffectModel& out) {
  Program program;
  // When reading fails, out keeps its former contents; it is cleared only once a program has been
  // read.
  if (!ReadProgram(source, "memory", defines, include, diagnostics, program)) return false;
  out = EffectModel{};
  EffectBuilder builder(program, flags, diagnostics, out);
  // An error recorded in the diagnostics fails the build even if every step of Run returned true.
  return builder.Run() && !diagnostics.Failed();
}

}  // namespace platform::d3dx9::detail
