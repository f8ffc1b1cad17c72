/*
 * Turns generated HLSL into shader programs and moves compiled code to and from a cache file, with
 * one program type and one profile per cache. GenerateProgram compiles through the shader program
 * factory and stores an entry only when the uniforms pass the filter. WriteProgram and ReadProgram
 * must stay mirror images: class name length, class name, code size, code. When a record is read,
 * a program the factory already holds under the name wins over the bytes in the file.
 */
#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"

#include <d3dx9.h>

#include <string>

#include "base/GeGbk.h"
#include "platform/d3d9/ShaderBlob.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"

namespace {

// Each profile and the older ones its cache also accepts, best first.
struct ProgramCacheTargets {
  const char* profile;
  // Sized for the longest row, ps_3_0 with seven names. Shorter rows end in null pointers, which
  // ShaderTargetsFor skips.
  const char* targets[7];
};
constexpr ProgramCacheTargets kVertexCacheTargets[] = {
    {"vs_1_1", {"vs_1_1"}},
    {"vs_2_0", {"vs_2_0", "vs_1_1"}},
    {"vs_2_a", {"vs_2_a", "vs_2_0", "vs_1_1"}},
    {"vs_3_0", {"vs_3_0", "vs_2_a", "vs_2_0", "vs_1_1"}},
};
// ps_2_a and ps_2_b do not accept each other's programs, and ps_3_0 accepts ps_2_a but not ps_2_b.
constexpr ProgramCacheTargets kPixelCacheTargets[] = {
    {"ps_1_1", {"ps_1_1"}},
    {"ps_1_2", {"ps_1_2", "ps_1_1"}},
    {"ps_1_3", {"ps_1_3", "ps_1_2", "ps_1_1"}},
    {"ps_1_4", {"ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
    {"ps_2_0", {"ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
    {"ps_2_a", {"ps_2_a", "ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
    {"ps_2_b", {"ps_2_b", "ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
    {"ps_3_0", {"ps_3_0", "ps_2_a", "ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}},
};

// ReadProgram compares these with the class name stored in a record, while WriteProgram takes that
// name from the program's class info. The two have to agree, or written records are refused on
// reading.
constexpr char kVertexProgramClass[] = "NiD3DHLSLVertexShader";
constexpr char kPixelProgramClass[] = "NiD3DHLSLPixelShader";
constexpr char kCacheEntryPoint[] = "Main";

// Steps over code that will not be used, leaving the stream at the end of the record. The relative
// seek takes a signed 32-bit distance, hence the upper limit on the size.
bool SkipProgramCode(NiBinaryStream& file, uint32_t size) {
  if (size > 0x7FFFFFFFu) return false;
  if (size > 0) file.SeekRelative(int32_t(size));
  return file.IsGood();
}

}  // namespace

NiDX9GPUProgramCache::NiDX9GPUProgramCache(uint32_t programVersion, const char* directory, uint32_t programType,
                                           const NiInternedString& profile, const NiInternedString& materialName,
                                           bool autoSave, bool writeSource, bool locked, bool loadNow)
    : NiGPUProgramCache(programVersion, autoSave, locked),
      m_uiProgramType(programType),
      m_bWriteSource(writeSource),
      m_kMaterialName(materialName) {
  // Material "Foo" with profile "ps_2_0" gives "Foo_ps_2_0_DX9.cache". A missing name leaves its
  // part empty but keeps the underscores.
  const std::string fileName = std::string(materialName.Exists() ? materialName.c_str() : "") + "_" +
                               (profile.Exists() ? profile.c_str() : "") + "_" + GetPlatform() + ".cache";
  m_kFileName = fileName.c_str();
  SetDirectory(directory);
  m_kProfile = profile;
  m_kShaderTargets = ShaderTargetsFor(programType, profile);
  // Comes last so that a load finds the file name, directory, profile and targets already set.
  // Virtual calls made during it resolve to this class, not to one derived from it.
  if (loadNow && directory && directory[0]) Load();
}

// Profile names are compared without regard to case. PROGRAM_PIXEL with "PS_1_3" gives ps_1_3,
// ps_1_2, ps_1_1; a null profile gives an empty list.
std::vector<NiInternedString> NiDX9GPUProgramCache::ShaderTargetsFor(uint32_t programType, const char* profile) {
  std::vector<NiInternedString> targets;
  targets.reserve(10);
  if (!profile) return targets;
  const ProgramCacheTargets* rows = nullptr;
  size_t count = 0;
  if (programType == PROGRAM_VERTEX) {
    rows = kVertexCacheTargets;
    count = sizeof kVertexCacheTargets / sizeof kVertexCacheTargets[0];
  } else if (programType == PROGRAM_PIXEL) {
    rows = kPixelCacheTargets;
    count = sizeof kPixelCacheTargets / sizeof kPixelCacheTargets[0];
  }
  for (size_t i = 0; i < count; ++i) {
    if (!GbkEqualNoCase(profile, rows[i].profile)) continue;
    for (const char* target : rows[i].targets) {
      if (target) targets.emplace_back(target);
    }
    break;
  }
  return targets;
}

// Returns null when the cache is locked, the type is neither vertex nor pixel, the compile fails
// or the uniforms are refused. In the last two cases the caller's uniforms are emptied as well.
NiGPUProgram* NiDX9GPUProgramCache::GenerateProgram(const NiInternedString& name, const char* hlsl,
                                                    NiMaterialResourceArray& uniforms) {
  if (m_bLocked) return nullptr;
  const bool vertex = m_uiProgramType == PROGRAM_VERTEX;
  if (!vertex && m_uiProgramType != PROGRAM_PIXEL) return nullptr;

  // Path and text are sized to what they hold, however long the folder and names are.
  std::string path = m_kDirectory.Exists() ? m_kDirectory.c_str() : "";
  path += '\\';
  path += m_kMaterialName.Exists() ? m_kMaterialName.c_str() : "";
  path += '\\';
  path += name.Exists() ? name.c_str() : "";
  path += vertex ? "-V." : "-P.";
  path += GetLanguage();
  std::string text = "#line 2 \"" + path + "\"\n";
  text += hlsl ? hlsl : "";

  NiGPUProgramPtr program;
  if (text.size() <= 0xFFFFFFFFu) {
    const uint32_t length = uint32_t(text.size());
    if (vertex) {
      program = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
          text.c_str(), length, path.c_str(), path.c_str(), kCacheEntryPoint, m_kProfile, nullptr, 0, false, true);
    } else {
      program = NiD3DShaderProgramFactory::CreatePixelShaderFromBuffer(text.c_str(), length, path.c_str(),
                                                                       path.c_str(), kCacheEntryPoint, m_kProfile,
                                                                       true);
    }
  }
  // Runs whether or not the compile succeeded, so the source of a failed program can be inspected
  // too.
  if (m_bWriteSource) WriteSourceFile(path.c_str(), text.c_str());

  if (program && FilterUniforms(program, uniforms)) {
    NiGPUProgramCacheEntryPtr entry = new NiGPUProgramCacheEntry(program);
    for (uint32_t i = 0; i < uniforms.GetSize(); ++i) {
      if (uniforms.GetAt(i)) entry->AddUniform(uniforms.GetAt(i));
    }
    if (m_bAutoSave) AppendEntry(entry, name);
    StoreEntry(name, entry);
    return program;
  }
  uniforms.RemoveAll();
  return nullptr;
}

// The stored length counts the terminating zero: "NiD3DHLSLPixelShader" has 20 characters and is
// written with length 21. A program without code gets size 0 and no code bytes.
bool NiDX9GPUProgramCache::WriteProgram(NiBinaryStream& file, NiGPUProgram* program) {
  auto* d3d = dynamic_cast<NiD3DShaderProgram*>(program);
  if (!d3d) return false;
  const uint32_t size = d3d->GetCode() ? d3d->GetCodeSize() : 0;
  const char* className = program->GetClassInfo()->GetName();
  const uint32_t classLength = uint32_t(std::strlen(className) + 1);
  const uint32_t one = 1;
  return file.WriteValue(classLength) && file.BinaryWrite(className, classLength, &one, 1) == classLength &&
         file.WriteValue(size) && (size == 0 || file.BinaryWrite(d3d->GetCode(), size, &one, 1) == size);
}

// False means a record that cannot be read or is of the wrong kind. True with a null program means
// the record was passed but yields nothing to use: skip was set, the code or name is missing, the
// code is of the first format, or there is no "hlsl" creator.
bool NiDX9GPUProgramCache::ReadProgram(NiBinaryStream& file, const NiInternedString& name, NiGPUProgramPtr& program,
                                       bool skip) {
  program = nullptr;
  uint32_t classLength = 0;
  uint64_t left = 0;
  // The length is checked against the local buffer and the bytes left before anything is read, so
  // a damaged value cannot overrun className.
  if (!file.ReadValue(classLength) || classLength == 0 || classLength > MAX_CLASS_NAME ||
      !file.GetBytesLeft(left) || classLength > left) {
    return false;
  }
  char className[MAX_CLASS_NAME];
  const uint32_t one = 1;
  if (file.BinaryRead(className, classLength, &one, 1) != classLength) return false;
  // The last byte is forced to zero, so the comparisons below stop inside the buffer whatever the
  // file held.
  className[classLength - 1] = 0;
  bool vertex = false;
  if (GbkEqualNoCase(className, kVertexProgramClass)) {
    vertex = true;
  } else if (!GbkEqualNoCase(className, kPixelProgramClass)) {
    return false;
  }
  // A program of the other kind would be handed to callers as one of this cache's kind.
  if ((vertex ? PROGRAM_VERTEX : PROGRAM_PIXEL) != m_uiProgramType) return false;

  uint32_t size = 0;
  // Bounding the size by what is left in the file keeps a damaged value from asking for a huge
  // buffer further down.
  if (!file.ReadValue(size) || !file.GetBytesLeft(left) || size > left) return false;
  if (skip || size == 0 || !name.Exists()) return SkipProgramCode(file, size);

  // A program the factory already holds under the name stays the one in use.
  NiD3DShaderProgram* held = vertex ? static_cast<NiD3DShaderProgram*>(NiD3DShaderProgramFactory::FindVertexShader(name))
                                    : NiD3DShaderProgramFactory::FindPixelShader(name);
  if (held) {
    program = held;
    return SkipProgramCode(file, size);
  }

  ID3DXBuffer* code = nullptr;
  if (FAILED(D3DXCreateBuffer(size, &code)) || !code) return false;
  if (file.BinaryRead(code->GetBufferPointer(), size, &one, 1) != size) {
    code->Release();
    return false;
  }
  // Code of the first format carries no program to draw with: the entry is made anew.
  if (platform::d3d9::ShaderBlobFormatOf(code->GetBufferPointer(), size) == platform::d3d9::kShaderBlobFirstFormat) {
    code->Release();
    return true;
  }
  auto* creator = dynamic_cast<NiD3DShaderProgramCreatorHLSL*>(NiD3DShaderProgramFactory::GetProgramCreator("hlsl"));
  if (creator) {
    if (vertex) {
      NiD3DVertexShader* made = creator->CreateVertexShaderFromCode(code, size, name, kCacheEntryPoint, m_kProfile,
                                                                    nullptr, 0, false, true);
      NiD3DShaderProgramFactory::AddVertexShader(made);
      program = made;
    } else {
      NiD3DPixelShader* made = creator->CreatePixelShaderFromCode(code, size, name, kCacheEntryPoint, m_kProfile, true);
      NiD3DShaderProgramFactory::AddPixelShader(made);
      program = made;
    }
  }
  code->Release();
  return true;
}
