/*
 * Passes load procedures and frame updates on to the one loader queue the module owns, and makes
 * and deletes asset factories for callers. The queue exists from construction until
 * ShutdownLoader. After that, counts read -1 and procedures handed in are deleted, until
 * ResetLoader makes a new queue.
 */
#include "engine/loader/GeFactoryModule.h"

#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeProcedure.h"
#include "engine/loader/GeTextureMap.h"

GeFactoryModuleImpl::GeFactoryModuleImpl() : m_queue(new GeLoaderQueue()) { GeTextureMap::LoadConfigFile(); }

GeFactoryModuleImpl::~GeFactoryModuleImpl() { ShutdownLoader(); }

GeAssetFactory* GeFactoryModuleImpl::CreateAssetFactory(const char* name) { return new GeAssetFactory(name); }

void GeFactoryModuleImpl::DestroyAssetFactory(GeAssetFactory* factory) { delete factory; }

GeLoaderQueue* GeFactoryModuleImpl::ResetLoader() {
  ShutdownLoader();
  m_queue = new GeLoaderQueue();
  return m_queue;
}

void GeFactoryModuleImpl::Update(float dt) {
  if (m_queue) m_queue->Update(dt);
}

void GeFactoryModuleImpl::AddProcedure(GeProcedure* procedure, bool asyncLoad) {
  if (m_queue) {
    m_queue->AddProcedure(procedure, asyncLoad);
  } else {
    delete procedure;  // no loader after shutdown: nothing would ever run or free it
  }
}

int32_t GeFactoryModuleImpl::GetLoadingCount(uint8_t priority) { return m_queue ? m_queue->GetLoadingCount(priority) : -1; }

void GeFactoryModuleImpl::AddTerrainProcedure(GeProcedure* procedure, bool asyncLoad) {
  if (m_queue) {
    m_queue->AddTerrainProcedure(procedure, asyncLoad);
  } else {
    delete procedure;
  }
}

int32_t GeFactoryModuleImpl::GetTerrainLoadingCount() { return m_queue ? m_queue->GetTerrainLoadingCount() : -1; }

void GeFactoryModuleImpl::ShutdownLoader() {
  GeLoaderQueue* queue = m_queue;
  // Cleared before the delete because the queue's destructor still runs Finish: a procedure
  // submitted from there finds no queue and is deleted in AddProcedure, instead of joining lists
  // that are being torn down.
  m_queue = nullptr;
  delete queue;
}

GeFactoryModule* GetGeFactoryModule() { return GeFactoryModuleImpl::Instance(); }
