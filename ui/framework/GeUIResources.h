// The interface's script-chosen resources: the global resource names, the default super-link
// style and the default scroll-bar width. Least form: the defaults, no script is asked yet.
#pragma once
#include <string>

constexpr int kUIGlobeResCount = 102;

// Reloads the resource table and the default super-link style.
void ReloadUIRes();
// The name of a global interface resource; empty above 101 or when unnamed.
const std::string& GetUIGlobeResName(int index);
// Names one global resource (ignored out of range).
void SetUIGlobeResName(int index, const char* name);
const std::string& GetSuperLinkDefaultStyle();
// Logical pixels; 18 unless the scripts say otherwise.
float GetScrollbarDefaultWidth();
