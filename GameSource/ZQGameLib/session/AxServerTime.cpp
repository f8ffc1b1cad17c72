#include "GameSource/ZQGameLib/session/AxServerTime.h"

AxServerTime* GetServerTime() {
  static AxServerTime serverTime;
  return &serverTime;
}
