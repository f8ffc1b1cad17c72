// The game's shader libraries at start-up: the S folder's NSF sources compiled to .NSB files, the
// binary and effect libraries filled from the shader folders (and the archives behind them), and
// the ".fxx" program creator that reads its sources through the game's file system.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/graphics/GeShaderLibraries.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/shaderlib/NSBShaderLibrary.h"

namespace {

// The callbacks handed to the shader factory are plain functions without a context argument, so
// their counts meet here. LoadShaderLibraries clears it at the start of each run.
GeShaderStartupReport g_report;

void ShaderDebug(const std::string& text) { OutputDebugStringA(text.c_str()); }

// The factory's messages are dropped at start-up, but counted.
uint32_t CountFactoryError(const char*, uint32_t, uint32_t) {
  ++g_report.droppedMessages;
  return 0;
}

// Adds to the count instead of setting it, so several parser runs within one start-up sum up. The
// renderer and the third argument are not used.
uint32_t RunParserCallback(const char* directory, NiRenderer*, const char*, bool recurse) {
  const uint32_t written = RunShaderParser(directory, recurse);
  g_report.compiled += written;
  return written;
}

// Folder text as the libraries list it: a trailing separator, then the file system's form.
std::string LibraryFolder(const char* folder) {
  // Callers append listed file names directly to this text, so the separator must be there: "S"
  // becomes "S/" before normalisation, while "S/" and "S\" gain nothing. Null and empty would both
  // give "/", which is why the folder loaders turn those away first.
  std::string text = folder ? folder : "";
  if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
  NormalizeFileName(text);
  return text;
}

bool SameNameNoCase(const char* a, const std::string& b) { return a && GbkEqualNoCase(a, b); }

// Linear search that passes over empty slots and unnamed shaders. The result is a plain pointer
// that takes no reference, so it is good only while the library holds the shader.
NSBShader* FindShaderNoCase(NSBShaderLibrary* library, const std::string& name) {
  for (uint32_t i = 0; i < library->GetShaderCount(); ++i) {
    NSBShader* shader = library->GetShaderAt(i);
    if (shader && SameNameNoCase(shader->GetName(), name)) return shader;
  }
  return nullptr;
}

// The one ".fxx" creator, registered while the graphics module lives.
std::unique_ptr<NiD3DShaderProgramCreatorFXX> g_fxxCreator;

// The whole program file through the engine's file class; false when it cannot be found.
bool ReadProgramFile(const char* fileName, std::string& path, std::vector<char>& text) {
  char found[MAX_PATH];
  if (!fileName || !fileName[0] || !NiD3DShaderProgramFactory::FindProgramFile(fileName, found, sizeof found)) {
    NiShaderFactory::ReportError(1, 0, "Failed to find shader program file %s\n", fileName ? fileName : "");
    return false;
  }
  // The path found in the program folders, not the name asked for, goes back to the creators,
  // which store it as the program's file name.
  path = found;
  std::unique_ptr<NiFile> file(NiFile::Create(found, NiFile::READ_ONLY, 32768));
  if (!file) return false;
  // A file that did not open reads as empty, and its compilation fails.
  const uint32_t size = file->IsGood() ? file->GetFileSize() : 0;
  text.assign(size, 0);
  const uint32_t one = 1;
  // Shrinks the buffer to the count BinaryRead returns, so a short read leaves no zero bytes at
  // the end of the source. An empty file skips the read.
  if (size) text.resize(file->BinaryRead(text.data(), size, &one, 1));
  return true;
}

}  // namespace

const GeShaderStartupReport& GetShaderStartupReport() { return g_report; }

NiD3DVertexShader* NiD3DShaderProgramCreatorFXX::CreateVertexShaderFromFile(
    const char* fileName, const char* programName, const char* entryPoint, const char* shaderTarget,
    IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  std::string path;
  std::vector<char> text;
  if (!ReadProgramFile(fileName, path, text)) return nullptr;
  // The length is passed explicitly because the text has no terminating zero.
  NiD3DVertexShader* program =
      CreateVertexShaderFromBuffer(text.data(), uint32_t(text.size()), programName, entryPoint, shaderTarget,
                                   declaration, usage, softwareVertexProcessing, reportFlag);
  if (program) program->SetProgramFileName(path.c_str());
  return program;
}

NiD3DPixelShader* NiD3DShaderProgramCreatorFXX::CreatePixelShaderFromFile(const char* fileName,
                                                                        const char* programName,
                                                                        const char* entryPoint,
                                                                        const char* shaderTarget, bool reportFlag) {
  std::string path;
  std::vector<char> text;
  // Same path as for vertex shaders: read the whole file, compile it from the buffer, then name
  // the program after the file that was found.
  if (!ReadProgramFile(fileName, path, text)) return nullptr;
  NiD3DPixelShader* program =
      CreatePixelShaderFromBuffer(text.data(), uint32_t(text.size()), programName, entryPoint, shaderTarget, reportFlag);
  if (program) program->SetProgramFileName(path.c_str());
  return program;
}

void RegisterFXXProgramCreator() {
  // A repeated call registers the same object again instead of replacing it, so a pointer the
  // factory already has stays good.
  if (!g_fxxCreator) g_fxxCreator = std::make_unique<NiD3DShaderProgramCreatorFXX>();
  NiD3DShaderProgramFactory::RegisterProgramCreator("fxx", g_fxxCreator.get());
}

void RemoveFXXProgramCreator() {
  if (!g_fxxCreator) return;
  // The factory was given a plain pointer, so it must forget the creator before reset deletes it.
  // A second call finds no creator and returns above.
  NiD3DShaderProgramFactory::RemoveAllCreators(g_fxxCreator.get());
  g_fxxCreator.reset();
}

bool GeGraphicsModuleImpl::LoadShaderLibraries() {
  // Cleared before the callbacks go in, so the counts cover this run alone.
  g_report = GeShaderStartupReport{};
  NiShaderFactory::SetErrorCallback(&CountFactoryError);
  const std::string folder = GetShaderFolder(false);
  // The parser has to run before RegisterShaderLibraries, which lists the .nsb files the parser
  // writes; the other way round, freshly compiled shaders would be missed until the next start.
  // Without a folder the compile step is skipped, but registration still runs.
  if (!folder.empty()) {
    NiD3DShaderProgramFactory::AddProgramDirectory(folder.c_str());
    NiShaderFactory::SetRunParserCallback(&RunParserCallback);
    NiShaderFactory::RunParser(folder.c_str(), nullptr, false);
  }
  const bool result = RegisterShaderLibraries();
  char line[160];
  // The fixed text is 97 characters and each of the four counts has at most 10 digits, so the
  // longest line is 137 characters and fits the buffer with its terminator.
  std::snprintf(line, sizeof line,
                "Shader libraries: %u .NSB files compiled, %u binary shaders, %u effect files, %u factory messages "
                "dropped",
                g_report.compiled, g_report.binaryShaders, g_report.effectFiles, g_report.droppedMessages);
  g_logApp.Write(GE_LOG_STARTUP, line);
  return result;
}

bool GeGraphicsModuleImpl::RegisterShaderLibraries() {
  static const float kPickColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  NiShaderFactory::UpdateGlobalConstant(NiInternedString("PickColor"), sizeof kPickColor, kPickColor);
  const std::string folder = GetShaderFolder(false);
  // Points into the string above, which therefore has to outlive both registration calls.
  const char* folders[1] = {folder.c_str()};
  // Both libraries go through the same factory call, and the creation callback set just before it
  // decides which kind is built. Each callback must therefore be set directly before its own call.
  // The value returned is that of the effect library alone.
  NiShaderFactory::SetClassCreateCallback(&GeGraphicsModuleImpl::CreateNSBLibrary);
  NiShaderFactory::LoadAndRegisterShaderLibrary(0, 1, folders, false);
  NiShaderFactory::SetClassCreateCallback(&GeGraphicsModuleImpl::CreateEffectLibrary);
  return NiShaderFactory::LoadAndRegisterShaderLibrary(0, 1, folders, true);
}

bool GeGraphicsModuleImpl::CreateNSBLibrary(uint32_t, NiRenderer* renderer, uint32_t count,
                                            const char* const* folders, bool recurse, NiShaderLibrary*& out) {
  out = nullptr;
  // Another kind of renderer is not a failure: the answer is true with no library in out. False is
  // kept for a DirectX 9 renderer for which no shader was loaded.
  if (!NiDynamicCast<NiDX9Renderer>(renderer)) return true;
  NiPointer<GeNSBShaderLibrary> library = new GeNSBShaderLibrary;
  // A null folder list skips the loop and ends in the empty-library answer below. A folder that
  // fails is logged and the next one is still tried.
  for (uint32_t i = 0; i < count && folders; ++i) {
    if (!LoadNSBFolder(folders[i], library, recurse))
      ShaderDebug(std::string("LoadNSBShaders failed on ") + (folders[i] ? folders[i] : "") + "\n");
  }
  if (library->GetShaderCount() == 0) return false;
  library->SetRenderer(renderer);
  g_report.binaryShaders = library->GetShaderCount();
  // The factory takes the library's first reference.
  NiShaderLibrary* made = library;
  // This reference keeps the object alive when the smart pointer is cleared: the count goes from 1
  // to 2 and back to 1. Without it, clearing the pointer would delete the library about to be
  // returned.
  made->AddReference();
  library = nullptr;
  made->ReleaseToCaller();
  out = made;
  return true;
}

bool GeGraphicsModuleImpl::LoadNSBFolder(const char* folder, NSBShaderLibrary* library, bool recurse) {
  if (!folder || !library) return false;
  if (!*folder) return true;  // a shader level without folders: not the root of the file system
  const std::string base = LibraryFolder(folder);
  std::vector<std::string> names;
  GeFileSystem::Instance()->ListFiles(names, base.c_str(), ".nsb", recurse);
  uint32_t added = 0;
  bool failed = false;
  for (const std::string& name : names) {
    const std::string path = base + name;
    const std::string key = GeEffectFileList::KeyOf(path);
    // Checked by the file's key before loading, which saves reading a file whose shader is already
    // held. The second check below is needed because a shader's own name can differ from that key.
    if (FindShaderNoCase(library, key)) continue;
    NSBShaderPtr shader = new NSBShader;
    if (!shader->LoadFromFile(path.c_str())) {
      ShaderDebug("Failed to load " + path + "\n");
      failed = true;
      continue;
    }
    // A shader whose own name is held already (another folder's file) is skipped as well.
    if (FindShaderNoCase(library, shader->GetName() ? shader->GetName() : key)) continue;
    if (library->AddShader(shader)) ++added;
  }
  // False only when something failed and nothing was added. One file loaded and two failed gives
  // true, two failed alone gives false, and an empty folder or one holding just known shaders
  // gives true.
  return added > 0 || !failed;
}

bool GeGraphicsModuleImpl::CreateEffectLibrary(uint32_t, NiRenderer* renderer, uint32_t count,
                                               const char* const* folders, bool recurse, NiShaderLibrary*& out) {
  out = nullptr;
  // Answers as CreateNSBLibrary does: true without a library for another renderer, false when no
  // effect file was loaded.
  if (!NiDynamicCast<NiDX9Renderer>(renderer)) return true;
  NiPointer<GeD3DXEffectShaderLibrary> library = new GeD3DXEffectShaderLibrary;
  library->SetRenderer(renderer);
  for (uint32_t i = 0; i < count && folders; ++i) {
    if (!LoadEffectFolder(folders[i], library, recurse))
      ShaderDebug(std::string("LoadD3DXEffectFiles failed on ") + (folders[i] ? folders[i] : "") + "\n");
  }
  if (library->GetFileCount() == 0) return false;
  g_report.effectFiles = library->GetFileCount();
  // The factory takes the library's first reference.
  NiShaderLibrary* made = library;
  // The same hand-over as in CreateNSBLibrary: the extra reference carries the object past the
  // clearing of the smart pointer.
  made->AddReference();
  library = nullptr;
  made->ReleaseToCaller();
  out = made;
  return true;
}

bool GeGraphicsModuleImpl::LoadEffectFolder(const char* folder, NiD3DXEffectShaderLibrary* library, bool recurse) {
  if (!folder || !*folder) return true;
  if (!library) return false;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // Held across the listing and every load. Nothing between here and the unlock returns early, and
  // an exit added there would have to unlock first.
  if (renderer) renderer->GetRendererLock().Lock();
  const std::string base = LibraryFolder(folder);
  std::vector<std::string> names;
  GeFileSystem::Instance()->ListFiles(names, base.c_str(), ".fxo", recurse);
  for (const std::string& name : names) {
    const std::string path = base + name;
    const std::string key = GeEffectFileList::KeyOf(path);
    // The first file with a given key wins; a later one is logged and skipped.
    if (library->FindEffectFile(key.c_str())) {
      ShaderDebug(key + " (" + path + ") already loaded?\n");
      continue;
    }
    ShaderDebug("Attempting to load " + path + "\n");
    NiD3DXEffectFile* file = NiD3DXEffectLoader::LoadEffectFile(path.c_str());
    if (file && library->AddEffectFile(file)) {
      ShaderDebug("Loaded " + path + "\n");
    } else {
      ShaderDebug("Failed to load " + path + "\n");
    }
  }
  if (renderer) renderer->GetRendererLock().Unlock();
  // Unlike LoadNSBFolder, files that fail are only logged and do not change the answer.
  return true;
}
