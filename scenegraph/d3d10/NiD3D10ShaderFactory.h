// The Direct3D 10 shader factory: shader libraries by name, every shader handed out kept by
// name and implementation ("%s%d"), and the program directories of the Direct3D 10 program
// factory. One per process; it becomes the current factory only when no other exists (the
// Direct3D 9 one starts first, so it stays beside it).
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/render/NiShaderFactory.h"

// The Direct3D 10 side of a shader: what the factory asks of the shaders it keeps.
class NiD3D10ShaderInterface : public NiShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // The factory's implementation flag.
  virtual bool GetImplementationFlag() const { return m_bImplementationFlag; }
  virtual void SetImplementationFlag(bool flag) { m_bImplementationFlag = flag; }
  // Device objects go and come back.
  virtual void DestroyRendererData() {}
  virtual bool RecreateRendererData() { return true; }

protected:
  NiD3D10ShaderInterface() = default;
  bool m_bImplementationFlag = false;
};

class NiD3D10ShaderFactory : public NiShaderFactory {
public:
  static constexpr uint32_t SHADER_BUCKETS = 59;
  static constexpr uint32_t LIBRARY_BUCKETS = 37;

  static NiD3D10ShaderFactory* Get() { return ms_pkFactory; }
  // Makes the factory once; false when it cannot be made.
  static bool Create();
  static void Destroy();

  NiShader* RetrieveShader(const char* name, uint32_t implementation, bool reportMissing) override;
  NiShader* FindShader(const char* name, uint32_t implementation) override;
  bool ReleaseShader(NiShader* shader) override;
  bool ReleaseShaderByName(const char* name, uint32_t implementation) override;
  void InsertShader(NiShader* shader, uint32_t implementation) override;
  void RemoveShader(const char* name, uint32_t implementation) override;
  void RemoveAllShaders() override;
  bool GetImplementationFlag(NiShader* shader) override { return QueryShader(shader); }
  // False for a null shader or one without the Direct3D 10 side; else its implementation flag.
  bool QueryShader(NiShader* shader);
  void InsertLibrary(NiShaderLibrary* library) override;
  NiShaderLibrary* FindLibrary(const char* name) override;
  // Only while the map holds the last reference besides the caller's.
  void RemoveLibrary(const char* name) override;
  void RemoveAllLibraries() override;
  NiShaderLibrary* GetFirstLibrary() override;
  NiShaderLibrary* GetNextLibrary() override;
  const char* GetRendererName() const override { return "D3D10"; }
  const char* GetRendererString() const { return GetRendererName(); }
  const char* GetFirstProgramDirectory(void*& position) override;
  const char* GetNextProgramDirectory(void*& position) override;
  void AddProgramDirectory(const char* path) override;
  void RemoveProgramDirectory(const char* path) override;
  void RemoveAllProgramDirectories() override;
  // Every kept shader releases its device data; with a renderer, those not initialised make
  // theirs again.
  void PurgeAllShaderRendererData();
  void RestoreAllShaderRendererData();

  uint32_t GetShaderCount();
  uint32_t GetLibraryCount();
  NiRecursiveLock& GetLock() { return m_kLock; }

private:
  NiD3D10ShaderFactory() = default;
  ~NiD3D10ShaderFactory() override;

  static std::string MakeKey(const char* name, uint32_t implementation);
  NiShader* FindShaderLocked(const char* name, uint32_t implementation);
  // The shaders kept, each once.
  std::vector<NiShaderPtr> SnapshotShaders();

  std::map<std::string, NiShaderPtr> m_kShaders;
  std::map<std::string, NiShaderLibraryPtr> m_kLibraries;
  // The key of the library GetNextLibrary hands out next; empty when done.
  std::string m_kNextLibrary;
  bool m_bLibraryWalk = false;
  size_t m_uiDirectoryPos = 0;
  NiRecursiveLock m_kLock;

  static inline NiD3D10ShaderFactory* ms_pkFactory = nullptr;
};
