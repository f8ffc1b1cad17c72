// A fresh folder for a test, removed afterwards; the process works inside it while it lives.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/ge-platform-XXXXXX";
    path_ = mkdtemp(tmpl);
    char cwd[4096];
    old_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    if (chdir(path_.c_str()) != 0) std::abort();
  }
  ~TempDir() {
    if (chdir(old_.c_str()) != 0) std::abort();
    nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }

  // Writes a file (folders must exist); paths are disk paths relative to the folder.
  static void Write(const std::string& rel, const std::string& bytes) {
    FILE* f = std::fopen(rel.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static bool Exists(const std::string& rel) {
    struct stat st;
    return lstat(rel.c_str(), &st) == 0;
  }

 private:
  static int Remove(const char* p, const struct stat*, int, struct FTW*) {
    chmod(p, 0700);
    std::remove(p);
    return 0;
  }
  std::string path_;
  std::string old_;
};
