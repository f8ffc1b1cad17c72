/*
 * Keeps two owned heap strings per record, and both setters go through one helper that frees the
 * old copy and allocates the new one.
 */
#include "scenegraph/core/object/NiNamedDescription.h"

#include <cstring>

namespace {

void ReplaceOwnedText(char*& held, const char* text) {
  NiMemFree(held);
  // Cleared before anything can return, so empty text or a failed allocation leaves null and not a
  // freed pointer.
  held = nullptr;
  if (!text || !*text) return;
  const size_t length = std::strlen(text);
  held = NiAlloc<char>(length + 1);
  if (held) std::memcpy(held, text, length + 1);
}

}  // namespace

NiNamedDescription::~NiNamedDescription() {
  NiMemFree(m_pcName);
  NiMemFree(m_pcDescription);
}

void NiNamedDescription::SetName(const char* name) { ReplaceOwnedText(m_pcName, name); }

void NiNamedDescription::SetDescription(const char* description) { ReplaceOwnedText(m_pcDescription, description); }
