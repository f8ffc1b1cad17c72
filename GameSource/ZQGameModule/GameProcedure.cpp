#include "GameSource/ZQGameModule/GameProcedure.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {
MainProcedure* g_mainProcedure = nullptr;
}  // namespace

MainProcedure* MainProcedure::s_instance = nullptr;

MainProcedure::MainProcedure() {
  s_instance = this;
  m_dataStorage = new GeDataStorage();
  // Reachable before the tables load: a table's index may read the tables filed before it.
  SetDataStorage(m_dataStorage);
  m_dataStorage->Init();
}

MainProcedure::~MainProcedure() {
  Leave();
  if (::GetDataStorage() == m_dataStorage) SetDataStorage(nullptr);
  delete m_dataStorage;
  m_dataStorage = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

void CreateProcedures() {
  if (!g_mainProcedure) g_mainProcedure = new MainProcedure();
}

void DestroyProcedures() {
  delete g_mainProcedure;
  g_mainProcedure = nullptr;
}
