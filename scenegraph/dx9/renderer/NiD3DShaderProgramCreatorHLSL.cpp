/*
 * Builds vertex and pixel programs from HLSL source in a file or in memory, or from an already
 * compiled D3DX buffer. The public create methods describe their input in a Source, and the Create
 * template turns it into a code block plus a constant table, passes the block to the inherited
 * MakeProgram and attaches entry point, target and table to the result. Reference counts matter
 * throughout: each path has to give up its own hold on the table and on the D3DX buffers it
 * received. Recreating a program makes a new device shader from the stored code and reads the
 * constant table out of that code again.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"

namespace {

// A null entry point must not reach the %s of the compile reports.
const char* HlslTextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

bool NiD3DShaderProgramCreatorHLSL::CompileShaderFromFile(const char* fileName, const char* entryPoint,
                                                          const char* shaderTarget, void*& code, uint32_t& codeSize,
                                                          ID3DXConstantTable*& table, bool reportFlag) {
  // Clearing the outputs first lets Create return at once after a failure: on each false return
  // code and table are null, so nothing is left to free.
  code = nullptr;
  codeSize = 0;
  table = nullptr;
  if (!fileName || !fileName[0]) {
    NiShaderFactory::ReportError(1, reportFlag, "Invalid shader file name\n");
    return false;
  }
  char path[MAX_PATH];
  if (!NiD3DShaderProgramFactory::FindProgramFile(fileName, path, sizeof path)) {
    NiShaderFactory::ReportError(1, reportFlag, "Failed to find shader program file %s\n", fileName);
    return false;
  }
  ID3DXBuffer* compiled = nullptr;
  ID3DXBuffer* errors = nullptr;
  // No macros and no include handler are passed, so D3DX resolves #include lines by its own file
  // handling. The creation flags go in whole, unlike the masked ones of the assembly creator.
  const HRESULT hr = D3DXCompileShaderFromFileA(path, nullptr, nullptr, entryPoint, shaderTarget,
                                                m_uiShaderCreationFlags, &compiled, &errors, &table);
  // Success needs both the compile and the copy. When only the copy fails, the report below still
  // runs, with whatever warnings the compiler left or with NONE REPORTED.
  const bool ok = SUCCEEDED(hr) && CopyCode(compiled, code, codeSize);
  if (!ok) {
    if (errors) {
      NiShaderFactory::ReportError(1, reportFlag, "Failed to compile shader %s in file %s\nError: %s\n",
                                   HlslTextOrEmpty(entryPoint), fileName, ErrorText(errors).c_str());
    } else {
      NiShaderFactory::ReportError(1, reportFlag, "Failed to compile shader %s in file %s\nError: NONE REPORTED\n",
                                   HlslTextOrEmpty(entryPoint), fileName);
    }
    // The compiler may have delivered a table even though the copy failed; it is released here
    // because the caller gets null and could not do so.
    if (table) table->Release();
    table = nullptr;
  }
  // Both buffers are released on success too: the code has been copied by then, and the error
  // buffer can hold warnings from a compile that succeeded.
  if (compiled) compiled->Release();
  if (errors) errors->Release();
  return ok;
}

bool NiD3DShaderProgramCreatorHLSL::CompileShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                            const char* entryPoint, const char* shaderTarget,
                                                            void*& code, uint32_t& codeSize,
                                                            ID3DXConstantTable*& table, bool reportFlag) {
  code = nullptr;
  codeSize = 0;
  table = nullptr;
  if (!buffer || bufferSize == 0) {
    NiShaderFactory::ReportError(1, reportFlag, "Invalid shader buffer\n");
    return false;
  }
  ID3DXBuffer* compiled = nullptr;
  ID3DXBuffer* errors = nullptr;
  // With a null include handler and source from memory, D3DX has no way to resolve #include, so a
  // shader that uses it fails to compile. The text is measured by bufferSize and needs no
  // terminator.
  const HRESULT hr = D3DXCompileShader(static_cast<const char*>(buffer), bufferSize, nullptr, nullptr, entryPoint,
                                       shaderTarget, m_uiShaderCreationFlags, &compiled, &errors, &table);
  const bool ok = SUCCEEDED(hr) && CopyCode(compiled, code, codeSize);
  if (!ok) {
    if (errors) {
      NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader %s from memory\nError: %s\n",
                                   HlslTextOrEmpty(entryPoint), ErrorText(errors).c_str());
    } else {
      NiShaderFactory::ReportError(1, reportFlag, "Failed to assemble shader %s from memory\nError: NONE REPORTED\n",
                                   HlslTextOrEmpty(entryPoint));
    }
    // As in the file version, a table delivered before a failed copy is released here and the
    // output goes back to null.
    if (table) table->Release();
    table = nullptr;
  }
  if (compiled) compiled->Release();
  if (errors) errors->Release();
  return ok;
}

template <class Program>
Program* NiD3DShaderProgramCreatorHLSL::Create(const Source& source, const char* programName,
                                               const char* entryPoint, const char* shaderTarget, bool reportFlag) {
  constexpr bool vertex = std::is_same_v<Program, NiD3DHLSLVertexShader>;
  // The default is also what SetEntryPoint records further down, so a program created without an
  // entry point carries "main".
  if (!entryPoint || !entryPoint[0]) entryPoint = "main";
  if (!shaderTarget || !shaderTarget[0]) {
    // Without a target, D3DX names the highest profile the current device supports, for example
    // vs_3_0. The choice depends on the device set by SetRenderer, so the same source can compile
    // to different code on other hardware.
    shaderTarget = vertex ? D3DXGetVertexShaderProfile(ms_pkD3DDevice) : D3DXGetPixelShaderProfile(ms_pkD3DDevice);
  }
  void* code = nullptr;
  uint32_t codeSize = 0;
  ID3DXConstantTable* table = nullptr;
  // The order of these tests decides which input wins: compiled code, then a file name, then the
  // buffer. For compiled code, entry point and target are only recorded on the program and have no
  // effect on the code.
  if (source.compiled) {
    const void* bytes = source.compiled->GetBufferPointer();
    // Takes the smaller of the two sizes so that the copy cannot run past the buffer: a stated
    // size of 512 with a 400-byte buffer copies 400. A stated size below the real program length
    // is caught later, when MakeProgram checks that the code is whole.
    const uint32_t size = source.compiledSize < source.compiled->GetBufferSize() ? source.compiledSize
                                                                                 : source.compiled->GetBufferSize();
    if (!bytes || size == 0) return nullptr;
    // The table is read before anything is allocated, so code without a readable constant table
    // returns null with nothing to free.
    if (FAILED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(bytes), &table))) return nullptr;
    // MakeProgram needs a block it may keep or free with NiMemFree, so the bytes are copied and
    // the caller's D3DX buffer stays untouched.
    code = NiMemAlloc(size);
    if (!code) {
      table->Release();
      return nullptr;
    }
    std::memcpy(code, bytes, size);
    codeSize = size;
  } else if (source.fileName) {
    if (!CompileShaderFromFile(source.fileName, entryPoint, shaderTarget, code, codeSize, table, reportFlag)) {
      return nullptr;
    }
  } else if (!CompileShaderFromBuffer(source.buffer, source.bufferSize, entryPoint, shaderTarget, code, codeSize,
                                      table, reportFlag)) {
    return nullptr;
  }

  // The code block is gone from this method's care after the call, even on failure, which leaves
  // only the table to release. For buffer and compiled input the file name is null.
  Program* program = MakeProgram<Program>(code, codeSize, programName, source.fileName, reportFlag);
  if (!program) {
    if (table) table->Release();
    return nullptr;
  }
  program->SetEntryPoint(entryPoint);
  program->SetShaderTarget(shaderTarget);
  program->SetConstantTable(table);
  // Gives up the reference obtained from the compile or table call, after the program has been
  // handed the table. Releasing before SetConstantTable could pass on a destroyed object.
  if (table) table->Release();
  return program;
}

NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::CreateVertexShaderFromFile(
    const char* fileName, const char* programName, const char* entryPoint, const char* shaderTarget,
    IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  Source source;
  // The empty string for null keeps Create on its file branch, where CompileShaderFromFile reports
  // an invalid file name; null would lead to the buffer branch and a misleading report.
  source.fileName = fileName ? fileName : "";
  NiD3DHLSLVertexShader* program =
      Create<NiD3DHLSLVertexShader>(source, programName, entryPoint, shaderTarget, reportFlag);
  if (!program) return nullptr;
  program->SetUsage(usage);
  program->SetVertexDeclaration(declaration);
  program->SetSoftwareVertexProcessing(softwareVertexProcessing);
  return program;
}

NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::CreateVertexShaderFromBuffer(
    const void* buffer, uint32_t bufferSize, const char* programName, const char* entryPoint,
    const char* shaderTarget, IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing,
    bool reportFlag) {
  Source source;
  source.buffer = buffer;
  source.bufferSize = bufferSize;
  NiD3DHLSLVertexShader* program =
      Create<NiD3DHLSLVertexShader>(source, programName, entryPoint, shaderTarget, reportFlag);
  if (!program) return nullptr;
  program->SetUsage(usage);
  program->SetVertexDeclaration(declaration);
  program->SetSoftwareVertexProcessing(softwareVertexProcessing);
  return program;
}

NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::CreateVertexShaderFromCode(
    ID3DXBuffer* code, uint32_t codeSize, const char* programName, const char* entryPoint, const char* shaderTarget,
    IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  // Without this check a null buffer would fall through to the source branches of Create and be
  // reported as an invalid shader buffer. The caller's reference to code is not released on any
  // path.
  if (!code) return nullptr;
  Source source;
  source.compiled = code;
  source.compiledSize = codeSize;
  NiD3DHLSLVertexShader* program =
      Create<NiD3DHLSLVertexShader>(source, programName, entryPoint, shaderTarget, reportFlag);
  if (!program) return nullptr;
  program->SetUsage(usage);
  program->SetVertexDeclaration(declaration);
  program->SetSoftwareVertexProcessing(softwareVertexProcessing);
  return program;
}

NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::CreatePixelShaderFromFile(const char* fileName,
                                                                          const char* programName,
                                                                          const char* entryPoint,
                                                                          const char* shaderTarget, bool reportFlag) {
  Source source;
  // Null becomes empty for the same reason as in the vertex version: the failure is then reported
  // as a bad file name.
  source.fileName = fileName ? fileName : "";
  return Create<NiD3DHLSLPixelShader>(source, programName, entryPoint, shaderTarget, reportFlag);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                                            const char* programName,
                                                                            const char* entryPoint,
                                                                            const char* shaderTarget,
                                                                            bool reportFlag) {
  Source source;
  source.buffer = buffer;
  source.bufferSize = bufferSize;
  return Create<NiD3DHLSLPixelShader>(source, programName, entryPoint, shaderTarget, reportFlag);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::CreatePixelShaderFromCode(ID3DXBuffer* code, uint32_t codeSize,
                                                                          const char* programName,
                                                                          const char* entryPoint,
                                                                          const char* shaderTarget, bool reportFlag) {
  if (!code) return nullptr;
  Source source;
  // Setting compiled makes Create skip compilation; codeSize is an upper limit there, cut to the
  // real buffer size.
  source.compiled = code;
  source.compiledSize = codeSize;
  return Create<NiD3DHLSLPixelShader>(source, programName, entryPoint, shaderTarget, reportFlag);
}

bool NiD3DShaderProgramCreatorHLSL::RecreateVertexShader(NiD3DVertexShader* program) {
  // This also covers the null checks: true means that program and its code exist, so GetCode can
  // be used below.
  if (!RecreateShader(program)) return false;
  ID3DXConstantTable* table = nullptr;
  // A table that cannot be read is not a failure, because the new shader is already in place; the
  // program then keeps the table it had and the method still returns true.
  if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->GetCode()), &table)) && table) {
    // The parameter is the base type, so the cast finds out whether the program can hold a table.
    // For a plain vertex program the table is simply released.
    if (NiD3DHLSLVertexShader* hlsl = dynamic_cast<NiD3DHLSLVertexShader*>(program)) hlsl->SetConstantTable(table);
    table->Release();
  }
  return true;
}

bool NiD3DShaderProgramCreatorHLSL::RecreatePixelShader(NiD3DPixelShader* program) {
  if (!RecreateShader(program)) return false;
  ID3DXConstantTable* table = nullptr;
  // Same sequence as for vertex programs: the shader decides the result, the table is refreshed
  // when the code yields one, and the local reference is dropped whether or not the cast succeeds.
  if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->GetCode()), &table)) && table) {
    if (NiD3DHLSLPixelShader* hlsl = dynamic_cast<NiD3DHLSLPixelShader*>(program)) hlsl->SetConstantTable(table);
    table->Release();
  }
  return true;
}
