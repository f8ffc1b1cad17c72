// Direct3D 9 token streams (vs_1_1-3_0, ps_1_1-3_0) to GLSL.
#include "platform/d3d9/gl/ProgramText.h"

namespace platform::d3d9::gl {

bool TranslateTokens(const uint32_t* tokens, size_t count, bool vertex, std::string& glsl, std::string& error) {
  error = "assembly programs are not translated yet";
  return false;
}

}  // namespace platform::d3d9::gl
