/*
 * Manages compiled Direct3D 10 programs through COM reference counts. The base class holds the
 * byte code, the reflection and the buffer names copied out of it, and each stage class adds its
 * device shader. Releasing renderer data drops only the device shader, so the byte code is still
 * there when RecreateRendererData passes the program to its creator.
 */
#include "scenegraph/d3d10/NiD3D10ShaderProgram.h"

#include <cstring>

#include "scenegraph/d3d10/D3D10ProgramFactory.h"

const NiClassTypeInfo NiD3D10ShaderProgram::ms_RTTI("NiD3D10ShaderProgram", nullptr);
const NiClassTypeInfo NiD3D10VertexShader::ms_RTTI("NiD3D10VertexShader", &NiD3D10ShaderProgram::ms_RTTI);
const NiClassTypeInfo NiD3D10GeometryShader::ms_RTTI("NiD3D10GeometryShader", &NiD3D10ShaderProgram::ms_RTTI);
const NiClassTypeInfo NiD3D10PixelShader::ms_RTTI("NiD3D10PixelShader", &NiD3D10ShaderProgram::ms_RTTI);

NiD3D10ShaderProgram::~NiD3D10ShaderProgram() {
  // The derived part is already destroyed here, so the factory must not use the stage's device
  // shader or the pure virtual calls through this pointer.
  if (D3D10ProgramFactory* factory = D3D10ProgramFactory::GetInstance()) factory->RemoveProgram(this);
  SetShaderReflection(nullptr);
  SetShaderByteCode(nullptr);
}

void NiD3D10ShaderProgram::SetShaderByteCode(ID3D10Blob* code) {
  // AddRef comes before Release so that setting the blob already held cannot drop its last
  // reference in between.
  if (code) code->AddRef();
  if (m_pkByteCode) m_pkByteCode->Release();
  m_pkByteCode = code;
}

void NiD3D10ShaderProgram::SetShaderReflection(ID3D10ShaderReflection* reflection) {
  if (reflection) reflection->AddRef();
  if (m_pkReflection) m_pkReflection->Release();
  m_pkReflection = reflection;
  m_kConstantBufferNames.clear();
  D3D10_SHADER_DESC desc{};
  if (!reflection || FAILED(reflection->GetDesc(&desc))) return;
  for (UINT i = 0; i < desc.ConstantBuffers; ++i) {
    ID3D10ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(i);
    D3D10_SHADER_BUFFER_DESC bufferDesc{};
    // A buffer that cannot be described is left out, so the name count can be below
    // desc.ConstantBuffers. These buffer interfaces are not reference counted and need no Release.
    if (!buffer || FAILED(buffer->GetDesc(&bufferDesc))) continue;
    m_kConstantBufferNames.emplace_back(bufferDesc.Name ? bufferDesc.Name : "");
  }
}

const char* NiD3D10ShaderProgram::GetConstantBufferName(uint32_t index) const {
  // The pointer leads into the stored string and lasts until the reflection is set again or the
  // program is destroyed.
  return index < m_kConstantBufferNames.size() ? m_kConstantBufferNames[index].c_str() : nullptr;
}

// ---- the three kinds

NiD3D10VertexShader::NiD3D10VertexShader(ID3D10Blob* code, ID3D10VertexShader* shader)
    : NiD3D10ShaderProgram(PROGRAM_VERTEX) {
  SetShaderByteCode(code);
  m_kShader.Set(shader);
}

// False without a creator. The creator is held as a bare pointer, so it must still exist when this
// is called.
bool NiD3D10VertexShader::RecreateRendererData() { return m_pkCreator && m_pkCreator->RecreateVertexShader(this); }

NiD3D10GeometryShader::NiD3D10GeometryShader(ID3D10Blob* code, ID3D10GeometryShader* shader)
    : NiD3D10ShaderProgram(PROGRAM_GEOMETRY) {
  SetShaderByteCode(code);
  m_kShader.Set(shader);
}

NiD3D10GeometryShader::~NiD3D10GeometryShader() { delete[] m_pkStreamOutput; }

bool NiD3D10GeometryShader::RecreateRendererData() {
  return m_pkCreator && m_pkCreator->RecreateGeometryShader(this);
}

void NiD3D10GeometryShader::SetStreamOutputDeclaration(const D3D10_SO_DECLARATION_ENTRY* entries, uint32_t count,
                                                       uint32_t stride) {
  // An array of the same count is reused: 4 entries over 4 only overwrite, while 6 over 4 free the
  // old array and allocate a new one. A count of 0 over 4 frees the array and stops at the next
  // check.
  if (count != m_uiStreamOutputCount) {
    delete[] m_pkStreamOutput;
    m_pkStreamOutput = nullptr;
    m_uiStreamOutputCount = 0;
  }
  if (!entries || count == 0 || stride == 0) return;
  if (!m_pkStreamOutput) m_pkStreamOutput = new D3D10_SO_DECLARATION_ENTRY[count];
  m_uiStreamOutputCount = count;
  for (uint32_t i = 0; i < count; ++i) m_pkStreamOutput[i] = entries[i];
  m_uiStreamOutputStride = stride;
}

NiD3D10PixelShader::NiD3D10PixelShader(ID3D10Blob* code, ID3D10PixelShader* shader)
    : NiD3D10ShaderProgram(PROGRAM_PIXEL) {
  SetShaderByteCode(code);
  m_kShader.Set(shader);
}

bool NiD3D10PixelShader::RecreateRendererData() { return m_pkCreator && m_pkCreator->RecreatePixelShader(this); }
