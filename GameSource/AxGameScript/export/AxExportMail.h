// The scripts' mail facade: static functions over the single MailSystem (so far its count, the
// one the role queries share).
#pragma once
#include <cstdint>

#include "GameSource/AxGameScript/export/AxExportRole.h"

class ZQMailSystem {
public:
  // "ZQMailSystem_GetMailCount": AxGetMailCount.
  static int32_t GetMailCount() { return AxGetMailCount(); }
};
