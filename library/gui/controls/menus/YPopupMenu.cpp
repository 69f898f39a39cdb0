#include "gui/controls/menus/YPopupMenu.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "gui/text/YFormattedText.h"

YPopupMenu::YPopupMenu(YControlOperations& operations) : YMenuList(operations) {}

YPopupMenu::YPopupMenu(YControl& owner, const YString& name) : YMenuList(ModuleRootOf(owner), name), ownerControl_(&owner) {
  BuildMenuWindow(owner, -1);
}

// ---- painting ----

void YPopupMenu::PaintContent(YDrawer& drawer) {
  YMenuList::PaintContent(drawer);
  if (!IsWindow()) return;
  // A menu opens over whatever lies under it: the line shows where it ends.
  YStyle* style = GetStyle();
  if (style == nullptr) return;
  style = style->GetStyleForWindow(*this);
  YColor border = style->GetMainColor(1);
  if ((border >> 24) == 0) border = style->GetColor(1, this, GetPaintState());
  const YSize extent = GetEffectiveExtent();
  drawer.Rectangle({0, 0, extent.width - 1, extent.height - 1}, border | 0xFF000000u, kDrawCopy);
}

// ---- rows ----

void YPopupMenu::AppendItem(YMenuItem* row) { rows_->Add(row); }

void YPopupMenu::AddSeparator() {
  if (GetItemCount() == 0) return;
  auto row = std::make_unique<YMenuItem>();
  auto document = std::make_unique<YFormattedText>(false);
  document->SetMarkup(YString("<hline>"));
  YCaptionRef caption;
  caption.Edit().SetRichText(std::move(document));
  row->InitFromCaption(std::move(caption), 0);
  row->SetEnabled(false);
  AppendItem(row.get());
  row.release();
}


// ---- provider menus ----

void YPopupMenu::ShowProviderMenu(YMenuProvider& provider, YControl& control) {
  provider.control_ = &control;
  auto menu = std::make_unique<YPopupMenu>(control, YString());
  provider.closed_.reset();
  provider.menu_ = std::move(menu);
  YPopupMenu& shown = *provider.menu_;
  provider.FillMenu(shown);
  if (shown.GetItemCount() == 0) return;
  shown.Closed.AddCallback(&provider, &YMenuProvider::ProviderMenuClosed);
  shown.Open();
}

YMenuProvider::~YMenuProvider() {
  DisconnectAll();
  menu_.reset();
  closed_.reset();
}

void YMenuProvider::ProviderMenuClosed(const YControlArgs&) {
  if (!menu_) return;
  MenuClosed(*menu_, static_cast<int32_t>(menu_->GetChosenValue()), control_);
  // The menu's own event is running this call: the menu goes at the next menu or with the provider.
  closed_ = std::move(menu_);
}

// ---- description ----

YPopupMenu* YPopupMenu::NewSubmenu() {
  auto submenu = ownerControl_ != nullptr ? std::make_unique<YPopupMenu>(*ownerControl_, GetName())
                                          : std::make_unique<YPopupMenu>(GetOperations());
  submenu->SetBoxFlags(static_cast<uint8_t>(GetBoxFlags() | kOwnsSource));
  submenu->SetMoreFlags(GetMoreFlags());
  submenu->SetListFlags(GetListFlags());
  submenu->SetColumnCount(GetColumnCount());
  submenu->SetColumnWidth(GetColumnWidth());
  submenu->SetRequestedItemHeight(GetAskedItemHeight());
  submenu->SetCheckBoxSize(GetCheckBoxSize());
  submenu->SetCheckBoxMargin(GetCheckBoxMargin());
  submenu->SetArrowGap(GetArrowGap());
  return submenu.release();
}

void YPopupMenu::ReadProperties(YXMLItem& element) {
  YListBox::ReadProperties(element);
  static const YString kItemName(YString::FromStaticText("item"));
  static const YHashedName kTextKey(YString::FromStaticText("text"));
  static const YHashedName kIconKey(YString::FromStaticText("icon"));
  static const YHashedName kIdKey(YString::FromStaticText("id"));
  const auto isItem = [](YXMLItem& item) { return item.GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) == 0; };
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (!isItem(*child)) continue;
    const YString text = child->HasAttribute(kTextKey) ? child->GetAttribute().ToString() : YString();
    int32_t icon = YMenuItem::kNoIcon;
    if (child->HasAttribute(kIconKey)) {
      const YString name = child->GetAttribute().ToString();
      icon = name.IsEmpty() ? 0 : std::max(FindStandardIcon(name), 0);
    }
    const int64_t value = child->HasAttribute(kIdKey) ? int64_t{child->GetAttribute().ToInt32()} : 0;
    auto row = std::make_unique<YMenuItem>();
    row->InitFromText(text, icon, value, false);
    bool nested = false;
    for (YXMLItem* sub = child->GetFirstSubitem(); sub != nullptr && !nested; sub = sub->GetNext()) nested = isItem(*sub);
    if (nested) {
      row->SetSubmenu(NewSubmenu(), true);
      row->GetSubmenu()->ReadProperties(*child);
    }
    AppendItem(row.get());
    row.release();
  }
}
