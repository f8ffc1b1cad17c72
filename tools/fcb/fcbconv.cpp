// fcbconv IN.fcf OUT.fcb: converts a text configuration document to the binary form.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/fcb/FcbWriter.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "fcbconv: unknown option %s\n", argv[i]);
      // Zero ends this loop at its next test and also fails the count check below, so an unknown
      // option prints the usage and exits with 2.
      argc = 0;
    }
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: fcbconv IN.fcf OUT.fcb\n");
    return 2;
  }
  std::ifstream in;
  // Anything but a regular file leaves the stream closed, so one is_open test covers a folder, a
  // missing file and a failed open.
  if (tools::IsRegularFile(argv[1])) in.open(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "fcbconv: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ConvertFcfToFcb(text, bytes, &error)) {
    std::fprintf(stderr, "fcbconv: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Written under a temporary name, then renamed over the target.
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed by hand so that errors from the final flush reach fail(); the destructor would drop
    // them.
    out.close();
    if (out.fail()) {
      std::fprintf(stderr, "fcbconv: cannot write %s\n", tmp.c_str());
      std::remove(tmp.c_str());
      return 1;
    }
  }
  // The target is untouched until this point, so an earlier failure keeps an existing OUT.fcb as
  // it was.
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "fcbconv: cannot write %s\n", argv[2]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
