#include "gui/controls/text/YComboEdit.h"

#include <memory>

#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/layout/YSideLayout.h"

namespace {

constexpr int32_t kComboKeyUp = 38;
constexpr int32_t kComboKeyDown = 40;
constexpr int32_t kMenuIcon = 11;  // "downtriangle"
// The list's "Close" button paints no background.
constexpr int32_t kComboCloseType = 1;

}  // namespace

YComboEdit::YPopupList::YPopupList(YControl& owner, const YString& name) : YMenuList(ModuleRootOf(owner), name) {
  BuildMenuWindow(owner, kComboCloseType);
}

YComboEdit::YComboEdit(YControl* parent, const YString& name, const YString& text) : YEdit(parent, name, text, true) {
  list_ = std::make_unique<YPopupList>(*this, name);
  menuButton_ = new YButton(this, YString("Menu"), YCaptionRef::FromIcon(kMenuIcon, 0), this, &YComboEdit::OpenList);
  list_->Closed.AddCallback(this, &YComboEdit::OnListClosed);
  (new YSideLayout(*this, YSideLayout::kRight))->AddControlNoSpace(*menuButton_);
}

YComboEdit::~YComboEdit() {
  // The list's close event reaches this edit: the list goes first.
  DisconnectAll();
  list_.reset();
}

void YComboEdit::SetItems(const std::vector<YString>& texts) {
  YMenuItemStore& rows = list_->GetRows();
  rows.Clear();
  for (const YString& text : texts) {
    auto row = std::make_unique<YTextMenuItem>(text, 0);
    row->SetEnabled(true);
    rows.Add(row.get());
    row.release();
  }
  list_->UpdateItems();
}

void YComboEdit::OpenList(const YControlClickArgs&) { list_->Open(); }

void YComboEdit::OnListClosed(const YControlArgs&) {
  if (list_->GetChosenValue() < 0 || list_->GetChosenItem() == nullptr) return;
  SetText(list_->GetChosenItem()->GetText());
}

void YComboEdit::ReadProperties(YXMLItem& element) {
  YEdit::ReadProperties(element);
  static const YString kItemName(YString::FromStaticText("item"));
  static const YHashedName kTextKey(YString::FromStaticText("text"));
  YXMLItem& items = element.GetSubitem(YString("items"));
  std::vector<YString> texts;
  for (YXMLItem* child = items.GetFirstSubitem(); child != nullptr; child = child->GetNext())
    if (child->GetName().CompareRangeNoCase(0, kItemName, 0, INT32_MAX) == 0)
      texts.push_back(child->GetRequiredAttribute(kTextKey).ToString());
  SetItems(texts);
}

void YComboEdit::GetHelp(YXMLItem& item) {
  YEdit::GetHelp(item);
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Combo-edit")));
  item.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Combo-edit control is editable like a normal editor, however you can use button "
                                     "located on the right-hand side to show a menu containing the predefined values.")));
  item.AppendSubitem(YString("controlitem"))
      .SetValue(YVariant(YString("<control>Up, Down or Space key</control> or a click on the button shows the menu.")));
}

int32_t YComboEdit::HandleEvent(YInputEvent& event) {
  const bool arrow = event.keyCode == kComboKeyUp || event.keyCode == kComboKeyDown;
  if (event.kind == YInputEvent::kKeyDown && arrow) {
    list_->Open();
    return 1;
  }
  if (event.kind == YInputEvent::kKeyUp && arrow) return 1;
  return YEdit::HandleEvent(event);
}
