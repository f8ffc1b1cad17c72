// ndlslist SERVER_FOLDER CLIENT_FOLDER: lists every file of the server folder (size, MD5, package =
// first folder) for the download library of the client folder.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/ndls/NdlsListWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ndlslist SERVER_FOLDER CLIENT_FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "ndlslist: unknown option %s\n", argv[i]);
      return Usage();
    }
    names.push_back(argv[i]);
  }
  if (names.size() != 2) return Usage();
  if (!tools::IsFolder(names[0])) {
    std::fprintf(stderr, "ndlslist: %s is not a folder\n", names[0]);
    return 1;
  }
  ndls::FileList list;
  std::string error;
  if (!ndls::ListServerFolder(names[0], list, error) || !ndls::WriteClientFiles(list, names[1], error)) {
    std::fprintf(stderr, "ndlslist: %s\n", error.c_str());
    return 1;
  }
  std::printf("ndlslist: %zu files in %zu packages\n", list.files.size(), list.packages.size());
  return 0;
}
