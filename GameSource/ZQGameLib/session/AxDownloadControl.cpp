#include "GameSource/ZQGameLib/session/AxDownloadControl.h"

#include "engine/fs/ndls/GeFileMgrNdls.h"

void AxDownloadControl::Tick(float seconds) {
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  glue->ProcessPending(seconds);
  m_secondAccumulator += seconds;
  if (m_secondAccumulator >= 1.0f) {
    glue->Update();
    m_secondAccumulator = 0.0f;
  }
}
