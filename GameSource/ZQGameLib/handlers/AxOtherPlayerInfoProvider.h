// What the client knows of the other player last looked at (least form: the container of its
// equipment, kept by the look answer's handler; the item tooltips read it).
#pragma once

class GeInfoDataBase;

class AxOtherPlayerInfoProvider {
public:
  // Made on first call.
  static AxOtherPlayerInfoProvider* GetInstance();
  // The other player's equipment container, null when none; not owned.
  GeInfoDataBase* GetEquipContainer() const { return m_equip; }
  void SetEquipContainer(GeInfoDataBase* container) { m_equip = container; }

private:
  GeInfoDataBase* m_equip = nullptr;
};
