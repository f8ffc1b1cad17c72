// kdxgen command line: kdxgen [--no-depth-check] SCHEMA OUT_HEADER OUT_SOURCE [HEADER_INCLUDE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/kdxgen/KdxSchema.h"

namespace {

bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == text) return true;
    }
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.good()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  kdxgen::Options options;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--no-depth-check") == 0) {
    options.checkDepth = false;
    ++i;
  }
  if (argc - i < 3 || argc - i > 4) {
    std::fprintf(stderr, "usage: kdxgen [--no-depth-check] SCHEMA OUT_HEADER OUT_SOURCE [HEADER_INCLUDE]\n");
    return 2;
  }
  const std::string schema = argv[i];
  const std::string header = argv[i + 1];
  const std::string source = argv[i + 2];
  const std::string include = argc - i == 4 ? argv[i + 3] : BaseName(header);
  std::ifstream in(schema, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kdxgen: cannot read %s\n", schema.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const kdxgen::Result r = kdxgen::Generate(text.str(), BaseName(schema), include, options);
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  if (!WriteIfChanged(header, r.header) || !WriteIfChanged(source, r.source)) {
    std::fprintf(stderr, "kdxgen: cannot write %s or %s\n", header.c_str(), source.c_str());
    return 1;
  }
  return 0;
}
