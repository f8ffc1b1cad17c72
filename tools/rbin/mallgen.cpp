// Writes the sample mall archive that the sample game server hands out.
//
//   mallgen <archive path>
#include <cstdio>
#include <fstream>

#include "tools/rbin/MallArchive.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mallgen <archive path>\n");
    return 2;
  }
  const std::vector<uint8_t> archive = rbin::SampleMallArchive();
  if (archive.empty()) {
    std::fprintf(stderr, "mallgen: the archive cannot be made\n");
    return 1;
  }
  const std::string temporary = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    if (!out) {
      std::fprintf(stderr, "mallgen: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "mallgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
