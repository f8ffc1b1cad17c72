/*
 * Turns HLSL source or compiled byte code into named shader programs for the vertex, geometry and
 * pixel stages. Each file entry point compiles to a blob and passes it to the blob entry point of
 * its stage, which makes the device shader, wraps it in a program and has Finish fill in the
 * shared details and register it with the program factory. The recreate methods take the byte code
 * a program kept and make a fresh device shader from it, without compiling again. Every path first
 * needs a current renderer and a device set through D3D10ProgramCreator::SetDevice, and fails with
 * false otherwise.
 */
#include "scenegraph/d3d10/D3D10HLSLProgramCreator.h"

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/d3d10/NiD3D10ShaderSupport.h"
#include "scenegraph/d3d10/NiD3D10Utility.h"

namespace {

// The device of the current Direct3D 10 renderer; null without one.
ID3D10Device* CurrentDevice() { return NiRenderer::GetCurrent() ? D3D10ProgramCreator::GetDevice() : nullptr; }

// Releases a blob when the pointer holds one.
void ReleaseBlob(ID3D10Blob*& blob) {
  // The pointer comes in by reference so that clearing it reaches the caller: Compile returns
  // `code` after this call and must give back null, not a released blob.
  if (blob) blob->Release();
  blob = nullptr;
}

}  // namespace

// The caller owns the one reference on the returned blob and has to release it. Null stands for
// every kind of failure.
ID3D10Blob* D3D10HLSLProgramCreator::Compile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                             ID3D10Include* include, const char* entryPoint,
                                             const char* shaderTarget, const char* stageProfile, uint32_t flags) {
  // Null and empty strings both count as not given, for the entry point and the target alike.
  if (!entryPoint || !entryPoint[0]) entryPoint = "main";
  if (!shaderTarget || !shaderTarget[0]) shaderTarget = stageProfile;
  ID3D10Blob* code = nullptr;
  ID3D10Blob* errors = nullptr;
  // The three flag sets are merged by OR, so a call can add flags but never clear one set globally
  // or on this creator. With 1 global, 4 on the creator and 8 from the call, the compiler gets 13.
  const uint32_t allFlags = NiD3D10ShaderSupport::GetGlobalCompileFlags() | m_uiCompileFlags | flags;
  const HRESULT hr =
      NiD3D10Utility::CompileFromFile(fileName, macros, include, entryPoint, shaderTarget, allFlags, &code, &errors);
  // Released whatever the result, since a successful compile can also leave a blob of warnings.
  ReleaseBlob(errors);
  if (FAILED(hr)) ReleaseBlob(code);
  return code;
}

// Runs once the caller's smart pointer already holds the program, because the factory stores only
// a plain pointer. The steps here cannot make the creation fail.
void D3D10HLSLProgramCreator::Finish(NiD3D10ShaderProgram* program, ID3D10Blob* code, const char* programName) {
  program->SetCreator(this);
  // Must come before AddProgram, which uses the name as its key and skips a program without one.
  if (programName && programName[0]) program->SetName(programName);
  ID3D10ShaderReflection* reflection = nullptr;
  // A failed reflection is tolerated: the program then simply gets none set.
  if (SUCCEEDED(NiD3D10Utility::ReflectShader(code->GetBufferPointer(), code->GetBufferSize(), &reflection))) {
    program->SetShaderReflection(reflection);
  }
  // Drops the reference that ReflectShader returned to this method.
  if (reflection) reflection->Release();
  if (D3D10ProgramFactory* factory = D3D10ProgramFactory::GetInstance()) factory->AddProgram(program);
}

// ---- vertex programs

bool D3D10HLSLProgramCreator::CreateVertexShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                                         ID3D10Include* include, const char* entryPoint,
                                                         const char* shaderTarget, uint32_t flags,
                                                         const char* programName, NiD3D10VertexShaderPtr& program) {
  // Checked before compiling, as the default profile of the stage is asked from this device.
  ID3D10Device* device = CurrentDevice();
  if (!device) return false;
  ID3D10Blob* code = Compile(fileName, macros, include, entryPoint, shaderTarget,
                             NiD3D10Utility::GetVertexShaderProfile(device), flags);
  if (!code) return false;
  const bool made = CreateVertexShaderFromBlob(code, programName, program);
  // Gives up the reference from Compile. CreateVertexShaderFromBlob does not consume it, so the
  // blob is released here whether or not the shader was made.
  code->Release();
  return made;
}

// The caller keeps its own reference on `code`. On failure `program` is not written, so it still
// holds whatever it held before.
bool D3D10HLSLProgramCreator::CreateVertexShaderFromBlob(ID3D10Blob* code, const char* programName,
                                                         NiD3D10VertexShaderPtr& program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10VertexShader* shader = nullptr;
  // The order of the tests matters: device and code are proved non-null before either is
  // dereferenced, and a success code that brings no shader still counts as failure.
  if (!device || !code ||
      FAILED(device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), &shader)) || !shader) {
    return false;
  }
  program = new NiD3D10VertexShader(code, shader);
  // Drops the creation reference of this method; from here on the shader lives by the reference
  // the program holds.
  shader->Release();
  Finish(program, code, programName);
  return true;
}

// Swaps only the device shader inside an existing program, so its name, creator, reflection and
// factory entry stay as they are. If creation fails, the program keeps its old shader.
bool D3D10HLSLProgramCreator::RecreateVertexShader(NiD3D10VertexShader* program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10Blob* code = program ? program->GetShaderByteCode() : nullptr;
  ID3D10VertexShader* shader = nullptr;
  if (!device || !code ||
      FAILED(device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), &shader)) || !shader) {
    return false;
  }
  program->SetVertexShader(shader);
  shader->Release();
  return true;
}

// ---- geometry programs

namespace {

// Shared by creation and recreation, so both choose between the plain and the stream-output
// variant by the same rule.
HRESULT CreateGeometry(ID3D10Device* device, ID3D10Blob* code, const D3D10_SO_DECLARATION_ENTRY* streamOutput,
                       uint32_t entryCount, uint32_t stride, ID3D10GeometryShader** shader) {
  // All three values are needed for stream output. Two entries with a stride of 32 give the
  // stream-output shader; the same two entries with a stride of 0 give a plain one.
  if (streamOutput && entryCount && stride) {
    return device->CreateGeometryShaderWithStreamOutput(code->GetBufferPointer(), code->GetBufferSize(),
                                                        streamOutput, entryCount, stride, shader);
  }
  return device->CreateGeometryShader(code->GetBufferPointer(), code->GetBufferSize(), shader);
}

}  // namespace

bool D3D10HLSLProgramCreator::CreateGeometryShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                                           ID3D10Include* include, const char* entryPoint,
                                                           const char* shaderTarget, uint32_t flags,
                                                           const D3D10_SO_DECLARATION_ENTRY* streamOutput,
                                                           uint32_t entryCount, uint32_t stride,
                                                           const char* programName,
                                                           NiD3D10GeometryShaderPtr& program) {
  ID3D10Device* device = CurrentDevice();
  if (!device) return false;
  ID3D10Blob* code = Compile(fileName, macros, include, entryPoint, shaderTarget,
                             NiD3D10Utility::GetGeometryShaderProfile(device), flags);
  if (!code) return false;
  // The stream-output arguments play no part in compiling; they matter only when the device shader
  // is made from the blob.
  const bool made = CreateGeometryShaderFromBlob(code, streamOutput, entryCount, stride, programName, program);
  code->Release();
  return made;
}

bool D3D10HLSLProgramCreator::CreateGeometryShaderFromBlob(ID3D10Blob* code,
                                                           const D3D10_SO_DECLARATION_ENTRY* streamOutput,
                                                           uint32_t entryCount, uint32_t stride,
                                                           const char* programName,
                                                           NiD3D10GeometryShaderPtr& program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10GeometryShader* shader = nullptr;
  if (!device || !code || FAILED(CreateGeometry(device, code, streamOutput, entryCount, stride, &shader)) ||
      !shader) {
    return false;
  }
  program = new NiD3D10GeometryShader(code, shader);
  shader->Release();
  // Stored on the program because the byte code alone does not carry it: RecreateGeometryShader
  // reads the declaration, count and stride back from there.
  program->SetStreamOutputDeclaration(streamOutput, entryCount, stride);
  Finish(program, code, programName);
  return true;
}

// Works like RecreateVertexShader, but also passes the kept stream-output settings through
// CreateGeometry, so that a stream-output program does not come back as a plain one.
bool D3D10HLSLProgramCreator::RecreateGeometryShader(NiD3D10GeometryShader* program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10Blob* code = program ? program->GetShaderByteCode() : nullptr;
  ID3D10GeometryShader* shader = nullptr;
  if (!device || !code ||
      FAILED(CreateGeometry(device, code, program->GetStreamOutputDeclaration(), program->GetStreamOutputEntryCount(),
                            program->GetStreamOutputStride(), &shader)) ||
      !shader) {
    return false;
  }
  program->SetGeometryShader(shader);
  shader->Release();
  return true;
}

// ---- pixel programs

bool D3D10HLSLProgramCreator::CreatePixelShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                                        ID3D10Include* include, const char* entryPoint,
                                                        const char* shaderTarget, uint32_t flags,
                                                        const char* programName, NiD3D10PixelShaderPtr& program) {
  ID3D10Device* device = CurrentDevice();
  if (!device) return false;
  // An empty `shaderTarget` falls back to the pixel profile passed here.
  ID3D10Blob* code = Compile(fileName, macros, include, entryPoint, shaderTarget,
                             NiD3D10Utility::GetPixelShaderProfile(device), flags);
  if (!code) return false;
  const bool made = CreatePixelShaderFromBlob(code, programName, program);
  code->Release();
  return made;
}

bool D3D10HLSLProgramCreator::CreatePixelShaderFromBlob(ID3D10Blob* code, const char* programName,
                                                        NiD3D10PixelShaderPtr& program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10PixelShader* shader = nullptr;
  if (!device || !code ||
      FAILED(device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), &shader)) || !shader) {
    return false;
  }
  // The program receives the blob as well as the shader, which is what lets RecreatePixelShader
  // work later without the source file.
  program = new NiD3D10PixelShader(code, shader);
  shader->Release();
  Finish(program, code, programName);
  return true;
}

bool D3D10HLSLProgramCreator::RecreatePixelShader(NiD3D10PixelShader* program) {
  ID3D10Device* device = CurrentDevice();
  ID3D10Blob* code = program ? program->GetShaderByteCode() : nullptr;
  ID3D10PixelShader* shader = nullptr;
  if (!device || !code ||
      FAILED(device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), &shader)) || !shader) {
    return false;
  }
  // Reached only with a valid new shader, so a failed attempt never replaces the current one.
  program->SetPixelShader(shader);
  shader->Release();
  return true;
}
