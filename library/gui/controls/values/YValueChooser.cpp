// The value chooser of YParameterControl: every item of a list value at once, as a grid of buttons,
// a panel of buttons grouped in labelled columns, or a menu.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/buttons/YButton.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/layout/YSideLayout.h"
#include "model/parameters/YSetting.h"

namespace {

// The modal value of an item's button is its index plus this; a smaller result chose nothing.
constexpr int32_t kChoiceBase = 100;
constexpr int32_t kButtonType = 1;
constexpr int32_t kLabelType = 7;
constexpr int32_t kSpacerType = 0;
constexpr int32_t kSpacerSize = 8;
constexpr int32_t kPanelButtonHeight = 20;
constexpr int32_t kMenuRowsPerColumn = 32;
// A list this long whose neighbours share a first word shows as a panel of families.
constexpr size_t kPanelMinimumItems = 20;
constexpr int32_t kPanelMinimumRun = 5;
constexpr uint8_t kChooserLabelAlignment = 24;
const YString kGroupMarker(" # ");

// A picture alone makes an item worth showing, so a caption without text is empty only if it has
// no picture either.
bool IsEmptyItem(const YCaption& caption) noexcept {
  return (caption.GetFlags() & kCaptionHasPicture) == 0 && caption.GetText().IsEmpty();
}

// Ignores case, so "Saw" equals "SAW". The lengths are compared first because the range comparison
// covers just the length of a; without that test "Saw" would match "Sawtooth".
bool SameKey(const YString& a, const YString& b) noexcept {
  return a.Length() == b.Length() && a.CompareRangeNoCase(0, b, 0, a.Length()) == 0;
}

// The text up to the first blank; the whole text when it has none or starts with one.
YString GroupKeyOf(const YString& text) {
  const int32_t blank = text.Find(YString(" "));
  // "Saw 12" has its blank at 3 and gives "Saw". With no blank the search result is negative and
  // with a leading one it is 0; both give the whole text.
  return blank <= 0 ? text : text.Substring(0, blank);
}

YString Trimmed(YString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// The chooser's window is named after its control.
YString ChooserName(const YControl& control) {
  YString name = control.GetName();
  name += YString("Menu");
  return name;
}

YString IndexName(int32_t index) { return YString::FromUTF8(std::to_string(index)); }

// The index is the item's position in the value's own list. It travels with the caption because
// empty items are dropped, so a position in the vector may differ from it.
struct YChooserItem {
  YCaptionRef caption;
  int32_t index;
  YString group;
};

// Five or more neighbours in a row with the same non-empty key.
bool HasFamilyRun(const std::vector<YChooserItem>& items) {
  int32_t run = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].group.IsEmpty()) {
      run = 0;
      continue;
    }
    // The run restarts at 1 on a new key. Keys Saw, Saw, Sine, Sine, Sine, Sine, Sine count 1, 2,
    // 1, 2, 3, 4, 5 and succeed at the last one.
    run = i > 0 && run > 0 && SameKey(items[i].group, items[i - 1].group) ? run + 1 : 1;
    if (run >= kPanelMinimumRun) return true;
  }
  return false;
}

// An 8 x 8 gap that takes no share of spare room.
YControl* AddChooserSpacer(YControl& panel) {
  auto* gap = new YControl(&panel, YString());
  gap->SetControlType(kSpacerType);
  gap->SetMinimumSize({kSpacerSize, kSpacerSize});
  gap->SetSize({kSpacerSize, kSpacerSize});
  gap->SetLayoutRatio({0, 0});
  return gap;
}

// Masks four content bits and accepts text with none of the others. The chooser shortens an
// ungrouped item's text only if this holds.
bool IsPlainTextCaption(const YCaption& caption) noexcept {
  return (caption.GetFlags() & (kCaptionHasText | kCaptionHasPicture | kCaptionHasPainter | kCaptionHasRichText)) ==
         kCaptionHasText;
}

// The name carries the plain index and the modal value the shifted one: index 7 gives name "7" and
// result 107, which ApplyChoice turns back into 7.
YButton* AddItemButton(YControl& panel, const YChooserItem& item) {
  auto* button = new YButton(&panel, IndexName(item.index), item.caption);
  button->SetControlType(kButtonType);
  button->SetModalValue(item.index + kChoiceBase);
  return button;
}

}  // namespace

void ClearSharedCaptionArray(std::vector<YCaptionRef>& array, bool keepStorage) {
  array.clear();
  // Clearing alone leaves the vector's capacity in place for refilling; shrink_to_fit asks for it
  // to be given back.
  if (!keepStorage) array.shrink_to_fit();
}

// Takes a shifted result, as the buttons deliver it. The index is set before the change callbacks
// run, so they see the new value.
void YParameterControl::ApplyChoice(int32_t result) {
  if (result < kChoiceBase || value_ == nullptr) return;
  value_->SetIndex(result - kChoiceBase);
  ExecuteOnChange(*this);
  RefreshAfterChoice();
}

void YParameterControl::OnValueChosen(const YControlArgs& args) {
  auto* menu = dynamic_cast<YPopupMenu*>(args.control);
  if (menu == nullptr || value_ == nullptr) return;
  const int64_t id = menu->GetChosenValue();
  // A menu reports the plain index, so the base is added for ApplyChoice to take off again. The
  // range check drops an id outside the list, such as a negative one.
  if (id >= 0 && id < value_->GetIndexCount()) ApplyChoice(static_cast<int32_t>(id) + kChoiceBase);
}

// Defined here, where the headers of the menu and the panel are included, so that the chooser's
// owning pointers can destroy complete types.
YValueChooser::YValueChooser() noexcept = default;
YValueChooser::YValueChooser(YValueChooser&&) noexcept = default;
YValueChooser::~YValueChooser() = default;

// Needs columns above zero because of the remainder below. It leaves chooser.grouped untouched.
void YParameterControl::BuildChooserGrid(YValueChooser& chooser, int32_t count, int32_t columns) {
  chooser.panel.reset(YEditorPanel::CreatePopup(*this, ChooserName(*this)));
  YEditorPanel& panel = *chooser.panel;
  YSideLayout* row = nullptr;
  int32_t placed = 0;
  for (int32_t j = 0; j < count; ++j) {
    YChooserItem item{MakeStepCaption(*value_, j), j, YString()};
    if (IsEmptyItem(item.caption.Get())) continue;
    // Counts placed buttons, not list positions, so empty items leave no holes. With 4 columns a
    // new row starts at the buttons placed 0th, 4th and 8th.
    if (placed % columns == 0) row = new YSideLayout(panel, YSideLayout::kTop);
    row->AddControl(*AddItemButton(panel, item));
    ++placed;
  }
}

void YParameterControl::ShowValueChooser() {
  YValueChooser chooser = BuildValueChooser();
  if (chooser.menu != nullptr) {
    // The reference is taken before the pointer is moved from. The menu must outlive this
    // function, since its choice arrives later through the Closed callback.
    YPopupMenu& shown = *chooser.menu;
    SetValueChooserMenu(std::move(chooser.menu));
    shown.Open();
    return;
  }
  if (chooser.panel == nullptr) return;
  const int32_t result = chooser.panel->ShowFitted();
  // The panel is gone before the choice is applied, so the change callbacks do not run with the
  // popup still there.
  chooser.panel.reset();
  ApplyChoice(result);
  if (chooser.grouped && result >= kChoiceBase) Invalidate();
}

YValueChooser YParameterControl::BuildValueChooser() {
  YValueChooser chooser;
  // An empty chooser, with neither menu nor panel, makes ShowValueChooser do nothing.
  if (value_ == nullptr || (flags_ & kChooseFromList) == 0) return chooser;
  const int32_t count = value_->GetIndexCount();
  // One row per step: a value of millions of steps would build millions of controls.
  if (count > kMaxChooserItems) return chooser;
  // Maps the normalized value back to an index: with 5 items 0.5 gives 4 * 0.5 = 2. Lists shorter
  // than two items use 0.
  const int32_t current = count >= 2 ? static_cast<int32_t>(std::rint((count - 1) * value_->GetNormalized())) : 0;
  const int32_t columns = value_->GetChooserColumns();
  if (columns > 0) {
    BuildChooserGrid(chooser, count, columns);
    return chooser;
  }

  // The item's caption, the current one in the chooser's own font and colour.
  auto captionOf = [&](int32_t j) {
    YCaptionRef caption = MakeStepCaption(*value_, j);
    if (j == current && !IsEmptyItem(caption.Get())) {
      YCaption& own = caption.Edit();
      own.SetFontNumber(1);
      own.SetColorIndex(2);
    }
    return caption;
  };
  std::vector<YChooserItem> items;
  bool grouped = false;
  for (int32_t j = 0; j < count && !grouped; ++j) {
    YCaptionRef caption = captionOf(j);
    if (IsEmptyItem(caption.Get())) continue;
    // One item with the marker switches the entire list to explicit groups, so the scan can stop
    // and the keys gathered so far are thrown away.
    if (caption.Get().GetText().Find(kGroupMarker) >= 0) {
      grouped = true;
      break;
    }
    YString key = GroupKeyOf(caption.Get().GetText());
    items.push_back({std::move(caption), j, std::move(key)});
  }
  if (grouped) {
    items.clear();
    // Starts again from index 0 and keeps empty items this time; the panel branch below drops
    // those without text.
    for (int32_t j = 0; j < count; ++j) items.push_back({captionOf(j), j, YString()});
  }

  const bool panel = (flags_ & kChooserPanel) != 0 &&
                     (grouped || (items.size() >= kPanelMinimumItems && HasFamilyRun(items)));
  if (!panel) {
    auto menu = std::make_unique<YPopupMenu>(*this, ChooserName(*this));
    for (const YChooserItem& item : items) {
      auto row = std::make_unique<YMenuItem>();
      row->InitFromCaption(item.caption, item.index);
      // The smart pointer keeps hold of the row until AppendItem has returned, and only then lets
      // it go to the menu.
      menu->AppendItem(row.get());
      row.release();
    }
    if (menu->GetItemCount() > kMenuRowsPerColumn) menu->SetColumnCount(menu->GetItemCount() / kMenuRowsPerColumn);
    menu->Closed.AddCallback(this, &YParameterControl::OnValueChosen);
    chooser.menu = std::move(menu);
    return chooser;
  }

  // The panel: each item's shown text and group.
  std::vector<YChooserItem> listed;
  listed.reserve(items.size());
  for (YChooserItem& item : items) {
    const YString text = item.caption.Get().GetText();
    if (grouped) {
      if (text.IsEmpty()) continue;
      const int32_t marker = text.Find(kGroupMarker);
      if (marker >= 0) {
        // " # " is three characters long: in "Filter # Low pass" it is found at 6, so the group is
        // "Filter" and the button shows the text from 9, "Low pass". An item without the marker
        // keeps its whole text and an empty group.
        item.group = Trimmed(text.Substring(0, marker));
        item.caption.Edit().SetText(Trimmed(text.Substring(marker + kGroupMarker.Length(), text.Length())));
      }
    } else if (const int32_t cut = item.group.Length() + 1;
               IsPlainTextCaption(item.caption.Get()) && cut < text.Length() && text[cut - 1] == u' ' &&
               ((text[cut] >= u'A' && text[cut] <= u'Z') || (text[cut] >= u'0' && text[cut] <= u'9'))) {
      // The label shows the first word, so the button drops it: "Saw 12" has cut = 4 and becomes
      // "12". "Saw up" stays whole because a capital or a digit must follow the blank, and "Saw"
      // stays because cut lies beyond its end.
      item.caption.Edit().SetText(text.Substring(cut, text.Length()));
    }
    listed.push_back(std::move(item));
  }

  chooser.panel.reset(YEditorPanel::CreatePopup(*this, ChooserName(*this)));
  // Set for lists grouped by first words too, unlike the local flag, which stands for the marker
  // alone. ShowValueChooser reads it to decide on the repaint.
  chooser.grouped = true;
  YEditorPanel* popup = chooser.panel.get();
  YSideLayout* column = nullptr;
  int32_t inColumn = 0;
  YString previousGroup;
  for (size_t i = 0; i < listed.size(); ++i) {
    YChooserItem& item = listed[i];
    const YChooserItem* next = i + 1 < listed.size() ? &listed[i + 1] : nullptr;
    bool startsColumn = column == nullptr;
    if (!startsColumn && !SameKey(item.group, previousGroup)) {
      // Without markers, two unrelated single items may share a column. For Sine, Noise, Saw 1,
      // Saw 2, Noise joins Sine because the column holds one button and Saw 1 has another key; Saw
      // 1 then opens its own column.
      startsColumn = grouped || inColumn > 1 ||
                     (next != nullptr && !item.group.IsEmpty() && SameKey(next->group, item.group));
      // Clearing the group keeps a joined item from being taken as the start of a family by the
      // comparison with previousGroup.
      if (!startsColumn) item.group = YString();
    }
    if (startsColumn) {
      // The gap is a column of its own, placed between two columns and not before the first.
      if (column != nullptr) (new YSideLayout(*popup, YSideLayout::kLeft))->AddControl(*AddChooserSpacer(*popup));
      column = new YSideLayout(*popup, YSideLayout::kLeft);
      inColumn = 0;
      // A single item without a family gets an empty label instead of its key, but the label
      // control is still added.
      const bool alone = !grouped && (next == nullptr || !SameKey(next->group, item.group));
      auto* label = new YStatic(popup, YString(), YCaptionRef(alone ? YString() : item.group, kChooserLabelAlignment),
                                false);
      label->SetControlType(kLabelType);
      label->SetOpacity(180);
      label->SetFont(5);
      label->SetLayoutBorder({10, label->GetLayoutBorder().height});
      label->SetLayoutPlacement(0);
      label->SetLayoutRatio({0, 0});
      column->AddControl(*label);
      column->AddControl(*AddChooserSpacer(*popup));
    }
    YButton* button = AddItemButton(*popup, item);
    // Raises or lowers the minimum height to the panel's fixed one and leaves the width the button
    // asked for.
    button->SetMinimumClientSize({button->GetMinimumClientSize().width, kPanelButtonHeight});
    column->AddControl(*button);
    ++inColumn;
    previousGroup = item.group;
  }
  return chooser;
}
