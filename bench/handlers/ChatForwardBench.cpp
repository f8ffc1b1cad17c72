// A received chat line of 2 KB with 16 objects (moods, numbers, names and actors) through its
// handler (record copy, mute list, the unpacking with the game's object texts, servers, the script
// call), against unpacking its mark-up alone with the same object texts. Aim: handled / unpacked
// <= 2.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "ui/hypertext/GuiChatText.h"
#include "zqproto.h"

namespace {

std::unique_ptr<CHAT_FORWARD> SixteenObjectLine() {
  auto f = std::make_unique<CHAT_FORWARD>();
  std::memset(f.get(), 0, sizeof *f);
  std::string line;
  for (int i = 0; line.size() < 1900; ++i) {
    line += "\xCA\xC0\xBD\xE7 <<x<> words of the line ";
    if (i < 16) line += "<chatobj>";
  }
  std::memcpy(f->content, line.data(), std::min(line.size(), sizeof f->content - 1));
  std::strcpy(f->src_actor.name, "mate");
  f->src_actor.id = 7;
  f->dst_actor.id = 8;
  f->param_obj_num = 16;
  for (int i = 0; i < 16; ++i) {
    CHAT_OBJ& o = f->param_obj_arr[i];
    switch (i % 4) {
      case 0: o.obj_type = 32, o.obj_data.mood.id = i; break;
      case 1: o.obj_type = 28, o.obj_data.number.value = i * 100; break;
      case 2: o.obj_type = 5, std::strcpy(o.obj_data.actor_name.name, "name"); break;
      default: o.obj_type = 4, std::strcpy(o.obj_data.actor.actor_name, "actor"); break;
    }
  }
  return f;
}

void BM_ChatForwardHandled(benchmark::State& state) {
  InstallGameChatServices();
  const auto forward = SixteenObjectLine();
  for (auto _ : state) On_CHAT_FORWARD_MSGID(forward.get(), int(sizeof *forward));
  SetGuiChatServices(nullptr);
}
BENCHMARK(BM_ChatForwardHandled);

void BM_ChatForwardMarkupOnly(benchmark::State& state) {
  InstallGameChatServices();
  const auto forward = SixteenObjectLine();
  for (auto _ : state) benchmark::DoNotOptimize(ChatForwardToMarkup(*forward));
  SetGuiChatServices(nullptr);
}
BENCHMARK(BM_ChatForwardMarkupOnly);

}  // namespace
