#include "GameSource/ZQGameLib/session/PreloadTypes.h"

namespace Preload {

int32_t Setting::DOWNLOAD_LIMIT = 10;
SceneResourceState SceneResourceState::Empty;

}  // namespace Preload
