// The Direct3D 9 shader factory: the shader libraries that can create shaders, every shader
// handed out cached by name and implementation ("%s%d"), and the renderer they serve. One per
// process; it becomes the engine's current factory when none is, or when a renderer is handed
// to it while another one is current.
#pragma once
#include <cstdint>
#include <string>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiTMap.h"

class NiDX9Renderer;

class NiDX9ShaderFactory : public NiShaderFactory {
public:
  static constexpr uint32_t SHADER_BUCKETS = 59;
  static constexpr uint32_t LIBRARY_BUCKETS = 37;

  // Empties the shader map, removes every library and forgets the renderer.
  ~NiDX9ShaderFactory() override;

  static NiDX9ShaderFactory* Get() { return ms_pkFactory; }
  static void Destroy();
  // The DX9 factory becomes current: the current one's callbacks (those set) and libraries (in
  // iteration order) move over. False when it already is, or when there is no DX9 factory.
  static bool MakeCurrent();

  NiShader* RetrieveShader(const char* name, uint32_t implementation, bool reportError) override;
  NiShader* FindShader(const char* name, uint32_t implementation) override;
  bool ReleaseShader(NiShader* shader) override;
  bool ReleaseShaderByName(const char* name, uint32_t implementation) override;
  void InsertShader(NiShader* shader, uint32_t implementation) override;
  void RemoveShader(const char* name, uint32_t implementation) override;
  void RemoveAllShaders() override;
  bool GetImplementationFlag(NiShader* shader) override;
  void InsertLibrary(NiShaderLibrary* library) override;
  NiShaderLibrary* FindLibrary(const char* name) override;
  // Only while the map holds the last reference besides the caller's.
  void RemoveLibrary(const char* name) override;
  void RemoveAllLibraries() override;
  NiShaderLibrary* GetFirstLibrary() override;
  NiShaderLibrary* GetNextLibrary() override;
  const char* GetRendererName() const override { return "DX9"; }
  const char* GetFirstProgramDirectory(void*& position) override;
  const char* GetNextProgramDirectory(void*& position) override;
  void AddProgramDirectory(const char* path) override;
  void RemoveProgramDirectory(const char* path) override;
  void RemoveAllProgramDirectories() override;
  void SetRenderer(NiRenderer* renderer) override;
  void DetachShaders() override;
  void ReattachShaders() override;

  NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
  uint32_t GetShaderCount();
  uint32_t GetLibraryCount();
  // The shader map key: the name followed directly by the implementation as a signed decimal.
  static std::string MakeKey(const char* name, uint32_t implementation);

private:
  friend bool NiShaderFactory::CreateDX9Factory();
  NiDX9ShaderFactory();

  NiShader* FindShaderLocked(const char* name, uint32_t implementation);

  NiDX9Renderer* m_pkRenderer = nullptr;
  // Owns copies of its keys; plain shader pointers, no reference.
  NiTStringMap<NiShader*> m_kShaders{SHADER_BUCKETS, true};
  // Keyed by each library's own name; one reference per library.
  NiTStringMap<NiShaderLibrary*> m_kLibraries{LIBRARY_BUCKETS, false};
  NiTMapIterator m_kLibraryPos = nullptr;
  NiRecursiveLock m_kRetrieveLock;
  NiRecursiveLock m_kLibraryLock;

  static inline NiDX9ShaderFactory* ms_pkFactory = nullptr;
};
