// Direct3D 9 token streams (vs_1_1-3_0, ps_1_1-3_0) to GLSL 450. Registers become variables of the
// program; the constant files are the backend's register blocks; outputs are kept in variables and
// handed to the pipeline at the end of main. Every token is read within the stream and every
// register number is checked against its file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/d3d9/ShaderTokens.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/gl/FixedFunction.h"
#include "platform/d3d9/gl/ProgramText.h"

namespace platform::d3d9::gl {

namespace {

// Parse stops with an error once this many instructions are stored, which bounds the memory of
// code_ and the size of the text made from it.
constexpr size_t kMaxInstructions = 32768;
// Flow counts depth_ against this, and a loop takes two steps of it: one for the brace that holds
// its saved aL and one for the for statement itself.
constexpr int kMaxDepth = 64;

// One operand, split up by Parameter. The whole token is kept because the swizzle, source
// modifier, write mask and shift are decoded from it later, when the text is written.
struct Param {
  uint32_t token = 0;
  uint32_t type = 0, number = 0;
  bool relative = false;
  // Stays 0 in version 1 programs, whose relative operands carry no such token; AddressOf then
  // uses a0.x.
  uint32_t address = 0;  // the address token (relative, version 2 and up)
};

// One decoded instruction. Parse fills it, then Scan and Emit walk the same list, so neither of
// them touches the raw tokens again.
struct Instruction {
  uint32_t opcode = 0;
  uint32_t control = 0;  // bits 16-23 of the token
  bool coissue = false, predicated = false;
  bool hasDestination = false;
  Param dst, predicate;
  std::vector<Param> src;
  // Raw words of def, defi and defb. Scan reads them as floats, integers or a boolean according to
  // the opcode.
  uint32_t literals[4] = {};
  uint32_t usage = 0;  // dcl
};

std::string Dec(uint32_t v) { return std::to_string(v); }

// Text that GLSL reads back as the same float. Nine significant digits identify a 32-bit float,
// and 1 prints as "1", which would be an integer literal, so it becomes "1.0", while "1e+10" is
// left alone. GLSL has no literal for NaN or infinity: NaN turns into 0.0, and values beyond
// 3.4e38 either way are held at that bound.
std::string FloatText(float f) {
  if (f != f) return "0.0";
  if (f > 3.4e38f) return "3.4e38";
  if (f < -3.4e38f) return "-3.4e38";
  char text[48];
  std::snprintf(text, sizeof text, "%.9g", double(f));
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Translates one program in three passes that must run in this order. Parse turns tokens into
// code_; Scan checks registers and collects declarations, constants and labels, which may stand
// after their first use; Emit writes the function bodies. While it does, the expression helpers
// note in the used... sets which inputs, samplers and outputs were touched, and Assemble, which
// Emit calls last, declares from those sets. The state is never reset as a whole, so one object
// serves one program. The tokens are borrowed and must outlive Run.
class Translator {
 public:
  Translator(const uint32_t* tokens, size_t count, bool vertex) : t_(tokens), count_(count), vertex_(vertex) {}

  // Writes glsl only after all passes succeed, so a failed run leaves the caller's string as it
  // was and sets error instead.
  bool Run(std::string& glsl, std::string& error) {
    if (!Parse()) return Failed(error);
    if (!Scan()) return Failed(error);
    if (!Emit()) return Failed(error);
    glsl = out_;
    return true;
  }

 private:
  // Keeps the first reason: callers up the chain may fail again with vaguer words. It returns
  // false so that a check can report and leave in one statement.
  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  // Some paths return false without a reason, and those get the general text here, so error is
  // never empty after a failure.
  bool Failed(std::string& error) {
    error = error_.empty() ? "the token stream is not understood" : error_;
    return false;
  }

  // ---- reading the tokens

  bool Parse() {
    // The shortest stream is a version token and an end token.
    if (count_ < 2) return Fail("the token stream is too short");
    version_ = t_[0];
    uint32_t kind = version_ >> 16;
    // The upper half of the version token names the stage, so a pixel program passed as a vertex
    // program stops here, before its registers are read by the wrong rules.
    if (kind != (vertex_ ? 0xFFFEu : 0xFFFFu)) return Fail("the version token is not of this stage");
    major_ = (version_ >> 8) & 0xFF;
    minor_ = version_ & 0xFF;
    bool known = vertex_ ? ((major_ == 1 && minor_ == 1) || (major_ == 2 && minor_ <= 1) || (major_ == 3 && minor_ == 0))
                         : ((major_ == 1 && minor_ >= 1 && minor_ <= 4) || (major_ == 2 && minor_ <= 1) ||
                            (major_ == 3 && minor_ == 0));
    if (!known) return Fail("version " + Dec(major_) + "." + Dec(minor_) + " is not translated");
    size_t i = 1;
    while (true) {
      if (i >= count_) return Fail("the token stream has no end token");
      uint32_t token = t_[i];
      uint32_t opcode = token & D3DSI_OPCODE_MASK;
      if (opcode == D3DSIO_END) break;
      if (opcode == D3DSIO_COMMENT) {
        size_t words = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
        // Compared by subtraction so that a huge size cannot wrap the index. With count_ 10 and i
        // 7, a comment of 2 words moves i to 10 and the missing end token is reported; 3 words are
        // refused here.
        if (words >= count_ - i) return Fail("a comment runs past the end");
        i += 1 + words;
        continue;
      }
      // The top bit marks parameter tokens. Finding one here means that the walk has lost step
      // with the instructions.
      if (token & 0x80000000u) return Fail("a parameter token where an instruction is expected");
      if (code_.size() >= kMaxInstructions) return Fail("too many instructions");
      Instruction ins;
      ins.opcode = opcode;
      ins.control = (token >> 16) & 0xFF;
      ins.coissue = (token & D3DSI_COISSUE) != 0;
      ins.predicated = (token & D3DSHADER_INSTRUCTION_PREDICATED) != 0;
      // Points at the first operand word; the length check below measures from here.
      size_t start = ++i;
      // dcl is read apart from the shape table since its first word is a usage or sampler type and
      // not a register, and its register follows it.
      if (opcode == D3DSIO_DCL) {
        if (!Word(i, ins.usage) || !Parameter(i, ins.dst, false)) return false;
        ins.hasDestination = true;
      } else if (opcode == D3DSIO_PHASE) {
      } else {
        ShaderInstructionShape shape = ShapeOfInstruction(opcode, version_);
        if (!shape.known) return Fail("instruction " + Dec(opcode) + " is not one of this version");
        if (shape.destination) {
          if (!Parameter(i, ins.dst, true)) return false;
          ins.hasDestination = true;
        }
        // The predicate's token lies between the destination and the sources, so this read cannot
        // be moved after them.
        if (ins.predicated && !Parameter(i, ins.predicate, true)) return false;
        for (int k = 0; k < shape.literals; ++k)
          if (!Word(i, ins.literals[k])) return false;
        for (int k = 0; k < shape.sources; ++k) {
          Param p;
          if (!Parameter(i, p, true)) return false;
          ins.src.push_back(p);
        }
      }
      // From version 2 on, the instruction token states how many words follow it. "add r0, r1, c2"
      // has 3, and a relative c2 adds an address token and makes it 4. A mismatch means that the
      // operands were read wrongly, so the stream is refused. Version 1 tokens are not checked
      // this way.
      if (major_ >= 2 && opcode != D3DSIO_PHASE) {
        uint32_t length = (token & D3DSI_INSTLENGTH_MASK) >> D3DSI_INSTLENGTH_SHIFT;
        if (length != i - start) return Fail("an instruction's length disagrees with its operands");
      }
      code_.push_back(ins);
    }
    return true;
  }

  // Takes the next word and moves i past it. Operands are read through here, so an instruction cut
  // off by the end of the stream fails instead of reading beyond it.
  bool Word(size_t& i, uint32_t& word) {
    if (i >= count_) return Fail("an instruction runs past the end");
    word = t_[i++];
    return true;
  }

  // Reads one operand and, from version 2 on, the address token behind a relative one. i ends
  // after whatever was consumed, which the length check in Parse depends on. The register number
  // is not checked here but in Scan.
  bool Parameter(size_t& i, Param& p, bool allowRelative) {
    if (!Word(i, p.token)) return false;
    if (!(p.token & 0x80000000u)) return Fail("an instruction token where a parameter is expected");
    p.type = RegisterTypeOf(p.token);
    p.number = p.token & D3DSP_REGNUM_MASK;
    p.relative = (p.token & D3DSHADER_ADDRMODE_RELATIVE) != 0;
    if (p.relative && !allowRelative) return Fail("relative addressing in a declaration");
    if (p.relative && major_ >= 2) {
      if (!Word(i, p.address)) return false;
      uint32_t type = RegisterTypeOf(p.address);
      if (!(p.address & 0x80000000u) || (type != D3DSPR_ADDR && type != D3DSPR_LOOP))
        return Fail("a relative index without an address register");
    }
    return true;
  }

  // ---- what the program declares and uses

  uint32_t FloatConstants() const { return vertex_ ? 256 : 224; }
  // Register files: the members of the stage's blocks (names are global across the stages).
  std::string C() const { return vertex_ ? "ge_vc" : "ge_pc"; }
  std::string B() const { return vertex_ ? "ge_vb" : "ge_pb"; }
  std::string I() const { return vertex_ ? "ge_vi" : "ge_pi"; }

  // The size of a register file in this program's version, as Direct3D 9's validation has it.
  uint32_t FileSize(uint32_t type) const {
    // Version 1 programs get size 0 for these files, which CheckRegister reports as a register
    // type that the version does not have.
    bool flow = major_ >= 2;  // integer, boolean, loop, label and predicate registers
    if (vertex_) {
      switch (type) {
        case D3DSPR_TEMP: return major_ >= 3 || (major_ == 2 && minor_ >= 1) ? 32 : 12;
        case D3DSPR_INPUT: return 16;
        case D3DSPR_CONST: return FloatConstants();
        case D3DSPR_ADDR: return 1;
        case D3DSPR_RASTOUT: return major_ < 3 ? 3 : 0;
        case D3DSPR_ATTROUT: return major_ < 3 ? 2 : 0;
        case D3DSPR_OUTPUT: return major_ >= 3 ? 12 : 8;
        case D3DSPR_SAMPLER: return major_ >= 3 ? 4 : 0;
        default: break;
      }
    } else {
      switch (type) {
        case D3DSPR_TEMP:
          if (major_ == 1) return minor_ >= 4 ? 6 : 2;
          return major_ == 2 && minor_ == 0 ? 12 : 32;
        case D3DSPR_INPUT: return major_ >= 3 ? 10 : 2;
        case D3DSPR_CONST: return major_ == 1 ? 8 : major_ == 2 ? 32 : FloatConstants();
        // D3DSPR_ADDR and D3DSPR_TEXTURE share one value: it is a0 in a vertex program and the t
        // registers in a pixel program. Code that meets this type has to ask for the stage first.
        case D3DSPR_ADDR: return major_ == 1 ? (minor_ >= 4 ? 6 : 4) : major_ == 2 ? 8 : 0;  // t registers
        case D3DSPR_SAMPLER: return major_ >= 2 ? 16 : 0;
        case D3DSPR_COLOROUT: return major_ >= 2 ? 4 : 0;
        case D3DSPR_DEPTHOUT: return major_ >= 2 ? 1 : 0;
        case D3DSPR_MISCTYPE: return major_ >= 3 ? 2 : 0;
        default: break;
      }
    }
    switch (type) {
      case D3DSPR_CONSTINT: case D3DSPR_CONSTBOOL: return flow ? 16 : 0;
      case D3DSPR_LOOP: case D3DSPR_PREDICATE: return flow ? 1 : 0;
      case D3DSPR_LABEL: return flow ? 2048 : 0;
      default: return 0;
    }
  }

  // Registers of the files the pipeline reads: written by the program, never read by it.
  static bool WriteOnly(uint32_t type) {
    return type == D3DSPR_RASTOUT || type == D3DSPR_ATTROUT || type == D3DSPR_OUTPUT || type == D3DSPR_COLOROUT ||
           type == D3DSPR_DEPTHOUT;
  }

  // count: the registers the operand spans from its number (a matrix instruction's rows).
  bool CheckRegister(const Param& p, uint32_t count = 1) {
    uint32_t limit = FileSize(p.type);
    if (limit == 0) return Fail("register type " + Dec(p.type) + " is not one of this version");
    // Written as a subtraction so that number plus count cannot wrap. A vertex m4x4 whose matrix
    // starts at c254 needs 4 registers where 2 are left, and the message names c257. For count 1
    // the first comparison decides.
    if (p.number >= limit || count > limit - p.number)
      return Fail("register " + Dec(p.number + count - 1) + " of type " + Dec(p.type) + " is outside its file");
    if (p.relative && p.type != D3DSPR_CONST) return Fail("relative addressing outside the constant file");
    return true;
  }

  // Rows a matrix instruction reads from its second source.
  static uint32_t MatrixRows(uint32_t opcode) {
    switch (opcode) {
      case D3DSIO_M4x4: case D3DSIO_M3x4: return 4;
      case D3DSIO_M4x3: case D3DSIO_M3x3: return 3;
      case D3DSIO_M3x2: return 2;
      default: return 1;
    }
  }

  // Pixel version 1 differs in many places: stages stand for samplers, results are clamped to a
  // fixed range, and r0 is the color.
  bool Ps1() const { return !vertex_ && major_ == 1; }
  // Version 1.4 is counted by Ps1 as well, so code that means 1.1 to 1.3 must deal with this case
  // first.
  bool Ps14() const { return Ps1() && minor_ >= 4; }

  // Checks the operands and gathers what Emit needs in advance. A def or a label may stand after
  // the code that uses it, so these have to be complete before the first body is written.
  bool Scan() {
    for (const Instruction& ins : code_) {
      if (ins.hasDestination && !CheckRegister(ins.dst)) return false;
      if (ins.predicated && !CheckRegister(ins.predicate)) return false;
      for (size_t k = 0; k < ins.src.size(); ++k) {
        const Param& p = ins.src[k];
        if (WriteOnly(p.type)) return Fail("an output register (type " + Dec(p.type) + ") read as a source");
        // A matrix instruction reads several registers from its second source on, so the whole
        // span is checked. With a relative index the span is unknown until the program runs, and
        // ge_cr clamps it there.
        if (!CheckRegister(p, k == 1 && !p.relative ? MatrixRows(ins.opcode) : 1)) return false;
      }
      switch (ins.opcode) {
        case D3DSIO_DCL: {
          const Param& d = ins.dst;
          if (d.type == D3DSPR_SAMPLER) {
            // The type is left in its bit position, since the D3DSTT_ constants it is compared
            // with are in that position too.
            samplerTypes_[d.number] = ins.usage & D3DSP_TEXTURETYPE_MASK;
          } else {
            uint32_t usage = ins.usage & D3DSP_DCL_USAGE_MASK, index = (ins.usage & D3DSP_DCL_USAGEINDEX_MASK) >> 16;
            if (d.type == D3DSPR_INPUT) inputs_[d.number] = {usage, index};
            else if (d.type == D3DSPR_OUTPUT) outputs_[d.number] = {usage, index};
            else if (d.type == D3DSPR_TEXTURE && !vertex_) {
            }
          }
          break;
        }
        // The destination passed CheckRegister above, so the number lies within the constant file.
        // The words stay raw until Assemble prints them; a second def of one register replaces the
        // first.
        case D3DSIO_DEF: std::copy(ins.literals, ins.literals + 4, defs_[ins.dst.number].begin()); break;
        case D3DSIO_DEFI: {
          int v[4];
          std::memcpy(v, ins.literals, sizeof v);
          defis_[ins.dst.number] = {v[0], v[1], v[2], v[3]};
          break;
        }
        // A defined boolean keeps its value rather than a name: BoolConstant writes it into the
        // text as true or false.
        case D3DSIO_DEFB: defbs_[ins.dst.number] = ins.literals[0] != 0; break;
        case D3DSIO_LABEL:
          if (ins.src.empty() || ins.src[0].type != D3DSPR_LABEL) return Fail("a label without a label register");
          labels_.insert(ins.src[0].number);
          break;
        // Pixel programs of version 1 have no sampler declarations, so the instruction tells the
        // kind of texture: stages read by these are sampled as cube maps, the rest as 2D.
        case D3DSIO_TEXM3x3TEX: case D3DSIO_TEXM3x3SPEC: case D3DSIO_TEXM3x3VSPEC: case D3DSIO_TEXREG2RGB:
          if (Ps1()) cubeStages_.insert(ins.dst.number);
          break;
        default: break;
      }
    }
    // A pass of its own, because a call usually comes before its label. CheckNesting relies on it:
    // after this each called label has an entry in routines_.
    for (const Instruction& ins : code_)
      if ((ins.opcode == D3DSIO_CALL || ins.opcode == D3DSIO_CALLNZ) &&
          (ins.src.empty() || !labels_.count(ins.src[0].number)))
        return Fail("a call to a label the program does not have");
    return CheckNesting();
  }

  // ---- nesting through calls: Direct3D 9 allows 4 levels of rep/loop and 4 of calls

  static constexpr int kMaxLoopNesting = 4;
  static constexpr int kMaxCallNesting = 4;
  // Stands for the main program among the labels. Label numbers are below 2048, so it cannot
  // collide with one.
  static constexpr uint32_t kMain = ~0u;

  // What CheckNesting knows of main or of one label: its own loops and calls first, then the
  // depths Nesting works out through its callees.
  struct Routine {
    int loops = 0;                                  // deepest rep/loop of its own
    std::vector<std::pair<uint32_t, int>> calls;  // label called, loops open at the call
    int state = 0;                                  // 0 not seen, 1 being walked, 2 done
    int callDepth = 0, loopDepth = 0;               // with the routines it calls
  };

  // First collects loops and calls for each routine, then walks the calls. A loop that calls a
  // routine with loops of its own nests at run time although the text does not show it: a call
  // inside 2 loops to a label with 3 loops makes 5 and is refused.
  bool CheckNesting() {
    routines_.clear();
    uint32_t current = kMain;
    int open = 0;
    for (const Instruction& ins : code_) {
      Routine& r = routines_[current];
      switch (ins.opcode) {
        case D3DSIO_LABEL:
          current = ins.src[0].number;
          open = 0;
          // Makes the entry even for a label whose body has no further instructions, so that it is
          // present when the walk begins.
          routines_[current];
          break;
        case D3DSIO_REP: case D3DSIO_LOOP:
          r.loops = std::max(r.loops, ++open);
          break;
        case D3DSIO_ENDREP: case D3DSIO_ENDLOOP:
          // An end without a start is not reported here; Flow refuses it when the blocks are
          // written.
          if (open > 0) --open;
          break;
        case D3DSIO_CALL: case D3DSIO_CALLNZ:
          r.calls.emplace_back(ins.src[0].number, open);
          break;
        default: break;
      }
    }
    // Starts from each routine at depth 0, so labels that main does not reach are checked as well.
    // Those already walked are answered from their stored depths.
    for (auto& [label, routine] : routines_)
      if (!Nesting(label, 0)) return false;
    return true;
  }

  // Depths of a routine and what it calls; depth: calls already open above it.
  bool Nesting(uint32_t label, int depth) {
    Routine& r = routines_[label];
    // Meeting a routine that is still being walked means recursion. GLSL does not allow it, and
    // the walk itself would not end.
    if (r.state == 1) return Fail("a call chain returns to label " + Dec(label));
    if (r.state == 0) {
      r.state = 1;
      r.callDepth = 0;
      r.loopDepth = r.loops;
      for (const auto& [callee, loops] : r.calls) {
        // Checked before going down, which bounds the recursion of this function too.
        if (depth + 1 > kMaxCallNesting) return Fail("calls nested deeper than " + Dec(kMaxCallNesting));
        if (!Nesting(callee, depth + 1)) return false;
        const Routine& c = routines_[callee];
        r.callDepth = std::max(r.callDepth, 1 + c.callDepth);
        r.loopDepth = std::max(r.loopDepth, loops + c.loopDepth);
      }
      r.state = 2;
    }
    // Needed for a finished routine met again on a longer path: with a callDepth of 2 it passes at
    // depth 1, but at depth 3 it makes 5 and fails.
    if (depth + r.callDepth > kMaxCallNesting) return Fail("calls nested deeper than " + Dec(kMaxCallNesting));
    if (r.loopDepth > kMaxLoopNesting) return Fail("rep and loop nested deeper than " + Dec(kMaxLoopNesting));
    return true;
  }

  // ---- expressions

  std::string AddressOf(const Param& p) const {
    if (major_ < 2) return "a0.x";
    uint32_t type = RegisterTypeOf(p.address);
    if (type == D3DSPR_LOOP) return "aL";
    static const char kC[] = "xyzw";
    return std::string("a0.") + kC[(p.address >> 16) & 3];
  }

  // A def hides the backend's block for that register, so it is looked up first. A relative index
  // is known only at run time, and ge_cr makes the same choice there.
  std::string FloatConstant(const Param& p) const {
    if (p.relative) return "ge_cr(" + Dec(p.number) + " + " + AddressOf(p) + ")";
    if (defs_.count(p.number)) return "ge_def" + Dec(p.number);
    return C() + "[" + Dec(p.number) + "]";
  }
  std::string IntConstant(uint32_t n) const { return defis_.count(n) ? "ge_defi" + Dec(n) : I() + "[" + Dec(n) + "]"; }
  std::string BoolConstant(uint32_t n) const {
    if (defbs_.count(n)) return defbs_.at(n) ? "true" : "false";
    // Each boolean takes a whole uvec4 in its block, with the value in x.
    return "(" + B() + "[" + Dec(n) + "].x != 0u)";
  }

  // The register's value as a vec4, before swizzle and modifier.
  std::string RegisterValue(const Param& p) {
    // Naming a register also records it, and Assemble declares inputs and texture registers from
    // those records. An expression that named one without passing through here would use an
    // undeclared variable.
    switch (p.type) {
      case D3DSPR_TEMP: temps_.insert(p.number); return "r" + Dec(p.number);
      case D3DSPR_INPUT: usedInputs_.insert(p.number); return "v" + Dec(p.number);
      case D3DSPR_CONST: return FloatConstant(p);
      case D3DSPR_ADDR:
        // a0 is an integer vector in the program text, so it is converted when read as a value.
        if (vertex_) return "vec4(a0)";
        usedTextures_.insert(p.number);
        return "t" + Dec(p.number);
      case D3DSPR_CONSTINT: return "vec4(" + IntConstant(p.number) + ")";
      case D3DSPR_CONSTBOOL: return "vec4(" + BoolConstant(p.number) + " ? 1.0 : 0.0)";
      case D3DSPR_LOOP: return "vec4(float(aL))";
      case D3DSPR_PREDICATE: return "vec4(p0)";
      case D3DSPR_MISCTYPE:
        // Direct3D 9 counts pixel positions in whole numbers while gl_FragCoord holds the center:
        // 10.5 becomes 10. The other register of this type gives the facing as plus or minus 1.
        return p.number == D3DSMO_POSITION ? "vec4(gl_FragCoord.xy - 0.5, 0.0, 0.0)"
                                           : "vec4(gl_FrontFacing ? 1.0 : -1.0)";
      case D3DSPR_RASTOUT: case D3DSPR_ATTROUT: case D3DSPR_OUTPUT: case D3DSPR_COLOROUT: case D3DSPR_DEPTHOUT:
        return OutputName(p);
      default: return "vec4(0.0)";
    }
  }

  // Two bits per component, lowest pair first. 0xE4 is the identity and gives no text; 0x1B gives
  // ".wzyx" and 0xFF ".wwww".
  static std::string Swizzle(uint32_t token) {
    uint32_t s = (token & D3DVS_SWIZZLE_MASK) >> D3DVS_SWIZZLE_SHIFT;
    if (s == 0xE4) return std::string();
    static const char kC[] = "xyzw";
    std::string text = ".";
    for (int i = 0; i < 4; ++i) text += kC[(s >> (2 * i)) & 3];
    return text;
  }

  // An operand as a vec4 expression: register, then swizzle, then modifier, in this order. The
  // parentheses let callers append a component. With a replicating swizzle, "(r1).xxxx" followed
  // by ".w" yields x, which is how the scalar instructions get the component chosen for them.
  std::string Source(const Param& p) {
    std::string x = "(" + RegisterValue(p) + ")" + Swizzle(p.token);
    switch (p.token & D3DSP_SRCMOD_MASK) {
      case D3DSPSM_NONE: return x;
      case D3DSPSM_NEG: return "(-" + x + ")";
      case D3DSPSM_BIAS: return "(" + x + " - 0.5)";
      case D3DSPSM_BIASNEG: return "(-(" + x + " - 0.5))";
      case D3DSPSM_SIGN: return "(2.0 * " + x + " - 1.0)";
      case D3DSPSM_SIGNNEG: return "(-(2.0 * " + x + " - 1.0))";
      case D3DSPSM_COMP: return "(1.0 - " + x + ")";
      case D3DSPSM_X2: return "(2.0 * " + x + ")";
      case D3DSPSM_X2NEG: return "(-2.0 * " + x + ")";
      case D3DSPSM_DZ: return "(" + x + " / " + x + ".z)";
      case D3DSPSM_DW: return "(" + x + " / " + x + ".w)";
      case D3DSPSM_ABS: return "abs(" + x + ")";
      case D3DSPSM_ABSNEG: return "(-abs(" + x + "))";
      default: return x;
    }
  }

  // Row k of a matrix instruction's second source: the register k above it.
  std::string Row(const Param& p, uint32_t k) {
    Param q = p;
    q.number += k;
    // Scan has already checked the rows of a plain constant operand, and the caps keep the
    // generated name within what Assemble declares. A relative row needs no cap here since ge_cr
    // clamps it.
    if (q.type == D3DSPR_CONST && !q.relative && q.number >= FloatConstants()) q.number = FloatConstants() - 1;
    if (q.type == D3DSPR_TEMP && q.number >= 32) q.number = 31;
    return Source(q);
  }

  // Gives the variable that stands for an output and notes it under a short key. The keys choose
  // what ge_end copies out; "r2" there means the third rasterizer output, the point size, and not
  // the temporary r2.
  std::string OutputName(const Param& p) {
    switch (p.type) {
      case D3DSPR_RASTOUT:
        static const char* const kRast[] = {"ge_oPos", "ge_oFog", "ge_oPts"};
        usedOutputs_.insert("r" + Dec(p.number));
        return kRast[p.number];
      case D3DSPR_ATTROUT: usedOutputs_.insert("d" + Dec(p.number)); return "ge_oD" + Dec(p.number);
      case D3DSPR_OUTPUT: usedOutputs_.insert("o" + Dec(p.number)); return "ge_o" + Dec(p.number);
      case D3DSPR_COLOROUT: usedOutputs_.insert("c" + Dec(p.number)); return "ge_oC" + Dec(p.number);
      case D3DSPR_DEPTHOUT: usedOutputs_.insert("depth"); return "ge_oDepth";
      default: return "ge_unused";
    }
  }

  // Components named by the write mask: 5 gives ".xz". The same text goes on both sides of an
  // assignment, so a component is written from its own position. An empty mask is taken as all
  // four.
  static std::string Mask(uint32_t token) {
    uint32_t m = (token & D3DSP_WRITEMASK_ALL) >> 16;
    std::string text = ".";
    static const char kC[] = "xyzw";
    for (int i = 0; i < 4; ++i)
      if (m & (1u << i)) text += kC[i];
    return text.size() > 1 ? text : ".xyzw";
  }

  // Operator for the scalar tests of if and break; null for a control value that is no comparison,
  // which the callers turn into an error.
  static const char* Comparison(uint32_t control) {
    switch (control & 7) {
      case D3DSPC_GT: return ">";
      case D3DSPC_EQ: return "==";
      case D3DSPC_GE: return ">=";
      case D3DSPC_LT: return "<";
      case D3DSPC_NE: return "!=";
      case D3DSPC_LE: return "<=";
      default: return nullptr;
    }
  }
  // Same choice as Comparison, as GLSL functions, since its operators do not compare vectors
  // component by component.
  static const char* VectorComparison(uint32_t control) {
    switch (control & 7) {
      case D3DSPC_GT: return "greaterThan";
      case D3DSPC_EQ: return "equal";
      case D3DSPC_GE: return "greaterThanEqual";
      case D3DSPC_LT: return "lessThan";
      case D3DSPC_NE: return "notEqual";
      case D3DSPC_LE: return "lessThanEqual";
      default: return nullptr;
    }
  }

  // A boolean vector, so negation is GLSL's not() and none of the arithmetic modifiers of Source
  // apply.
  std::string PredicateValue(const Param& p) {
    std::string v = "p0" + Swizzle(p.token);
    if (Swizzle(p.token).empty()) v = "p0";
    if ((p.token & D3DSP_SRCMOD_MASK) == D3DSPSM_NOT) return "not(" + v + ")";
    return v;
  }
  std::string PredicateScalar(const Param& p) {
    std::string v = "(" + PredicateValue(p) + ").x";
    return v;
  }

  std::string Sampler(uint32_t n, bool vertexSampler) {
    usedSamplers_.insert(n);
    return vertexSampler ? "vs" + Dec(n) : "s" + Dec(n);
  }
  // Sampler kind from the dcl, or from the instruction in version 1. It decides both the type
  // declared in Assemble and the number of coordinates passed, and the two must agree or the GLSL
  // does not compile. A sampler without a dcl counts as 2D.
  uint32_t SamplerType(uint32_t n) const {
    if (Ps1()) return cubeStages_.count(n) ? uint32_t(D3DSTT_CUBE) : uint32_t(D3DSTT_2D);
    auto it = samplerTypes_.find(n);
    return it == samplerTypes_.end() ? uint32_t(D3DSTT_2D) : it->second;
  }
  std::string Coordinates(uint32_t n, const std::string& v) const {
    return SamplerType(n) == D3DSTT_2D ? v + ".xy" : v + ".xyz";
  }
  std::string Sample(uint32_t n, const std::string& v) {
    return "texture(" + Sampler(n, vertex_) + ", " + Coordinates(n, v) + ")";
  }
  // Names the interpolated coordinate itself, which stays as it came in; the variable tN starts as
  // a copy of it and may be overwritten.
  std::string TexCoord(uint32_t n) {
    usedTexCoords_.insert(n);
    return "ge_tc" + Dec(n);
  }

  // ---- statements

  void Line(const std::string& text) { body_ += std::string(size_t(2 + 2 * depth_), ' ') + text + "\n"; }

  // Writes value (a vec4 expression) to the destination with its mask, shift, saturation and
  // predicate; the statements go to write (deferred for a co-issued pair).
  std::string Write(const Instruction& ins, const std::string& value) {
    const Param& d = ins.dst;
    std::string v = value;
    // The shift is a signed 4-bit number: 1 doubles and 2 makes four times the value, while 15
    // reads as -1 and halves it.
    int shift = int((d.token & D3DSP_DSTSHIFT_MASK) >> D3DSP_DSTSHIFT_SHIFT);
    if (shift >= 8) shift -= 16;
    if (shift > 0) v = "(" + v + ") * " + FloatText(float(1 << shift));
    else if (shift < 0) v = "(" + v + ") / " + FloatText(float(1 << -shift));
    // Saturation follows the shift. With a shift of 1, 0.75 becomes 1.5 and then 1.0; the other
    // way round it would end as 1.5.
    if (d.token & D3DSPDM_SATURATE) v = "clamp(" + v + ", 0.0, 1.0)";
    // Registers of pixel version 1 hold a limited range, 8 either way in 1.4 and 1 in the versions
    // before. GLSL floats do not, so the limit is applied on each write.
    if (Ps1() && (d.type == D3DSPR_TEMP || d.type == D3DSPR_TEXTURE))
      v = Ps14() ? "clamp(" + v + ", -8.0, 8.0)" : "clamp(" + v + ", -1.0, 1.0)";
    std::string mask = Mask(d.token);
    std::string target;
    switch (d.type) {
      case D3DSPR_TEMP: temps_.insert(d.number); target = "r" + Dec(d.number); break;
      case D3DSPR_ADDR:
        if (vertex_) {
          // mov a0 (version 1) floors; mova rounds to the nearest.
          std::string f = ins.opcode == D3DSIO_MOVA ? "floor((" + v + ") + 0.5)" : "floor(" + v + ")";
          return "a0" + mask + " = ivec4(" + f + ")" + mask + ";";
        }
        usedTextures_.insert(d.number);
        target = "t" + Dec(d.number);
        break;
      case D3DSPR_PREDICATE: return "p0" + mask + " = (" + v + ")" + mask + ";";
      default: target = OutputName(d); break;
    }
    // mix with a boolean vector selects per component: where the predicate is true the new value
    // is taken, elsewhere the register keeps its old one.
    if (ins.predicated)
      return target + mask + " = mix(" + target + ", " + v + ", " + PredicateValue(ins.predicate) + ")" + mask + ";";
    return target + mask + " = (" + v + ")" + mask + ";";
  }

  // Builds the expression for one arithmetic instruction, as a vec4 before mask and modifiers.
  // Instructions with a scalar result spread it over four components, so that Write can mask them
  // like the others. It returns false without a reason for an opcode it does not know, and with
  // one for a bad setp.
  bool Arithmetic(const Instruction& ins, std::string& value) {
    std::vector<std::string> s;
    for (const Param& p : ins.src) s.push_back(Source(p));
    auto A = [&] { return s[0]; };
    auto B = [&] { return s[1]; };
    auto C = [&] { return s[2]; };
    switch (ins.opcode) {
      case D3DSIO_MOV: case D3DSIO_MOVA: value = A(); return true;
      case D3DSIO_ADD: value = A() + " + " + B(); return true;
      case D3DSIO_SUB: value = A() + " - " + B(); return true;
      case D3DSIO_MAD: value = A() + " * " + B() + " + " + C(); return true;
      case D3DSIO_MUL: value = A() + " * " + B(); return true;
      // Scalar instructions read w of the operand after its swizzle: a replicating swizzle has put
      // the chosen component there, and without a swizzle it is w itself.
      case D3DSIO_RCP: value = "vec4(1.0 / " + A() + ".w)"; return true;
      // The absolute value gives negative operands a defined result, as it does for log and pow
      // below.
      case D3DSIO_RSQ: value = "vec4(inversesqrt(abs(" + A() + ".w)))"; return true;
      case D3DSIO_DP3: value = "vec4(dot(" + A() + ".xyz, " + B() + ".xyz))"; return true;
      case D3DSIO_DP4: value = "vec4(dot(" + A() + ", " + B() + "))"; return true;
      case D3DSIO_MIN: value = "min(" + A() + ", " + B() + ")"; return true;
      case D3DSIO_MAX: value = "max(" + A() + ", " + B() + ")"; return true;
      case D3DSIO_SLT: value = "vec4(lessThan(" + A() + ", " + B() + "))"; return true;
      case D3DSIO_SGE: value = "vec4(greaterThanEqual(" + A() + ", " + B() + "))"; return true;
      case D3DSIO_EXP: value = "vec4(exp2(" + A() + ".w))"; return true;
      case D3DSIO_EXPP:
        value = "ge_expp(" + A() + ".w)";
        return true;
      case D3DSIO_LOG: case D3DSIO_LOGP: value = "vec4(log2(abs(" + A() + ".w)))"; return true;
      case D3DSIO_LIT: value = "ge_lit(" + A() + ")"; return true;
      case D3DSIO_DST: value = "vec4(1.0, " + A() + ".y * " + B() + ".y, " + A() + ".z, " + B() + ".w)"; return true;
      // mix takes the weight last while lrp has it first. A weight of 0 gives the third source and
      // 1 the second.
      case D3DSIO_LRP: value = "mix(" + C() + ", " + B() + ", " + A() + ")"; return true;
      case D3DSIO_FRC: value = "fract(" + A() + ")"; return true;
      case D3DSIO_POW: value = "vec4(pow(abs(" + A() + ".w), " + B() + ".w))"; return true;
      case D3DSIO_CRS: value = "vec4(cross(" + A() + ".xyz, " + B() + ".xyz), 0.0)"; return true;
      case D3DSIO_SGN: value = "sign(" + A() + ")"; return true;
      case D3DSIO_ABS: value = "abs(" + A() + ")"; return true;
      // Divides all four components by the length of xyz, so w is scaled too.
      case D3DSIO_NRM: value = "(" + A() + " * inversesqrt(dot(" + A() + ".xyz, " + A() + ".xyz)))"; return true;
      case D3DSIO_SINCOS: value = "vec4(cos(" + A() + ".w), sin(" + A() + ".w), 0.0, 0.0)"; return true;
      // The boolean form of mix picks whole components: the second source where the condition
      // holds, the third elsewhere.
      case D3DSIO_CND: value = "mix(" + C() + ", " + B() + ", greaterThan(" + A() + ", vec4(0.5)))"; return true;
      case D3DSIO_CMP: value = "mix(" + C() + ", " + B() + ", greaterThanEqual(" + A() + ", vec4(0.0)))"; return true;
      case D3DSIO_DP2ADD: value = "vec4(dot(" + A() + ".xy, " + B() + ".xy) + " + C() + ".x)"; return true;
      case D3DSIO_DSX: value = "dFdx(" + A() + ")"; return true;
      case D3DSIO_DSY: value = "dFdy(" + A() + ")"; return true;
      case D3DSIO_SETP: {
        const char* f = VectorComparison(ins.control);
        if (!f) return Fail("setp without a comparison");
        value = "vec4(" + std::string(f) + "(" + A() + ", " + B() + "))";
        return true;
      }
      case D3DSIO_M4x4: case D3DSIO_M4x3: case D3DSIO_M3x4: case D3DSIO_M3x3: case D3DSIO_M3x2: {
        // The second source is the first row and the next registers follow. "m3x3 r0, r1, c4"
        // becomes the dot products with c4, c5 and c6 and a fourth component of 0.0, which the
        // write mask normally leaves out. These row counts must match MatrixRows, by which Scan
        // checked the span.
        uint32_t rows = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M3x4 ? 4 : ins.opcode == D3DSIO_M3x2 ? 2 : 3;
        bool four = ins.opcode == D3DSIO_M4x4 || ins.opcode == D3DSIO_M4x3;
        value = "vec4(";
        for (uint32_t k = 0; k < 4; ++k) {
          if (k) value += ", ";
          if (k >= rows) {
            value += "0.0";
            continue;
          }
          value += four ? "dot(" + A() + ", " + Row(ins.src[1], k) + ")"
                        : "dot(" + A() + ".xyz, " + Row(ins.src[1], k) + ".xyz)";
        }
        value += ")";
        return true;
      }
      case D3DSIO_BEM: {
        // The destination's number selects the bump matrix. The first component of the second
        // source is scaled by matrix x and y, the second by z and w; with (1, 0, 0, 1) the two are
        // simply added to the first source.
        uint32_t n = ins.dst.number;
        bump_ = true;
        value = "vec4(" + A() + ".xy + vec2(u_bumpMatrix[" + Dec(n) + "].x * " + B() + ".x + u_bumpMatrix[" + Dec(n) +
                "].z * " + B() + ".y, u_bumpMatrix[" + Dec(n) + "].y * " + B() + ".x + u_bumpMatrix[" + Dec(n) + "].w * " +
                B() + ".y), 0.0, 0.0)";
        return true;
      }
      default: return false;
    }
  }

  // Texture instructions of pixel programs; value receives what the destination gets.
  bool Texture(const Instruction& ins, std::string& value, std::string& statements) {
    uint32_t n = ins.dst.number;
    auto src = [&](size_t k) { return Source(ins.src[k]); };
    if (!Ps1() || Ps14()) {
      if (ins.opcode == D3DSIO_TEX && !Ps1()) {
        if (ins.src[1].type != D3DSPR_SAMPLER) return Fail("texld without a sampler");
        uint32_t s = ins.src[1].number;
        std::string v = src(0);
        // Control bits of texld: 1 divides the coordinates by w first, 2 passes w as a bias of the
        // mip level.
        if (ins.control & 1) {  // projected
          value = "texture(" + Sampler(s, vertex_) + ", " + Coordinates(s, "(" + v + " / " + v + ".w)") + ")";
        } else if (ins.control & 2) {  // biased
          value = "texture(" + Sampler(s, vertex_) + ", " + Coordinates(s, v) + ", " + v + ".w)";
        } else {
          value = Sample(s, v);
        }
        return true;
      }
      if (ins.opcode == D3DSIO_TEXLDL || ins.opcode == D3DSIO_TEXLDD) {
        if (ins.src[1].type != D3DSPR_SAMPLER) return Fail("a texture read without a sampler");
        uint32_t s = ins.src[1].number;
        std::string v = src(0);
        if (ins.opcode == D3DSIO_TEXLDL)
          value = "textureLod(" + Sampler(s, vertex_) + ", " + Coordinates(s, v) + ", " + v + ".w)";
        else
          value = "textureGrad(" + Sampler(s, vertex_) + ", " + Coordinates(s, v) + ", " + Coordinates(s, src(2)) +
                  ", " + Coordinates(s, src(3)) + ")";
        return true;
      }
    }
    if (Ps14()) {
      switch (ins.opcode) {
        case D3DSIO_TEX: {
          // In 1.4 a t register as source means the interpolated coordinate, so it is read through
          // TexCoordSource. A temporary goes the usual way, which allows reads that depend on
          // earlier ones.
          std::string v = ins.src[0].type == D3DSPR_TEXTURE ? TexCoordSource(ins.src[0]) : src(0);
          value = Sample(n, v);
          return true;
        }
        case D3DSIO_TEXCOORD: {
          std::string v = ins.src[0].type == D3DSPR_TEXTURE ? TexCoordSource(ins.src[0]) : src(0);
          value = "vec4((" + v + ").xyz, 1.0)";
          return true;
        }
        case D3DSIO_TEXDEPTH:
          depthWritten_ = true;
          // Depth is x over y of the register, and a divisor of 0 gives 1.0, the far end, instead
          // of a division by zero.
          statements = "ge_oDepth = vec4(r" + Dec(n) + ".y == 0.0 ? 1.0 : r" + Dec(n) + ".x / r" + Dec(n) + ".y);";
          temps_.insert(n);
          usedOutputs_.insert("depth");
          return true;
        default: return false;
      }
    }
    if (!Ps1()) return false;
    // ps 1.1-1.3: tN's stage is N, its coordinates texture coordinate set N.
    std::string tc = TexCoord(n);
    // m is the t register that an earlier instruction filled, as opposed to tc, the coordinate of
    // this stage. It is recorded here because it does not pass through RegisterValue.
    std::string m = ins.src.empty() ? std::string() : "t" + Dec(ins.src[0].number);
    if (!ins.src.empty()) usedTextures_.insert(ins.src[0].number);
    std::string bm = "u_bumpMatrix[" + Dec(n) + "]";
    switch (ins.opcode) {
      case D3DSIO_TEX: value = Sample(n, tc); return true;
      case D3DSIO_TEXCOORD: value = "vec4(clamp(" + tc + ".xyz, 0.0, 1.0), 1.0)"; return true;
      case D3DSIO_TEXBEM: case D3DSIO_TEXBEML: {
        bump_ = true;
        // Same matrix layout as in bem, with the result added to the stage's coordinates before
        // the lookup.
        std::string uv = "(" + tc + ".xy + vec2(" + bm + ".x * " + m + ".x + " + bm + ".z * " + m + ".y, " + bm +
                         ".y * " + m + ".x + " + bm + ".w * " + m + ".y))";
        value = Sample(n, "vec4(" + uv + ", 0.0, 0.0)");
        if (ins.opcode == D3DSIO_TEXBEML)
          value = "(" + value + " * vec4(vec3(clamp(" + m + ".z * u_bumpLuminance[" + Dec(n) + "].x + u_bumpLuminance[" +
                  Dec(n) + "].y, 0.0, 1.0)), 1.0))";
        return true;
      }
      case D3DSIO_TEXREG2AR: value = Sample(n, "vec4(" + m + ".w, " + m + ".x, 0.0, 0.0)"); return true;
      case D3DSIO_TEXREG2GB: value = Sample(n, "vec4(" + m + ".y, " + m + ".z, 0.0, 0.0)"); return true;
      case D3DSIO_TEXREG2RGB: value = Sample(n, "vec4(" + m + ".xyz, 0.0)"); return true;
      case D3DSIO_TEXM3x2PAD: case D3DSIO_TEXM3x3PAD:
        // Rows of a matrix product are collected in ge_m across instructions: a pad stores one and
        // the closing instruction computes the last row itself. pads_ is counted during
        // translation and set back by the closing instruction, so that the next group starts at
        // row 0.
        statements = "ge_m[" + Dec(pads_ % 3) + "] = dot(" + tc + ".xyz, " + m + ".xyz);";
        ++pads_;
        return true;
      case D3DSIO_TEXM3x2TEX:
        value = Sample(n, "vec4(ge_m[0], dot(" + tc + ".xyz, " + m + ".xyz), 0.0, 0.0)");
        pads_ = 0;
        return true;
      case D3DSIO_TEXM3x2DEPTH:
        statements = "{ float ge_y = dot(" + tc + ".xyz, " + m + ".xyz); ge_oDepth = vec4(ge_y == 0.0 ? 1.0 : ge_m[0] / ge_y); }";
        usedOutputs_.insert("depth");
        depthWritten_ = true;
        pads_ = 0;
        return true;
      case D3DSIO_TEXM3x3: case D3DSIO_TEXM3x3TEX: case D3DSIO_TEXM3x3SPEC: case D3DSIO_TEXM3x3VSPEC: {
        // The two pads before this left x and y in ge_m; this instruction's own row gives z.
        std::string nv = "vec3(ge_m[0], ge_m[1], dot(" + tc + ".xyz, " + m + ".xyz))";
        pads_ = 0;
        if (ins.opcode == D3DSIO_TEXM3x3) {
          value = "vec4(" + nv + ", 1.0)";
          return true;
        }
        if (ins.opcode == D3DSIO_TEXM3x3TEX) {
          value = Sample(n, "vec4(" + nv + ", 0.0)");
          return true;
        }
        std::string eye;
        if (ins.opcode == D3DSIO_TEXM3x3SPEC) {
          if (ins.src.size() < 2 || ins.src[1].type != D3DSPR_CONST) return Fail("texm3x3spec without an eye constant");
          eye = FloatConstant(ins.src[1]) + ".xyz";
        } else {
          // The eye vector comes from w of the coordinates of this stage and the two before it, so
          // a stage below 2 would wrap the unsigned subtraction.
          if (n < 2) return Fail("texm3x3vspec on a register below t2");
          eye = "vec3(" + TexCoord(n - 2) + ".w, " + TexCoord(n - 1) + ".w, " + tc + ".w)";
        }
        // Looks the cube map up along the eye vector reflected about the normal that the three
        // rows gave.
        value = Sample(n, "vec4(ge_reflect(" + nv + ", " + eye + "), 0.0)");
        return true;
      }
      case D3DSIO_TEXDP3: value = "vec4(dot(" + tc + ".xyz, " + m + ".xyz))"; return true;
      case D3DSIO_TEXDP3TEX: value = Sample(n, "vec4(dot(" + tc + ".xyz, " + m + ".xyz), 0.0, 0.0, 0.0)"); return true;
      default: return false;
    }
  }

  // Coordinates for the 1.4 reads with their swizzle. Of the modifiers the divisions by z and w
  // are applied here.
  std::string TexCoordSource(const Param& p) {
    Param q = p;
    std::string base = TexCoord(p.number);
    std::string x = "(" + base + ")" + Swizzle(q.token);
    switch (q.token & D3DSP_SRCMOD_MASK) {
      case D3DSPSM_DZ: return "(" + x + " / " + x + ".z)";
      case D3DSPSM_DW: return "(" + x + " / " + x + ".w)";
      default: return x;
    }
  }

  // The range takes in texkill as well, which Emit handles before it asks. The opcodes after it
  // lie outside the range and are listed singly.
  bool IsTexture(uint32_t opcode) const {
    return (opcode >= D3DSIO_TEXCOORD && opcode <= D3DSIO_TEXM3x3VSPEC) || opcode == D3DSIO_TEXREG2RGB ||
           opcode == D3DSIO_TEXDP3TEX || opcode == D3DSIO_TEXM3x2DEPTH || opcode == D3DSIO_TEXDP3 ||
           opcode == D3DSIO_TEXM3x3 || opcode == D3DSIO_TEXDEPTH || opcode == D3DSIO_TEXLDD ||
           opcode == D3DSIO_TEXLDL;
  }

  // Writes flow statements and keeps blocks_ in step with them: r for rep, l for loop, i for if
  // and e for its else. False with error_ empty means that the instruction is no flow at all, so
  // Emit goes on to Arithmetic; false with error_ set is a failure.
  bool Flow(const Instruction& ins) {
    auto open = [&](const std::string& text, char kind) {
      if (depth_ >= kMaxDepth) return Fail("flow nested too deeply");
      Line(text);
      ++depth_;
      blocks_.push_back(kind);
      return true;
    };
    auto close = [&](char kind) {
      if (blocks_.empty() || blocks_.back() != kind) return Fail("flow blocks do not nest");
      blocks_.pop_back();
      --depth_;
      return true;
    };
    // Number for the loop variables of this instruction. Taking a new one per loop keeps an inner
    // loop from hiding the counter of an outer one.
    uint32_t k = loopCounter_;
    switch (ins.opcode) {
      case D3DSIO_REP:
        if (ins.src[0].type != D3DSPR_CONSTINT) return Fail("rep without an integer register");
        ++loopCounter_;
        // The count is read from the constant when the program runs, so it is clamped: a bad value
        // cannot make the loop run more than 255 times.
        return open("for (int ge_k" + Dec(k) + " = 0; ge_k" + Dec(k) + " < clamp(" + IntConstant(ins.src[0].number) +
                        ".x, 0, 255); ++ge_k" + Dec(k) + ") {",
                    'r');
      case D3DSIO_ENDREP:
        if (!close('r')) return false;
        Line("}");
        return true;
      case D3DSIO_LOOP: {
        if (ins.src.size() < 2 || ins.src[0].type != D3DSPR_LOOP || ins.src[1].type != D3DSPR_CONSTINT)
          return Fail("loop without aL and an integer register");
        ++loopCounter_;
        // An extra brace gives the saved aL and the copy of the integer register a scope of their
        // own. The register holds count, start and step: (4, 10, 2) runs the body with aL at 10,
        // 12, 14 and 16.
        Line("{");
        ++depth_;
        Line("int ge_saved" + Dec(k) + " = aL;");
        Line("ivec4 ge_l" + Dec(k) + " = " + IntConstant(ins.src[1].number) + ";");
        Line("aL = ge_l" + Dec(k) + ".y;");
        return open("for (int ge_k" + Dec(k) + " = 0; ge_k" + Dec(k) + " < clamp(ge_l" + Dec(k) + ".x, 0, 255); ++ge_k" +
                        Dec(k) + ", aL += ge_l" + Dec(k) + ".z) {",
                    'l') &&
               (savedLoops_.push_back(k), true);
      }
      case D3DSIO_ENDLOOP: {
        if (!close('l')) return false;
        Line("}");
        // Restores the aL of the surrounding loop. savedLoops_ is a stack, so nested loops find
        // their own saved variable, and a break also ends up here since the line follows the for
        // statement.
        uint32_t saved = savedLoops_.back();
        savedLoops_.pop_back();
        Line("aL = ge_saved" + Dec(saved) + ";");
        --depth_;
        Line("}");
        return true;
      }
      case D3DSIO_IF:
        if (ins.src[0].type == D3DSPR_CONSTBOOL) return open("if (" + BoolConstant(ins.src[0].number) + ") {", 'i');
        if (ins.src[0].type == D3DSPR_PREDICATE) return open("if (" + PredicateScalar(ins.src[0]) + ") {", 'i');
        return Fail("if on a register that is no condition");
      case D3DSIO_IFC: {
        const char* op = Comparison(ins.control);
        if (!op) return Fail("if without a comparison");
        return open("if (" + Source(ins.src[0]) + ".x " + op + " " + Source(ins.src[1]) + ".x) {", 'i');
      }
      case D3DSIO_ELSE:
        if (blocks_.empty() || blocks_.back() != 'i') return Fail("else outside if");
        // Marking the block as an else makes a second else in it fail, while endif accepts both
        // marks.
        blocks_.back() = 'e';
        --depth_;
        Line("} else {");
        ++depth_;
        return true;
      case D3DSIO_ENDIF:
        if (blocks_.empty() || (blocks_.back() != 'i' && blocks_.back() != 'e')) return Fail("endif outside if");
        blocks_.pop_back();
        --depth_;
        Line("}");
        return true;
      case D3DSIO_BREAK:
        if (!InLoop()) return Fail("break outside a loop");
        Line("break;");
        return true;
      case D3DSIO_BREAKC: {
        const char* op = Comparison(ins.control);
        if (!op || !InLoop()) return Fail("break_comp outside a loop or without a comparison");
        Line("if (" + Source(ins.src[0]) + ".x " + op + " " + Source(ins.src[1]) + ".x) break;");
        return true;
      }
      case D3DSIO_BREAKP:
        if (!InLoop()) return Fail("breakp outside a loop");
        Line("if (" + PredicateScalar(ins.src[0]) + ") break;");
        return true;
      case D3DSIO_CALL:
        // Labels become GLSL functions, and Assemble declares them all ahead of the bodies, so a
        // call may precede its label.
        Line("ge_label" + Dec(ins.src[0].number) + "();");
        return true;
      case D3DSIO_CALLNZ: {
        const Param& c = ins.src[1];
        std::string cond = c.type == D3DSPR_CONSTBOOL ? BoolConstant(c.number)
                           : c.type == D3DSPR_PREDICATE ? PredicateScalar(c)
                                                        : std::string();
        if (cond.empty()) return Fail("callnz on a register that is no condition");
        Line("if (" + cond + ") ge_label" + Dec(ins.src[0].number) + "();");
        return true;
      }
      default: return false;
    }
  }

  // Looks through the open ifs for a loop. Blocks must be closed before a label starts, so a
  // routine cannot break out of its caller's loop.
  bool InLoop() const {
    for (char b : blocks_)
      if (b == 'r' || b == 'l') return true;
    return false;
  }

  // Writes the bodies in program order into body_ and moves each finished one to functions.
  // mainDone_ and inLabel tell where the walk is: in main, in a label, or between two routines,
  // where a new label is the next thing expected.
  bool Emit() {
    // Bodies: main up to its ret, then one function per label.
    std::string functions;
    body_.clear();
    depth_ = 0;
    bool inLabel = false;
    pads_ = 0;
    std::string pendingWrites;
    for (size_t idx = 0; idx < code_.size(); ++idx) {
      const Instruction& ins = code_[idx];
      // The flag sits on the second instruction of a pair, so the first has to look ahead to learn
      // that its write must wait.
      bool nextCoissued = idx + 1 < code_.size() && code_[idx + 1].coissue;
      switch (ins.opcode) {
        case D3DSIO_NOP: case D3DSIO_DCL: case D3DSIO_DEF: case D3DSIO_DEFI: case D3DSIO_DEFB: case D3DSIO_PHASE:
          continue;
        case D3DSIO_RET:
          // A ret inside a block leaves early and does not end the text of the routine. In main it
          // copies the outputs first; main calls ge_end again afterwards, which copies the same
          // values once more.
          if (depth_ > 0) {
            Line(inLabel ? "return;" : "ge_end(); return;");
            continue;
          }
          if (!blocks_.empty()) return Fail("ret inside a block");
          // A label's opening line was added when the label was met, so only main needs one here.
          functions += (inLabel ? "" : "void ge_main() {\n") + body_ + "}\n";
          body_.clear();
          inLabel = false;
          mainDone_ = true;
          continue;
        case D3DSIO_LABEL:
          if (!body_.empty() && !mainDone_) return Fail("a label inside main");
          if (!blocks_.empty()) return Fail("a label inside a block");
          if (!body_.empty() || inLabel) return Fail("a label without the ret of the one before");
          mainDone_ = true;
          inLabel = true;
          body_ = "";
          functions += "void ge_label" + Dec(ins.src[0].number) + "() {\n";
          continue;
        default: break;
      }
      // Such code belongs to no function and would have no place in the text.
      if (mainDone_ && !inLabel) return Fail("instructions after main's ret outside a label");
      std::string value, statements;
      bool handled = false;
      if (ins.opcode == D3DSIO_TEXKILL) {
        if (vertex_) return Fail("texkill in a vertex program");
        // In version 1 texkill on a t register tests the interpolated coordinate; elsewhere it
        // tests the register's current value. One negative component among x, y and z discards the
        // pixel.
        std::string v = Ps1() && ins.dst.type == D3DSPR_TEXTURE ? TexCoord(ins.dst.number)
                        : RegisterValue(ins.dst);
        Line("if (any(lessThan((" + v + ").xyz, vec3(0.0)))) discard;");
        continue;
      }
      if (IsTexture(ins.opcode) || (ins.opcode == D3DSIO_TEX)) {
        if (vertex_ && ins.opcode != D3DSIO_TEXLDL) return Fail("a texture instruction in a vertex program");
        if (!Texture(ins, value, statements)) return Fail(error_.empty() ? "texture instruction " + Dec(ins.opcode) + " is not translated" : error_);
        handled = true;
      }
      if (!handled) {
        if (Flow(ins)) continue;
        // Tells a flow instruction that failed from one that Flow does not handle.
        if (!error_.empty()) return false;
        if (!Arithmetic(ins, value)) {
          if (!error_.empty()) return false;
          return Fail("instruction " + Dec(ins.opcode) + " is not translated");
        }
      }
      if (!statements.empty()) Line(statements);
      if (value.empty()) continue;
      // Co-issued pairs read both sources before either writes.
      std::string temp = "ge_v" + Dec(tempCounter_++);
      Line("vec4 " + temp + " = " + value + ";");
      std::string write = Write(ins, temp);
      if (nextCoissued) {
        pendingWrites += write + "\n";
      } else {
        // The second of the pair has its value by now, so the first's write goes out ahead of its
        // own.
        if (!pendingWrites.empty()) {
          size_t start = 0;
          while (start < pendingWrites.size()) {
            size_t end = pendingWrites.find('\n', start);
            Line(pendingWrites.substr(start, end - start));
            start = end + 1;
          }
          pendingWrites.clear();
        }
        Line(write);
      }
    }
    if (!blocks_.empty()) return Fail("flow blocks left open");
    if (inLabel) return Fail("a label without ret");
    // A program without subroutines may end with no ret, so main is closed here.
    if (!mainDone_) functions += "void ge_main() {\n" + body_ + "}\n";
    else if (!body_.empty()) return Fail("instructions after the last ret");
    return Assemble(functions);
  }

  // Declarations, then the functions, then main with the outputs.
  bool Assemble(const std::string& functions) {
    std::string& o = out_;
    o = "#version 450\n";
    // Vertex blocks take bindings 0 to 2 and pixel blocks 3 to 5, so both stages can be bound at
    // once.
    uint32_t base = vertex_ ? 0 : 3;
    o += "layout(std140, binding = " + Dec(base) + ") uniform ge_" + (vertex_ ? "vs" : "ps") + "_c { vec4 " + C() + "[" +
         Dec(FloatConstants()) + "]; };\n";
    o += "layout(std140, binding = " + Dec(base + 1) + ") uniform ge_" + (vertex_ ? "vs" : "ps") + "_b { uvec4 " + B() + "[16]; };\n";
    o += "layout(std140, binding = " + Dec(base + 2) + ") uniform ge_" + (vertex_ ? "vs" : "ps") + "_i { ivec4 " + I() + "[16]; };\n";
    for (const auto& [n, words] : defs_) {
      float f[4];
      std::memcpy(f, words.data(), sizeof f);
      o += "const vec4 ge_def" + Dec(n) + " = vec4(" + FloatText(f[0]) + ", " + FloatText(f[1]) + ", " + FloatText(f[2]) +
           ", " + FloatText(f[3]) + ");\n";
    }
    for (const auto& [n, v] : defis_)
      o += "const ivec4 ge_defi" + Dec(n) + " = ivec4(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
           std::to_string(v[2]) + ", " + std::to_string(v[3]) + ");\n";
    // Reads a constant by an index known at run time. It is clamped to the file, so a stray
    // address cannot read outside the block, and defined constants are compared first: c[a0.x + 2]
    // with a0.x at 3 asks for 5 and gets ge_def5 if c5 has a def.
    o += "vec4 ge_cr(int k) {\n  k = clamp(k, 0, " + Dec(FloatConstants() - 1) + ");\n";
    for (const auto& [n, words] : defs_) o += "  if (k == " + Dec(n) + ") return ge_def" + Dec(n) + ";\n";
    o += "  return " + C() + "[k];\n}\n";
    // The power is taken only for a positive base, since GLSL leaves pow undefined for a negative
    // one. The exponent is held to the range that lit has in Direct3D.
    o += "vec4 ge_lit(vec4 s) {\n  float p = clamp(s.w, -127.9961, 127.9961);\n"
         "  return vec4(1.0, max(s.x, 0.0), (s.x > 0.0 && s.y > 0.0) ? pow(s.y, p) : 0.0, 1.0);\n}\n";
    o += "vec4 ge_expp(float s) { return vec4(exp2(floor(s)), fract(s), exp2(s), 1.0); }\n";
    // Divides by the squared length, so the normal need not be of unit length: n (0, 0, 2) with e
    // (1, 0, 1) gives (-1, 0, 1). A zero normal returns -e instead of dividing by 0.
    o += "vec3 ge_reflect(vec3 n, vec3 e) { float d = dot(n, n); return d == 0.0 ? -e : 2.0 * n * dot(n, e) / d - e; }\n";
    if (bump_) o += "uniform vec4 u_bumpMatrix[8];\nuniform vec4 u_bumpLuminance[8];\n";
    // Samplers.
    for (uint32_t s : usedSamplers_) {
      uint32_t type = SamplerType(s);
      const char* glslType = type == D3DSTT_CUBE ? "samplerCube" : type == D3DSTT_VOLUME ? "sampler3D" : "sampler2D";
      // Pixel samplers use units 0 to 15 and vertex samplers start at 17, so the two sets do not
      // overlap.
      uint32_t unit = vertex_ ? 17 + s : s;
      o += "layout(binding = " + Dec(unit) + ") uniform " + glslType + " " + (vertex_ ? "vs" : "s") + Dec(s) + ";\n";
    }
    // Registers.
    for (uint32_t r = 0; r < 32; ++r) o += "vec4 r" + Dec(r) + " = vec4(0.0);\n";
    if (vertex_) o += "ivec4 a0 = ivec4(0);\n";
    // ge_m holds the rows that the pad instructions collect.
    o += "int aL = 0;\nbvec4 p0 = bvec4(false);\nfloat ge_m[3];\n";
    // Inputs.
    std::string init;
    // Inputs of a GLSL stage cannot be assigned, so they are copied into variables at the start of
    // main. Vertex inputs need a dcl, whose usage gives the attribute location; a program that
    // reads an undeclared one is refused.
    if (vertex_) {
      for (uint32_t v : usedInputs_) {
        auto it = inputs_.find(v);
        if (it == inputs_.end()) return Fail("input v" + Dec(v) + " is read but not declared");
        int location = AttributeLocation(it->second.first, it->second.second);
        if (location < 0) return Fail("no attribute for the declaration of v" + Dec(v));
        o += "layout(location = " + Dec(uint32_t(location)) + ") in vec4 ge_in" + Dec(v) + ";\n";
        o += "vec4 v" + Dec(v) + ";\n";
        init += "  v" + Dec(v) + " = ge_in" + Dec(v) + ";\n";
      }
    } else {
      for (uint32_t v : usedInputs_) {
        int location;
        // Version 3 finds the varying through the dcl. Before that, v0 and v1 are the two colors
        // by definition, and they are clamped to 0 to 1 on entry.
        if (major_ >= 3) {
          auto it = inputs_.find(v);
          if (it == inputs_.end()) return Fail("input v" + Dec(v) + " is read but not declared");
          location = VaryingLocation(it->second.first, it->second.second);
        } else {
          location = VaryingLocation(D3DDECLUSAGE_COLOR, v);
        }
        if (location < 0) return Fail("no varying for the declaration of v" + Dec(v));
        o += "layout(location = " + Dec(uint32_t(location)) + ") in vec4 ge_in" + Dec(v) + ";\n";
        o += "vec4 v" + Dec(v) + ";\n";
        init += major_ >= 3 ? "  v" + Dec(v) + " = ge_in" + Dec(v) + ";\n"
                            : "  v" + Dec(v) + " = clamp(ge_in" + Dec(v) + ", 0.0, 1.0);\n";
      }
      std::set<uint32_t> coords = usedTexCoords_;
      if (!Ps1()) coords.insert(usedTextures_.begin(), usedTextures_.end());
      // The t variables are filled from the coordinates below, so each of them needs its ge_tc
      // declared even if no instruction names the coordinate itself.
      for (uint32_t t : usedTextures_) coords.insert(t);
      for (uint32_t t : coords) {
        o += "layout(location = " + Dec(uint32_t(VaryingLocation(D3DDECLUSAGE_TEXCOORD, t))) + ") in vec4 ge_tc" + Dec(t) +
             ";\n";
      }
      for (uint32_t t : usedTextures_) {
        o += "vec4 t" + Dec(t) + ";\n";
        init += "  t" + Dec(t) + " = ge_tc" + Dec(t) + ";\n";
      }
    }
    // Outputs.
    std::string finish;
    if (vertex_) {
      // Defaults for what a program leaves unwritten: no fog effect is forced by a missing write,
      // as the factor stays 1.0.
      o += "vec4 ge_oPos = vec4(0.0, 0.0, 0.0, 1.0);\nvec4 ge_oFog = vec4(1.0);\nvec4 ge_oPts = vec4(1.0);\n";
      finish += "  gl_Position = ge_oPos;\n";
      if (major_ < 3) {
        o += "vec4 ge_oD0 = vec4(0.0);\nvec4 ge_oD1 = vec4(0.0);\n";
        o += "layout(location = " + Dec(uint32_t(VaryingLocation(D3DDECLUSAGE_COLOR, 0))) + ") out vec4 ge_outD0;\n";
        o += "layout(location = " + Dec(uint32_t(VaryingLocation(D3DDECLUSAGE_COLOR, 1))) + ") out vec4 ge_outD1;\n";
        o += "layout(location = " + Dec(uint32_t(VaryingLocation(D3DDECLUSAGE_FOG, 0))) + ") out float ge_outFog;\n";
        finish += "  ge_outD0 = clamp(ge_oD0, 0.0, 1.0);\n  ge_outD1 = clamp(ge_oD1, 0.0, 1.0);\n"
                  "  ge_outFog = ge_oFog.x;\n";
        for (uint32_t t = 0; t < 8; ++t) {
          o += "vec4 ge_o" + Dec(t) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
          // The variable exists for all eight sets, but a set that the program does not write gets
          // no varying.
          if (!usedOutputs_.count("o" + Dec(t))) continue;
          o += "layout(location = " + Dec(uint32_t(VaryingLocation(D3DDECLUSAGE_TEXCOORD, t))) + ") out vec4 ge_outT" +
               Dec(t) + ";\n";
          finish += "  ge_outT" + Dec(t) + " = ge_o" + Dec(t) + ";\n";
        }
        if (usedOutputs_.count("r2")) finish += "  gl_PointSize = ge_oPts.x;\n";
      } else {
        for (uint32_t r = 0; r < 12; ++r) {
          o += "vec4 ge_o" + Dec(r) + " = vec4(0.0);\n";
          // Version 3 outputs have meaning through their dcl alone. All twelve variables are
          // declared, so a write to an undeclared one still compiles but reaches no varying.
          auto it = outputs_.find(r);
          if (it == outputs_.end()) continue;
          uint32_t usage = it->second.first, index = it->second.second;
          if (usage == D3DDECLUSAGE_POSITION && index == 0) {
            finish += "  gl_Position = ge_o" + Dec(r) + ";\n";
          } else if (usage == D3DDECLUSAGE_PSIZE && index == 0) {
            finish += "  gl_PointSize = ge_o" + Dec(r) + ".x;\n";
          } else {
            int location = VaryingLocation(usage, index);
            if (location < 0) return Fail("no varying for the declaration of o" + Dec(r));
            o += "layout(location = " + Dec(uint32_t(location)) + ") out vec4 ge_out" + Dec(r) + ";\n";
            finish += "  ge_out" + Dec(r) + " = ge_o" + Dec(r) + ";\n";
          }
        }
      }
    } else {
      o += "vec4 ge_oDepth = vec4(0.0);\n";
      if (Ps1()) {
        o += "layout(location = 0) out vec4 ge_target0;\n";
        // Pixel version 1 has no color output register: whatever r0 holds at the end is the color.
        finish += "  ge_target0 = r0;\n";
        temps_.insert(0);
      } else {
        for (uint32_t c = 0; c < 4; ++c) {
          o += "vec4 ge_oC" + Dec(c) + " = vec4(0.0);\n";
          if (!usedOutputs_.count("c" + Dec(c))) continue;
          o += "layout(location = " + Dec(c) + ") out vec4 ge_target" + Dec(c) + ";\n";
          finish += "  ge_target" + Dec(c) + " = ge_oC" + Dec(c) + ";\n";
        }
      }
      // Written only if the program sets a depth; otherwise the pixel keeps the depth of its
      // triangle.
      if (usedOutputs_.count("depth")) finish += "  gl_FragDepth = clamp(ge_oDepth.x, 0.0, 1.0);\n";
    }
    o += "void ge_end() {\n" + finish + "}\n";
    for (uint32_t l : labels_) o += "void ge_label" + Dec(l) + "();\n";
    o += "void ge_main();\n";
    o += functions;
    // The inputs are copied before ge_main since its code reads the copies, and ge_end then hands
    // the outputs on.
    o += "void main() {\n" + init + "  ge_main();\n  ge_end();\n}\n";
    return true;
  }

  const uint32_t* t_;
  size_t count_;
  bool vertex_;
  uint32_t version_ = 0, major_ = 0, minor_ = 0;
  std::vector<Instruction> code_;
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> inputs_, outputs_;  // register -> usage, index
  std::map<uint32_t, uint32_t> samplerTypes_;
  std::map<uint32_t, std::array<uint32_t, 4>> defs_;
  std::map<uint32_t, std::vector<int>> defis_;
  std::map<uint32_t, bool> defbs_;
  std::set<uint32_t> labels_, cubeStages_, temps_, usedInputs_, usedTextures_, usedTexCoords_, usedSamplers_;
  std::set<std::string> usedOutputs_;
  std::map<uint32_t, Routine> routines_;
  std::string body_, out_, error_;
  int depth_ = 0;
  std::vector<char> blocks_;
  std::vector<uint32_t> savedLoops_;
  uint32_t loopCounter_ = 0, tempCounter_ = 0, pads_ = 0;
  bool bump_ = false, depthWritten_ = false, mainDone_ = false;
};

}  // namespace

// Uses a fresh Translator for each program, as its records do not carry over. On failure it
// returns false with a reason in error and leaves glsl untouched.
bool TranslateTokens(const uint32_t* tokens, size_t count, bool vertex, std::string& glsl, std::string& error) {
  Translator translator(tokens, count, vertex);
  return translator.Run(glsl, error);
}

}  // namespace platform::d3d9::gl
