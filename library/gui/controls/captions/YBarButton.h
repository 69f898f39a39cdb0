// YBarButton: a button of a control's title bar (a panel's caption row, a window's caption panel):
// its name, its captions, whether it toggles, the boolean a toggling one shows and sets, whether it
// is shown and enabled, its help text and the event its click runs, and how the bar places it (its
// order key, a separator after it, a plain frame, its caption opacity and size). The control it is
// added to as an appearance listener owns its place in the bar; the bar makes a YButton for it
// (GetControl) and the entry itself draws nothing.
//
//   bool soloed = false;
//   YBarButton solo;
//   solo.SetName(YString("Solo"));
//   solo.SetToggle(true);
//   solo.SetValue(YBoolRef::Bind(soloed));
//   solo.Clicked.AddCallback(editor, &YEditor::OnSolo);
//   solo.SetCaption(YCaptionRef(YString("Solo"), 24));
//   solo.SetOrder(20);                       // the bar sorts its entries by this key, stably
//   panel->AddAppearanceListener(solo);
//   window->OnBarCheckButton(solo, true);   // soloed = true, then OnSolo at once
//
// GUI thread only. An entry destroyed before the control it is added to takes itself off the
// control's listener list (as every appearance listener does); a control destroyed first leaves
// the entry without an owner.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YAppearanceListener.h"
#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YCaptionRef.h"

class YBarButton;
class YButton;
class YXMLItem;
struct YControlArgs;

// The click event's record: the first 8 bytes belong to the event queue.
struct YBarButtonArgs {
  void* queue;
  YBarButton* button;
};

// A bar button is what the bar's YButton finds through its tagged value kCaptionButtonTag.
class YBarButton : public YAppearanceListener, public YEventReceiver, public YTaggedObject {
 public:
  // The tag of the pointer from a bar's YButton to its entry: "CCBI" in memory order.
  static constexpr int32_t kCaptionButtonTag = YTag("CCBI");  // 0x49424343
  // The caption opacity of a bar's buttons unless an entry says otherwise.
  static constexpr uint8_t kDefaultCaptionOpacity = 180;

  // The colour an entry asks for until its owner's appearance gives it the owner's own.
  static constexpr YColor kInitialColor = 0x808080;
  // Flags bits 4 and 6 carry no meaning of their own here; they are kept as they are set.
  static constexpr uint8_t kFlagVisible = 0x01;
  static constexpr uint8_t kFlagEnabled = 0x02;
  static constexpr uint8_t kFlagToggle = 0x20;
  static constexpr uint8_t kInitialFlags = 0xD3;
  static constexpr int32_t kNoMaximumWidth = 2147483647;
  static constexpr int32_t kTaggedEntryCount = 8;

  YBarButton() noexcept { TakeOwnerColor(kInitialColor); }
  YBarButton(const YString& name, const YCaptionRef& caption, bool toggle) : name_(name), toggle_(toggle), caption_(caption) {
    TakeOwnerColor(kInitialColor);
  }
  // The full form: a switchable entry shows value; a value that follows its own boolean gives the
  // entry a copy of it to follow, one bound to a shared boolean binds the entry to that boolean.
  YBarButton(const YString& name, const YCaptionRef& caption, bool toggle, const YBoolRef& value)
      : YBarButton(name, caption, toggle) {
    value_ = value;
  }
  ~YBarButton() override;

  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  bool IsToggle() const noexcept { return toggle_; }
  void SetToggle(bool toggle) noexcept { toggle_ = toggle; }
  // The boolean a toggle button shows; bound, it reads and writes the shared one.
  const YBoolRef& GetValue() const noexcept { return value_; }
  YBoolRef& GetValue() noexcept { return value_; }
  void SetValue(const YBoolRef& value) noexcept { value_ = value; }
  bool IsVisible() const noexcept { return visible_; }
  void SetVisible(bool visible) noexcept { visible_ = visible; }
  // Whether the manual writes a section for the entry (on by default).
  bool IsDocumented() const noexcept { return documented_; }
  void SetDocumented(bool documented) noexcept { documented_ = documented; }
  // The entry's flags as the manual reads them: bit 0 shown, bit 7 documented.
  static constexpr uint8_t kFlagShown = 0x01;
  static constexpr uint8_t kFlagDocumented = 0x80;
  uint8_t GetManualFlags() const noexcept {
    return static_cast<uint8_t>((visible_ ? kFlagShown : 0) | (documented_ ? kFlagDocumented : 0));
  }
  const YString& GetHelpText() const noexcept { return helpText_; }
  void SetHelpText(const YString& text) { helpText_ = text; }

  // What the button shows; a toggle shows its switched caption (when it has one) while selected.
  const YCaptionRef& GetCaption() const noexcept { return caption_; }
  void SetCaption(const YCaptionRef& caption) { caption_ = caption; }
  const YCaptionRef& GetSwitchedCaption() const noexcept { return switchedCaption_; }
  void SetSwitchedCaption(const YCaptionRef& caption) { switchedCaption_ = caption; }
  // The made button's third caption; the fourth is kept for the owner.
  const YCaptionRef& GetThirdCaption() const noexcept { return thirdCaption_; }
  void SetThirdCaption(const YCaptionRef& caption) { thirdCaption_ = caption; }
  const YCaptionRef& GetFourthCaption() const noexcept { return fourthCaption_; }
  void SetFourthCaption(const YCaptionRef& caption) { fourthCaption_ = caption; }
  // A second boolean of the owner's (own false, assigning).
  const YBoolRef& GetSecondValue() const noexcept { return secondValue_; }
  YBoolRef& GetSecondValue() noexcept { return secondValue_; }
  void SetSecondValue(const YBoolRef& value) noexcept { secondValue_ = value; }
  // The entry's own tagged slots (all empty: tag -1), for the owner's records.
  YTaggedEntries<kTaggedEntryCount>& GetEntryTags() noexcept { return entryTags_; }
  const YTaggedEntries<kTaggedEntryCount>& GetEntryTags() const noexcept { return entryTags_; }
  // A boolean the button is drawn marked by (unbound: never).
  const YBoolRef& GetHighlight() const noexcept { return highlight_; }
  YBoolRef& GetHighlight() noexcept { return highlight_; }
  void SetHighlight(const YBoolRef& highlight) noexcept { highlight_ = highlight; }
  bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
  // With it, the button is enabled only while the owner control is too.
  bool FollowsOwnerEnabled() const noexcept { return followsOwner_; }
  void SetFollowsOwnerEnabled(bool follows) noexcept { followsOwner_ = follows; }
  // Ascending keys from left to right, read as signed bytes (128 to 255 stand before 0); equal keys
  // keep the order the entries were added in.
  uint8_t GetOrder() const noexcept { return order_; }
  void SetOrder(uint8_t order) noexcept { order_ = order; }
  // The entry ends a group: a separator follows its button (never after the first button).
  bool EndsGroup() const noexcept { return groupEnd_; }
  void SetEndsGroup(bool ends) noexcept { groupEnd_ = ends; }
  // Drawn with the style's plain frame instead of the caption-button frame.
  bool HasPlainFrame() const noexcept { return plainFrame_; }
  void SetPlainFrame(bool plain) noexcept { plainFrame_ = plain; }
  uint8_t GetCaptionOpacity() const noexcept { return opacity_; }
  void SetCaptionOpacity(uint8_t opacity) noexcept { opacity_ = opacity; }
  // A length of the button's fixed extent that is not 0 is its minimum on that axis, whatever
  // its caption measures; 0 leaves the axis at its natural size.
  YSize GetFixedExtent() const noexcept { return fixedExtent_; }
  void SetFixedExtent(YSize extent) noexcept { fixedExtent_ = extent; }
  // The size the button asks for when its caption gives none.
  YSize GetDefaultSize() const noexcept { return defaultSize_; }
  void SetDefaultSize(YSize size) noexcept { defaultSize_ = size; }
  // The fixed extent's width: the made button's "minclientsizex" when not 0.
  int32_t GetMinimumWidth() const noexcept { return fixedExtent_.width; }
  void SetMinimumWidth(int32_t width) noexcept { fixedExtent_.width = width; }
  // The made button's maximum width (kNoMaximumWidth: none). Throws YException "Invalid bar
  // button width." (kErrorInvalidArgument) below 0, the entry unchanged.
  int32_t GetMaximumWidth() const noexcept { return maximumWidth_; }
  void SetMaximumWidth(int32_t width);
  // The made button's "layoutratiox" (0: it keeps its natural width).
  int32_t GetLayoutRatio() const noexcept { return layoutRatio_; }
  void SetLayoutRatio(int32_t ratio) noexcept { layoutRatio_ = ratio; }

  // The entry's flags byte: kFlagVisible, kFlagEnabled, kFlagToggle and kFlagDocumented read and
  // write the booleans above; bits 2, 3, 4 and 6 are kept as set.
  uint8_t GetFlags() const noexcept;
  void SetFlags(uint8_t flags) noexcept;
  uint8_t GetSecondFlags() const noexcept { return secondFlags_; }
  void SetSecondFlags(uint8_t flags) noexcept { secondFlags_ = flags; }

  // The button the bar made for the entry, or null; forgotten when that button is destroyed.
  YButton* GetControl() const noexcept { return control_; }
  void SetControl(YButton* control);

  // The window state part of a toggle button: an attribute named after the button holding its
  // value (1 or 0). Loading leaves the value alone when the attribute is missing and repaints
  // nothing. A button that does not toggle stores nothing.
  bool SaveState(YXMLItem& item) const;
  void LoadState(YXMLItem& item);

  YEvent<YBarButtonArgs> Clicked;
  // A second list of handlers for the owner's use; the bar never runs it.
  YEvent<YBarButtonArgs> SecondClicked;
  // Run at once by the manual writer after the entry's section, with the bar's control and the
  // writer: the owner documents the window the entry opens.
  YEvent<YManualExportArgs> ManualRequested;

 private:
  YString name_;
  bool toggle_ = false;
  YBoolRef value_;
  bool visible_ = true;
  bool documented_ = true;
  YString helpText_;
  YCaptionRef caption_;
  YCaptionRef switchedCaption_;
  YCaptionRef thirdCaption_;
  YCaptionRef fourthCaption_;
  YBoolRef secondValue_{false, true};
  YTaggedEntries<kTaggedEntryCount> entryTags_;
  int32_t maximumWidth_ = kNoMaximumWidth;
  int32_t layoutRatio_ = 0;
  uint8_t otherFlags_ = kInitialFlags & 0x5C;
  uint8_t secondFlags_ = 0x01;
  YBoolRef highlight_;
  bool enabled_ = true;
  bool followsOwner_ = false;
  uint8_t order_ = 0;
  bool groupEnd_ = false;
  bool plainFrame_ = false;
  uint8_t opacity_ = kDefaultCaptionOpacity;
  YSize fixedExtent_;
  YSize defaultSize_;
  YButton* control_ = nullptr;

  void OnControlDestroyed(const YControlArgs& args);
};
