// The Direct3D 10 program factory: the program directories (in the order added), the program
// creators by lower-case file extension, and one map per program kind from name to program.
// Program creators turn HLSL files or compiled code into programs.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <d3d10.h>

#include "scenegraph/d3d10/NiD3D10ShaderProgram.h"

class D3D10ProgramCreator {
public:
  virtual ~D3D10ProgramCreator();

  virtual uint32_t GetShaderCreationFlags() const = 0;
  virtual void SetShaderCreationFlags(uint32_t flags) = 0;
  // From a file: compiled for the entry point (default "main") and target (default: the
  // device's profile of the stage), then as from code. From code: the device shader wrapped in
  // a new program left in `program`. False, and no program, on failure.
  virtual bool CreateVertexShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                          ID3D10Include* include, const char* entryPoint, const char* shaderTarget,
                                          uint32_t flags, const char* programName,
                                          NiD3D10VertexShaderPtr& program) = 0;
  virtual bool CreateVertexShaderFromBlob(ID3D10Blob* code, const char* programName,
                                          NiD3D10VertexShaderPtr& program) = 0;
  // A stream-output declaration (entries, count, stride) makes the stream-output variant.
  virtual bool CreateGeometryShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                            ID3D10Include* include, const char* entryPoint,
                                            const char* shaderTarget, uint32_t flags,
                                            const D3D10_SO_DECLARATION_ENTRY* streamOutput, uint32_t entryCount,
                                            uint32_t stride, const char* programName,
                                            NiD3D10GeometryShaderPtr& program) = 0;
  virtual bool CreateGeometryShaderFromBlob(ID3D10Blob* code, const D3D10_SO_DECLARATION_ENTRY* streamOutput,
                                            uint32_t entryCount, uint32_t stride, const char* programName,
                                            NiD3D10GeometryShaderPtr& program) = 0;
  virtual bool CreatePixelShaderFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                         ID3D10Include* include, const char* entryPoint, const char* shaderTarget,
                                         uint32_t flags, const char* programName,
                                         NiD3D10PixelShaderPtr& program) = 0;
  virtual bool CreatePixelShaderFromBlob(ID3D10Blob* code, const char* programName,
                                         NiD3D10PixelShaderPtr& program) = 0;
  // A new device shader from the program's kept code.
  virtual bool RecreateVertexShader(NiD3D10VertexShader* program) = 0;
  virtual bool RecreateGeometryShader(NiD3D10GeometryShader* program) = 0;
  virtual bool RecreatePixelShader(NiD3D10PixelShader* program) = 0;

  // The Direct3D 10 renderer's device (one reference held); none exists in this system.
  static void SetDevice(ID3D10Device* device);
  static ID3D10Device* GetDevice() { return ms_pkDevice; }

private:
  static inline ID3D10Device* ms_pkDevice = nullptr;
};

class D3D10ProgramFactory {
public:
  static constexpr uint32_t PROGRAM_BUCKETS = 59;
  static constexpr uint32_t EXTENSION_BUCKETS = 13;
  static constexpr uint32_t MAX_EXTENSION = 255;
  using DirectoryIterator = size_t;

  // The process's factory, made once by the support's start-up.
  static D3D10ProgramFactory* GetInstance() { return ms_pkInstance; }
  static D3D10ProgramFactory* Create();
  static void Destroy();

  // ---- creators by extension
  // False for a null extension, one with a '.' or one longer than 255 characters; replaces an
  // earlier mapping of the extension, which is kept in lower case.
  bool RegisterProgramCreator(const char* extension, D3D10ProgramCreator* creator);
  // Removes every extension the creator serves.
  void UnregisterProgramCreator(D3D10ProgramCreator* creator);
  // The creator of an extension (any letter case), or null.
  D3D10ProgramCreator* GetProgramCreator(const char* extension) const;

  // ---- program directories: '/' stored as '\', compared without regard to case, kept whole
  void AddProgramDirectory(const char* path);
  void RemoveProgramDirectory(const char* path);
  void RemoveAllProgramDirectories();
  // The first directory (null without one); GetNext continues from the iterator.
  const char* GetFirstProgramDirectory(DirectoryIterator& iterator) const;
  const char* GetNextProgramDirectory(DirectoryIterator& iterator) const;

  // ---- programs by kind and name (no reference held; a program leaves when it goes)
  void AddProgram(NiD3D10ShaderProgram* program);
  NiD3D10ShaderProgram* FindProgram(NiD3D10ShaderProgram::ProgramType type, const char* name) const;
  void RemoveProgram(NiD3D10ShaderProgram* program);

private:
  D3D10ProgramFactory();
  ~D3D10ProgramFactory();
  D3D10ProgramFactory(const D3D10ProgramFactory&) = delete;
  D3D10ProgramFactory& operator=(const D3D10ProgramFactory&) = delete;

  using ProgramMap = std::unordered_map<std::string, NiD3D10ShaderProgram*>;
  ProgramMap& MapOf(NiD3D10ShaderProgram::ProgramType type);
  const ProgramMap& MapOf(NiD3D10ShaderProgram::ProgramType type) const;

  std::vector<std::string> m_kDirectories;
  ProgramMap m_kVertexPrograms;
  ProgramMap m_kGeometryPrograms;
  ProgramMap m_kPixelPrograms;
  std::unordered_map<std::string, D3D10ProgramCreator*> m_kCreators;

  static inline D3D10ProgramFactory* ms_pkInstance = nullptr;
};
