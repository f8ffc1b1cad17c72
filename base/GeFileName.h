// File names as the file system keys them: GBK text walked character by character, so a trail
// byte 0x5C is never taken for a separator.
#pragma once
#include <string>

// Lower-case ASCII, '/' separators, runs of separators collapsed, one leading '.' and then
// one leading '/' removed. GBK double-byte characters are copied whole.
void NormalizeFileName(std::string& text);
// Appends '/' when the text does not end with a separator, then NormalizeFileName.
void NormalizeFolderName(std::string& text);
// Lower case with single '\' separators and no leading separator.
std::string NormalizeFileNameBackslash(const std::string& text);
// NormalizeFileName, then "." and ".." components are collapsed. False for names that
// climb above the root or carry a drive or stream colon; the text is then unspecified.
bool NormalizeSafeFileName(std::string& text);
