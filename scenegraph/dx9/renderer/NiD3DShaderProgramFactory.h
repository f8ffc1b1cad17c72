// Finds and creates vertex and pixel programs: the registry of program creators by file
// extension, the program directories searched for program files (the last added first), and
// one map per program kind from program name to program, so that a name is created once.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"

class NiD3DPixelShader;
class NiD3DShaderProgramCreator;
class NiD3DVertexShader;
class NiDX9RenderStateCache;
class NiDX9Renderer;

class NiD3DShaderProgramFactory : public NiRefObject {
public:
  static constexpr uint32_t MAX_EXTENSION = 255;
  static constexpr uint32_t MAX_DIRECTORY = 259;

  ~NiD3DShaderProgramFactory() override;

  // The process's factory while the shader system is bound to a renderer; null otherwise.
  static NiD3DShaderProgramFactory* GetInstance() { return ms_pkInstance; }
  // Makes the factory unless it exists; false when it cannot be made.
  static bool CreateInstance();
  static void DestroyInstance();

  // The renderer the programs are made for, its device (held) and its state cache.
  static void SetRenderer(NiDX9Renderer* renderer);
  static NiDX9Renderer* GetRenderer() { return ms_pkRenderer; }

  // ---- creators by extension (kept without a factory instance)
  // False for a null extension, one with a '.' or one longer than 255 characters.
  static bool RegisterProgramCreator(const char* extension, NiD3DShaderProgramCreator* creator);
  // Removes every extension the creator serves.
  static void RemoveAllCreators(NiD3DShaderProgramCreator* creator);
  // The creator of a file name's extension, or of a bare extension ("hlsl").
  static NiD3DShaderProgramCreator* GetProgramCreator(const char* fileName);
  // Drops the registry (the shader system's stop).
  static void DestroyCreatorRegistry();

  // ---- programs; a name already made returns its program without compiling
  static NiD3DVertexShader* CreateVertexShaderFromFile(const char* fileName, const char* programName,
                                                       const char* entryPoint, const char* shaderTarget,
                                                       IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                       bool softwareVertexProcessing, bool reportFlag);
  // creatorKey: a file name or bare extension choosing the creator.
  static NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                         const char* creatorKey, const char* programName,
                                                         const char* entryPoint, const char* shaderTarget,
                                                         IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                         bool softwareVertexProcessing, bool reportFlag);
  static NiD3DPixelShader* CreatePixelShaderFromFile(const char* fileName, const char* programName,
                                                     const char* entryPoint, const char* shaderTarget,
                                                     bool reportFlag);
  static NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                       const char* creatorKey, const char* programName,
                                                       const char* entryPoint, const char* shaderTarget,
                                                       bool reportFlag);
  // True when the program still has its Direct3D shader, else its creator decides.
  static bool RecreateVertexShader(NiD3DVertexShader* program);
  static bool RecreatePixelShader(NiD3DPixelShader* program);
  // A program made elsewhere (from a program cache file) joins the map of its kind under its
  // name, so later creations by that name share it.
  static void AddVertexShader(NiD3DVertexShader* program);
  static void AddPixelShader(NiD3DPixelShader* program);
  // The program leaves its map (its destructor calls these).
  static void RemoveVertexShader(NiD3DVertexShader* program);
  static void RemovePixelShader(NiD3DPixelShader* program);

  // ---- program directories ('/' stored as '\', compared case-insensitively)
  static void AddProgramDirectory(const char* path);
  static void RemoveProgramDirectory(const char* path);
  static void RemoveAllProgramDirectories();
  // The first directory (null without one) and the position of the next; GetNext advances.
  using DirectoryPosition = std::list<std::string>::const_iterator;
  static const char* GetFirstProgramDirectory(DirectoryPosition& position);
  static const char* GetNextProgramDirectory(DirectoryPosition& position);
  // The name as passed when it is a file, else the first directory (last added first) that
  // holds its file name; the path is left in outPath. Candidates longer than outSize - 1 are
  // skipped.
  static bool FindProgramFile(const char* name, char* outPath, uint32_t outSize);

  // ---- the shader system's part
  // Its start registers the built-in creators: assembly ("vsh", "psh"), byte code ("vso",
  // "pso"), HLSL ("hlsl"); its stop removes and deletes them in reverse, then the registry.
  static void RegisterBuiltInCreators();
  static void RemoveBuiltInCreators();
  // Binding to a renderer: the programs' statics and the creators get the renderer and the
  // factory is made (false when it cannot be); unbinding clears them and deletes it.
  static bool AttachRenderer(NiDX9Renderer* renderer);
  static void DetachRenderer();

  // The program under a name, or null.
  static NiD3DVertexShader* FindVertexShader(const char* programName);
  static NiD3DPixelShader* FindPixelShader(const char* programName);

private:
  NiD3DShaderProgramFactory() = default;

  std::list<std::string> m_kDirectories;
  // Keys are copies of the program names; the maps hold no reference.
  std::unordered_map<std::string, NiD3DVertexShader*> m_kVertexShaders;
  std::unordered_map<std::string, NiD3DPixelShader*> m_kPixelShaders;

  static inline NiD3DShaderProgramFactory* ms_pkInstance = nullptr;
  static inline std::unordered_map<std::string, NiD3DShaderProgramCreator*>* ms_pkCreators = nullptr;
  static inline NiDX9Renderer* ms_pkRenderer = nullptr;
  static inline IDirect3DDevice9* ms_pkD3DDevice = nullptr;
  static inline NiDX9RenderStateCache* ms_pkRenderState = nullptr;
};
