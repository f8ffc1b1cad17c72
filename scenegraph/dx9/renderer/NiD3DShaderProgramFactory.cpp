/*
 * Serves vertex and pixel programs by name and makes those that are not there yet. A create call
 * first looks in the map of its kind; on a miss the extension of the file name, or the creator
 * key, picks a creator from the registry, and the program that creator returns is stored under its
 * own name. The registry, renderer and device are statics apart from the instance, so creators can
 * be registered before a factory exists, while the maps and the directory list live and die with
 * the instance. The maps hold bare pointers, so a program has to leave its map before it is
 * deleted. The shader system registers the built-in creators at its start, and binding a renderer
 * sets the device before the instance is made.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"

#include <cstring>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreator.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreatorHLSL.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"

namespace {

// '/' becomes '\'; false (nothing usable) for a null, empty or too long path.
bool NormalizedProgramDirectory(const char* path, std::string& out) {
  if (!path || !path[0]) return false;
  const size_t length = std::strlen(path);
  // The limit counts bytes, not characters, and leaves room for a terminator in a 260-byte path:
  // 259 bytes pass, 260 are refused.
  if (length > NiD3DShaderProgramFactory::MAX_DIRECTORY) return false;
  out.assign(path, length);
  for (size_t i = 0; i < out.size(); i += GbkCharLength(out, i)) {
    if (out[i] == '/') out[i] = '\\';
  }
  return true;
}

// Strictly less, because the terminator needs a byte too: a text of 259 bytes fits a buffer of
// 260, one of 260 does not.
bool ProgramPathFits(const std::string& text, uint32_t size) { return text.size() < size; }

// Whether the text's last character is a separator (not the trail byte of a double-byte one).
bool ProgramDirectoryEndsWithSeparator(const std::string& text) {
  // Ends as the start of the last character. For "a\" that is 1, the last index, so the separator
  // counts; a final double-byte character starts one byte earlier, so a trail byte with the value
  // of '\' is not mistaken for one.
  size_t last = 0;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) last = i;
  return !text.empty() && last == text.size() - 1 && (text[last] == '/' || text[last] == '\\');
}

// The built-in creators while the shader system runs.
NiD3DShaderProgramCreatorAsm* g_pkBuiltInAsmCreator = nullptr;
NiD3DShaderProgramCreatorObj* g_pkBuiltInObjCreator = nullptr;
NiD3DShaderProgramCreatorHLSL* g_pkBuiltInHlslCreator = nullptr;

// Tries the program's current name first, which costs one lookup, and walks the whole map only
// when that entry is missing or belongs to another program.
template <class Map, class Program>
void RemoveProgramFromMap(Map& map, Program* program) {
  const char* name = program->GetName();
  if (name) {
    auto it = map.find(name);
    // The pointer is compared as well as the name, since a later program may have been stored
    // under the same name and must keep its entry.
    if (it != map.end() && it->second == program) {
      map.erase(it);
      return;
    }
  }
  // A program renamed since it was stored leaves no key behind.
  for (auto it = map.begin(); it != map.end();) {
    // erase hands back the following iterator, so the walk advances by itself only when nothing
    // was erased.
    it = it->second == program ? map.erase(it) : std::next(it);
  }
}

}  // namespace

NiD3DShaderProgramFactory::~NiD3DShaderProgramFactory() {
  // DestroyInstance has already cleared the pointer by now; the test covers a factory whose last
  // reference goes another way and leaves any newer instance alone.
  if (ms_pkInstance == this) ms_pkInstance = nullptr;
}

bool NiD3DShaderProgramFactory::CreateInstance() {
  if (ms_pkInstance) return true;
  NiD3DShaderProgramFactory* factory = new NiD3DShaderProgramFactory;
  // This reference belongs to ms_pkInstance; DestroyInstance gives it back.
  factory->AddReference();
  ms_pkInstance = factory;
  return true;
}

void NiD3DShaderProgramFactory::DestroyInstance() {
  NiD3DShaderProgramFactory* factory = ms_pkInstance;
  // Cleared before the release, so static calls made while the factory is being destroyed find no
  // instance and do nothing. If someone else holds a reference, the object lives on but is no
  // longer reachable here.
  ms_pkInstance = nullptr;
  if (factory) factory->Release();
}

void NiD3DShaderProgramFactory::SetRenderer(NiDX9Renderer* renderer) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  // The new device is referenced before the old one is released; otherwise setting the same device
  // again could drop its last reference in between.
  if (device) device->AddRef();
  if (ms_pkD3DDevice) ms_pkD3DDevice->Release();
  ms_pkD3DDevice = device;
  // The renderer and its state cache are kept as bare pointers, so SetRenderer(nullptr) has to run
  // before the renderer goes away.
  ms_pkRenderer = renderer;
  ms_pkRenderState = renderer ? renderer->GetRenderState() : nullptr;
}

// ---- creators

bool NiD3DShaderProgramFactory::RegisterProgramCreator(const char* extension, NiD3DShaderProgramCreator* creator) {
  // Keys are stored without the dot because the lookup strips it: "hlsl" is accepted, ".hlsl" is
  // refused.
  if (!extension || std::strchr(extension, '.')) return false;
  if (std::strlen(extension) > MAX_EXTENSION) return false;
  // The map is made by the first registration. Registering an extension again replaces its creator
  // without deleting the old one, and keys are lowered so that "HLSL" and "hlsl" are one entry.
  if (!ms_pkCreators) ms_pkCreators = new std::unordered_map<std::string, NiD3DShaderProgramCreator*>;
  (*ms_pkCreators)[GbkToLowerAscii(extension)] = creator;
  return true;
}

// Only the entries go; the creator stays its owner's to delete. It may sit under several
// extensions, as the assembly creator does under "vsh" and "psh", so the walk doesn't stop at the
// first match.
void NiD3DShaderProgramFactory::RemoveAllCreators(NiD3DShaderProgramCreator* creator) {
  if (!ms_pkCreators) return;
  for (auto it = ms_pkCreators->begin(); it != ms_pkCreators->end();) {
    it = it->second == creator ? ms_pkCreators->erase(it) : std::next(it);
  }
}

NiD3DShaderProgramCreator* NiD3DShaderProgramFactory::GetProgramCreator(const char* fileName) {
  if (!ms_pkCreators || !fileName || !fileName[0]) return nullptr;
  char extension[MAX_EXTENSION + 1];
  const char* key = fileName;
  // For "water.HLSL" the extension is ".HLSL", the key "HLSL" and the lookup "hlsl". A bare "hlsl"
  // has no extension, so the whole text stays the key.
  if (NiPathGetExtension(fileName, extension, sizeof extension) && extension[0] == '.' && extension[1]) {
    key = extension + 1;
  }
  // Registered keys are never longer than this, so a longer one cannot match; it can still arrive
  // here when the whole name serves as the key.
  if (std::strlen(key) > MAX_EXTENSION) return nullptr;
  auto it = ms_pkCreators->find(GbkToLowerAscii(key));
  return it == ms_pkCreators->end() ? nullptr : it->second;
}

void NiD3DShaderProgramFactory::DestroyCreatorRegistry() {
  // Deletes the map, not the creators in it. A later registration would make a new map.
  delete ms_pkCreators;
  ms_pkCreators = nullptr;
}

// ---- programs

NiD3DVertexShader* NiD3DShaderProgramFactory::FindVertexShader(const char* programName) {
  // Names are matched exactly, unlike extensions: "Water" and "water" are two programs. The
  // returned pointer carries no added reference.
  if (!ms_pkInstance || !programName) return nullptr;
  auto it = ms_pkInstance->m_kVertexShaders.find(programName);
  return it == ms_pkInstance->m_kVertexShaders.end() ? nullptr : it->second;
}

NiD3DPixelShader* NiD3DShaderProgramFactory::FindPixelShader(const char* programName) {
  if (!ms_pkInstance || !programName) return nullptr;
  auto it = ms_pkInstance->m_kPixelShaders.find(programName);
  return it == ms_pkInstance->m_kPixelShaders.end() ? nullptr : it->second;
}

NiD3DVertexShader* NiD3DShaderProgramFactory::CreateVertexShaderFromFile(
    const char* fileName, const char* programName, const char* entryPoint, const char* shaderTarget,
    IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing, bool reportFlag) {
  if (!ms_pkInstance || !fileName || !fileName[0]) return nullptr;
  // A known name wins over all other arguments: the same name with another file, entry point or
  // target still returns the first program. A null name finds nothing, so the creator is asked
  // each time.
  if (NiD3DVertexShader* known = FindVertexShader(programName)) return known;
  NiD3DShaderProgramCreator* creator = GetProgramCreator(fileName);
  if (!creator) return nullptr;
  NiD3DVertexShader* program = creator->CreateVertexShaderFromFile(fileName, programName, entryPoint, shaderTarget,
                                                                   declaration, usage, softwareVertexProcessing,
                                                                   reportFlag);
  // Stored under the name the program reports, not the argument. The instance is tested again
  // because the creator has run since the first test.
  if (program && program->GetName() && ms_pkInstance) ms_pkInstance->m_kVertexShaders[program->GetName()] = program;
  return program;
}

NiD3DVertexShader* NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
    const void* buffer, uint32_t bufferSize, const char* creatorKey, const char* programName, const char* entryPoint,
    const char* shaderTarget, IDirect3DVertexDeclaration9* declaration, uint32_t usage, bool softwareVertexProcessing,
    bool reportFlag) {
  if (!ms_pkInstance || !buffer || bufferSize == 0) return nullptr;
  if (NiD3DVertexShader* known = FindVertexShader(programName)) return known;
  // Memory has no file name to take an extension from, so the caller's key chooses the creator:
  // "hlsl" and "water.hlsl" lead to the same one.
  NiD3DShaderProgramCreator* creator = GetProgramCreator(creatorKey);
  if (!creator) return nullptr;
  NiD3DVertexShader* program = creator->CreateVertexShaderFromBuffer(
      buffer, bufferSize, programName, entryPoint, shaderTarget, declaration, usage, softwareVertexProcessing,
      reportFlag);
  if (program && program->GetName() && ms_pkInstance) ms_pkInstance->m_kVertexShaders[program->GetName()] = program;
  return program;
}

NiD3DPixelShader* NiD3DShaderProgramFactory::CreatePixelShaderFromFile(const char* fileName, const char* programName,
                                                                      const char* entryPoint,
                                                                      const char* shaderTarget, bool reportFlag) {
  if (!ms_pkInstance || !fileName || !fileName[0]) return nullptr;
  // Pixel programs have a map of their own, so a vertex and a pixel program can share a name.
  if (NiD3DPixelShader* known = FindPixelShader(programName)) return known;
  NiD3DShaderProgramCreator* creator = GetProgramCreator(fileName);
  if (!creator) return nullptr;
  NiD3DPixelShader* program =
      creator->CreatePixelShaderFromFile(fileName, programName, entryPoint, shaderTarget, reportFlag);
  if (program && program->GetName() && ms_pkInstance) ms_pkInstance->m_kPixelShaders[program->GetName()] = program;
  return program;
}

NiD3DPixelShader* NiD3DShaderProgramFactory::CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                                        const char* creatorKey,
                                                                        const char* programName,
                                                                        const char* entryPoint,
                                                                        const char* shaderTarget, bool reportFlag) {
  // Tested before the name lookup, so an empty buffer gives null even for a name that is already
  // known.
  if (!ms_pkInstance || !buffer || bufferSize == 0) return nullptr;
  if (NiD3DPixelShader* known = FindPixelShader(programName)) return known;
  NiD3DShaderProgramCreator* creator = GetProgramCreator(creatorKey);
  if (!creator) return nullptr;
  NiD3DPixelShader* program = creator->CreatePixelShaderFromBuffer(buffer, bufferSize, programName, entryPoint,
                                                                   shaderTarget, reportFlag);
  if (program && program->GetName() && ms_pkInstance) ms_pkInstance->m_kPixelShaders[program->GetName()] = program;
  return program;
}

bool NiD3DShaderProgramFactory::RecreateVertexShader(NiD3DVertexShader* program) {
  if (!ms_pkInstance || !program) return false;
  // A program that still has its shader is left untouched, so repeated calls cost nothing.
  if (program->GetShaderHandle()) return true;
  // The creator recorded in the program is used, not the registry, so replacing an extension's
  // creator does not change who recreates existing programs. That creator must still exist.
  NiD3DShaderProgramCreator* creator = program->GetCreator();
  return creator && creator->RecreateVertexShader(program);
}

bool NiD3DShaderProgramFactory::RecreatePixelShader(NiD3DPixelShader* program) {
  if (!ms_pkInstance || !program) return false;
  if (program->GetShaderHandle()) return true;
  NiD3DShaderProgramCreator* creator = program->GetCreator();
  return creator && creator->RecreatePixelShader(program);
}

void NiD3DShaderProgramFactory::AddVertexShader(NiD3DVertexShader* program) {
  // Replaces whatever the map holds under the name, where the create methods would have returned
  // the earlier program.
  if (ms_pkInstance && program && program->GetName()) ms_pkInstance->m_kVertexShaders[program->GetName()] = program;
}

void NiD3DShaderProgramFactory::AddPixelShader(NiD3DPixelShader* program) {
  if (ms_pkInstance && program && program->GetName()) ms_pkInstance->m_kPixelShaders[program->GetName()] = program;
}

void NiD3DShaderProgramFactory::RemoveVertexShader(NiD3DVertexShader* program) {
  // Without an instance there is no map to leave, so programs may outlive the factory and still
  // make this call.
  if (ms_pkInstance && program) RemoveProgramFromMap(ms_pkInstance->m_kVertexShaders, program);
}

void NiD3DShaderProgramFactory::RemovePixelShader(NiD3DPixelShader* program) {
  if (ms_pkInstance && program) RemoveProgramFromMap(ms_pkInstance->m_kPixelShaders, program);
}

// ---- directories

void NiD3DShaderProgramFactory::AddProgramDirectory(const char* path) {
  std::string directory;
  if (!ms_pkInstance || !NormalizedProgramDirectory(path, directory)) return;
  for (const std::string& known : ms_pkInstance->m_kDirectories) {
    // A directory already listed keeps its place; adding it again does not move it to the front. A
    // trailing separator is part of the text, so "D:\fx" and "D:\fx\" are two entries.
    if (GbkEqualNoCase(known, directory)) return;
  }
  // Added at the front, which sets the search order: after adding A and then B, B is searched
  // before A.
  ms_pkInstance->m_kDirectories.push_front(std::move(directory));
}

void NiD3DShaderProgramFactory::RemoveProgramDirectory(const char* path) {
  std::string directory;
  if (!ms_pkInstance || !NormalizedProgramDirectory(path, directory)) return;
  auto& list = ms_pkInstance->m_kDirectories;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (GbkEqualNoCase(*it, directory)) {
      // Returning at once is enough, since AddProgramDirectory keeps equal paths out, and it
      // avoids advancing an erased iterator.
      list.erase(it);
      return;
    }
  }
}

void NiD3DShaderProgramFactory::RemoveAllProgramDirectories() {
  if (ms_pkInstance) ms_pkInstance->m_kDirectories.clear();
}

const char* NiD3DShaderProgramFactory::GetFirstProgramDirectory(DirectoryPosition& position) {
  // On null the position is left unset, so GetNextProgramDirectory must not be called with it.
  if (!ms_pkInstance || ms_pkInstance->m_kDirectories.empty()) return nullptr;
  position = ms_pkInstance->m_kDirectories.begin();
  // The position moves on before the text is returned, so removing the returned directory does not
  // break the walk; removing the one the position points to does. The text lives as long as its
  // list entry.
  return (position++)->c_str();
}

const char* NiD3DShaderProgramFactory::GetNextProgramDirectory(DirectoryPosition& position) {
  if (!ms_pkInstance || position == ms_pkInstance->m_kDirectories.cend()) return nullptr;
  return (position++)->c_str();
}

bool NiD3DShaderProgramFactory::FindProgramFile(const char* name, char* outPath, uint32_t outSize) {
  if (!name || !name[0] || !outPath || outSize == 0) return false;
  const size_t nameLength = std::strlen(name);
  // A name too long for outPath is not an error yet: the search goes on, and a directory plus the
  // bare file name may still fit.
  if (nameLength < outSize && NiFile::Access(name, NiFile::READ_ONLY)) {
    std::memcpy(outPath, name, nameLength + 1);
    return true;
  }
  if (!ms_pkInstance) {
    NiShaderFactory::ReportError(1, 0, "No valid shader program factory\n");
    return false;
  }
  char drive[3];
  char directory[260];
  char fileName[260];
  char extension[256];
  // Drive and directory of the name are split off and not used below: "old\water.hlsl" searched in
  // "D:\fx" becomes "D:\fx\water.hlsl".
  if (!NiPathSplit(name, drive, directory, fileName, extension)) return false;
  for (const std::string& dir : ms_pkInstance->m_kDirectories) {
    if (dir.empty()) {
      NiShaderFactory::ReportError(1, 0, "Invalid or no shader program directory\n");
      continue;
    }
    std::string candidate = dir;
    if (!ProgramDirectoryEndsWithSeparator(dir)) candidate += '\\';
    candidate += fileName;
    candidate += extension;
    if (ProgramPathFits(candidate, outSize) && NiFile::Access(candidate.c_str(), NiFile::READ_ONLY)) {
      std::memcpy(outPath, candidate.c_str(), candidate.size() + 1);
      return true;
    }
    // Reported for each directory that fails, including one whose path is too long for outPath, so
    // reports can precede a successful result.
    NiShaderFactory::ReportError(1, 1, "Shader program file not found %s in directory %s\n", name, dir.c_str());
  }
  return false;
}

// ---- the shader system's part

void NiD3DShaderProgramFactory::RegisterBuiltInCreators() {
  // The assembly creator is made first and stands for all three: while it exists, a second call
  // does nothing.
  if (g_pkBuiltInAsmCreator) return;
  g_pkBuiltInAsmCreator = new NiD3DShaderProgramCreatorAsm;
  RegisterProgramCreator("vsh", g_pkBuiltInAsmCreator);
  RegisterProgramCreator("psh", g_pkBuiltInAsmCreator);
  g_pkBuiltInObjCreator = new NiD3DShaderProgramCreatorObj;
  RegisterProgramCreator("vso", g_pkBuiltInObjCreator);
  RegisterProgramCreator("pso", g_pkBuiltInObjCreator);
  g_pkBuiltInHlslCreator = new NiD3DShaderProgramCreatorHLSL;
  RegisterProgramCreator("hlsl", g_pkBuiltInHlslCreator);
}

void NiD3DShaderProgramFactory::RemoveBuiltInCreators() {
  // Each creator loses its registry entries before it is deleted, so no lookup can return a dead
  // pointer.
  RemoveAllCreators(g_pkBuiltInHlslCreator);
  delete g_pkBuiltInHlslCreator;
  g_pkBuiltInHlslCreator = nullptr;
  RemoveAllCreators(g_pkBuiltInObjCreator);
  delete g_pkBuiltInObjCreator;
  g_pkBuiltInObjCreator = nullptr;
  RemoveAllCreators(g_pkBuiltInAsmCreator);
  delete g_pkBuiltInAsmCreator;
  g_pkBuiltInAsmCreator = nullptr;
  NiD3DShaderProgramCreator::SetRenderer(nullptr);
  // Last, since RemoveAllCreators needs the map. Entries of creators registered by others vanish
  // with it, but those creators are not deleted.
  DestroyCreatorRegistry();
}

bool NiD3DShaderProgramFactory::AttachRenderer(NiDX9Renderer* renderer) {
  // Both sets of statics are filled before the instance is made, so a factory that can be reached
  // already has its device.
  SetRenderer(renderer);
  NiD3DShaderProgramCreator::SetRenderer(renderer);
  return CreateInstance();
}

void NiD3DShaderProgramFactory::DetachRenderer() {
  // Unbinds whatever renderer is set, without comparing it as the shader system's own detach does.
  SetRenderer(nullptr);
  NiD3DShaderProgramCreator::SetRenderer(nullptr);
  DestroyInstance();
}
