// A script console panel that keeps what reaches it: each printed line, "<clear>" for a clear.
// RecordedConsolePanel is a lookup for AxScriptsManager::SetConsolePanelLookup: it answers the
// console CurrentRecordedConsole() names (none: null).
#pragma once
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"

struct RecordedConsole : AxConsolePanelAccess {
  std::vector<std::string> lines;
  void PrintLines(const char* text) override { lines.push_back(text); }
  void Clear() override { lines.push_back("<clear>"); }
  void Show() override {}
  void Hide() override {}
};

inline RecordedConsole*& CurrentRecordedConsole() {
  static RecordedConsole* current = nullptr;
  return current;
}
inline AxConsolePanelAccess* RecordedConsolePanel() { return CurrentRecordedConsole(); }
