// The ".fxx" shader-program creator (HLSL source read through the game's file system) and what
// the start-up of the game's shader libraries reports.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"

class NiD3DShaderProgramCreatorFXX : public NiD3DShaderProgramCreatorHLSL {
public:
  // The file is found through the program factory's folders and read whole through the engine's
  // file class, then compiled as HLSL source; null when it is missing or does not compile.
  NiD3DVertexShader* CreateVertexShaderFromFile(const char* fileName, const char* programName,
                                                const char* entryPoint, const char* shaderTarget,
                                                IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                bool softwareVertexProcessing, bool reportFlag) override;
  NiD3DPixelShader* CreatePixelShaderFromFile(const char* fileName, const char* programName, const char* entryPoint,
                                              const char* shaderTarget, bool reportFlag) override;
};

// The creator of "fxx" files, registered while the graphics module lives.
void RegisterFXXProgramCreator();
void RemoveFXXProgramCreator();

// The last start-up's counts: .NSB files written by the compile run, shaders of the binary
// library, files of the effect library, and the shader factory's messages dropped on the way.
struct GeShaderStartupReport {
  uint32_t compiled = 0;
  uint32_t binaryShaders = 0;
  uint32_t effectFiles = 0;
  uint32_t droppedMessages = 0;
};
const GeShaderStartupReport& GetShaderStartupReport();
