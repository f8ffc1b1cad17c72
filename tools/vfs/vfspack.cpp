// vfspack [--store] FOLDER OUTPUT.vfs: packs every file below FOLDER into an archive
// (--store: entries stored whole, not compressed).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/vfs/VfsPacker.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vfspack [--store] FOLDER OUTPUT.vfs\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool compress = true;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--store") == 0) {
      compress = false;
    } else if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "vfspack: unknown option %s\n", argv[i]);
      return Usage();
    } else {
      names.push_back(argv[i]);
    }
  }
  if (names.size() != 2) return Usage();
  if (!tools::IsFolder(names[0])) {
    std::fprintf(stderr, "vfspack: %s is not a folder\n", names[0]);
    return 1;
  }
  vfs::VfsPacker packer;
  if (!packer.AddFolder(names[0], compress)) {
    std::fprintf(stderr, "vfspack: cannot read %s\n", names[0]);
    return 1;
  }
  const std::filesystem::path out(names[1]);
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (!packer.WriteFile(names[1])) {
    std::fprintf(stderr, "vfspack: cannot write %s\n", names[1]);
    return 1;
  }
  return 0;
}
