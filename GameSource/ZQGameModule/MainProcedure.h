// Procedure 3: the player's stay in the world. Built once at start-up (its constructor creates
// the one data store and loads every table); Enter builds what exists only in the world (the
// system list, managers, main player and bag), Update ticks it in a fixed order, and Leave tears
// it down again so that the world can be entered anew. Leave and the destructor are harmless on a
// world already left.
#pragma once
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameModule/GameProcedure.h"

class MainProcedure final : public GameProcedure, public MainWorldState {
public:
  MainProcedure();
  // Leave first, then the data store and the rest.
  ~MainProcedure() override;

  void Leave() override;
  void Enter() override;
  void Update(float seconds) override;
  void LateUpdate(float seconds) override;
  void RenderScene() override;
  void RenderPrePass() override;
  // The game systems get the input the interface did not take.
  void OnSceneInput(GeInputEvent& event) override;
  void OnInputTakenByInterface(GeInputEvent&) override {}

  // The spell and cinematic pack "Spell.data" of the "Table" folder; false when it does not open
  // (both managers stay empty).
  bool LoadSpellData();
  // Loads the current map (least form: answers false, no map is loaded).
  bool InitMap();

  // The procedure while it exists, or null.
  static MainProcedure* Instance() { return s_instance; }

private:
  void FillSystemList();

  static MainProcedure* s_instance;
  bool m_entered = false;  // between the start of Enter and the end of Leave
};
