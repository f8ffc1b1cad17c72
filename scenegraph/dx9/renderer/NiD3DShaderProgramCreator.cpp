/*
 * Turns shader assembly text or compiled byte code into vertex and pixel program objects, each
 * with a Direct3D 9 shader. A create call picks the file or the buffer loader, the loader fills a
 * NiMemAlloc'd code block, and MakeProgram builds the device shader and hands the block to a new
 * program. The byte-code creator overrides just the two loaders and inherits the rest. Renderer
 * and device are static and shared by the creators, so SetRenderer must supply a device before a
 * program can be made. The program's stored code is what RecreateShader later gives to the current
 * device.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreator.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <d3dx9.h>
#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// Room for the version token and the header D3DXGetShaderSize reads.
constexpr uint32_t kMinimumShaderCodeBytes = 16;

// Whether code of codeSize bytes holds the whole program its header declares.
bool ShaderCodeIsWhole(const void* code, uint32_t codeSize) {
  // D3DXGetShaderSize takes no length and reads from the bare pointer, so null or a block of, say,
  // 12 bytes has to be turned away before the call.
  if (!code || codeSize < kMinimumShaderCodeBytes) return false;
  const UINT declared = D3DXGetShaderSize(static_cast<const DWORD*>(code));
  // Trailing bytes are accepted: a declared size of 200 passes with codeSize 200 or 204, but fails
  // with 196, where the device would read past the block.
  return declared != 0 && declared <= codeSize;
}

// Either pointer may be null. D3DX can also fill the error buffer with warnings on success, so the
// loaders call this on their success path as well as on failure.
void ReleaseD3DXBuffers(ID3DXBuffer* code, ID3DXBuffer* errors) {
  if (code) code->Release();
  if (errors) errors->Release();
}

// Keeps a null program name away from the %s of the report in MakeProgram.
const char* ProgramNameOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// ---- shared by every creator

std::string NiD3DShaderProgramCreator::ErrorText(ID3DXBuffer* errors) {
  if (!errors || !errors->GetBufferPointer() || errors->GetBufferSize() == 0) return std::string();
  const char* text = static_cast<const char*>(errors->GetBufferPointer());
  // The length is bounded by the buffer size, so a missing terminator does no harm: 40 bytes with
  // a zero at offset 30 give 30 characters, 40 bytes without a zero give 40. The string is a copy
  // and outlives the buffer.
  return std::string(text, strnlen(text, errors->GetBufferSize()));
}

// An empty buffer leaves both outputs as they were, and codeSize is written only on success. The
// loaders clear both beforehand, so a false return leaves them with null and 0. The source buffer
// is not released here; that stays with the caller.
bool NiD3DShaderProgramCreator::CopyCode(ID3DXBuffer* buffer, void*& code, uint32_t& codeSize) {
  if (!buffer || !buffer->GetBufferPointer() || buffer->GetBufferSize() == 0) return false;
  code = NiMemAlloc(buffer->GetBufferSize());
  if (!code) return false;
  std::memcpy(code, buffer->GetBufferPointer(), buffer->GetBufferSize());
  codeSize = buffer->GetBufferSize();
  return true;
}

void NiD3DShaderProgramCreator::SetRenderer(NiDX9Renderer* renderer) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  // The new device gains its reference before the old one loses its own. If both are the same
  // device, the reverse order could drop the last reference and leave a dead pointer. A null
  // renderer just releases the old device and clears both statics.
  if (device) device->AddRef();
  if (ms_pkD3DDevice) ms_pkD3DDevice->Release();
  ms_pkD3DDevice = device;
  // Unlike the device, the renderer is stored without a reference, so it has to outlive its use
  // here or be replaced by another SetRenderer call.
  ms_pkRenderer = renderer;
}

IDirect3DVertexShader9* NiD3DShaderProgramCreator::CreateD3DVertexShader(const void* code, uint32_t codeSize) {
  IDirect3DVertexShader9* shader = nullptr;
  // This result stands when the device is never asked, either because none is set or because the
  // code is not whole. The report then shows 0x8876086c, the same value the device gives for an
  // invalid call.
  HRESULT hr = D3DERR_INVALIDCALL;
  if (ms_pkD3DDevice && ShaderCodeIsWhole(code, codeSize)) {
    hr = ms_pkD3DDevice->CreateVertexShader(static_cast<const DWORD*>(code), &shader);
  }
  if (FAILED(hr) || !shader) {
    NiShaderFactory::ReportError(1, 0, "Failed to create vertex shader\nError 0x%08x\n", static_cast<uint32_t>(hr));
    return nullptr;
  }
  return shader;
}

IDirect3DPixelShader9* NiD3DShaderProgramCreator::CreateD3DPixelShader(const void* code, uint32_t codeSize) {
  IDirect3DPixelShader9* shader = nullptr;
  // Same preset as for vertex shaders: a missing device or incomplete code is reported as an
  // invalid call.
  HRESULT hr = D3DERR_INVALIDCALL;
  if (ms_pkD3DDevice && ShaderCodeIsWhole(code, codeSize)) {
    hr = ms_pkD3DDevice->CreatePixelShader(static_cast<const DWORD*>(code), &shader);
  }
  if (FAILED(hr) || !shader) {
    NiShaderFactory::ReportError(1, 0, "Failed to create pixel shader\nError 0x%08x\n", static_cast<uint32_t>(hr));
    return nullptr;
  }
  return shader;
}

template <class Program>
Program* NiD3DShaderProgramCreator::MakeProgram(void* code, uint32_t codeSize, const char* programName,
                                                const char* fileName, bool reportFlag) {
  // Decided at compile time from the base class, so the plain and the HLSL vertex programs both
  // take the vertex path; other types are treated as pixel programs.
  constexpr bool vertex = std::is_base_of_v<NiD3DVertexShader, Program>;
  std::conditional_t<vertex, IDirect3DVertexShader9, IDirect3DPixelShader9>* shader = nullptr;
  if constexpr (vertex) {
    shader = CreateD3DVertexShader(code, codeSize);
  } else {
    shader = CreateD3DPixelShader(code, codeSize);
  }
  if (!shader) {
    // This is the second report of the same failure: CreateD3DVertexShader or CreateD3DPixelShader
    // has already reported the result code, and this one adds the program name and the caller's
    // reportFlag.
    NiShaderFactory::ReportError(1, reportFlag, vertex ? "Failed CreateVertexShader call on %s\n"
                                                       : "Failed CreatePixelShader call on %s\n",
                                 ProgramNameOrEmpty(programName));
    // The block was taken over on entry, so callers must not free it after a null return.
    NiMemFree(code);
    return nullptr;
  }
  Program* program = new Program(ms_pkRenderer);
  program->SetName(programName);
  program->SetProgramFileName(fileName);
  // The size comes first here, the reverse of this method's own parameters. From this point the
  // block belongs to the program and must not be freed here.
  program->SetCode(codeSize, code);
  program->SetCreator(this);
  program->SetShaderHandle(shader);
  return program;
}

// The template body is visible only in this source file, while the HLSL creator uses it from
// another one. These instantiations give it something to link against; a further program type
// needs its own line here.
template NiD3DVertexShader* NiD3DShaderProgramCreator::MakeProgram<NiD3DVertexShader>(void*, uint32_t, const char*,
                                                                                      const char*, bool);
template NiD3DPixelShader* NiD3DShaderProgramCreator::MakeProgram<NiD3DPixelShader>(void*, uint32_t, const char*,
                                                                                    const char*, bool);
template NiD3DHLSLVertexShader* NiD3DShaderProgramCreator::MakeProgram<NiD3DHLSLVertexShader>(void*, uint32_t,
                                                                                              const char*,
                                                                                              const char*, bool);
template NiD3DHLSLPixelShader* NiD3DShaderProgramCreator::MakeProgram<NiD3DHLSLPixelShader>(void*, uint32_t,
                                                                                            const char*,
                                                                                            const char*, bool);

// Works from the stored code alone, with no file access or assembling. A null program or one
// without code gives false with no report; a refusal by the device is reported in
// CreateD3DVertexShader.
bool NiD3DShaderProgramCreator::RecreateShader(NiD3DVertexShader* program) {
  if (!program || !program->GetCode()) return false;
  IDirect3DVertexShader9* shader = CreateD3DVertexShader(program->GetCode(), program->GetCodeSize());
  if (!shader) return false;
  // Reached only with a valid new shader, so a failed attempt leaves the program's previous handle
  // in place.
  program->SetShaderHandle(shader);
  return true;
}

bool NiD3DShaderProgramCreator::RecreateShader(NiD3DPixelShader* program) {
  if (!program || !program->GetCode()) return false;
  IDirect3DPixelShader9* shader = CreateD3DPixelShader(program->GetCode(), program->GetCodeSize());
  if (!shader) return false;
  program->SetShaderHandle(shader);
  return true;
}

// ---- the assembly creator (and, through its loaders, the byte-code creator)

template <class Program>
Program* NiD3DShaderProgramCreatorAsm::Create(const char* fileName, const void* buffer, uint32_t bufferSize,
                                              const char* programName, bool reportFlag) {
  void* code = nullptr;
  uint32_t codeSize = 0;
  uint32_t extra1 = 0;
  uint32_t extra2 = 0;
  // A non-null fileName selects the file loader, even when it is an empty string. Both calls are
  // virtual, which is how the byte-code creator gets its own loading through this method. The two
  // extra values are required by the signature and dropped afterwards.
  const bool loaded = fileName ? LoadShaderCodeFromFile(fileName, code, codeSize, extra1, extra2, reportFlag)
                               : LoadShaderCodeFromBuffer(buffer, bufferSize, code, codeSize, extra1, extra2,
                                                          reportFlag);
  if (!loaded) {
    NiMemFree(code);
    return nullptr;
  }
  // MakeProgram owns the block from here on, whatever it returns. For buffer input fileName is
  // null, and the program gets that null as its file name.
  return MakeProgram<Program>(code, codeSize, programName, fileName, reportFlag);
}

NiD3DVertexShader* NiD3DShaderProgramCreatorAsm::CreateVertexShaderFromFile(
    const char* fileName, const char* programName, const char*, const char*, IDirect3DVertexDeclaration9* declaration,
    uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  // A null name becomes an empty string so that Create stays on the file path and the loader
  // reports an invalid file name; null would send it to the buffer loader. The unnamed parameters,
  // entry point and target, have no use for assembly or byte code.
  NiD3DVertexShader* program = Create<NiD3DVertexShader>(fileName ? fileName : "", nullptr, 0, programName,
                                                         reportFlag);
  if (!program) return nullptr;
  // These three settings play no part in building the shader, so they are applied once a program
  // exists.
  program->SetUsage(usage);
  program->SetVertexDeclaration(declaration);
  program->SetSoftwareVertexProcessing(softwareVertexProcessing);
  return program;
}

NiD3DVertexShader* NiD3DShaderProgramCreatorAsm::CreateVertexShaderFromBuffer(
    const void* buffer, uint32_t bufferSize, const char* programName, const char*, const char*,
    IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  // The null file name is what selects the buffer loader in Create.
  NiD3DVertexShader* program = Create<NiD3DVertexShader>(nullptr, buffer, bufferSize, programName, reportFlag);
  if (!program) return nullptr;
  program->SetUsage(usage);
  program->SetVertexDeclaration(declaration);
  program->SetSoftwareVertexProcessing(softwareVertexProcessing);
  return program;
}

NiD3DPixelShader* NiD3DShaderProgramCreatorAsm::CreatePixelShaderFromFile(const char* fileName,
                                                                         const char* programName, const char*,
                                                                         const char*, bool reportFlag) {
  return Create<NiD3DPixelShader>(fileName ? fileName : "", nullptr, 0, programName, reportFlag);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorAsm::CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                                           const char* programName, const char*,
                                                                           const char*, bool reportFlag) {
  return Create<NiD3DPixelShader>(nullptr, buffer, bufferSize, programName, reportFlag);
}

bool NiD3DShaderProgramCreatorAsm::RecreateVertexShader(NiD3DVertexShader* program) {
  return RecreateShader(program);
}

bool NiD3DShaderProgramCreatorAsm::RecreatePixelShader(NiD3DPixelShader* program) { return RecreateShader(program); }

bool NiD3DShaderProgramCreatorAsm::LoadShaderCodeFromFile(const char* fileName, void*& code, uint32_t& codeSize,
                                                          uint32_t& extra1, uint32_t& extra2, bool reportFlag) {
  // Outputs are cleared before the first possible return, since Create passes code to NiMemFree
  // after a failure.
  code = nullptr;
  codeSize = 0;
  extra1 = 0;
  extra2 = 0;
  if (!fileName || !fileName[0]) {
    NiShaderFactory::ReportError(1, 0, "Invalid shader file name\n");
    return false;
  }
  char path[MAX_PATH];
  if (!NiD3DShaderProgramFactory::FindProgramFile(fileName, path, sizeof path)) {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to find shader program file %s\n", fileName);
    return false;
  }
  ID3DXBuffer* assembled = nullptr;
  ID3DXBuffer* errors = nullptr;
  // Only the two lowest creation flags reach the assembler: flags of 0x11 are passed as 1. The
  // HLSL creator passes its flags unmasked.
  const HRESULT hr = D3DXAssembleShaderFromFileA(path, nullptr, nullptr, m_uiShaderCreationFlags & 3, &assembled,
                                                 &errors);
  // Assembling may succeed and the copy still fail, on an empty buffer or lack of memory. That
  // case falls through to the failure report, usually without any error text.
  if (SUCCEEDED(hr) && CopyCode(assembled, code, codeSize)) {
    ReleaseD3DXBuffers(assembled, errors);
    return true;
  }
  // The text has to be copied out before ReleaseD3DXBuffers frees the buffer it comes from.
  const std::string text = ErrorText(errors);
  if (errors) {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader %s\nError: %s\n", fileName, text.c_str());
  } else {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader %s\nError: NONE REPORTED\n", fileName);
  }
  ReleaseD3DXBuffers(assembled, errors);
  return false;
}

bool NiD3DShaderProgramCreatorAsm::LoadShaderCodeFromBuffer(const void* buffer, uint32_t bufferSize, void*& code,
                                                            uint32_t& codeSize, uint32_t& extra1, uint32_t& extra2,
                                                            bool reportFlag) {
  code = nullptr;
  codeSize = 0;
  extra1 = 0;
  extra2 = 0;
  if (!buffer || bufferSize == 0) {
    NiShaderFactory::ReportError(1, 0, "Invalid shader buffer\n");
    return false;
  }
  ID3DXBuffer* assembled = nullptr;
  ID3DXBuffer* errors = nullptr;
  // The source length is passed explicitly, so the text needs no terminator. The flags are masked
  // as in the file loader.
  const HRESULT hr = D3DXAssembleShader(static_cast<const char*>(buffer), bufferSize, nullptr, nullptr,
                                        m_uiShaderCreationFlags & 3, &assembled, &errors);
  if (SUCCEEDED(hr) && CopyCode(assembled, code, codeSize)) {
    ReleaseD3DXBuffers(assembled, errors);
    return true;
  }
  const std::string text = ErrorText(errors);
  if (errors) {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader from memory\nError: %s\n", text.c_str());
  } else {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader from memory\nError: NONE REPORTED\n");
  }
  ReleaseD3DXBuffers(assembled, errors);
  return false;
}

// ---- the byte-code creator

bool NiD3DShaderProgramCreatorObj::LoadShaderCodeFromFile(const char* fileName, void*& code, uint32_t& codeSize,
                                                          uint32_t& extra1, uint32_t& extra2, bool reportFlag) {
  code = nullptr;
  codeSize = 0;
  extra1 = 0;
  extra2 = 0;
  if (!fileName || !fileName[0]) {
    NiShaderFactory::ReportError(1, reportFlag, "Invalid shader file name\n");
    return false;
  }
  char path[MAX_PATH];
  if (!NiD3DShaderProgramFactory::FindProgramFile(fileName, path, sizeof path)) {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to find shader program file %s\n", fileName);
    return false;
  }
  // Other readers may hold the file open at the same time, but a process that has it open for
  // writing makes this call fail.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    NiShaderFactory::ReportError(1, reportFlag, "Invalid shader file %s\n", path);
    return false;
  }
  // The limit keeps size + 4 from wrapping where size_t has 32 bits: 0xFFFFFFFB still gives
  // 0xFFFFFFFF, while 0xFFFFFFFC would give 0. It also rejects 0xFFFFFFFF, which GetFileSize
  // returns on failure.
  const DWORD size = GetFileSize(file, nullptr);
  // Four zero bytes follow the code.
  void* bytes = size <= 0xFFFFFFFFu - 4 ? NiMemAlloc(size_t(size) + 4) : nullptr;
  DWORD read = 0;
  bool ok = false;
  if (bytes) {
    std::memset(bytes, 0, size_t(size) + 4);
    // A short read counts as failure, so a partly filled block never becomes a program's code.
    ok = ReadFile(file, bytes, size, &read, nullptr) && read == size;
  }
  CloseHandle(file);
  if (!ok) {
    NiMemFree(bytes);
    return false;
  }
  code = bytes;
  // The zero bytes are not counted: a 200-byte file takes a 204-byte block and reports 200. An
  // empty file loads with size 0 and is refused later by the minimum in ShaderCodeIsWhole.
  codeSize = size;
  return true;
}

bool NiD3DShaderProgramCreatorObj::LoadShaderCodeFromBuffer(const void* buffer, uint32_t bufferSize, void*& code,
                                                            uint32_t& codeSize, uint32_t& extra1, uint32_t& extra2,
                                                            bool reportFlag) {
  code = nullptr;
  codeSize = 0;
  extra1 = 0;
  extra2 = 0;
  if (!buffer || bufferSize == 0) {
    NiShaderFactory::ReportError(1, 0, "Invalid shader buffer\n");
    return false;
  }
  // The caller keeps its buffer. MakeProgram takes the block over and releases it with NiMemFree
  // on failure, so it must be a NiMemAlloc'd copy and not the caller's pointer.
  code = NiMemAlloc(bufferSize);
  if (!code) return false;
  std::memcpy(code, buffer, bufferSize);
  codeSize = bufferSize;
  return true;
}
