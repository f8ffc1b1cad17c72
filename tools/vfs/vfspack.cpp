// vfspack FOLDER OUTPUT.vfs [--store]: packs every file below FOLDER into an archive.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/vfs/VfsPacker.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vfspack FOLDER OUTPUT.vfs [--store]\n");
    return 2;
  }
  const bool compress = !(argc > 3 && std::strcmp(argv[3], "--store") == 0);
  vfs::VfsPacker packer;
  std::error_code ec;
  if (std::filesystem::exists(argv[1], ec) && !packer.AddFolder(argv[1], compress)) {
    std::fprintf(stderr, "vfspack: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path out(argv[2]);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (!packer.WriteFile(argv[2])) {
    std::fprintf(stderr, "vfspack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
