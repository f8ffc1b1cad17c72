// Loose files under the working directory, and their stdio file objects.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"

class GeFileSourceDirectory : public GeFileSource {
public:
  // An empty root makes every name relative to the current directory.
  explicit GeFileSourceDirectory(std::string root = std::string());

  bool IsWritable(const std::string& name) override;
  // Plain files only: a folder counts as absent.
  bool Exists(const std::string& name) override;
  GeFile* Open(const std::string& name, int mode) override;
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  // The root joined with the name; false for a name that leaves the root.
  bool GetFullPath(const std::string& name, std::string& out) override;
  void ListFiles(std::vector<std::string>& out, const std::string& folder,
                 const std::string& pattern, bool recursive) override;

private:
  void Walk(std::vector<std::string>& out, const std::string& base, const std::string& prefix,
            const std::string& pattern, bool recursive);

  std::string m_root;
  std::vector<std::string> m_index;  // never filled
  VrkCriticalSection m_lock;
};

// A file opened through the C library.
class GeFileStdImpl : public GeFile {
public:
  explicit GeFileStdImpl(GeFileSource* owner) : m_owner(owner) {}
  ~GeFileStdImpl() override;

  // Mode 0 reads; any other mode writes (emptying the file); mode 2 first clears read-only.
  bool Open(const std::string& path, int mode);

  uint32_t GetSize() override { return m_size; }
  uint32_t GetCreationTime() override;
  uint32_t GetModificationTime() override;
  uint32_t Tell() override;
  GeFileSource* GetSource() override { return m_owner; }
  // From the end: size plus offset, as the C library does.
  int Seek(int origin, int32_t offset) override;
  uint32_t Read(void* buffer, uint32_t length) override;
  uint32_t Write(const void* data, uint32_t length) override;

private:
  GeFileSource* m_owner;
  int m_mode = 0;
  std::string m_path;
  FILE* m_stream = nullptr;
  uint32_t m_size = 0;
};
