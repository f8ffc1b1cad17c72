/*
 * Holds one shared value set, created on the first call.
 */
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"

AxEnterWorldValues& GetEnterWorldValues() {
  static AxEnterWorldValues values;
  return values;
}
