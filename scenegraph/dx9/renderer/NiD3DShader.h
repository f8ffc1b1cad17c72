// The Direct3D shader's least form: what the renderer tells the shaders registered with it
// when it lets them go and around a device reset.
#pragma once
#include "scenegraph/core/render/NiShader.h"

class NiDX9Renderer;

class NiD3DShader : public NiShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  virtual void SetD3DRenderer(NiDX9Renderer* renderer) { m_pkD3DRenderer = renderer; }
  NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
  // Device objects go before a reset and come back after it.
  virtual void HandleLostDevice() {}
  virtual void HandleResetDevice() {}

protected:
  NiDX9Renderer* m_pkD3DRenderer = nullptr;
};

using NiD3DShaderPtr = NiPointer<NiD3DShader>;
