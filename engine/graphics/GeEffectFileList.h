// The effect files the graphics module loaded on demand, listed by key (the file name without
// folder and extension, compared ASCII case-insensitively). Least form of the D3DX effect
// library: a file counts as loaded when the game file system has it; it makes no shader yet.
#pragma once
#include <string>
#include <vector>

class GeEffectFileList {
public:
  static GeEffectFileList& Get();
  // The key of a path: its file name without folder and extension.
  static std::string KeyOf(const std::string& path);
  // Lists the file unless its key is listed; writes the load's debug lines. True when listed.
  bool Load(const std::string& path);
  bool IsListed(const std::string& key) const;
  size_t GetCount() const { return m_kPaths.size(); }
  void Clear() { m_kPaths.clear(); }

private:
  std::vector<std::string> m_kPaths;
};
