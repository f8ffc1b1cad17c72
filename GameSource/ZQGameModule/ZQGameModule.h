// The built-in game module "ZQGameModule", the top of the game layer that the application drives:
// Init creates the game and requests the login procedure; every input event is routed (script hot
// keys, then the interface, then the current procedure); the frame goes to the current procedure.
#pragma once
#include "platform/win32/wintypes.h"

class GcGameModule;
class GeApplication;
class GeHttpService;
class NetSystem;
struct GeInputEvent;

// The game's HTTP service, created on first use.
GeHttpService& GetHttpService();

// The factory the client registers for the built-in module ("GeCreateGameModule"); null without
// an application. Takes the current folder out of the DLL search path first.
GcGameModule* CreateBuiltinGameModule(GeApplication* app);

// Loads a DLL lying beside the executable (the whole path at most 259 characters).
HMODULE LoadLibraryFromExeFolder(const char* fileName);

// The module's input routing of one event: activation and window notices, the operate mode,
// the preload system, "SysAccelerator…", "AcceleratorCheckPressed", the interface, then the
// current procedure and "AcceleratorNotify…".
// While the focus window takes text, its keys (Escape, Enter and the function keys aside) reach
// only the interface; the character a letter or digit key types is dropped when the key was
// pressed while it did not (a hot key that opened a form with a text box gives it no text).
void RouteGameInput(GeInputEvent& event);
// Whether the event is a key for the focus window that takes text (enabled and visible), one that
// no hot key and no scene sees.
bool IsTypedIntoTextBox(const GeInputEvent& event);
// The scene-had-last-input flag (true at start and after DestroyGame).
bool SceneHadLastInput();
// Binds every handler of the game to its row of the two handler tables.
void BindGameHandlers(NetSystem& net);
void ResetSceneHadLastInput();
