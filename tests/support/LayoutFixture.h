// A layout file for panel tests, written from the same manifest the sample layouts come from
// (tools/layout/LayoutManifest.h), with controls left out on demand.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

// The manifest with plain buttons and check boxes for the sample's skinned ones (panel harnesses register no look
// for "CommonButton" or "SampleCheck").
inline layoutmanifest::Manifest WithPlainButtons(layoutmanifest::Manifest manifest) {
  for (layoutmanifest::Control& c : manifest)
    if (c.type == "CommonButton") c.type = "GeButton";
    else if (c.type == "SampleCheck") c.type = "GeCheckbox";
  return manifest;
}

class LayoutFixture {
public:
  LayoutFixture(std::string file, layoutmanifest::Manifest manifest)
      : m_file(std::move(file)), m_manifest(std::move(manifest)) {}
  static LayoutFixture WithPlainButtons(std::string file, layoutmanifest::Manifest manifest) {
    return LayoutFixture(std::move(file), ::WithPlainButtons(std::move(manifest)));
  }

  // Leaves the control (and its children) out of the text.
  LayoutFixture& Omit(const std::string& name) {
    m_omitted.insert(name);
    return *this;
  }
  LayoutFixture Without(const std::string& name) const { return LayoutFixture(*this).Omit(name); }

  const std::string& File() const { return m_file; }
  const layoutmanifest::Manifest& Manifest() const { return m_manifest; }
  std::string Text() const { return layoutmanifest::Write(m_manifest, m_omitted); }
  // Every control below the forms, loops expanded.
  std::vector<std::string> Controls() const { return layoutmanifest::ControlNames(m_manifest); }

private:
  std::string m_file;
  layoutmanifest::Manifest m_manifest;
  std::set<std::string> m_omitted;
};
