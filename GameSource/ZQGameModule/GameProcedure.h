// The game-flow states the game module switches between, and the module's process-wide
// objects. Least form: CreateProcedures builds the main procedure, whose construction creates the
// data store and loads every game table; the other procedures and the switching come with the
// session flow. Every procedure renders its frame in the game's frame order.
#pragma once

class GeDataStorage;

class GameProcedure {
public:
  GameProcedure() = default;
  GameProcedure(const GameProcedure&) = delete;
  GameProcedure& operator=(const GameProcedure&) = delete;
  virtual ~GameProcedure() = default;

  virtual void Leave() = 0;
  virtual void Enter() {}
  virtual void Update(float seconds) { m_fAccumulatedTime += seconds; }
  // The procedure's off-screen work, inside the graphics module's off-screen frame.
  virtual void RenderPrePass() {}
  // Draws inside the main frame, after the scene.
  virtual void RenderScene() {}

  // One frame: the frame-fence wait, the off-screen frame, the main frame (the camera cleared,
  // the scene at that time in seconds, the procedure's
  // own drawing, the per-frame hook), the fence issue and the present.
  void RenderFrame(float time);

protected:
  float m_fAccumulatedTime = 0.0f;
};

// Procedure 3: the stay in the world. Its constructor creates the one data store, hands it to
// GetDataStorage and loads every table (a table that fails shows its box and stays empty); its
// destructor leaves, then deletes the store.
class MainProcedure final : public GameProcedure {
public:
  MainProcedure();
  ~MainProcedure() override;

  void Leave() override {}
  // The interface.
  void RenderScene() override;

  // The procedure while it exists, or null.
  static MainProcedure* Instance() { return s_instance; }
  GeDataStorage* GetDataStorage() const { return m_dataStorage; }

private:
  static MainProcedure* s_instance;
  GeDataStorage* m_dataStorage = nullptr;
};

// Builds the game's process-wide objects (the main procedure so far) and tears them down.
void CreateProcedures();
void DestroyProcedures();
