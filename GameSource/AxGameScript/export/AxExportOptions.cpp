/*
 * Calls that read or change one option go through the item looked up by its id; resuming,
 * cancelling, saving and group binding go to the option set itself.
 */
#include "GameSource/AxGameScript/export/AxExportOptions.h"

#include "engine/modules/GeOptionSet.h"

namespace {

// Callers dereference the result unchecked, relying on the blank item for unknown ids.
GeOptionItem* OptionOf(int id) { return GeOptionSet::Instance()->GetOption(id); }

}  // namespace

std::string AxGetOptionValue(int id) { return OptionOf(id)->GetValue(); }
void AxSetOptionValue(int id, const char* text) { OptionOf(id)->SetValue(text); }
bool AxGetOptionEnable(int id) { return OptionOf(id)->IsEnabled(); }
void AxSetOptionDefault(int id, const char* text) { OptionOf(id)->SetDefault(text); }
void AxSetOptionIndex(int id, int index) { OptionOf(id)->SetIndex(index); }
void AxResumeOptions() { GeOptionSet::Instance()->Resume(); }
void AxCancelOptions() { GeOptionSet::Instance()->Cancel(); }
void AxSaveOptions() { GeOptionSet::Instance()->SaveAll(); }
void AxBindOptionGroup(int id, int group) { GeOptionSet::Instance()->BindGroup(id, group); }
