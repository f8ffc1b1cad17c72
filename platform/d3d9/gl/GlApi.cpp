// Loads libEGL, opens the surfaceless Mesa display and reads every entry point once per process.
// The display stays open until the process ends (Mesa's own allocations go with it).
#include "platform/d3d9/gl/GlApi.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform::d3d9::gl {

namespace {

// Resolves the EGL and OpenGL function pointers at run time and keeps each outcome, success or
// failure, for the life of the process. Either api is set and reason is empty, or api is null and
// reason says what went wrong. Load works through the off-screen path and returns at the first
// step that fails; LoadApi remembers its result per library name, while LoadWindowApi fills a
// table from a caller's lookup function. Both entry functions hold a mutex while loading, so a
// second caller waits and then gets the kept result.
struct Loaded {
  std::unique_ptr<Api> api;
  std::string reason;
};

Loaded Load(const std::string& libraryName) {
  Loaded out;
  void* library = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    out.reason = "cannot load " + libraryName + (error ? std::string(" (") + error + ")" : std::string());
    return out;
  }
  auto getProc = reinterpret_cast<decltype(&::eglGetProcAddress)>(dlsym(library, "eglGetProcAddress"));
  if (!getProc) {
    out.reason = libraryName + " has no eglGetProcAddress";
    return out;
  }
  auto api = std::make_unique<Api>();
  // Missing names are gathered instead of returning at the first, so one failure message lists
  // them together.
  std::string missing;
#define GE_LOAD_EGL(name)                                                                    \
  api->egl##name = reinterpret_cast<decltype(&::egl##name)>(getProc("egl" #name));           \
  if (!api->egl##name) missing += " egl" #name;
#define GE_LOAD_GL(name)                                                                     \
  api->name = reinterpret_cast<decltype(&::gl##name)>(getProc("gl" #name));                  \
  if (!api->name) missing += " gl" #name;
  GE_EGL_FUNCTIONS(GE_LOAD_EGL)
  GE_GL_FUNCTIONS(GE_LOAD_GL)
#undef GE_LOAD_EGL
#undef GE_LOAD_GL
  if (!missing.empty()) {
    out.reason = "missing entry points:" + missing;
    return out;
  }
  api->display = api->eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (api->display == EGL_NO_DISPLAY) {
    out.reason = "no surfaceless Mesa display";
    return out;
  }
  EGLint major = 0, minor = 0;
  if (!api->eglInitialize(api->display, &major, &minor)) {
    out.reason = "eglInitialize failed";
    return out;
  }
  // 1.4 is refused, while 1.5 and 2.0 pass; eglGetPlatformDisplay became a core function in 1.5.
  if (major < 1 || (major == 1 && minor < 5)) {
    out.reason = "EGL " + std::to_string(major) + "." + std::to_string(minor) + " is older than 1.5";
    return out;
  }
  if (!api->eglBindAPI(EGL_OPENGL_API)) {
    out.reason = "EGL has no desktop OpenGL";
    return out;
  }
  out.api = std::move(api);
  return out;
}

}  // namespace

const Api* LoadWindowApi(void* (*getProc)(const char* name, const void* user), const void* user,
                         std::string& reason) {
  static std::mutex mutex;
  static Loaded* loaded = nullptr;  // kept for the process
  std::lock_guard<std::mutex> lock(mutex);
  // The first call decides for the process: later calls get its table or its failure, and their
  // getProc and user are not consulted.
  if (!loaded) {
    loaded = new Loaded;
    auto api = std::make_unique<Api>();
    std::string missing;
#define GE_LOAD_WINDOW_GL(name)                                                    \
  api->name = reinterpret_cast<decltype(&::gl##name)>(getProc("gl" #name, user)); \
  if (!api->name) missing += " gl" #name;
    GE_GL_FUNCTIONS(GE_LOAD_WINDOW_GL)
#undef GE_LOAD_WINDOW_GL
    if (missing.empty())
      loaded->api = std::move(api);
    else
      loaded->reason = "missing entry points:" + missing;
  }
  reason = loaded->reason;
  return loaded->api.get();
}

const Api* LoadApi(const std::string& libraryName, std::string& reason) {
  static std::mutex mutex;
  static auto* loaded = new std::map<std::string, Loaded>;  // by library name; kept for the process
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded->find(libraryName);
  // A failed load is stored as well, so a missing library is tried once per name.
  if (it == loaded->end()) it = loaded->emplace(libraryName, Load(libraryName)).first;
  reason = it->second.reason;
  return it->second.api.get();
}

}  // namespace platform::d3d9::gl
