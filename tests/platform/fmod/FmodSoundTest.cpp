// The sound event stand-in's sound: banks of PCM waves, the mixer, the gain of an event, and the
// waves reaching SDL's audio output (its disk driver writes what it plays to a file).
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/fmod/FmodBank.h"
#include "platform/fmod/FmodMixer.h"
#include "platform/fmod/FmodTest.h"
#include "platform/fmod/fmod_event.h"
#include "platform/win32/SdlLibrary.h"
#include "tools/sound/SoundBankWriter.h"

namespace {

namespace fs = std::filesystem;
namespace pf = platform::fmod;
using tools::sound::BankFile;
using tools::sound::WavFile;

constexpr double kPi = 3.14159265358979323846;

// Steady seconds (<chrono> does not compile under the GBK execution character set).
double Now() {
  timespec t{};
  // The monotonic clock is not moved when the wall clock is set, so differences between two calls
  // are usable as durations; a single value means nothing by itself.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One channel of a sine that starts at 0. The length is cut to whole samples, and level must stay
// within 0 to 1 for the samples to fit 16 bits: the default 0.5 peaks near 16384.
std::vector<int16_t> Tone(double hz, uint32_t rate, double seconds, double level = 0.5) {
  std::vector<int16_t> out(size_t(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(std::lround(std::sin(2 * kPi * hz * double(i) / rate) * level * 32767));
  return out;
}

TEST(FmodBankTest, WavesOfABankReadBackAsWritten) {
  const std::vector<int16_t> mono = {0, 1000, -1000, 32767, -32768};
  const std::vector<int16_t> stereo = {1, 2, 3, 4};
  // The header fields are patched at their fixed places in a 44-byte WAV header. The single 16-bit
  // sample already takes two data bytes, so the same file can be relabelled as two 8-bit samples
  // without changing its size.
  std::vector<uint8_t> eight = WavFile({0}, 8000, 1);
  // An 8-bit wave: its bytes become 16-bit samples around 128.
  eight[34] = 8;  // bits per sample
  eight[32] = 1;  // block align
  // Little endian: 0x1F40 is 8000, one byte for each of 8000 samples a second.
  eight[28] = 0x40, eight[29] = 0x1F, eight[30] = 0, eight[31] = 0;  // byte rate 8000
  eight[40] = 2;  // two data bytes: 0x00, 0x00 read as 8-bit 0 and 0
  const std::vector<uint8_t> bank =
      BankFile({{"Login", WavFile(mono, 22050, 1)}, {"pair", WavFile(stereo, 44100, 2)}, {"eight", eight}});
  pf::WaveMap waves;
  std::string error;
  ASSERT_TRUE(pf::ReadBank(bank.data(), bank.size(), waves, error)) << error;
  ASSERT_EQ(waves.size(), 3u);
  ASSERT_TRUE(waves.count("login")) << "names are matched without case";
  EXPECT_EQ(waves["login"]->samples, mono);
  EXPECT_EQ(waves["login"]->rate, 22050u);
  EXPECT_EQ(waves["pair"]->channels, 2);
  EXPECT_EQ(waves["pair"]->Frames(), 2u);
  // An 8-bit 0 lies 128 below the middle, and (0 - 128) * 256 = -32768.
  EXPECT_EQ(waves["eight"]->samples, (std::vector<int16_t>{-32768, -32768}));
}

TEST(FmodBankTest, EveryCutOfABankAndEveryBadFieldIsRefused) {
  const std::vector<uint8_t> bank = BankFile({{"a", WavFile({1, 2, 3}, 22050, 1)}, {"b", WavFile({4}, 22050, 2)}});
  pf::WaveMap waves;
  std::string error;
  // Stops one byte short of the whole bank, which would be accepted. Cuts inside the second wave
  // come after the first one is complete, and even then nothing may be left in the map.
  for (size_t n = 0; n < bank.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(pf::ReadBank(bank.data(), n, waves, error));
    EXPECT_TRUE(waves.empty());
    EXPECT_FALSE(error.empty());
  }
  struct Case {
    const char* name;
    size_t at;  // the byte changed
    uint8_t value;
  };
  // The bytes before it are 8 + 4 up to the end of the wave count, 2 for the name's length, 1 for
  // the name "a" and 4 for the file's size. The cases below add WAV header offsets to this, so a
  // longer first name would shift them all.
  const size_t wav = 8 + 4 + 2 + 1 + 4;  // the first wave's file
  // Multi-byte fields are little endian, so one byte is enough to break each. The rate 22050 is
  // 0x5622, and clearing its high byte leaves 0x22 = 34; the data size goes from 6 to 255, far
  // past the file's end.
  const Case cases[] = {
      {"not a bank", 0, 'X'},
      {"more waves than a bank holds", 11, 0xFF},
      {"an empty name", 12, 0},
      {"not RIFF", wav, 'X'},
      {"not PCM", wav + 20, 3},
      {"three channels", wav + 22, 3},
      {"24 bits", wav + 34, 24},
      {"a rate below 8000", wav + 25, 0},
      {"a chunk past the end", wav + 40, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so a refusal can come from the one changed byte alone.
    std::vector<uint8_t> bad = bank;
    bad[c.at] = c.value;
    EXPECT_FALSE(pf::ReadBank(bad.data(), bad.size(), waves, error));
    EXPECT_TRUE(waves.empty());
  }
}

TEST(FmodMixerTest, VoicesAreResampledSummedAndFadedOut) {
  pf::Mixer mixer(44100);
  auto wave = std::make_shared<pf::Wave>();
  wave->rate = 22050;
  wave->channels = 1;
  wave->samples = {0, 10000, 20000, 10000};
  // Half the output's rate: each wave frame lasts two output frames, linearly between.
  const uint64_t voice = mixer.Start(wave, false, 1.0f);
  ASSERT_NE(voice, 0u);
  // Eight stereo frames: the mono wave goes to both channels, so each value appears twice.
  std::vector<int16_t> out(16);
  mixer.Mix(out.data(), 8);
  // The wave position advances by 22050/44100 = 0.5 a frame. At 3.5 there is no next wave frame to
  // blend with, so the last value, 10000, is held.
  const std::vector<int16_t> expected = {0, 0, 5000, 5000, 10000, 10000, 15000, 15000,
                                         20000, 20000, 15000, 15000, 10000, 10000, 10000, 10000};
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(mixer.Playing(voice)) << "a wave without a loop ends with its last frame";

  // Looping, at half the gain, with a second voice summed; then a fade of 1 ms to silence.
  const uint64_t looped = mixer.Start(wave, true, 0.5f);
  const uint64_t other = mixer.Start(wave, true, 0.5f);
  std::vector<int16_t> longer(2 * 100);
  mixer.Mix(longer.data(), 100);
  // Output is interleaved, so index 2 * f is the left sample of frame f. Frame 4 is at wave
  // position 2, and 20000 * 0.5 + 20000 * 0.5 = 20000; frame 8 reaches position 4, the wave's
  // length, and wraps to 0.
  EXPECT_EQ(longer[2 * 4], 20000) << "two halves of the wave's 20000";
  EXPECT_EQ(longer[2 * 8], 0) << "the loop starts again";
  // A fade of 0 ends the voice at once, without waiting for the next Mix; a longer fade needs Mix
  // to run through it.
  mixer.Stop(other, 0);
  EXPECT_FALSE(mixer.Playing(other));
  mixer.Stop(looped, 1);  // 44 frames of fade
  mixer.Mix(longer.data(), 100);
  EXPECT_FALSE(mixer.Playing(looped));
  for (size_t f = 44; f < 100; ++f) ASSERT_EQ(longer[2 * f], 0) << f;
  // Ended voices are also dropped from the mixer, not just silent.
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  EXPECT_EQ(mixer.Start(std::make_shared<pf::Wave>(), false, 1.0f), 0u) << "an empty wave plays nothing";
}

// An event system over a project and banks in a temporary folder.
class FmodEventSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in this buffer, so the folder's name can be taken from it
    // only after the call.
    std::string tmpl = (fs::temp_directory_path() / "ge-fmod-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    folder_ = tmpl;
    // The expected values of the tests come from this text: distance=2:40 sets the roll-off, and
    // group and event names form the recorded paths. The event "tone" names no wave; its bank
    // holds one with the event's own name.
    Write("test.fev",
          "category background music\ncategory master\n"
          "group morvath_sound/music\n"
          "event tone length=-1 loop=1 mode=8 bank=music category=background_music\n"
          "group morvath_sound/scene\n"
          "event near length=1000 mode=16 distance=2:40 bank=scene wave=tone\n"
          "event step length=150 mode=16 param00=0:10 bank=scene wave=tone\n");
    // Half a second of 1000 Hz is 500 whole periods, so a looping event passes from the end to the
    // start without a jump that would upset the count of sign changes.
    const std::vector<uint8_t> bank = BankFile({{"tone", WavFile(Tone(1000.0, 22050, 0.5), 22050, 1)}});
    Write("music.fsb", std::string(bank.begin(), bank.end()));
    Write("scene.fsb", std::string(bank.begin(), bank.end()));
    for (const char* name : {"GE_AUDIO", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
      const char* v = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  void TearDown() override {
    // The system goes first, while the folder its output file may lie in still exists.
    if (system_) system_->release();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything loads it.
    std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Tests that choose an audio output set the environment before calling this. An ASSERT here only
  // leaves this function, hence the ASSERT_NO_FATAL_FAILURE around each call.
  void Start() {
    ASSERT_EQ(FMOD::EventSystem_Create(&system_), FMOD_OK);
    ASSERT_EQ(system_->init(64, 0, nullptr), FMOD_OK);
    ASSERT_EQ(system_->setMediaPath((folder_.string() + "/").c_str()), FMOD_OK);
    ASSERT_EQ(system_->load("test.fev", nullptr, &project_), FMOD_OK);
  }
  // Needs the project that Start loads. Gives null if either the group or the event is not found,
  // which callers check before use.
  FMOD::Event* Get(const char* group, const char* name) {
    FMOD::EventGroup* g = nullptr;
    FMOD::Event* e = nullptr;
    if (project_->getGroup(group, false, &g) != FMOD_OK || g->getEvent(name, FMOD_EVENT_DEFAULT, &e) != FMOD_OK)
      return nullptr;
    return e;
  }
  fs::path folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  FMOD::EventSystem* system_ = nullptr;
  FMOD::EventProject* project_ = nullptr;
};

TEST_F(FmodEventSoundTest, StartsAndStopsAreRecordedByPathWithTheParameter) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Clears the record after loading, so the exact comparison below sees just this test's calls.
  platform::test::FmodReset();
  FMOD::Event* music = Get("morvath_sound/music", "tone");
  FMOD::Event* step = Get("morvath_sound/scene", "step");
  ASSERT_TRUE(music && step);
  FMOD::EventParameter* parameter = nullptr;
  ASSERT_EQ(step->getParameter("param00", &parameter), FMOD_OK);
  // Set before the start, because the start's record carries the parameter's value.
  parameter->setValue(3.5f);
  music->start();
  step->start();
  music->stop(true);
  music->stop(true);  // already stopping: nothing more
  EXPECT_EQ(platform::test::FmodRecorded().events,
            (std::vector<std::string>{"start morvath_sound/music/tone", "start morvath_sound/scene/step param00=3.5",
                                      "stop morvath_sound/music/tone"}));
}

TEST_F(FmodEventSoundTest, AnEventSoundsAtItsVolumeItsCategoriesAndItsDistance) {
  ASSERT_NO_FATAL_FAILURE(Start());
  FMOD::Event* music = Get("morvath_sound/music", "tone");
  FMOD::Event* near = Get("morvath_sound/scene", "near");
  ASSERT_TRUE(music && near);
  FMOD::EventCategory* background = nullptr;
  FMOD::EventCategory* master = nullptr;
  // The category's name has a space here, while the event's line in the project spells it with an
  // underscore.
  ASSERT_EQ(system_->getCategory("background music", &background), FMOD_OK);
  ASSERT_EQ(system_->getCategory("master", &master), FMOD_OK);
  EXPECT_FLOAT_EQ(platform::test::FmodEventGain(music), 1.0f);
  music->setVolume(0.5f);
  background->setVolume(0.5f);
  // The volumes multiply: 0.5 of the event times 0.5 of its category.
  EXPECT_FLOAT_EQ(platform::test::FmodEventGain(music), 0.25f);
  master->setMute(true);
  EXPECT_FLOAT_EQ(platform::test::FmodEventGain(music), 0.0f) << "the silence option mutes the master category";
  master->setMute(false);
  // The inverse roll-off of a 3D event between its distances 2 and 40, from the listener at 0.
  struct Case {
    float x;
    float gain;
  };
  // The gain is 2 / distance with the distance held within 2 to 40: at 1 it is 2/2 = 1, at 4 it is
  // 2/4 = 0.5, and at 400 it stays at 2/40 = 0.05.
  for (const Case& c : {Case{1, 1.0f}, Case{2, 1.0f}, Case{4, 0.5f}, Case{40, 0.05f}, Case{400, 0.05f}}) {
    SCOPED_TRACE(c.x);
    const FMOD_VECTOR at{c.x, 0, 0}, still{};
    near->set3DAttributes(&at, &still);
    EXPECT_NEAR(platform::test::FmodEventGain(near), c.gain, 1e-6);
  }
  const FMOD_VECTOR listener{4, 0, 0}, zero{}, forward{0, 0, 1}, up{0, 1, 0}, at{40, 0, 0};
  system_->set3DListenerAttributes(0, &listener, &zero, &forward, &up);
  near->set3DAttributes(&at, &zero);
  // The distance is 40 - 4 = 36; measured from the origin the gain would be 0.05 instead.
  EXPECT_NEAR(platform::test::FmodEventGain(near), 2.0f / 36.0f, 1e-6) << "measured from the listener";
  // Headless and without GE_AUDIO nothing sounds, as before.
  EXPECT_EQ(music->start(), FMOD_OK);
  EXPECT_FALSE(platform::test::FmodEventSounding(music));
}

TEST_F(FmodEventSoundTest, AStartedEventReachesTheAudioOutputAtItsRateAndStopsWithIt) {
  std::string reason;
  if (!platform::sdl::Load(reason)) GTEST_SKIP() << "SDL 2 is not installed here: " << reason;
  const fs::path raw = folder_ / "out.raw";
  setenv("GE_AUDIO", "sdl", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  FMOD::Event* music = Get("morvath_sound/music", "tone");
  ASSERT_NE(music, nullptr);
  ASSERT_EQ(music->start(), FMOD_OK);
  ASSERT_TRUE(platform::test::FmodEventSounding(music)) << "no audio output through SDL's disk driver";
  // A frame is 4 bytes, two channels of 16 bits. A file that does not exist yet counts as no
  // frames, so the wait can begin before the driver creates it.
  auto frames = [&]() -> uintmax_t {
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(raw, ec);
    return ec ? 0 : bytes / 4;
  };
  // Until a second of output is written (the driver writes at the output's pace), at most 20 s.
  const double began = Now();
  while (frames() < 44100 && Now() - began < 20) usleep(20000);
  const double seconds = Now() - began;
  // The wait also ends on its time limit, so the count has to be checked again.
  ASSERT_GE(frames(), 44100u);
  EXPECT_GT(seconds, 0.7) << "the output runs at its rate, not faster";
  ASSERT_EQ(music->stop(true), FMOD_OK);
  EXPECT_FALSE(platform::test::FmodEventSounding(music));
  // Sound mixed before the stop may still be written after it. Waiting for 8192 more frames leaves
  // room for that ahead of the last 4096, which must be silent.
  const uintmax_t stoppedAt = frames();
  while (frames() < stoppedAt + 8192 && Now() - began < 30) usleep(20000);
  system_->release();
  // Keeps TearDown from releasing the system a second time.
  system_ = nullptr;

  std::ifstream in(raw, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the left channel is rebuilt, from the first two bytes of each frame, low byte first. The
  // casts to uint8_t keep a negative char from spreading its sign into the high byte.
  std::vector<int16_t> left(bytes.size() / 4);
  for (size_t i = 0; i < left.size(); ++i)
    left[i] = int16_t(uint16_t(uint8_t(bytes[i * 4]) | uint8_t(bytes[i * 4 + 1]) << 8));
  // Also keeps the unsigned subtraction of 4096 in the last loop from wrapping.
  ASSERT_GT(left.size(), 44100u + 4096u);
  // The tone of 1000 Hz, at 22050 samples a second in the bank, comes out at 44100: 2000 sign
  // changes a second, counted over half a second from where it begins.
  size_t first = 0;
  while (first < left.size() && std::abs(int32_t(left[first])) < 1000) ++first;
  // Covers the whole range read below, and fails as well when no sample reached 1000, since first
  // then equals the size.
  ASSERT_LT(first + 100 + 22050, left.size()) << "the tone never began";
  size_t crossings = 0;
  int32_t peak = 0;
  for (size_t i = first + 100; i < first + 100 + 22050; ++i) {
    // Adds 1 when the sign differs from the previous sample's; zero counts as positive.
    crossings += (left[i - 1] < 0) != (left[i] < 0);
    peak = std::max<int32_t>(peak, std::abs(int32_t(left[i])));
  }
  EXPECT_GT(peak, 10000) << "the tone is heard";
  // Two sign changes a period over 22050 frames, half a second, make 1000. Played without
  // resampling, the wave would sound at 2000 Hz and give about 2000.
  EXPECT_NEAR(double(crossings), 1000.0, 20.0) << "half a second of a 1000 Hz tone";
  // After the stop, silence: the last 4096 frames written.
  for (size_t i = left.size() - 4096; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
}

TEST_F(FmodEventSoundTest, GeAudioNoneKeepsTheSystemSilent) {
  // The disk driver is configured as in the test above, so "none" has to win over it: the start
  // still succeeds, but no output file appears.
  setenv("GE_AUDIO", "none", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder_ / "never.raw").c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  FMOD::Event* music = Get("morvath_sound/music", "tone");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->start(), FMOD_OK);
  EXPECT_FALSE(platform::test::FmodEventSounding(music));
  EXPECT_FALSE(fs::exists(folder_ / "never.raw"));
}

}  // namespace
