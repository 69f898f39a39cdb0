// YTexturedStyle: the style that draws controls from the skin textures of a style definition. In
// this least form it is the settings holder the windows share styles by: it keeps the settings item
// it was given, matches an equal one, stores it back, and takes "Resize" as its resize factor.
//
//   YTexturedStyle style;
//   style.LoadSettings(item);              // "Resize" = 1.5: every length scaled by 1.5
//   bool same = style.MatchesSettings(item);   // true
//
// GUI thread only, like every style.
#pragma once

#include "core/settings/YXMLItem.h"
#include "gui/style/YStyle.h"

class YTexturedStyle : public YStyle {
 public:
  YTexturedStyle() noexcept = default;

  // Equal: the same names, values and attributes (in order, names compared as the tree does), the
  // same subitems in the same order, at every depth.
  bool MatchesSettings(const YXMLItem& settings) const override;
  // Keeps a copy of settings; "Resize" (1.0 when absent, refused when not a positive finite number)
  // becomes the resize factor.
  void LoadSettings(const YXMLItem& settings) override;
  // item takes the kept attributes and subitems; its own name stays.
  void StoreSettings(YXMLItem& item) const override;
  YStyle* Clone() const override;
  // Keeps library; the next Initialise takes the attributes of its tree (the definition's defaults
  // with the product's settings merged in) as the settings, unless settings were loaded since.
  void LoadDefinition(YResourceLibrary& library) override;
  void Initialise(YWindowsModule* module) override;
  YResourceLibrary* GetDefinition() const noexcept { return definition_; }

  const YXMLItem& GetSettings() const noexcept { return settings_; }

 private:
  YXMLItem settings_;
  YResourceLibrary* definition_ = nullptr;
  bool definitionPending_ = false;
};
