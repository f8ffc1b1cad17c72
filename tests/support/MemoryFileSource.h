// Files held in memory under normalised names, as a source of the process-wide file system: tests
// put files here and the code under test opens them through GeFileSystem like any other, from
// any thread.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"

class MemoryFileSource : public GeFileSource {
public:
  void Put(std::string name, const std::string& bytes) { Put(std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end())); }
  void Put(std::string name, const std::vector<uint8_t>& bytes) {
    NormalizeFileName(name);
    auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[name] = std::move(shared);
  }
  void Remove(std::string name) {
    NormalizeFileName(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.erase(name);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.clear();
    m_opened.clear();
    beforeOpen = nullptr;
  }
  // Called with each name before it is opened, outside the source's lock (a test can hold threads
  // there); set it while no other thread opens files.
  std::function<void(const std::string&)> beforeOpen;
  // The names opened so far, in order.
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
  }
  void ClearOpened() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opened.clear();
  }

  // The source mounted once in the process-wide file system (working-directory level).
  static MemoryFileSource* Mounted() {
    static MemoryFileSource* source = [] {
      auto s = std::make_unique<MemoryFileSource>();
      MemoryFileSource* raw = s.get();
      GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel, std::move(s));
      return raw;
    }();
    return source;
  }

  bool IsWritable(const std::string&) override { return false; }
  bool Exists(const std::string& name) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.count(name) != 0;
  }
  GeFile* Open(const std::string& name, int mode) override;
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  bool GetFullPath(const std::string&, std::string&) override { return false; }
  // Names relative to the folder that end with the pattern (compared in lower case).
  void ListFiles(std::vector<std::string>& out, const std::string& folder, const std::string& pattern,
                 bool recursive) override {
    std::string f = folder;
    if (!f.empty()) NormalizeFolderName(f);
    std::string p = pattern;
    NormalizeFileName(p);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_files) {
      const std::string& name = entry.first;
      if (name.size() < f.size() + p.size() || name.compare(0, f.size(), f) != 0) continue;
      if (name.compare(name.size() - p.size(), p.size(), p) != 0) continue;
      std::string rest = name.substr(f.size());
      if (!recursive && rest.find('/') != std::string::npos) continue;
      out.push_back(std::move(rest));
    }
  }

private:
  std::mutex m_mutex;
  // Open files share the bytes; a later Put replaces them for later opens only.
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> m_files;
  std::vector<std::string> m_opened;
};

class MemoryFile : public GeFile {
public:
  MemoryFile(MemoryFileSource* src, std::shared_ptr<const std::vector<uint8_t>> data)
      : m_src(src), m_bytes(std::move(data)), m_data(*m_bytes) {}
  MemoryFile(MemoryFileSource* src, std::vector<uint8_t> data)
      : MemoryFile(src, std::make_shared<const std::vector<uint8_t>>(std::move(data))) {}
  uint32_t GetSize() override { return static_cast<uint32_t>(m_data.size()); }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return static_cast<uint32_t>(m_pos); }
  GeFileSource* GetSource() override { return m_src; }
  int Seek(int origin, int32_t offset) override {
    const int64_t base = origin == 0   ? 0
                         : origin == 1 ? static_cast<int64_t>(m_pos)
                                       : static_cast<int64_t>(m_data.size());
    const int64_t p = base + offset;
    if (p < 0 || p > static_cast<int64_t>(m_data.size())) return -1;
    m_pos = static_cast<size_t>(p);
    return 0;
  }
  uint32_t Read(void* buffer, uint32_t length) override {
    if (m_data.size() - m_pos < length) return 0;
    if (length) std::memcpy(buffer, m_data.data() + m_pos, length);
    m_pos += length;
    return length;
  }
  uint32_t Write(const void*, uint32_t) override { return 0; }

private:
  MemoryFileSource* m_src;
  std::shared_ptr<const std::vector<uint8_t>> m_bytes;
  const std::vector<uint8_t>& m_data;
  size_t m_pos = 0;
};

inline GeFile* MemoryFileSource::Open(const std::string& name, int mode) {
  if (beforeOpen) beforeOpen(name);
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_files.find(name);
  if (mode != 0 || it == m_files.end()) return nullptr;
  m_opened.push_back(name);
  return new MemoryFile(this, it->second);
}
