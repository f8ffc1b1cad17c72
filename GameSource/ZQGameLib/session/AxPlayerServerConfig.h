// The player's settings kept by the server (least form): loaded when the world is entered and
// cleared when it is left. Each step names itself in the call-order trace.
#pragma once

class AxPlayerServerConfig {
public:
  static void LoadPlayerConfig();
  static void ClearSettings();
};
