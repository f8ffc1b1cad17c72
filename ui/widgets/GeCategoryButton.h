// A collapsible section of a layout: a header ("__ButtonAdapter__", a mouse adapter) of fixed
// height and the section's children stacked below it as rows. A click on the header shows or
// hides the rows; the section grows or shrinks by their height, its "CategoryParent" section grows
// with it and the "CategoryNext" sections below move by as much.
#pragma once
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeMouseAdapter;

class GeCategoryButton : public GeWindow {
public:
  explicit GeCategoryButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetText(const char* text) override;
  void SetStyle(const char* name) override;
  // A release that came through the header toggles the section.
  void OnMouseUp(GeMouseArgs& args) override;
  // Scales the values, makes the rows and the header, finds the chains; once.
  void OnLoaded() override;
  // After loading, a new child is the next row.
  void AddChild(GeWindow* child) override;

  float GetContentHeight() const { return contentHeight; }
  float GetCategoryHigh() const { return categoryHigh; }
  void SetCategoryHigh(float v) { categoryHigh = v; }
  const GeRect& GetCategoryPadding() const { return categoryPadding; }
  void SetCategoryPadding(const GeRect& r) { categoryPadding = r; }
  const std::string& GetParentName() const { return parentName; }
  void SetParentName(const char* name) { parentName = name ? name : ""; }
  const std::string& GetNextName() const { return nextName; }
  void SetNextName(const char* name) { nextName = name ? name : ""; }
  bool IsExpanded() const { return expanded; }
  // Null before loading or once gone.
  GeMouseAdapter* GetAdapter() const;
  GeCategoryButton* GetNextCategory() const;
  GeCategoryButton* GetParentCategory() const;

  // Links followed along one chain at most: a chain that loops stops there.
  static constexpr int kMaxChainSteps = 256;

private:
  void PlaceRow(GeWindow* row, bool throughRect);
  void Toggle();
  // This section and its chains by d.
  void Resize(float d);
  static void Grow(GeCategoryButton* category, float d, int& steps);
  static void Shift(GeCategoryButton* category, float d, int& steps);

  float contentHeight = 0.0f;
  float categoryHigh = 0.0f;
  GeRect categoryPadding;
  std::string parentName;
  std::string nextName;
  bool expanded = false;
  GeWindowRef adapter;
  GeWindowRef nextCategory;
  GeWindowRef parentCategory;
};

class GeCategoryButtonCategoryHighProperty final : public GeProperty {
public:
  GeCategoryButtonCategoryHighProperty() : GeProperty("CategoryHigh") {}
  void Set(GeWindow* w, const char* text) override;
  std::string Get(GeWindow* w) override;
};

class GeCategoryButtonCategoryPaddingProperty final : public GeProperty {
public:
  GeCategoryButtonCategoryPaddingProperty() : GeProperty("CategoryPadding") {}
  void Set(GeWindow* w, const char* text) override;
  std::string Get(GeWindow* w) override;
};

class GeCategoryButtonCategoryNextProperty final : public GeProperty {
public:
  GeCategoryButtonCategoryNextProperty() : GeProperty("CategoryNext") {}
  void Set(GeWindow* w, const char* text) override;
  std::string Get(GeWindow* w) override;
};

class GeCategoryButtonCategoryParentProperty final : public GeProperty {
public:
  GeCategoryButtonCategoryParentProperty() : GeProperty("CategoryParent") {}
  void Set(GeWindow* w, const char* text) override;
  std::string Get(GeWindow* w) override;
};

class GeCategoryButtonPropertySet : public GeWindowPropertySet {
public:
  static GeCategoryButtonPropertySet* Instance();

protected:
  GeCategoryButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeCategoryButton);
