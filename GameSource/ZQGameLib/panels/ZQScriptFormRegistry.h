// The forms scripts load by layout file, each with the names of its script functions: the
// message handler that answers the form's interface messages, and the reload and release
// handlers kept for the scripts. Entries name their forms as registered windows: an entry whose
// form is gone never reaches a later window given the same handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeWindow.h"

class ZQScriptFormRegistry {
public:
  struct Entry {
    GeWindowRef form;
    std::string layoutFile;
    std::string messageHandler;  // empty: none
    std::string reloadHandler;
    std::string releaseHandler;
  };

  // Loads the layout; when it made exactly one window and that is a form, enters it with the
  // handler names of its properties "OnEventRecvMsg", "OnEventReload" and "OnEventRelease" and
  // answers its handle. 0 otherwise (the windows made stay), and for a null or empty name.
  uint32_t LoadForm(const char* fileName);
  // Forgets the handle's entry, then destroys the window at the handle, entered or not.
  void UnloadForm(uint32_t form);
  // Replace a handler name of a live entry; nothing for a null name or no entry.
  void SetMessageHandler(uint32_t form, const char* name);
  void SetReloadHandler(uint32_t form, const char* name);
  void SetReleaseHandler(uint32_t form, const char* name);
  // The message handler of SrcFormId's entry, called with a script-owned copy of the message:
  // its number result truncated to an integer; 0 without an entry or handler, when the call fails
  // (reported) or the result is no number.
  int32_t Dispatch(const GeUIMSG& msg);

  // The live entry of the handle; null for none and for an entry whose form is gone.
  const Entry* Find(uint32_t form) const;
  // Entries, also those whose forms are gone (they stay until unloaded).
  size_t Size() const { return m_entries.size(); }

private:
  Entry* FindLive(uint32_t form);

  std::map<uint32_t, Entry> m_entries;
};
