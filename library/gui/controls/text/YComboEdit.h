// YComboEdit: an edit with a list of predefined texts: a "Menu" button at its right edge (and Up or
// Down) drops the list down at the pointer; choosing a row puts its text in. The text stays freely
// editable.
//
//   auto* unit = new YComboEdit(dialog, YString("Unit"), YString("ms"));
//   unit->SetItems({YString("ms"), YString("s"), YString("beats")});
//
// GUI thread only.
#pragma once

#include <vector>

#include "gui/controls/text/YEdit.h"
#include "gui/controls/menus/YMenuList.h"

class YComboEdit : public YEdit {
 public:
  // The drop-down list: a menu list in a window of its own owned by the combo edit's window. It
  // reads no rows from a description: the combo edit fills it.
  class YPopupList : public YMenuList {
   public:
    explicit YPopupList(YControl& owner, const YString& name);
  };

  // The edit with its keyboard button, the list and the "Menu" button. Throws what building
  // throws; what was built goes.
  YComboEdit(YControl* parent, const YString& name, const YString& text);
  ~YComboEdit() override;

  YPopupList& GetPopupList() const noexcept { return *list_; }
  YButton* GetMenuButton() const noexcept { return menuButton_; }
  // The rows, one text row each, in order; the old rows go.
  void SetItems(const std::vector<YString>& texts);
  // Drops the list down at the pointer, modeless.
  void OpenList(const YControlClickArgs& args);
  // The list's close event: a chosen row's text replaces the text (no change event).
  void OnListClosed(const YControlArgs& args);

  // The edit's attributes, then the "item" children of "items" (created empty when missing), each
  // with its required "text". Every text is read before the rows change: a missing one throws and
  // keeps the old rows.
  void ReadProperties(YXMLItem& element) override;
  void GetHelp(YXMLItem& item) override;
  // Up and Down open the list (their key ups are swallowed); the rest is the edit's.
  int32_t HandleEvent(YInputEvent& event) override;

 private:
  std::unique_ptr<YPopupList> list_;
  YButton* menuButton_ = nullptr;  // a child
};
