/*
 * Builds a file selector over a path parameter's base folder and adds a bottom row holding a check
 * box and a button. The check box works on customPath_ through its state link, and its change
 * handler then carries that value to the parameter. The button's click goes straight to the
 * directory tree, so no method here takes part in it.
 */
#include "plugin/parameters/YPathFileSelector.h"

#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/layout/YSideLayout.h"
#include "plugin/parameters/YPathParameter.h"

namespace {

constexpr uint8_t kCheckBoxAlignment = 24;  // single line, vertically centred
constexpr int32_t kIconLeft = 1;

const char* const kFavouritesHelp =
    "<name>Favourites</name> button lets you manage your personal favourites. Since you may have several file "
    "libraries installed on your system, it may be clumsy to search for them every time. Instead you can simply "
    "store them in favourites and then quickly go to the particular location without exploring the whole system.";

}  // namespace

YPathFileSelector::YPathFileSelector(YControl* parent, const YString& name, YPathParameter& parameter)
    : YFileSelector(parent, name, parameter.GetBaseFolder(), parameter.GetFileFilters(), kSelectorOptions),
      parameter_(parameter),
      customPath_(parameter.IsCustomPath() ? 1 : 0) {
  SetDefaultSize({kDefaultWidth, GetDefaultSize().height});
  SetMinVisibleRows(parameter.GetListRows());

  auto* row = new YSideLayout(*this, YSideLayout::kBottom);
  // The link binds the member that the initializer list filled from the parameter, so the box
  // starts with the parameter's mark.
  customBox_ = new YCheckBox(this, YString("CustomPath"), YCaptionRef(YString("Custom path"), kCheckBoxAlignment),
                             YCheckBox::StateLink::Bind(customPath_));
  customBox_->Changed.AddCallback(this, &YPathFileSelector::OnCustomPathChanged);
  row->AddControlNoSpace(*customBox_);
  favourites_ = new YButton(this, YString("Favourites"), MakeIconCaption(YString("Favourites"), kFavouritesIcon, kIconLeft),
                            &GetTree(), &YDirectoryTree::OnFavouritesMenu);
  favourites_->SetHelp(YString(kFavouritesHelp));
  row->AddControlNoSpace(*favourites_);
  MoveLayoutToFront(*row);
}

void YPathFileSelector::OnCustomPathChanged(const YControlArgs& args) {
  (void)args;
  // The mark is set before Changed runs, so a listener that asks the parameter already finds the
  // new value.
  parameter_.SetCustomPath(customPath_ != 0);
  Invalidate();
  ExecuteOnChange(*this);
}
