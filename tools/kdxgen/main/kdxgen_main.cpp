// kdxgen command line: kdxgen [--no-depth-check] SCHEMA OUT_HEADER OUT_SOURCE [HEADER_INCLUDE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/ToolArgs.h"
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
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) {
      out << text;
      out.close();
      written = !out.fail();
    }
  }
  if (written && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  kdxgen::Options options;
  std::vector<const char*> names;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-depth-check") == 0) {
      options.checkDepth = false;
    } else if (tools::IsOption(argv[i])) {
      std::fprintf(stderr, "kdxgen: unknown option %s\n", argv[i]);
      usage = true;
    } else {
      names.push_back(argv[i]);
    }
  }
  if (usage || names.size() < 3 || names.size() > 4) {
    std::fprintf(stderr, "usage: kdxgen [--no-depth-check] SCHEMA OUT_HEADER OUT_SOURCE [HEADER_INCLUDE]\n");
    return 2;
  }
  const std::string schema = names[0];
  const std::string header = names[1];
  const std::string source = names[2];
  const std::string include = names.size() == 4 ? names[3] : BaseName(header);
  std::ifstream in;
  if (tools::IsRegularFile(schema.c_str())) in.open(schema, std::ios::binary);
  if (!in.is_open()) {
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
