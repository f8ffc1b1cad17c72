// The built-in game module "ZQGameModule", the top of the game layer that the application drives.
// Until the session flow exists it builds the main procedure at Init (which loads every game
// table) and deletes it at Shutdown, ticks the download control and the scripts (the script
// module's delayed runs and the scripts manager's event system) and pumps the HTTP service.
#pragma once

class GcGameModule;
class GeApplication;
class GeHttpService;

// The game's HTTP service, created on first use.
GeHttpService& GetHttpService();

// The factory the client registers for the built-in module; null without an application.
GcGameModule* CreateBuiltinGameModule(GeApplication* app);
