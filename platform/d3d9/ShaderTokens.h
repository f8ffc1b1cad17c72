// Facts of Direct3D 9 shader token streams shared by the assembler and the translator: what each
// instruction carries after its token, by shader version.
#pragma once
#include <cstdint>

namespace platform::d3d9 {

struct ShaderInstructionShape {
  bool known = false;
  bool destination = false;
  int sources = 0;
  int literals = 0;  // def: 4 words, defi: 4, defb: 1
};

// The shape of an opcode in a program of the version token; known false for opcodes the
// version does not have.
ShaderInstructionShape ShapeOfInstruction(uint32_t opcode, uint32_t version);

// The register type of a parameter token (the two type fields joined).
inline uint32_t RegisterTypeOf(uint32_t token) { return ((token >> 28) & 7) | ((token >> 8) & 0x18); }
inline uint32_t RegisterTypeBits(uint32_t type) { return ((type & 7) << 28) | ((type & 0x18) << 8); }

}  // namespace platform::d3d9
