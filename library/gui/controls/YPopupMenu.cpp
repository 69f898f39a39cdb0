#include "gui/controls/YPopupMenu.h"

#include <memory>
#include <utility>

#include "gui/system/YWindowsModule.h"

YPopupMenuItem::YPopupMenuItem(YCaptionRef caption, uint32_t flags, std::unique_ptr<YPopupMenu> submenu) noexcept
    : caption_(std::move(caption)), flags_(flags), submenu_(std::move(submenu)) {}

YPopupMenuItem::~YPopupMenuItem() = default;

// The list lives outside the menu's window operations: its repaints are its own.
YPopupMenu::YPopupMenu(YControlOperations& operations)
    : YControl(operations), list_(std::make_unique<YListBox>(YHeadlessOperations::Shared())) {
  AttachRows();
}

void YPopupMenu::AttachRows() {
  auto rows = std::make_unique<YListItemStore>(true);
  list_->SetSource(rows.get(), true);
  rows_ = rows.release();
  // A menu opens with no row chosen.
  list_->GetSelectionLink().Set(-1);
  list_->ListChanged.AddCallback(this, &YPopupMenu::OnSelectionChanged);
}

namespace {

constexpr int32_t kMenuControlType = 23;

YControl* ModuleRootOf(const YControl& control) noexcept {
  YWindowsModule* module = control.GetModule();
  return module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
}

YCaptionRef MenuRowCaption(const YString& text, int32_t icon) {
  YCaptionRef caption(text, kTextAlignVCenter | kTextAlignSingleLine);
  if (icon >= 0) caption.Edit().SetIcon(icon);
  return caption;
}

}  // namespace

YMenuItem::YMenuItem(YPopupMenu& menu, const YString& text, const YString& helpText, int32_t icon, int32_t id)
    : YPopupMenuItem(MenuRowCaption(text, icon), 0, nullptr), text_(text), helpText_(helpText), icon_(icon), id_(id) {
  // The last step: when it throws, the new-expression frees the row and the menu never held it.
  menu.AppendItem(this);
}

YPopupMenu::YPopupMenu(YControl& parent, const YString& name)
    : YControl(ModuleRootOf(parent), name), list_(std::make_unique<YListBox>(YHeadlessOperations::Shared())) {
  AttachRows();
  SetControlType(kMenuControlType);
  // A menu lives for one choice: it has no window state to keep.
  SetFlag(YControlFlag::AutoSaveState, false);
  if (GetWindowSystem() != nullptr) InitWindow(&parent, name, false, {}, {}, false);
  SetPopupWindowFlags();
}

int32_t YPopupMenu::GetChosenId() const noexcept {
  const auto* row = dynamic_cast<const YMenuItem*>(chosen_);
  return row != nullptr ? row->GetId() : -1;
}

void YPopupMenu::Choose(int32_t index) {
  chosen_ = index >= 0 && index < items_.Count() ? items_[index] : nullptr;
  EndWindow(chosen_ != nullptr ? 1 : 2);
}

YPopupMenu::~YPopupMenu() {
  // The callback reads the list and the chain: no call may run while they go.
  DisconnectAll();
  CloseChain();
  if (parent_ != nullptr && parent_->openChild_ == this) parent_->openChild_ = nullptr;
  parent_ = nullptr;
}

YPopupMenuItem& YPopupMenu::AddItem(YCaptionRef caption, uint32_t flags, std::unique_ptr<YPopupMenu> submenu) {
  auto item = std::make_unique<YPopupMenuItem>(std::move(caption), flags, std::move(submenu));
  AppendItem(item.get());
  return *item.release();
}

void YPopupMenu::AppendItem(YPopupMenuItem* item) {
  auto row = std::make_unique<YPlainListItem>(item->GetCaption());
  items_.Add(item);
  try {
    rows_->Add(row.get());
  } catch (...) {
    items_.RemoveAt(items_.Count() - 1, YShrink::No);
    throw;
  }
  row.release();
}

void YPopupMenu::Select(int32_t index) {
  if (index == -1) {
    list_->GetSelectionLink().Set(-1);
    return;
  }
  const int32_t before = list_->GetSelectedIndex();
  list_->Select(index, true);
  // The menu follows its own selection at once; the posted change finds the chain in place.
  if (list_->GetSelectedIndex() != before) OpenSubmenuOfItem(index);
}

void YPopupMenu::OnSelectionChanged(const YControlArgs&) { OpenSubmenuOfItem(list_->GetSelectedIndex()); }

void YPopupMenu::OpenSubmenuOfItem(int32_t index) {
  if (index < 0 || index >= items_.Count()) return;
  const YPopupMenuItem& item = *items_[index];
  YPopupMenu* submenu = (item.GetStateFlags() & YPopupMenuItem::kHasSubmenu) != 0 ? item.GetSubmenu() : nullptr;
  OpenSubmenu(submenu, index);
}

void YPopupMenu::OpenSubmenu(YPopupMenu* submenu, int32_t index) {
  if (submenu == openChild_) return;
  // A menu cannot open itself or one of its openers beside itself: the chain would loop.
  for (const YPopupMenu* opener = this; opener != nullptr; opener = opener->parent_) {
    if (opener == submenu) return;
  }
  CloseChain();
  openChild_ = submenu;
  if (submenu == nullptr) return;
  submenu->AdoptStyleOf(*this);
  submenu->UpdateLayoutTree();
  const YRect& window = GetWindowRect();
  const int64_t x = int64_t{window.left} + GetPlacementWidth();
  const int64_t y = int64_t{window.top} + list_->GetItemRect(index).top;
  const auto clamp = [](int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
  submenu->PlaceWindowAt({clamp(x), clamp(y)});
  submenu->chosen_ = nullptr;
  submenu->openChild_ = nullptr;
  submenu->parent_ = this;
  submenu->Show();
  ActivateWindow();
}

void YPopupMenu::CloseChain() {
  YPopupMenu* popup = openChild_;
  openChild_ = nullptr;
  while (popup != nullptr) {
    popup->OnClose();
    YPopupMenu* next = popup->openChild_;
    popup->openChild_ = nullptr;
    // A closed popup no longer points at its opener, which may be destroyed before it.
    popup->parent_ = nullptr;
    popup = next;
  }
}
