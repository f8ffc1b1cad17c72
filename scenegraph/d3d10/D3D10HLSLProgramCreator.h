// The HLSL program creator of the Direct3D 10 support: compiles HLSL files through the utility
// library and makes vertex, geometry and pixel programs from compiled code on the Direct3D 10
// device. Registered for "hlsl", "vsh", "gsh" and "psh".
#pragma once
#include <cstdint>

#include "scenegraph/d3d10/D3D10ProgramFactory.h"

class D3D10HLSLProgramCreator : public D3D10ProgramCreator {
public:
  uint32_t GetShaderCreationFlags() const override { return m_uiCompileFlags; }
  void SetShaderCreationFlags(uint32_t flags) override { m_uiCompileFlags = flags; }

  bool CreateVertexShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros, ID3D10Include* include,
                                  const char* entryPoint, const char* shaderTarget, uint32_t flags,
                                  const char* programName, NiD3D10VertexShaderPtr& program) override;
  bool CreateVertexShaderFromBlob(ID3D10Blob* code, const char* programName,
                                  NiD3D10VertexShaderPtr& program) override;
  bool CreateGeometryShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros, ID3D10Include* include,
                                    const char* entryPoint, const char* shaderTarget, uint32_t flags,
                                    const D3D10_SO_DECLARATION_ENTRY* streamOutput, uint32_t entryCount,
                                    uint32_t stride, const char* programName,
                                    NiD3D10GeometryShaderPtr& program) override;
  bool CreateGeometryShaderFromBlob(ID3D10Blob* code, const D3D10_SO_DECLARATION_ENTRY* streamOutput,
                                    uint32_t entryCount, uint32_t stride, const char* programName,
                                    NiD3D10GeometryShaderPtr& program) override;
  bool CreatePixelShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros, ID3D10Include* include,
                                 const char* entryPoint, const char* shaderTarget, uint32_t flags,
                                 const char* programName, NiD3D10PixelShaderPtr& program) override;
  bool CreatePixelShaderFromBlob(ID3D10Blob* code, const char* programName, NiD3D10PixelShaderPtr& program) override;
  bool RecreateVertexShader(NiD3D10VertexShader* program) override;
  bool RecreateGeometryShader(NiD3D10GeometryShader* program) override;
  bool RecreatePixelShader(NiD3D10PixelShader* program) override;

private:
  // Compiles the file for the stage; the code, or null.
  ID3D10Blob* Compile(const char* fileName, const D3D10_SHADER_MACRO* macros, ID3D10Include* include,
                      const char* entryPoint, const char* shaderTarget, const char* stageProfile, uint32_t flags);
  // The program's name, creator, reflection and place in the program factory.
  void Finish(NiD3D10ShaderProgram* program, ID3D10Blob* code, const char* programName);

  uint32_t m_uiCompileFlags = 0;
};
