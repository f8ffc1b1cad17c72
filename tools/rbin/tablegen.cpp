// tablegen [-s | -a] [--bench] TABLE_DIR CONFIG_DIR
// Writes the game's table files into TABLE_DIR and the path list's pinyin companion and the
// arrange order's sort trees into CONFIG_DIR: one file per registered table and buff sub-table, empty (--bench: at realistic
// counts, about 40 MB). -s scrambles every file, -a every other one; the default is plain.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/ToolArgs.h"
#include "tools/rbin/SampleTables.h"

int main(int argc, char** argv) {
  rbin::SampleTableOptions options;
  int i = 1;
  for (; i < argc && tools::IsOption(argv[i]); ++i) {
    if (std::strcmp(argv[i], "-s") == 0) {
      options.scramble = rbin::SampleScramble::Scrambled;
    } else if (std::strcmp(argv[i], "-a") == 0) {
      options.scramble = rbin::SampleScramble::Alternate;
    } else if (std::strcmp(argv[i], "--bench") == 0) {
      options.benchmarkCounts = true;
    } else {
      std::fprintf(stderr, "tablegen: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (argc - i != 2) {
    std::fprintf(stderr, "usage: tablegen [-s | -a] [--bench] TABLE_DIR CONFIG_DIR\n");
    return 2;
  }
  std::string dirs[2] = {argv[i], argv[i + 1]};
  for (std::string& dir : dirs) {
    if (!tools::IsFolder(dir.c_str())) {
      std::fprintf(stderr, "tablegen: %s is not a folder\n", dir.c_str());
      return 2;
    }
    if (dir.back() != '/') dir += '/';
  }
  rbin::SampleTableReport report;
  if (!rbin::WriteSampleTables(dirs[0], dirs[1], options, &report)) {
    std::fprintf(stderr, "tablegen: %s\n", report.error.c_str());
    return 1;
  }
  std::printf("%zu files, %llu bytes\n", report.files, static_cast<unsigned long long>(report.bytes));
  return 0;
}
