// Packing a 2 KB chat line with 16 objects (moods and script-less links), and unpacking the
// received line with the receiver's checks, each against the tags-server round trip of the same
// line alone. Aim: pack / round trip and unpack / round trip <= 1.5 each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "ui/hypertext/GuiChatText.h"
#include "ui/hypertext/GuiHypertextServers.h"

namespace {

// Builds the line all three benchmarks use, so that their times can be compared. The first 16
// rounds each append an object, a superlink for even i and a mood for odd i. They come to 891
// bytes, short of 2048, so all 16 objects are in before the size test ends the loop; later rounds
// add plain text.
std::string ObjectLine() {
  std::string line;
  for (int i = 0; line.size() < 2048; ++i) {
    line += "\xCA\xC0\xBD\xE7 <<x<> words of the line ";
    if (i < 16) line += i % 2 ? "<mood|id=" + std::to_string(i) + ">" : "<superlink|text=[Sword]|type=9|data=12345>";
  }
  return line;
}

class MoodFormatter final : public IGuiChatServices {
public:
  std::string FormatChatObject(const CHAT_OBJ& o, uint64_t) override {
    // Type 32 is written back with its own id; an object of another type becomes the same fixed
    // text, so no item table is read.
    return o.obj_type == 32 ? "<mood|id=" + std::to_string(o.obj_data.mood.id) + ">" : "[Sword]";
  }
  bool ParseEquipLinkData(const char*, ITEM_PRO&, uint8_t (&)[kChatLinkExtensionBytes]) override { return false; }
  uint64_t ParseGoodsLinkData(const char*, ITEM_PRO&) override { return 0; }
  std::string BuildPositionLinkText(int32_t, float, float, int32_t) override { return ""; }
  int32_t AxCurMapIndex() override { return 0; }
  int32_t CurrentLogicMapId() override { return 0; }
  void AddChatInputText(const char*) override {}
};

void BM_ChatPack(benchmark::State& state) {
  const std::string line = ObjectLine();
  auto request = std::make_unique<CHAT_REQ>();
  for (auto _ : state) {
    // Reset in each round, so the count tested after the loop comes from the last pack alone.
    request->param_obj_num = 0;
    benchmark::DoNotOptimize(PackChatText(line.c_str(), *request));
  }
  if (request->param_obj_num != 16) state.SkipWithError("not 16 objects");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ChatPack);

void BM_ChatUnpack(benchmark::State& state) {
  const std::string line = ObjectLine();
  MoodFormatter services;
  SetGuiChatServices(&services);
  auto request = std::make_unique<CHAT_REQ>();
  std::memset(request.get(), 0, sizeof *request);
  auto forward = std::make_unique<CHAT_FORWARD>();
  std::memset(forward.get(), 0, sizeof *forward);
  const std::string packed = PackChatText(line.c_str(), *request);
  // The bytes are copied without a terminator: the zeroed buffer ends the text, as long as it is
  // shorter than content.
  std::memcpy(forward->content, packed.data(), packed.size());
  forward->src_actor.id = 7;
  forward->param_obj_num = request->param_obj_num;
  std::memcpy(forward->param_obj_arr, request->param_obj_arr, sizeof request->param_obj_arr);
  for (auto _ : state) benchmark::DoNotOptimize(ChatForwardToMarkup(*forward));
  // The services object lives on this function's stack, so the global pointer to it must be
  // cleared before returning.
  SetGuiChatServices(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ChatUnpack);

// A conversion's own tags server, as every conversion makes one.
void BM_ChatLineRoundTripOnly(benchmark::State& state) {
  const std::string line = ObjectLine();
  for (auto _ : state) {
    // Made inside the loop, so its construction and destruction are part of the measured time.
    GuiTagsServerHandle handle;
    handle.Parse(GbkToWide(line));
    benchmark::DoNotOptimize(WideToGbk(handle.GetOutput()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ChatLineRoundTripOnly);

}  // namespace
