// The spell script events: the hurt event reaches the scripts only for units a script
// registered (SpellEventNotify and its SpellEvent objects); the other spell events are fired
// directly by the spell instances through "FireEvent".
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class SpellEventParam {
public:
  virtual ~SpellEventParam() = default;
};

class SpellHurtEventParam : public SpellEventParam {
public:
  SpellHurtEventParam(uint64_t target, uint64_t owner, int32_t kind, int32_t amount)
      : targetId(target), ownerId(owner), displayKind(kind), damage(amount) {}
  uint64_t targetId;
  uint64_t ownerId;
  int32_t displayKind;
  int32_t damage;
};

class SpellEvent {
public:
  explicit SpellEvent(int32_t code) : m_code(code) {}
  virtual ~SpellEvent() = default;
  virtual void Fire(const SpellEventParam& param) = 0;

  // Appends the key unless it is listed.
  void AddListener(uint32_t low, uint32_t high);
  bool HasListener(uint64_t id) const;
  const std::vector<std::pair<uint32_t, uint32_t>>& GetListeners() const { return m_listeners; }
  int32_t GetCode() const { return m_code; }

private:
  std::vector<std::pair<uint32_t, uint32_t>> m_listeners;
  int32_t m_code;
};

// Fires "SpellHurtEvent"(target, owner, display kind) for a SpellHurtEventParam; other
// parameters are ignored.
class SpellHurtEvent : public SpellEvent {
public:
  SpellHurtEvent() : SpellEvent(-1) {}
  void Fire(const SpellEventParam& param) override;
};

class SpellEventNotify {
public:
  static constexpr int32_t kHurt = 0;
  static SpellEventNotify& Instance();

  // Script "AxRegisterSpellEvent": nothing for an event type without an event.
  void AddListener(uint32_t low, uint32_t high, int32_t eventType);
  // Fires the event when the parameter's target is one of its listeners.
  void Notify(const SpellHurtEventParam& param, int32_t eventType);
  const SpellEvent* Find(int32_t eventType) const;

private:
  SpellEventNotify();
  std::map<int32_t, std::unique_ptr<SpellEvent>> m_events;
};

// "FireEvent" with one number, with two ids and a number, and with two numbers.
void FireSpellScriptEvent(const char* name, int32_t value);
void FireSpellScriptEvent(const char* name, uint64_t first, uint64_t second, int32_t value);
void FireSpellScriptEvent(const char* name, int32_t first, int32_t second);
