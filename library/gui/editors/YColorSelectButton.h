// YColorSelectButton: a button showing a colour swatch. The plain form only shows and stores its
// colour and runs its click callbacks (the colour editor's grey row and palette, the style settings'
// colours); the editor-opening form (the description's "colorselectbutton") opens a YColorEditor as
// a modal window titled "Select a color" when clicked, follows the editor live while it is open,
// keeps the new colour on "Ok" and goes back to the old one on "Cancel".
//
//   YColor accent = 0xFF3080C0;
//   auto* button = new YColorSelectButton(panel, YString("Accent"), YColorSelectButton::Link::Bind(accent));
//   button->SetOpensEditor(true);
//   button->Changed.AddCallback(owner, &YOwner::OnAccent);   // posted whenever the colour may have changed
//
// The swatch is drawn with the alpha of the style's colour 1, never with the colour's own, so a
// transparent colour still shows. GUI thread only.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"
#include "gui/controls/base/YValueLink.h"
#include "gui/controls/buttons/YButton.h"

class YColorSelectButton : public YButton {
 public:
  using Link = YValueLink<YColor>;
  static constexpr int32_t kMinimumWidth = 32;
  static constexpr int32_t kMinimumHeight = 16;
  // The colour of a button given no colour: opaque white.
  static constexpr YColor kNoColor = 0xFFFFFFFFu;
  // The outline's and the swatch's insets from the content rectangle.
  static constexpr int32_t kOutlineInset = 4;
  static constexpr int32_t kFillInset = 5;

  // An empty caption (alignment 24). A bound link binds the button to the outside colour; an
  // unbound one is copied: its colour when its set flag is set, else kNoColor.
  YColorSelectButton(YControl* parent, const YString& name, const Link& link = Link());

  YColor GetColor() const noexcept { return colour_.Get(); }
  // The changed flag on; a different colour is stored (through a binding) and repaints. No event.
  void SetColor(YColor colour);
  bool IsColorChanged() const noexcept { return changed_; }
  const Link& GetColorLink() const noexcept { return colour_; }

  // The form the description makes: a click opens the modal colour editor.
  bool OpensEditor() const noexcept { return opensEditor_; }
  void SetOpensEditor(bool on) noexcept { opensEditor_ = on; }

  // The base's click; in the editor-opening form then the modal editor (see the header comment)
  // and, after it closed, the change event.
  void Click(YPoint point) override;
  // The modal editor's change: the colour of its channel sliders, then the change event.
  void OnEditorChange(const YControlArgs& args);

  // The button's properties, then "color" (ParseColorHex).
  void ReadProperties(YXMLItem& element) override;
  // kMinimumWidth x kMinimumHeight at the style's scale.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // The outline in the style's colour 1 and the swatch inside it.
  void PaintContent(YDrawer& drawer) override;
  // The base's state, then "color" (FormatColorHex).
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

 private:
  Link colour_;
  bool changed_ = false;
  bool opensEditor_ = false;
};
