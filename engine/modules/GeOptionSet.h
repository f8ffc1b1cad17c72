// The option store in its least form: the 54 option items (keys and defaults of the option
// table), group 0 read from and saved to "SystemOption" in the "UserData" folder, and the
// display items pushed to the option module as they load and save. The account, role and avatar
// groups, the scripts' option functions and the other items' effects come with the game systems.
#pragma once
#include <cstdint>
#include <string>

class GeOptionItem {
public:
  enum Kind : uint8_t { kPlain, kAuto, kCustom, kOnSaving, kNormal, kAutoManaged };
  GeOptionItem() = default;
  GeOptionItem(const char* key, const char* def, Kind kind, int32_t engineIndex, int32_t first, int32_t last)
      : m_key(key), m_default(def), m_value(def), m_kind(kind), m_engineIndex(engineIndex), m_first(first), m_last(last) {}

  const std::string& GetKey() const { return m_key; }
  const std::string& GetDefault() const { return m_default; }
  const std::string& GetValue() const { return m_value; }
  // Text that is no number reads as 0; as a flag, as false.
  int32_t GetInt() const;
  bool GetBool() const { return GetInt() != 0; }
  bool IsChanged() const { return m_value != m_default; }
  // Stores the text (the default for null) and applies it; a change made from inside its own
  // apply step is ignored.
  void SetValue(const char* text);
  void SetInt(int32_t value) { SetValue(std::to_string(value).c_str()); }
  // Stores without applying, then pushes what a loaded value pushes.
  void LoadValue(const char* text);
  // The engine choice value of the current value; -1 when the item has none or it is out of range.
  int32_t EngineValue() const;
  Kind GetKind() const { return m_kind; }
  int32_t GetEngineIndex() const { return m_engineIndex; }
  void Push() const;
  // What a game item's value drives, run after each SetValue (null: nothing).
  using ApplyHook = void (*)(const GeOptionItem& item);
  void SetApplyHook(ApplyHook hook) { m_apply = hook; }

private:
  std::string m_key;
  std::string m_default;
  std::string m_value;
  Kind m_kind = kPlain;
  int32_t m_engineIndex = -1;
  int32_t m_first = 0;  // bool items: the value when set; int items: the value of 0
  int32_t m_last = 0;   // bool items: the value when clear; int items: the highest value
  ApplyHook m_apply = nullptr;
  bool m_busy = false;
};

class GeOptionSet {
public:
  static constexpr int32_t kOptionCount = 54;
  static constexpr int32_t kGroupCount = 4;

  // The option store, built on first use.
  static GeOptionSet* Instance();
  static GeOptionSet* Peek();
  // Deletes the store.
  static void Release();

  // Group 0..3; group 0 reads "SystemOption". Other numbers are ignored.
  void LoadGroup(int32_t group);
  // Forgets that group 0..3 was loaded (its items keep their values); others are ignored.
  void UnloadGroup(int32_t group);
  // The item of an id, or the shared blank item for ids outside 0..53 or without one.
  GeOptionItem* GetOption(int32_t id);
  // Saves group 0 when loaded (values that differ from their defaults), pushes the items that
  // apply when saved, then fires "OptionChanged" with "Saved".
  void SaveAll();
  // Re-reads every group marked dirty (none is marked yet), then fires "OptionChanged" with
  // "Reset".
  void ResetAll();
  // The game registers what its items drive; ids without an item are ignored.
  void SetApplyHook(int32_t id, GeOptionItem::ApplyHook hook);
  bool IsGroupLoaded(int32_t group) const { return group >= 0 && group < kGroupCount && m_loaded[group]; }

private:
  GeOptionSet();
  GeOptionItem m_items[kOptionCount];
  bool m_present[kOptionCount] = {};
  GeOptionItem m_blank;
  bool m_loaded[kGroupCount] = {};
};

// Application-side helpers over the store.
void LoadOptionStoreGroup(int group);
void ReleaseOptionStore();
// GOT_DISPLAY_WINDOWMAX (34), and saving the changed groups.
int32_t GetWindowMaxOption();
void SetWindowMaxOption(int32_t value);
void SaveAllOptions();
// GOT_DISPLAY_RESOLUTION (28), read by the machine report.
int32_t GetDisplayResolutionOption();
void SetDisplayResolutionOption(int32_t value);
