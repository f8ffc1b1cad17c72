// Texts painted onto models: each text item is rendered into its own texture, which becomes the
// base texture of a named geometry, and that geometry may be moved under a named node. Kind 10
// loads its own model; kind 11 paints into its target entity's model and paints again whenever
// that model changes. The text-texture service belongs to the interface layer, which installs it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/entity/GeEffectNIFImpl.h"

// Draws text into the texture (size[0] x size[1] pixels) of the geometry named under the root;
// false when nothing was drawn. Null: no text is drawn.
using GeEffectTextTextureHook = bool (*)(NiAVObject* root, const char* text, const float size[2], float fontSize,
                                         const char* geometryName);
void SetEffectTextTextureHook(GeEffectTextTextureHook hook);
GeEffectTextTextureHook GetEffectTextTextureHook();

// The text padded to its field (characters counted in UTF-16 units, spaces added to the GBK
// text) after the prefix; empty for an empty text or one longer than its field.
std::string ComposeAttachString(const AxNifAttachString& item, const std::string& prefix);

// One text as the effects keep it, under its geometry name.
struct GeEffectTextItem {
  std::string geometryName;
  std::string evenAttachNodeName;
  std::string oddAttachNodeName;
  std::string composed;
  int32_t fontSize = 0;
  uint8_t odd = 0;
};

// The texts of a text effect by geometry name.
class GeEffectTextItems {
public:
  using Map = std::map<std::string, GeEffectTextItem>;
  // The largest field a text is padded to; wider fields count as this wide.
  static constexpr int32_t kMaxFieldWidth = 1024;

  void SetTextItems(const std::string& prefix, const std::vector<AxNifAttachString>& items, int32_t fontSize);
  // An entry whose composed text is unchanged keeps every field.
  void SetTextItem(const std::string& key, const AxNifAttachString& item, const std::string& composed,
                   int32_t fontSize);
  const Map& Items() const { return m_items; }

private:
  Map m_items;
};

// The texture side for a font size: 4f x 2f pixels; false for a size that is not positive.
// A size above what the display device can hold is lowered to fit.
bool TextTextureSize(int32_t fontSize, float size[2], float& font);

// Kind 10: a model effect with texts drawn into its geometries.
class GeEffectNIFDrawText : public GeEffectNIFImpl {
public:
  GeEffectNIFDrawText();
  ~GeEffectNIFDrawText() override;

  bool Load(const Desc& desc, bool async) override;
  void OnModelLoaded(NiNode* node) override;

  void SetTextItems(const std::string& prefix, const std::vector<AxNifAttachString>& items, int32_t fontSize) {
    m_textItems.SetTextItems(prefix, items, fontSize);
  }
  void SetTextItem(const std::string& key, const AxNifAttachString& item, const std::string& composed,
                   int32_t fontSize) {
    m_textItems.SetTextItem(key, item, composed, fontSize);
  }
  void ApplyTextItems();
  void AttachItemGeometry(const GeEffectTextItem& item);
  void DrawItemText(const GeEffectTextItem& item);
  const GeEffectTextItems::Map& GetTextItems() const { return m_textItems.Items(); }

private:
  GeEffectTextItems m_textItems;
};

// Kind 11: texts drawn into the target entity's model at the target node.
class GeEffectReplaceTextTexture : public GeEffectImpl {
public:
  GeEffectReplaceTextTexture();
  ~GeEffectReplaceTextTexture() override;

  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;

  void SetTextItems(const std::string& prefix, const std::vector<AxNifAttachString>& items, int32_t fontSize) {
    m_textItems.SetTextItems(prefix, items, fontSize);
  }
  void SetTextItem(const std::string& key, const AxNifAttachString& item, const std::string& composed,
                   int32_t fontSize) {
    m_textItems.SetTextItem(key, item, composed, fontSize);
  }
  void ApplyTextItems();
  void AttachItemGeometry(const GeEffectTextItem& item);
  void DrawItemText(const GeEffectTextItem& item);
  const GeEffectTextItems::Map& GetTextItems() const { return m_textItems.Items(); }

private:
  GeEffectTextItems m_textItems;
};
