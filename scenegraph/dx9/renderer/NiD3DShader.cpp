#include "scenegraph/dx9/renderer/NiD3DShader.h"

const NiClassTypeInfo NiD3DShader::ms_RTTI("NiD3DShader", &NiShader::ms_RTTI);
