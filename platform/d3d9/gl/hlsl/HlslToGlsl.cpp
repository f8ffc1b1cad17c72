/*
 * Compiles HLSL to SPIR-V with glslang, then has SPIRV-Cross write it out as OpenGL GLSL 4.50.
 * Between the two, TranslateHlsl walks the reflected inputs, outputs, blocks and samplers and
 * gives them fixed locations, bindings and names, which has to happen before the GLSL is emitted.
 * What reflection cannot express is then done on the emitted text: SystemValues, Widen and
 * IntegerInputs look for exact declarations built from the names set earlier, so the names, the
 * type spellings and SPIRV-Cross's layout must agree. A declaration that is not found fails the
 * translation with a reason in error.
 */
#include "platform/d3d9/gl/hlsl/HlslToGlsl.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>
#include <strings.h>

#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <vector>

#include "platform/d3d9/gl/FixedFunction.h"

namespace platform::d3d9::gl {

namespace {

// glslang's start-up is process-wide, so concurrent first translations wait here until one of them
// has finished it.
void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

bool ToSpirv(std::string_view source, const std::string& entry, bool vertex, std::vector<uint32_t>& spirv,
             std::string& error) {
  InitializeOnce();
  EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  const char* text = source.data();
  // The source is a string_view with no terminating zero guaranteed, so its length goes to glslang
  // with the pointer.
  int length = int(source.size());
  shader.setStringsWithLengths(&text, &length, 1);
  // Two names are set: the entry point's name in the module and the HLSL function it comes from.
  // Here they are the same.
  shader.setEntryPoint(entry.c_str());
  shader.setSourceEntryPoint(entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Makes glslang keep the HLSL semantics as decorations in the module. TranslateHlsl reads them
  // back to choose locations; without them an input or output could not be matched to a Direct3D
  // semantic.
  shader.setEnvTargetHlslFunctionality1();
  auto messages = EShMessages(EShMsgReadHlsl | EShMsgHlslOffsets | EShMsgHlslDX9Compatible | EShMsgSpvRules);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    error = shader.getInfoLog();
    return false;
  }
  // Declared after the shader so that it is destroyed first: the program keeps a plain pointer to
  // the shader.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages)) {
    error = program.getInfoLog();
    return false;
  }
  glslang::SpvOptions options;
  options.disableOptimizer = true;
  glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &options);
  // GlslangToSpv returns no status, so an empty module is the sign of failure here.
  if (spirv.empty()) {
    error = "no SPIR-V";
    return false;
  }
  return true;
}

// Owns the SPIRV-Cross context. The parsed module, compiler, resource lists and result text all
// belong to it, so destroying it frees them together, on early returns too, and no pointer to them
// may outlive it.
struct Context {
  spvc_context context = nullptr;
  ~Context() {
    if (context) spvc_context_destroy(context);
  }
};

using ResourceList = std::pair<const spvc_reflected_resource*, size_t>;

// A failed query gives an empty list, so callers loop zero times rather than fail. The returned
// pointer is the context's memory.
ResourceList List(spvc_resources resources, spvc_resource_type type) {
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;
  if (spvc_resources_get_resource_list_for_type(resources, type, &list, &count) != SPVC_SUCCESS) return {nullptr, 0};
  return {list, count};
}

// Components of the FragCoord variable glslang declares: as the HLSL input is (VPOS is often a
// float2), though GLSL's gl_FragCoord is always four. 4 when the module declares none.
unsigned FragCoordSize(const std::vector<uint32_t>& spirv) {
  // One pass collects the types by id and the lookups follow it, so the order of declarations in
  // the module does not matter here.
  std::map<uint32_t, uint32_t> variableType, pointee, vectorSize;
  std::set<uint32_t> floats;
  uint32_t fragCoord = 0;
  // A SPIR-V module opens with a five-word header. After it, the first word of an instruction
  // holds its length in words in the high half and its opcode in the low half: 0x00040047 is four
  // words of opcode 71, OpDecorate.
  for (size_t i = 5; i < spirv.size();) {
    uint32_t count = spirv[i] >> 16, op = spirv[i] & 0xFFFF;
    // A zero length would never advance the loop, and one past the end would read outside the
    // module. Either ends the scan with what has been gathered.
    if (count == 0 || i + count > spirv.size()) break;
    const uint32_t* w = &spirv[i + 1];
    if (op == 71 && count >= 4 && w[1] == 11 && w[2] == 15) fragCoord = w[0];  // OpDecorate BuiltIn FragCoord
    else if (op == 59 && count >= 4) variableType[w[1]] = w[0];               // OpVariable
    else if (op == 32 && count >= 4) pointee[w[0]] = w[2];                    // OpTypePointer
    else if (op == 23 && count >= 4) vectorSize[w[0]] = w[2];                 // OpTypeVector
    else if (op == 22 && count >= 3) floats.insert(w[0]);                     // OpTypeFloat
    i += count;
  }
  // Follows variable to pointer type to pointed-to type. For a float2 VPOS, the pointee is a
  // vector type whose recorded size is 2, so the result is 2; a plain float is found in floats and
  // gives 1.
  auto variable = variableType.find(fragCoord);
  // Zero is not a valid SPIR-V id, so it stands for no FragCoord decoration seen.
  if (!fragCoord || variable == variableType.end()) return 4;
  auto type = pointee.find(variable->second);
  if (type == pointee.end()) return 4;
  if (floats.count(type->second)) return 1;
  auto size = vectorSize.find(type->second);
  return size != vectorSize.end() && size->second >= 1 && size->second <= 4 ? size->second : 4;
}

// Puts the lines at the start of main.
bool InsertAtMainStart(std::string& glsl, const std::string& lines, std::string& error) {
  // With nothing to insert, the text is not required to have the expected main at all.
  if (lines.empty()) return true;
  const std::string opening = "void main()\n{\n";
  // Matches SPIRV-Cross's exact spelling and line breaks, taking the last occurrence. Lines from a
  // later call land ahead of those from an earlier one, so the inserted groups must not depend on
  // each other.
  size_t main = glsl.rfind(opening);
  if (main == std::string::npos) {
    error = "no main function in SPIRV-Cross's output";
    return false;
  }
  glsl.insert(main + opening.size(), lines);
  return true;
}

// A VFACE input under the name set during reflection; size is 1 to 4 and indexes the type tables
// in SystemValues.
struct FaceInput {
  std::string name;
  unsigned size;
};

// The pixel inputs Direct3D computes: VPOS (SV_Position here) is the pixel's top-left corner in
// the target, its rows top-down as the backend draws them; VFACE is +1 on front faces, -1 on back.
bool SystemValues(std::string& glsl, unsigned positionSize, const std::vector<FaceInput>& faces, std::string& error) {
  static const char* const kTypes[] = {"", "float", "vec2", "vec3", "vec4"};
  static const char* const kPick[] = {"", ".x", ".xy", ".xyz", ""};
  std::string head;
  for (const FaceInput& s : faces) {
    std::string declaration = std::string("in ") + kTypes[s.size] + " " + s.name + ";";
    size_t at = glsl.find(declaration);
    // The character before "in" must be a line break or a space, so that the match is not the tail
    // of a longer word.
    if (at == std::string::npos || (at > 0 && glsl[at - 1] != '\n' && glsl[at - 1] != ' ')) {
      error = "a pixel input's declaration is not where SPIRV-Cross puts it";
      return false;
    }
    // Replaces from the start of the line, so that layout and interpolation qualifiers go too and
    // a plain global remains. "in float ge_vface0;" becomes "float ge_vface0;", and main starts by
    // setting it from gl_FrontFacing.
    size_t line = glsl.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    glsl.replace(line, at + declaration.size() - line, std::string(kTypes[s.size]) + " " + s.name + ";");
    head += "    " + s.name + " = vec4(gl_FrontFacing ? 1.0 : -1.0)" + kPick[s.size] + ";\n";
  }
  if (positionSize && glsl.find("gl_FragCoord") != std::string::npos) {
    // Runs before head is inserted, because head itself reads the real gl_FragCoord and must not
    // be renamed. The new name does not contain the old one, so the search moves on.
    for (size_t at = glsl.find("gl_FragCoord"); at != std::string::npos; at = glsl.find("gl_FragCoord", at))
      glsl.replace(at, 12, "ge_vpos");
    size_t line = glsl.find('\n');
    if (glsl.compare(0, 8, "#version") != 0 || line == std::string::npos) {
      error = "no version line in SPIRV-Cross's output";
      return false;
    }
    glsl.insert(line + 1, std::string(kTypes[positionSize]) + " ge_vpos;\n");
    // gl_FragCoord is at the pixel's centre: (10.5, 20.5) becomes (10, 20). The swizzle cuts the
    // value to the width ge_vpos was declared with, so a float2 input gets ".xy".
    head += std::string("    ge_vpos = vec4(gl_FragCoord.xy - vec2(0.5), gl_FragCoord.zw)") + kPick[positionSize] + ";\n";
  }
  return InsertAtMainStart(glsl, head, error);
}

// An integer vertex input, named by its location. The size, 1 to 4, and the signedness pick its
// type in IntegerInputs.
struct IntegerInput {
  std::string name;
  unsigned size;
  bool isUnsigned;
};

// Direct3D 9 vertex inputs are float registers: an integer input is the integer part of the
// attribute's float value. Each is declared as a float vector at its location and converted at
// the start of main.
bool IntegerInputs(std::string& glsl, const std::vector<IntegerInput>& inputs, std::string& error) {
  static const char* const kFloat[] = {"", "float", "vec2", "vec3", "vec4"};
  static const char* const kInt[2][5] = {{"", "int", "ivec2", "ivec3", "ivec4"}, {"", "uint", "uvec2", "uvec3", "uvec4"}};
  std::string head;
  for (const IntegerInput& v : inputs) {
    const char* type = kInt[v.isUnsigned][v.size];
    std::string declaration = std::string(" in ") + type + " " + v.name + ";";
    size_t at = glsl.find(declaration);
    if (at == std::string::npos) {
      error = "a vertex input's declaration is not where SPIRV-Cross puts it";
      return false;
    }
    // The layout qualifier in front stays with the new float input. "layout(location = 3) in ivec2
    // ge_attr3;" becomes a vec2 input ge_attr3_f at location 3 and a global ivec2 ge_attr3, which
    // main fills with ivec2(ge_attr3_f); 2.9 gives 2.
    glsl.replace(at, declaration.size(),
                 std::string(" in ") + kFloat[v.size] + " " + v.name + "_f;\n" + type + " " + v.name + ";");
    head += "    " + v.name + " = " + type + "(" + v.name + "_f);\n";
  }
  return InsertAtMainStart(glsl, head, error);
}

// Declares each narrow varying as a vec4 at its location and copies between the two at the start
// (inputs) or the end (outputs) of main; missing components read (0, 0, 0, 1).
template <typename List>
bool Widen(std::string& glsl, const List& widened, std::string& error) {
  static const char* const kTypes[] = {"", "float", "vec2", "vec3"};
  static const char* const kFill[] = {"", ", 0.0, 0.0, 1.0", ", 0.0, 1.0", ", 1.0"};
  static const char* const kPick[] = {"", ".x", ".xy", ".xyz"};
  std::string head, tail;
  for (const auto& w : widened) {
    // Keeps the size within the three tables, which have no entry for a full vec4.
    if (w.size < 1 || w.size > 3) continue;
    std::string declaration = std::string(w.input ? " in " : " out ") + kTypes[w.size] + " " + w.name + ";";
    size_t at = glsl.find(declaration);
    if (at == std::string::npos) {
      error = "a varying's declaration is not where SPIRV-Cross puts it";
      return false;
    }
    // The location stays on the vec4, where ProgramGlsl's search for written outputs still finds
    // it. A vec2 output ge_vary5 becomes a vec4 ge_vary5_4 plus a global vec2 ge_vary5, and main
    // ends with ge_vary5_4 = vec4(ge_vary5, 0.0, 1.0).
    glsl.replace(at, declaration.size(), std::string(w.input ? " in " : " out ") + "vec4 " + w.name + "_4;\n" +
                                             kTypes[w.size] + " " + w.name + ";");
    if (w.input) head += "    " + w.name + " = " + w.name + "_4" + kPick[w.size] + ";\n";
    else tail += "    " + w.name + "_4 = vec4(" + w.name + kFill[w.size] + ");\n";
  }
  if (head.empty() && tail.empty()) return true;
  const std::string opening = "void main()\n{\n";
  size_t main = glsl.rfind(opening);
  // The last brace of the text is taken as the end of main. The output copies go just before it,
  // so a return inside main would skip them.
  size_t close = glsl.rfind('}');
  if (main == std::string::npos || close == std::string::npos || close < main) {
    error = "no main function in SPIRV-Cross's output";
    return false;
  }
  // The tail goes in first: inserting the head earlier in the text would shift the position held
  // in close.
  glsl.insert(close, tail);
  glsl.insert(main + opening.size(), head);
  return true;
}

}  // namespace

// Runs the whole translation. glsl is assigned once SPIRV-Cross succeeds and then edited in place,
// so after a false return it may hold partly edited text and must not be used.
bool TranslateHlsl(std::string_view source, const std::string& entry, bool vertex, std::string& glsl,
                   std::string& error) {
  std::vector<uint32_t> spirv;
  if (!ToSpirv(source, entry, vertex, spirv, error)) return false;
  Context c;
  if (spvc_context_create(&c.context) != SPVC_SUCCESS) {
    error = "SPIRV-Cross cannot start";
    return false;
  }
  // Builds the message while the context is still alive, as the library's last error text belongs
  // to it. It returns false so that callers can return its result directly.
  auto fail = [&](const char* what) {
    const char* last = spvc_context_get_last_error_string(c.context);
    error = std::string(what) + (last && *last ? std::string(": ") + last : std::string());
    return false;
  };
  spvc_parsed_ir ir = nullptr;
  if (spvc_context_parse_spirv(c.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS) return fail("SPIR-V not read");
  spvc_compiler compiler = nullptr;
  // The compiler takes over the parsed module, so ir must not be used after this call.
  if (spvc_context_create_compiler(c.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
      SPVC_SUCCESS)
    return fail("no GLSL compiler");
  // HLSL can pass textures and samplers separately, while OpenGL GLSL needs them joined. This
  // creates the joined samplers and must run before compilation; their bindings are set further
  // down.
  spvc_compiler_build_combined_image_samplers(compiler);
  spvc_resources resources = nullptr;
  if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) return fail("no reflection");

  struct Widened {
    std::string name;
    unsigned size;
    bool input;
  };
  std::vector<Widened> widened;
  std::vector<FaceInput> faces;
  std::vector<IntegerInput> integers;
  // Varyings and vertex inputs by their Direct3D semantic.
  for (spvc_resource_type type : {SPVC_RESOURCE_TYPE_STAGE_INPUT, SPVC_RESOURCE_TYPE_STAGE_OUTPUT}) {
    bool input = type == SPVC_RESOURCE_TYPE_STAGE_INPUT;
    if (!vertex && !input) {
      // SV_Target outputs keep their locations; target 0 gets a name the alpha test can use.
      auto [list, count] = List(resources, type);
      for (size_t i = 0; i < count; ++i)
        if (spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation) == 0)
          spvc_compiler_set_name(compiler, list[i].id, "ge_target0");
      continue;
    }
    auto [list, count] = List(resources, type);
    for (size_t i = 0; i < count; ++i) {
      const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
      if (!vertex && semantic && strcasecmp(semantic, "VFACE") == 0) {
        spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
        unsigned size = spvc_type_get_vector_size(type);
        // SystemValues can declare a float or a float vector and nothing else, so matrices, arrays
        // and other base types are turned away before a name is given.
        if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || spvc_type_get_columns(type) != 1 ||
            spvc_type_get_num_array_dimensions(type) != 0 || size < 1 || size > 4) {
          error = "a VFACE input that is not a float vector";
          return false;
        }
        std::string name = "ge_vface" + std::to_string(faces.size());
        spvc_compiler_set_name(compiler, list[i].id, name.c_str());
        // The input is computed in main rather than passed between stages, so it holds no varying
        // location.
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
        faces.push_back({name, size});
        continue;
      }
      uint32_t usage = 0, index = 0;
      if (!SemanticOfName(semantic, usage, index)) {
        error = std::string("no location for semantic ") + (semantic ? semantic : "(none)");
        return false;
      }
      // Vertex inputs use the attribute numbering. Vertex outputs and pixel inputs share the
      // varying numbering, which lets two programs translated separately meet at the same
      // location.
      int location = vertex && input ? AttributeLocation(usage, index) : VaryingLocation(usage, index);
      if (location < 0) {
        error = std::string("no location for semantic ") + semantic;
        return false;
      }
      spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, unsigned(location));
      spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].type_id);
      unsigned size = spvc_type_get_vector_size(type);
      if (vertex && input) {
        // Float attributes already match the registers and need just their location; integer
        // scalars and vectors are queued for IntegerInputs.
        const spvc_basetype base = spvc_type_get_basetype(type);
        if ((base == SPVC_BASETYPE_INT32 || base == SPVC_BASETYPE_UINT32) && spvc_type_get_columns(type) == 1 &&
            spvc_type_get_num_array_dimensions(type) == 0 && size >= 1 && size <= 4) {
          std::string name = "ge_attr" + std::to_string(location);
          spvc_compiler_set_name(compiler, list[i].id, name.c_str());
          integers.push_back({name, size, base == SPVC_BASETYPE_UINT32});
        }
        continue;
      }
      // Varyings meet other programs' as four floats (fog as one).
      bool fog = usage == 11;
      // Matrices, arrays and non-float varyings keep their declared type; they have a location but
      // are not widened.
      if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || spvc_type_get_columns(type) != 1 ||
          spvc_type_get_num_array_dimensions(type) != 0)
        continue;
      if (size == 4 || fog) continue;
      // A float2 written by one program may meet a float4 read by another at the same location.
      // Both sides are declared vec4, and the name lets Widen find this one's declaration in the
      // text.
      std::string name = "ge_vary" + std::to_string(location);
      spvc_compiler_set_name(compiler, list[i].id, name.c_str());
      widened.push_back({name, size, input});
    }
  }
  // Register blocks: $Global (floats), then the bool and int blocks at their slots.
  static const char* const kBlockNames[2][3] = {{"ge_ps_c", "ge_ps_b", "ge_ps_i"}, {"ge_vs_c", "ge_vs_b", "ge_vs_i"}};
  auto [blocks, blockCount] = List(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER);
  for (size_t i = 0; i < blockCount; ++i) {
    unsigned slot = spvc_compiler_get_decoration(compiler, blocks[i].id, SpvDecorationBinding);
    if (slot > 2) {
      error = "a constant buffer outside the register files";
      return false;
    }
    // The two stages of a linked OpenGL program share one set of block bindings: vertex blocks
    // take 0 to 2 and pixel blocks 3 to 5, so pixel slot 1 becomes 4.
    spvc_compiler_set_decoration(compiler, blocks[i].id, SpvDecorationBinding, (vertex ? 0 : 3) + slot);
    spvc_compiler_unset_decoration(compiler, blocks[i].id, SpvDecorationDescriptorSet);
    // The name on the type becomes the GLSL block name that OpenGL sees; the "_r" name is the
    // instance used inside the text. Block names differ by stage because OpenGL requires blocks of
    // the same name in a linked program to match.
    spvc_compiler_set_name(compiler, blocks[i].base_type_id, kBlockNames[vertex][slot]);
    spvc_compiler_set_name(compiler, blocks[i].id, (std::string(kBlockNames[vertex][slot]) + "_r").c_str());
  }
  auto [images, imageCount] = List(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE);
  for (size_t i = 0; i < imageCount; ++i) {
    unsigned slot = spvc_compiler_get_decoration(compiler, images[i].id, SpvDecorationBinding);
    // Pixel programs have samplers 0 to 15 and vertex programs 0 to 3. Vertex samplers are moved
    // up by 17, so vertex sampler 2 is bound to unit 19, clear of the pixel range.
    if (slot > 15 || (vertex && slot > 3)) {
      error = "a sampler outside the sampler registers";
      return false;
    }
    spvc_compiler_set_decoration(compiler, images[i].id, SpvDecorationBinding, vertex ? 17 + slot : slot);
    spvc_compiler_unset_decoration(compiler, images[i].id, SpvDecorationDescriptorSet);
  }
  const spvc_combined_image_sampler* combined = nullptr;
  size_t combinedCount = 0;
  spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
  for (size_t i = 0; i < combinedCount; ++i) {
    // A joined sampler takes the register of its sampler half, not of its texture, with the same
    // offset for the vertex stage as above.
    unsigned slot = spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding);
    spvc_compiler_set_decoration(compiler, combined[i].combined_id, SpvDecorationBinding,
                                 vertex ? 17 + slot : slot);
  }

  spvc_compiler_options options = nullptr;
  if (spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS) return fail("no options");
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
  // Row-major matrices are read from their uniform block as declared; the load workaround's
  // helper takes no arrays (skin bone palettes).
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_ROW_MAJOR_LOAD_WORKAROUND, SPVC_FALSE);
  // The options have no effect until installed, which must come before compiling.
  spvc_compiler_install_compiler_options(compiler, options);
  const char* result = nullptr;
  if (spvc_compiler_compile(compiler, &result) != SPVC_SUCCESS || !result) return fail("no GLSL");
  // Copies the text, since result points into memory that goes away with the context.
  glsl = result;
  // Stops at the first edit that fails, keeping its message. A vertex program passes size 0 and no
  // faces, which leaves SystemValues nothing to do; integers stays empty for a pixel program.
  return SystemValues(glsl, vertex ? 0 : FragCoordSize(spirv), faces, error) && Widen(glsl, widened, error) &&
         IntegerInputs(glsl, integers, error);
}

// Passes its arguments on unchanged. They match the call ProgramGlsl makes through the looked-up
// pointer, where the compiler cannot check a mismatch across the library boundary.
bool GeTranslateHlsl(std::string_view source, const std::string& entry, bool vertex, std::string& glsl,
                     std::string& error) {
  return TranslateHlsl(source, entry, vertex, glsl, error);
}

}  // namespace platform::d3d9::gl
