// Writes GPU program cache files ("NiGPUProgram Cache File") field by field, also old,
// foreign, cut and damaged ones: any field may be given a value no saved file would hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/material/NiGPUProgramCache.h"

class GPUProgramCacheFileWriter {
public:
  struct Uniform {
    std::string type, semantic, label, variable, defaultValue;
    uint32_t count = 1, source = 0, index = 0, objectType = 0;
  };

  // The header; an empty text is written as a null string.
  GPUProgramCacheFileWriter& Header(const std::string& profile, uint32_t version = NiGPUProgramCache::FILE_VERSION,
                                    const std::string& platform = "DX9", const std::string& language = "hlsl",
                                    const std::string& signature = NiGPUProgramCache::FILE_SIGNATURE) {
    Bytes(signature);
    Byte(0);
    Byte(1);
    U32(version);
    String(platform);
    String(language);
    String(profile);
    return *this;
  }

  GPUProgramCacheFileWriter& Failed(uint32_t programVersion, const std::string& name) {
    U32(programVersion);
    String(name);
    Byte(1);
    return *this;
  }

  GPUProgramCacheFileWriter& Program(uint32_t programVersion, const std::string& name, const std::string& className,
                                     const std::string& code, const std::vector<Uniform>& uniforms = {}) {
    U32(programVersion);
    String(name);
    Byte(0);
    String(className);
    U32(uint32_t(code.size()));
    Bytes(code);
    U32(uint32_t(uniforms.size()));
    for (const Uniform& u : uniforms) {
      for (const std::string* text : {&u.type, &u.semantic, &u.label, &u.variable, &u.defaultValue}) String(*text);
      for (uint32_t value : {u.count, u.source, u.index, u.objectType}) U32(value);
    }
    return *this;
  }

  GPUProgramCacheFileWriter& U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(char((value >> (8 * i)) & 0xFF));
    return *this;
  }
  GPUProgramCacheFileWriter& Byte(uint8_t value) {
    bytes_.push_back(char(value));
    return *this;
  }
  GPUProgramCacheFileWriter& Bytes(const std::string& raw) {
    bytes_ += raw;
    return *this;
  }
  // Length with the zero, the text, the zero; empty is a null string.
  GPUProgramCacheFileWriter& String(const std::string& text) {
    if (text.empty()) return U32(0);
    U32(uint32_t(text.size() + 1));
    bytes_ += text;
    bytes_.push_back('\0');
    return *this;
  }

  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

private:
  std::string bytes_;
};
