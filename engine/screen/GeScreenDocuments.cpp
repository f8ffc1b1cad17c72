// The screen module's readers of imageset and font documents, and its texture imagesets.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeFontFreeTypePiece.h"
#include "engine/screen/GeFontPixelType.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeLog.h"

namespace {

// A missing attribute reads as 0, so an image node that gives no edge widths or heights gets no
// fixed borders.
float ReadFloat(const FcfNode& node, const char* key) {
  const FcfAttribute* a = node.FindChild(key);
  return a ? a->ToFloat() : 0.0f;
}

// The attributes of a font document.
struct GeFontDocument {
  std::string type;
  std::string fileName;
  float offset = 0.0f;
  int32_t size = 0;
  int32_t spacing = 0;
  std::string style;
  std::string faceName;
};

// The font creators by "Type": each makes its font, runs its load and stores the spacing; null
// when the font cannot be made. The font classes fill them in.
GeFont* CreateFreeTypeFont(GeScreenModuleImpl* module, const char* name, const GeFontDocument& doc) {
  // Style and face name are not passed on here; of the three creators only the pixel type takes
  // them.
  return GeCreateFreeTypeFont(module, doc.fileName.c_str(), name, doc.size, doc.offset, doc.spacing);
}
GeFont* CreatePixelTypeFont(GeScreenModuleImpl* module, const char* name, const GeFontDocument& doc) {
  return GeCreatePixelTypeFont(module, doc.fileName.c_str(), name, doc.faceName.c_str(), doc.size, doc.style.c_str(),
                               doc.offset, doc.spacing);
}
GeFont* CreatePieceTypeFont(GeScreenModuleImpl* module, const char* name, const GeFontDocument& doc) {
  return GeCreatePieceTypeFont(module, doc.fileName.c_str(), name, doc.size, doc.offset, doc.spacing);
}

// Folder and name are joined as they are, with neither separator nor extension added. The folder
// text has to end in its separator, and the name has to be the complete file name.
std::unique_ptr<FcfDocument> LoadFolderDocument(const char* folderKey, const char* name) {
  const std::string path = std::string(PathManager::Instance()->GetFolder(folderKey)) + name;
  return FcfDocument::Load(path.c_str());
}

}  // namespace

// The one name serves as both the imageset's name and its texture file. The size must come from
// the tables because the texture itself is not loaded yet; an unknown size gives null. The caller
// owns the result, and GetImageset registers it.
GeImageset* GeScreenModuleImpl::CreateTextureImageset(const char* name) {
  if (!name) return nullptr;
  const std::optional<GeImagesetSize> size = m_pkSizeTables->FindSize(name);
  if (!size) return nullptr;
  auto* imageset = new GeImagesetImpl(this, name, name, uint32_t(size->width), uint32_t(size->height));
  if (!imageset->Setup()) {
    delete imageset;
    return nullptr;
  }
  return imageset;
}

GeImageset* GeScreenModuleImpl::LoadImagesetFromConfig(const char* name) {
  if (!name) return nullptr;
  const std::unique_ptr<FcfDocument> doc = LoadFolderDocument("ConfigImageset", name);
  return doc ? CreateImagesetFromDocument(*doc, name) : nullptr;
}

// Builds the imageset in a fixed order: size from the tables, Setup, shader and wrap mode, then
// one image for each child node. The unique_ptr frees the imageset on an early return, and the
// release at the end hands it to the caller, which has to register or delete it.
GeImageset* GeScreenModuleImpl::CreateImagesetFromDocument(const FcfDocument& document, const char* name) {
  const std::string textureFile = document.GetText("TextureFilename", "");
  const std::string shader = document.GetText("ShaderName", "");
  const std::string wrapMode = document.GetText("WrapMode", "");
  const std::optional<GeImagesetSize> size = m_pkSizeTables->FindSize(textureFile.c_str());
  if (!size) return nullptr;
  auto imageset = std::make_unique<GeImagesetImpl>(this, name, textureFile.c_str(), uint32_t(size->width),
                                                   uint32_t(size->height));
  if (!imageset->Setup()) return nullptr;
  if (!shader.empty()) imageset->ShaderName = shader;
  // Without the attribute the imageset keeps its clamp default. Text that is present but unknown
  // gives wrap instead, as ParseWrapMode returns 1 for it.
  if (!wrapMode.empty()) imageset->SetAddressMode(ParseWrapMode(wrapMode.c_str()));
  for (const auto& child : document.GetRoot()->GetChildren()) {
    const FcfNode& node = *child;
    const GeRect rect{ReadFloat(node, "PositionX"), ReadFloat(node, "PositionY"), ReadFloat(node, "Width"),
                      ReadFloat(node, "Height")};
    float left = ReadFloat(node, "LeftEdgeWidth"), right = ReadFloat(node, "RightEdgeWidth");
    float top = ReadFloat(node, "TopEdgeHeight"), bottom = ReadFloat(node, "BottomEdgeHeight");
    // Edges may exactly fill the image: 5 + 5 on a width of 10 passes. With 6 + 6 on that width,
    // 12 > 10 fails and the four edges become 0, even when top and bottom would have fitted.
    if (left < 0.0f || right < 0.0f || top < 0.0f || bottom < 0.0f || left + right > rect.w || top + bottom > rect.h) {
      // Corners larger than the image would turn its cells inside out: the image draws stretched.
      char text[256];
      // snprintf cuts the message to the buffer, so long names shorten the log line and cannot
      // overrun it.
      std::snprintf(text, sizeof text, "Imageset %s: image %s (%g x %g) is smaller than its edges %g, %g, %g, %g; drawn stretched",
                    name ? name : "", node.GetName(), double(rect.w), double(rect.h), double(left), double(right), double(top),
                    double(bottom));
      WriteLog("UI", GE_LOG_ERROR, text);
      left = right = top = bottom = 0.0f;
    }
    // AddImage keeps the earlier image of a name. The first of two nodes with the same name
    // therefore wins, and no node can replace the whole-texture image that Setup added before this
    // loop.
    imageset->AddImage(new GeStaticImageImpl(imageset.get(), node.GetName(), rect, left, right, top, bottom));
  }
  return imageset.release();
}

GeFont* GeScreenModuleImpl::LoadFontFromConfig(const char* name) {
  if (!name) return nullptr;
  const std::unique_ptr<FcfDocument> doc = LoadFolderDocument("ConfigFont", name);
  return doc ? CreateFontFromDocument(*doc, name) : nullptr;
}

// The attributes are read before the type is looked at, with missing ones as empty text or 0. The
// type must match exactly, including case; any other text gives null. The new font is not in the
// module's lists yet: GetFont adds it.
GeFont* GeScreenModuleImpl::CreateFontFromDocument(const FcfDocument& document, const char* name) {
  GeFontDocument font;
  font.type = document.GetText("Type", "");
  font.fileName = document.GetText("Filename", "");
  font.offset = document.GetFloat("Offset", 0.0f);
  font.size = document.GetInt("Size", 0);
  font.spacing = document.GetInt("Spacing", 0);
  font.style = document.GetText("Style", "");
  font.faceName = document.GetText("Name", "");
  if (font.type == "FreeType") return CreateFreeTypeFont(this, name, font);
  if (font.type == "PixelType") return CreatePixelTypeFont(this, name, font);
  if (font.type == "PieceType") return CreatePieceTypeFont(this, name, font);
  return nullptr;
}
