// YTexturedStyle: the style that draws controls from the skin textures of a style definition. It
// keeps a copy of the settings last applied (GetSettings). With a definition its settings are the
// base's (YStyle: onto the definition root, saved from and compared with what the style loaded);
// without one it holds them until a definition turns up, taking their "Resize" as its resize
// factor meanwhile. Its layout hook gives framed controls their caption strip.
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

  // Keeps a copy of settings. With a definition the base applies them to it; without one they wait
  // for the definition the next Load finds, and "Resize" (1.0 when absent, refused when not a
  // positive finite number) becomes the resize factor at once.
  void ApplySettings(const YXMLItem& settings) override;
  // item takes the kept attributes and subitems (its own name stays), without a "SetDefaultColors"
  // request; with a definition the base then writes what the style loaded over them.
  void SaveSettings(YXMLItem& item) const override;
  // The clone shares the definition, pending for its first Load as after AdoptResources.
  YStyle* CloneStyle() const override;
  // Keeps a share of library; the next Load takes the attributes of its tree (the definition's
  // defaults with the product's settings merged in) as the kept settings, unless settings were
  // applied since. The definition stays through later settings changes.
  void AdoptResources(std::shared_ptr<YResourceLibrary> library) override;
  // Without a definition the system's "ystyle" resource is read, and settings held until then are
  // applied to it; the base then reads the definition. With none anywhere the style keeps its
  // settings alone, at the screen's scale.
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
  bool settingsPending_ = false;  // applied without a definition: the next one found gets them
};
