// The game layer's questions to the scripts: a row of strings asked by index, the "macro"
// configuration answers, the chat input box, the path-finding form, and the login account.
#pragma once
#include <cstdint>
#include <string>

// Entry i (0 <= i < count) becomes function(i), or def when the answer is empty.
void AskScriptStrings(std::string* entries, const char* function, int32_t count, const char* def);
// "macro"(key, value) as text.
std::string CallLuaMacroText(const char* key, int32_t value);
// "macro"(key, key2) as text.
std::string CallLuaMacroText2(const char* key, const char* key2);
// "macro"(key, key2) as a number (fractions cut; 0 without one).
int32_t CallLuaMacro(const char* key, const char* key2);
// Puts a link or text into the chat input box ("AxChat_AddContentToInputBox").
void AddChatInputText(const char* text);
// The map index of the local player's base record; 0 without one.
int32_t AxCurMapIndex();
// FireEvent("ClosePathFindingForm").
void FireClosePathFindingForm();
// The login account that the logout and role-list requests send back; also handed to the
// script module.
void SetLoginAccount(uint32_t account);
uint32_t GetLoginAccount();
