// Writes the sample mall archive that the sample game server hands out and, given a second path,
// the sample web notice that the sample scripts cache from its file address.
//
//   mallgen <archive path> [notice path]
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/rbin/MallArchive.h"

namespace {

// "墨川渡口，卯时开船" in GBK.
constexpr char kSampleNotice[] = "\xC4\xAB\xB4\xA8\xB6\xC9\xBF\xDA\xA3\xAC\xC3\xAE\xCA\xB1\xBF\xAA\xB4\xAC";

// The whole file through a temporary beside it.
bool WriteWhole(const char* path, const char* bytes, size_t size) {
  const std::string temporary = std::string(path) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes, std::streamsize(size));
    if (!out) {
      std::fprintf(stderr, "mallgen: cannot write %s\n", temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path) != 0) {
    std::fprintf(stderr, "mallgen: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: mallgen <archive path> [notice path]\n");
    return 2;
  }
  const std::vector<uint8_t> archive = rbin::SampleMallArchive();
  if (archive.empty()) {
    std::fprintf(stderr, "mallgen: the archive cannot be made\n");
    return 1;
  }
  if (!WriteWhole(argv[1], reinterpret_cast<const char*>(archive.data()), archive.size())) return 1;
  if (argc == 3 && !WriteWhole(argv[2], kSampleNotice, sizeof kSampleNotice - 1)) return 1;
  return 0;
}
