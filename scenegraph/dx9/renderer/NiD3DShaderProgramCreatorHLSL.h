// The program creator of HLSL source ("hlsl"): compiles files or text in memory with D3DX, or
// takes code already compiled, and keeps the code's constant table with the program.
#pragma once
#include <cstdint>

#include <d3dx9shader.h>

#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreator.h"

class NiD3DHLSLPixelShader;
class NiD3DHLSLVertexShader;

class NiD3DShaderProgramCreatorHLSL : public NiD3DShaderProgramCreator {
public:
  // entryPoint null or empty compiles "main"; shaderTarget null or empty the device's best
  // profile of the program's kind.
  NiD3DVertexShader* CreateVertexShaderFromFile(const char* fileName, const char* programName,
                                                const char* entryPoint, const char* shaderTarget,
                                                IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                bool softwareVertexProcessing, bool reportFlag) override;
  NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* buffer, uint32_t bufferSize, const char* programName,
                                                  const char* entryPoint, const char* shaderTarget,
                                                  IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                  bool softwareVertexProcessing, bool reportFlag) override;
  NiD3DPixelShader* CreatePixelShaderFromFile(const char* fileName, const char* programName, const char* entryPoint,
                                              const char* shaderTarget, bool reportFlag) override;
  NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize, const char* programName,
                                                const char* entryPoint, const char* shaderTarget,
                                                bool reportFlag) override;
  // Also takes the constant table of the kept code.
  bool RecreateVertexShader(NiD3DVertexShader* program) override;
  bool RecreatePixelShader(NiD3DPixelShader* program) override;

  // Programs from compiled code (codeSize bytes of it are used, at most the buffer's size).
  virtual NiD3DVertexShader* CreateVertexShaderFromCode(ID3DXBuffer* code, uint32_t codeSize, const char* programName,
                                                        const char* entryPoint, const char* shaderTarget,
                                                        IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                        bool softwareVertexProcessing, bool reportFlag);
  virtual NiD3DPixelShader* CreatePixelShaderFromCode(ID3DXBuffer* code, uint32_t codeSize, const char* programName,
                                                      const char* entryPoint, const char* shaderTarget,
                                                      bool reportFlag);

  // Compiles into a new code copy (NiMemAlloc'd, the caller's) and the code's constant table
  // (one reference, the caller's); false after the report of the failure.
  bool CompileShaderFromFile(const char* fileName, const char* entryPoint, const char* shaderTarget, void*& code,
                             uint32_t& codeSize, ID3DXConstantTable*& table, bool reportFlag);
  bool CompileShaderFromBuffer(const void* buffer, uint32_t bufferSize, const char* entryPoint,
                               const char* shaderTarget, void*& code, uint32_t& codeSize,
                               ID3DXConstantTable*& table, bool reportFlag);

private:
  struct Source {
    const char* fileName = nullptr;
    const void* buffer = nullptr;
    uint32_t bufferSize = 0;
    ID3DXBuffer* compiled = nullptr;
    uint32_t compiledSize = 0;
  };
  template <class Program>
  Program* Create(const Source& source, const char* programName, const char* entryPoint, const char* shaderTarget,
                  bool reportFlag);
};
