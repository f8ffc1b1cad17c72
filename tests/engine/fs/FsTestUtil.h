// Temporary folders and small file helpers for the file-system tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

class TempFolder {
public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so the template must be a writable array
    // rather than a pointer to a literal.
    char tmpl[] = "/tmp/gefs_test_XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, the same result as an empty file.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Deterministic bytes: compressible (pattern) or not (LCG noise).
inline std::vector<uint8_t> MakeBytes(size_t n, bool noise, uint32_t seed = 1) {
  std::vector<uint8_t> v(n);
  uint32_t s = seed;
  for (size_t i = 0; i < n; ++i) {
    if (noise) {
      // Unsigned overflow wraps modulo 2^32, so a seed gives the same sequence on each run. The
      // top byte is used because the low bits of such a generator repeat quickly.
      s = s * 1664525u + 1013904223u;
      v[i] = static_cast<uint8_t>(s >> 24);
    } else {
      // At i = 1000 this is 7000 % 251 + 1 = 224. The i / 1000 term keeps the 251-byte cycle from
      // repeating unchanged over long inputs.
      v[i] = static_cast<uint8_t>((i * 7) % 251 + (i / 1000));
    }
  }
  return v;
}

// Changes the working directory for the lifetime of the object.
class ScopedChdir {
public:
  explicit ScopedChdir(const std::string& dir) {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : ".";
    // An empty old_ marks a failed change, so the destructor then leaves the working directory
    // alone.
    if (::chdir(dir.c_str()) != 0) old_.clear();
  }
  ~ScopedChdir() {
    if (!old_.empty() && ::chdir(old_.c_str()) != 0) {
    }
  }

private:
  std::string old_;
};
