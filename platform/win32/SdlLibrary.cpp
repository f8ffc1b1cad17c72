// Loads libSDL2 and reads every entry point once per process; the library stays loaded until the
// process ends.
#include "SdlLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace platform::sdl {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
  std::unique_ptr<Api> api;
  std::string reason;
};

Loaded LoadOnce() {
  Loaded out;
  // RTLD_NOW resolves the library's own symbols here, so a missing dependency fails with a reason
  // instead of during a later call.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    out.reason = std::string("cannot load ") + kLibrary + (error ? std::string(" (") + error + ")" : std::string());
    return out;
  }
  auto api = std::make_unique<Api>();
  std::string missing;
// For InitSubSystem this looks up "SDL_InitSubSystem" and casts it to the type SDL.h declares.
// Missing names pile up, so the reason lists them all at once.
#define GE_SDL_LOAD(name)                                                                 \
  api->name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(library, "SDL_" #name)); \
  if (!api->name) missing += " SDL_" #name;
  GE_SDL_FUNCTIONS(GE_SDL_LOAD)
#undef GE_SDL_LOAD
  if (!missing.empty()) {
    out.reason = std::string(kLibrary) + " lacks" + missing;
    return out;
  }
  api->library = library;
  out.api = std::move(api);
  return out;
}

}  // namespace

const Api* Load(std::string& reason) {
  static std::once_flag once;
  static Loaded* loaded = nullptr;  // kept for the process
  // A failure is kept like a success: later calls get the same null and reason without another
  // attempt. On success the caller's reason becomes empty.
  std::call_once(once, [] { loaded = new Loaded(LoadOnce()); });
  reason = loaded->reason;
  return loaded->api.get();
}

}  // namespace platform::sdl
