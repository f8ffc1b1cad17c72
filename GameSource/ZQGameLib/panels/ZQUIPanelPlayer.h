// The own character panel. Least form: opening it at a page and item is recorded.
#pragma once
#include <cstdint>

class ZQUIPanelPlayer {
public:
  struct Opened {
    int32_t page = 0;
    int32_t item = 0;
    int32_t count = 0;
  };
  static void OpenAtPage(int32_t page, int32_t item) {
    Opened& o = LastOpened();
    o.page = page;
    o.item = item;
    ++o.count;
  }
  static Opened& LastOpened() {
    static Opened opened;
    return opened;
  }
};
