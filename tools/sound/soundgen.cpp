// Writes the sample sound banks into a folder: soundgen <folder>. "music.fsb" holds the login tune
// ("login") and the sample world's ("world"), "ui.fsb" the interface's click ("click", "open"), "scene.fsb" the world's sounds
// ("footstep", "fountain", "bird"); the project "morvath.fev" beside them names the events.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/ToolArgs.h"
#include "tools/sound/SoundBankWriter.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || tools::IsOption(argv[1]) || !tools::IsFolder(argv[1])) {
    std::fprintf(stderr, "usage: soundgen <existing folder>\n");
    return 2;
  }
  using namespace tools::sound;
  const std::string folder = std::string(argv[1]) + "/";
  auto wav = [](const std::vector<int16_t>& samples) { return WavFile(samples, kSampleRate, 1); };
  const std::vector<uint8_t> click = wav(Click());
  const struct {
    const char* file;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> waves;
  } banks[] = {
      {"music.fsb", {{"login", wav(LoginTune())}, {"world", wav(WorldTune())}}},
      {"ui.fsb", {{"click", click}, {"open", click}}},
      {"scene.fsb", {{"footstep", wav(Footstep())}, {"fountain", wav(Murmur())}, {"bird", wav(Chirps())}}},
  };
  for (const auto& bank : banks) {
    if (!Write(folder + bank.file, BankFile(bank.waves))) {
      std::fprintf(stderr, "soundgen: cannot write %s%s\n", folder.c_str(), bank.file);
      return 1;
    }
  }
  return 0;
}
