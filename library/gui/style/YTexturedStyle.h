// YTexturedStyle: the style that draws controls from the skin textures of a style definition. In
// this least form it is the settings holder the windows share styles by: it keeps the settings item
// it was given, matches an equal one, stores it back, and takes "Resize" as its resize factor; with
// a definition it loads the base's look data from it; and its layout hook gives framed controls
// their caption strip.
//
//   YTexturedStyle style;
//   style.ApplySettings(item);             // "Resize" = 1.5: every length scaled by 1.5
//   bool same = style.MatchesSettings(item);   // true
//
// GUI thread only, like every style.
#pragma once

#include <memory>

#include "core/containers/YTaggedEntries.h"
#include "core/settings/YXMLItem.h"
#include "gui/style/YStyle.h"

class YTexturedStyle : public YStyle {
 public:
  YTexturedStyle() = default;

  // Equal: the same names, values and attributes (in order, names compared as the tree does), the
  // same subitems in the same order, at every depth.
  bool MatchesSettings(const YXMLItem& settings) const override;
  // Keeps a copy of settings; "Resize" (1.0 when absent, refused when not a positive finite number)
  // becomes the resize factor.
  void ApplySettings(const YXMLItem& settings) override;
  // item takes the kept attributes and subitems; its own name stays.
  void SaveSettings(YXMLItem& item) const override;
  // The clone shares the definition, pending for its first Load as after AdoptResources.
  YStyle* CloneStyle() const override;
  // Keeps a share of library; the next Load takes the attributes of its tree (the definition's
  // defaults with the product's settings merged in) as the settings, unless settings were applied
  // since. The definition stays through later settings changes.
  void AdoptResources(std::shared_ptr<YResourceLibrary> library) override;
  // With a definition (given, or the system's "ystyle" resource) the kept settings' attributes are
  // laid over its root and the base reads it; without one the style keeps its settings alone.
  void Load(YWindowsModule* owner) override;
  YResourceLibrary* GetDefinition() const noexcept { return HasResources() ? &GetResources() : nullptr; }

  const YXMLItem& GetSettings() const noexcept { return settings_; }

  // The layout hook: a control whose frame record has a caption gets its caption strip, made once
  // and re-placed on every layout (AttachCaptionPanel).
  void AttachCaptionPanel(YControl& control) override;

  // The tag under which the style hangs its block on a control it annotates: "CSBC" in memory order.
  static constexpr int32_t kStyleBlockTag = YTag("CSBC");  // 0x43425343
  // The table the block hangs in: a control's (YControl::kTaggedEntryCount entries, checked where
  // the search is defined).
  static constexpr int32_t kStyleBlockTableSize = 16;
  // The block stored under kStyleBlockTag in tags (a control's GetTaggedEntries()), or null. Every
  // entry after entry 0 is searched before entry 0, which holds the block only when the others
  // were taken first. unused is not read.
  virtual YTaggedObject* FindStyleBlock(int32_t unused,
                                        const YTaggedEntries<kStyleBlockTableSize>& tags) const noexcept;

 private:
  YXMLItem settings_;
  bool definitionPending_ = false;
};
