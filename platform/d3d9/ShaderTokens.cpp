/*
 * Maps an opcode and a version token to the parameters an instruction carries, through a single
 * switch that keeps no state. The version is split once at the top, because the same opcode can
 * take a different number of sources in another shader model. The counts cover destination, source
 * and literal parameters; they do not include the extra token that relative addressing or
 * predication can add.
 */
#include "platform/d3d9/ShaderTokens.h"

#include "platform/d3d9/d3d9types.h"

namespace platform::d3d9 {

ShaderInstructionShape ShapeOfInstruction(uint32_t opcode, uint32_t version) {
  bool pixel = (version >> 16) == 0xFFFF;
  // For 0xFFFF0104 this gives a pixel shader with major 1 and minor 4, so both ps1 and ps14 hold;
  // 0xFFFE0300 is vs_3_0 and sets neither.
  uint32_t major = (version >> 8) & 0xFF, minor = version & 0xFF;
  bool ps1 = pixel && major == 1, ps14 = ps1 && minor >= 4;
  // Sets known to true, so an empty shape is the only answer that means unknown; nop also has zero
  // counts but is known.
  auto shape = [](bool destination, int sources, int literals = 0) {
    return ShaderInstructionShape{true, destination, sources, literals};
  };
  switch (opcode) {
    case D3DSIO_NOP: return shape(false, 0);
    case D3DSIO_MOV: case D3DSIO_RCP: case D3DSIO_RSQ: case D3DSIO_EXP: case D3DSIO_LOG: case D3DSIO_LIT:
    case D3DSIO_FRC: case D3DSIO_ABS: case D3DSIO_NRM: case D3DSIO_MOVA: case D3DSIO_EXPP: case D3DSIO_LOGP:
    case D3DSIO_DSX: case D3DSIO_DSY:
      return shape(true, 1);
    case D3DSIO_ADD: case D3DSIO_SUB: case D3DSIO_MUL: case D3DSIO_DP3: case D3DSIO_DP4: case D3DSIO_MIN:
    case D3DSIO_MAX: case D3DSIO_SLT: case D3DSIO_SGE: case D3DSIO_DST: case D3DSIO_M4x4: case D3DSIO_M4x3:
    case D3DSIO_M3x4: case D3DSIO_M3x3: case D3DSIO_M3x2: case D3DSIO_POW: case D3DSIO_CRS: case D3DSIO_SETP:
    case D3DSIO_BEM: case D3DSIO_TEXLDL:
      return shape(true, 2);
    case D3DSIO_MAD: case D3DSIO_LRP: case D3DSIO_CND: case D3DSIO_CMP: case D3DSIO_DP2ADD:
      return shape(true, 3);
    case D3DSIO_SGN: return shape(true, major >= 3 ? 1 : 3);
    // Before shader model 3, sincos also names two constant registers.
    case D3DSIO_SINCOS: return shape(true, major >= 3 ? 1 : 3);
    case D3DSIO_TEXLDD: return shape(true, 4);
    case D3DSIO_CALL: case D3DSIO_LABEL: case D3DSIO_REP: case D3DSIO_IF: case D3DSIO_BREAKP: return shape(false, 1);
    case D3DSIO_CALLNZ: case D3DSIO_LOOP: case D3DSIO_IFC: case D3DSIO_BREAKC: return shape(false, 2);
    case D3DSIO_RET: case D3DSIO_ENDLOOP: case D3DSIO_ENDREP: case D3DSIO_ELSE: case D3DSIO_ENDIF:
    case D3DSIO_BREAK:
      return shape(false, 0);
    case D3DSIO_DEF: return shape(true, 0, 4);
    case D3DSIO_DEFI: return shape(true, 0, 4);
    case D3DSIO_DEFB: return shape(true, 0, 1);
    // texkill reads its register, yet the token stream encodes it in the destination position.
    case D3DSIO_TEXKILL: return shape(true, 0);
    case D3DSIO_TEX:
      if (!pixel) return {};
      // ps_1_1 to ps_1_3 imply the coordinates, ps_1_4 names them, and ps_2_0 upwards adds the
      // sampler.
      return shape(true, ps1 ? (ps14 ? 1 : 0) : 2);
    case D3DSIO_TEXCOORD:
      if (!ps1) return {};
      return shape(true, ps14 ? 1 : 0);
    case D3DSIO_TEXBEM: case D3DSIO_TEXBEML: case D3DSIO_TEXREG2AR: case D3DSIO_TEXREG2GB: case D3DSIO_TEXM3x2PAD:
    case D3DSIO_TEXM3x2TEX: case D3DSIO_TEXM3x3PAD: case D3DSIO_TEXM3x3TEX: case D3DSIO_TEXM3x3VSPEC:
    case D3DSIO_TEXREG2RGB: case D3DSIO_TEXDP3TEX: case D3DSIO_TEXM3x2DEPTH: case D3DSIO_TEXDP3:
    case D3DSIO_TEXM3x3:
      return ps1 && !ps14 ? shape(true, 1) : ShaderInstructionShape{};
    case D3DSIO_TEXM3x3SPEC: return ps1 && !ps14 ? shape(true, 2) : ShaderInstructionShape{};
    case D3DSIO_TEXDEPTH: return ps14 ? shape(true, 0) : ShaderInstructionShape{};
    case D3DSIO_PHASE: return ps14 ? shape(false, 0) : ShaderInstructionShape{};
    default: return {};
  }
}

}  // namespace platform::d3d9
