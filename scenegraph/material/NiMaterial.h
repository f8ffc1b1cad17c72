// Base of the materials that make shaders for geometry, with the process-wide registry of
// live materials by name and the default folder of generated programs.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiShader;
class NiSkinInstance;
struct NiShaderRegisterEntry;

class NiMaterial : public NiObject {
  NiDeclareRTTI
public:
  // Joins the registry under the name.
  explicit NiMaterial(const NiInternedString& name);
  ~NiMaterial() override;
  NiMaterial(const NiMaterial&) = delete;
  NiMaterial& operator=(const NiMaterial&) = delete;

  const NiInternedString& GetName() const { return m_kName; }

  // Whether the shader may still draw the geometry in these states.
  virtual bool IsShaderUpToDate(NiShader* shader, NiGeometry* geometry, const NiSkinInstance* skin,
                                NiPropertyState* properties, NiDynamicEffectState* effects, uint32_t extraData) = 0;
  // The shader to draw the geometry with now; null when none can be had.
  virtual NiShader* GetShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                         NiDynamicEffectState* effects, uint32_t extraData) = 0;
  // Drops every shader the material made.
  virtual void ReleaseShaders() {}
  // Fills the list of 16 with the vertex inputs the geometry needs, ended by a usage index of
  // -1. False when the material cannot; a usage index of -2 in the first entry then asks for
  // the inputs the geometry's own data provides.
  virtual bool FillVertexInputs(NiGeometry* geometry, uint32_t extraData, NiShaderRegisterEntry* inputs) = 0;

  // Hands the folder to the material's program caches; nothing here.
  virtual void SetWorkingDirectory(const char* directory) {}

  // The registry of live materials by name (37 buckets by the name's handle). A material made
  // while there is none creates it.
  static void CreateRegistry();
  // Forgets every registered material (the materials live on).
  static void DestroyRegistry();
  // The registered material of that name, or null (also for a null or empty name).
  static NiMaterial* FindByName(const NiInternedString& name);
  static uint32_t GetMaterialCount();
  // ReleaseShaders on every registered material, bucket by bucket.
  static void ReleaseAllShaders();

  // Copies at most 259 characters, standardises the separators and makes a relative folder
  // absolute against the current directory; null empties it.
  static void SetProgramDirectory(const char* directory);
  // Null while the directory is empty.
  static const char* GetProgramDirectory();

private:
  NiInternedString m_kName;
};

using NiMaterialPtr = NiPointer<NiMaterial>;
