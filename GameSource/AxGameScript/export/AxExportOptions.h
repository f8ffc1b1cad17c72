// The scripts' option functions over the one option set: ids without an item address the shared
// blank item, group numbers outside 0..3 are ignored; saving ends with "OptionChanged" "Saved".
#pragma once
#include <string>

std::string AxGetOptionValue(int id);
// A null text restores the default.
void AxSetOptionValue(int id, const char* text);
bool AxGetOptionEnable(int id);
void AxSetOptionDefault(int id, const char* text);
void AxSetOptionIndex(int id, int index);
void AxResumeOptions();
void AxCancelOptions();
void AxSaveOptions();
void AxBindOptionGroup(int id, int group);
