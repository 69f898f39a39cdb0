#include "gallery/YGallery.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/system/YException.h"
#include "core/font/YFontEngine.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "core/streams/YMemoryStream.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/controls/text/YComboEdit.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/values/YTracker.h"
#include "gui/controls/values/YXYPad.h"
#include "gui/style/YStyleKind.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindowsModule.h"
#include "gui/system/YWindows.h"
#include "model/parameters/YSetting.h"

#ifndef CORVANE_STYLE_DATA_DIR
#define CORVANE_STYLE_DATA_DIR "style"
#endif

namespace {

std::shared_ptr<YResourceLibrary> ReadStyleLibrary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw YException(YString::FromUTF8("gallery: cannot read the style file " + path));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  YMemoryStream stream;
  stream.AttachMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

// The rows top to bottom: the element name a description would use and the unscaled cell height.
struct YGalleryRowSpec {
  const char* name;
  int32_t height;
};
constexpr YGalleryRowSpec kRows[] = {
    {"label", 26},     {"static", 26},     {"button", 32},   {"checkbox", 28},  {"radio", 28},
    {"switcher", 30},  {"tracker", 30},    {"vtracker", 96}, {"knob", 56},      {"valuebutton", 30},
    {"xypad", 96},     {"scrollbar", 24},  {"edit", 32},     {"comboedit", 32}, {"progressbar", 28},
    {"tabset", 32},    {"listbox", 64},    {"menubar", 30},  {"selector", 30},  {"captionpanel", 64},
};

// The choices of the switcher and the selector.
const char* const kModeTable[] = {"Soft", "Medium", "Hard"};
const YEnumSetting::NameTable kModeNames = kModeTable;
const char* const kBandTable[] = {"Low", "Mid", "High"};
const YEnumSetting::NameTable kBandNames = kBandTable;

}  // namespace

std::string YGallery::DefaultStyleFile() { return std::string(CORVANE_STYLE_DATA_DIR) + "/ystyle.yrf"; }

const char* YGallery::StateName(int32_t state) noexcept {
  static const char* const names[kStateCount] = {"normal", "hovered", "pressed", "focused", "selected", "disabled"};
  return state >= 0 && state < kStateCount ? names[state] : "";
}

YGallery::YGallery(YWindowSystemModel& system, const std::string& styleFile, double factor)
    : system_(system), factor_(factor) {
  // A headless screen large enough for the 2.0 window, which a 1080-line screen would cut.
  if (auto* headless = dynamic_cast<YHeadlessWindowBackEnd*>(&system_.GetBackEnd()))
    headless->SetScreens({{{0, 0, 4095, 4095}, {0, 0, 4095, 4095}, 96}});
  auto library = ReadStyleLibrary(styleFile);
  library->SetAttribute(YHashedName(YString("Resize")), YVariant(factor));
  system_.RegisterWindowClass(nullptr);
  module_ = std::make_unique<YWindowsModule>();
  YWindows::Get()->SetWindowSystem(&system_);
  style_ = std::make_unique<YTexturedStyle>();
  style_->AdoptResources(library);
  style_->Load(nullptr);
  module_->SetGlobalStyle(style_.get());

  window_ = std::make_unique<YControl>(&module_->GetRootControl(), YString("Gallery"));
  window_->SetControlType(kStyleKindWindow);
  for (const YGalleryRowSpec& spec : kRows) AddRow(spec.name, spec.height);
  for (int32_t state = 0; state < kStateCount; ++state) {
    auto* head = new YLabel(window_.get(), YString(StateName(state)),
                            YCaptionRef(YString(StateName(state)), kTextAlignVCenter | kTextAlignCenter));
    names_.push_back({head, kNameWidth + state * kCellWidth, 0, kCellWidth, kHeadHeight});
  }
  int32_t nameTop = kHeadHeight;
  for (const Row& row : rows_) {
    auto* name = new YLabel(window_.get(), YString((row.name + "-name").c_str()),
                            YCaptionRef(YString(row.name.c_str()), kTextAlignVCenter));
    names_.push_back({name, 0, nameTop, kNameWidth, row.height});
    nameTop += row.height;
  }
  size_ = {style_->ScaleX(kNameWidth + kCellWidth * kStateCount), style_->ScaleY(kHeadHeight + unscaledHeight_)};
  window_->SetSize(size_);
  system_.CreateNativeWindow(*window_, YString("Gallery"), false, {40, 40}, size_, false);
  window_->SetFlag(YControlFlag::NativeWindow, true);
  system_.ShowFromAnyThread(*window_);
  YWindows::Get()->RegisterWindow(window_.get());
  window_->RecalculateWindowLayout();
  system_.Activate(*window_);
  system_.ProcessPendingMessages();
  PumpUntilActive();
  // The layout may have moved or sized the cells; the grid is the gallery's own.
  for (const Name& name : names_) {
    name.label->SetPosition({style_->ScaleX(name.left + kMargin), style_->ScaleY(name.top)});
    name.label->SetSize({style_->ScaleX(name.width - 2 * kMargin), style_->ScaleY(name.height)});
  }
  int32_t top = kHeadHeight;
  for (Row& row : rows_) {
    for (int32_t state = 0; state < kStateCount; ++state) {
      YControl& c = *row.cells[state];
      c.SetPosition({style_->ScaleX(kNameWidth + state * kCellWidth + kMargin), style_->ScaleY(top + kMargin)});
      c.SetSize({style_->ScaleX(kCellWidth - 2 * kMargin), style_->ScaleY(row.height - 2 * kMargin)});
      ApplyState(c, state);
    }
    top += row.height;
  }
  // The cells' own children (a combo edit's button, a caption strip) measure themselves, as a
  // description's "autodetectminimalsize" asks, and are placed by their cells' layouts.
  // A list's scroll bar is no such child: its list sizes it along its side.
  for (Row& row : rows_)
    for (YControl* cell : row.cells)
      for (YControl* child : cell->GetChildren())
        if (dynamic_cast<YScrollBar*>(child) == nullptr) child->SizeTreeFromContent();
  window_->UpdateLayoutTree();
  window_->UpdateAppearanceTree();
  // A held button is pressed by the pointer as a person holds it: the button keeps its own pressed
  // state, which the control's flags do not set. The press is sent past the routing, so the focus and
  // the capture stay where they are.
  if (const int32_t row = FindRow("button"); row >= 0) {
    YControl& held = Cell(row, kPressed);
    YInputEvent press;
    press.kind = YInputEvent::kLeftPress;
    press.control = window_.get();
    press.x = held.GetWindowOrigin().x + held.GetSize().width / 2;
    press.y = held.GetWindowOrigin().y + held.GetSize().height / 2;
    held.HandleEvent(press);
  }
}

YGallery::~YGallery() {
  system_.ProcessPendingMessages();
  window_.reset();
  system_.ProcessPendingMessages();
  // The process's windows object must not keep a window system that goes with its caller.
  if (YWindows* windows = YWindows::Get()) windows->SetWindowSystem(nullptr);
  module_.reset();
  style_.reset();
}

YGallery::YFontEngineUse::YFontEngineUse() { YFontEngineStart(); }
YGallery::YFontEngineUse::~YFontEngineUse() { YFontEngineRelease(); }

int32_t YGallery::FindRow(const std::string& name) const noexcept {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

YRect YGallery::CellRect(int32_t row, int32_t state) const {
  const YControl& c = Cell(row, state);
  const YPoint at = c.GetWindowOrigin();
  const YSize size = c.GetSize();
  return {at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
}

YPoint YGallery::Scaled(YPoint unscaled) const noexcept {
  return {style_->ScaleX(unscaled.x), style_->ScaleY(unscaled.y)};
}

void YGallery::AddRow(const std::string& name, int32_t height) {
  Row row;
  row.name = name;
  row.height = height;
  for (int32_t state = 0; state < kStateCount; ++state) row.cells[state] = Make(name, state);
  unscaledHeight_ += height;
  rows_.push_back(row);
}

YControl* YGallery::Make(const std::string& name, int32_t state) {
  YControl* parent = window_.get();
  const YString id(name.c_str());
  const bool selected = state == kSelected;
  // Each value with the text its kind would show in a product: a level in dB, a share in per
  // cent, a time in ms; a choice by its names.
  auto value = [&](double number, double minimum, double maximum, const char* format) {
    numbers_.push_back(std::make_unique<double>(number));
    auto setting = std::make_unique<YValueSetting>(numbers_.back().get(), minimum, maximum);
    setting->SetFormat(YString(format));
    values_.push_back(std::move(setting));
    return values_.back().get();
  };
  auto choice = [&](int32_t index, const YEnumSetting::NameTable* names, int32_t count) {
    indices_.push_back(std::make_unique<int32_t>(index));
    values_.push_back(std::make_unique<YEnumSetting>(indices_.back().get(), names, count));
    return values_.back().get();
  };
  auto caption = [](const char* text) { return YCaptionRef(YString(text), kTextAlignVCenter); };
  if (name == "label") return new YLabel(parent, id, caption("Label text"));
  if (name == "static") return new YStatic(parent, id, caption("Static text"), false);
  if (name == "button") {
    toggles_.push_back(std::make_unique<bool>(selected));
    return YButton::YButtonToggle(parent, id, caption("Button"), toggles_.back().get());
  }
  if (name == "checkbox") return new YCheckBox(parent, id, caption("Check box"), YCheckBox::StateLink::Assign(selected));
  if (name == "radio") {
    // A radio button alone (its group's other members would not fit a cell), chosen in the
    // selected column; its caption says which it shows.
    auto* box = new YCheckBox(parent, id, caption(selected ? "Radio on" : "Radio off"),
                              YCheckBox::StateLink::Assign(selected));
    box->SetOptions(YCheckBox::kRadioLook);
    return box;
  }
  if (name == "switcher") return new YSwitcher(parent, id, choice(selected ? 1 : 0, &kModeNames, 3), false, true);
  if (name == "tracker") return new YTracker(parent, id, value(selected ? 100.0 : 70.0, 0.0, 100.0, "{0.0} %"), false);
  if (name == "vtracker")
    return new YVerticalSlider(parent, id, value(selected ? 12.0 : -6.0, -24.0, 12.0, "{+0.1} dB"), false);
  if (name == "knob") {
    auto* knob = new YKnob(parent, id, value(selected ? 24.0 : 6.0, -24.0, 24.0, "{+0.1} dB"), false);
    knob->SetLabel(caption("Gain"));
    return knob;
  }
  if (name == "valuebutton")
    return new YValueButton(parent, id, value(selected ? 500.0 : 120.0, 0.0, 500.0, "{0.0} ms"), false);
  if (name == "xypad")
    return new YXYPad(parent, id, YString("X"), value(0.3, 0.0, 1.0, "{0.2}"), YString("Y"),
                      value(0.7, 0.0, 1.0, "{0.2}"), false, false, 4);
  if (name == "scrollbar") return new YScrollBar(parent, id, YScrollBar::kHorizontal, 0, 100, selected ? 70 : 30, 20);
  if (name == "edit") return new YEdit(parent, id, YString("Edit text"), false);
  if (name == "comboedit") return new YComboEdit(parent, id, YString("Combo"));
  if (name == "progressbar") {
    auto* bar = new YProgressBar(parent, id);
    bar->SetValue(selected ? 100.0 : 40.0);
    return bar;
  }
  if (name == "tabset") {
    auto* tabs = new YTabSet(parent, id, true);
    tabs->AddItem(caption("EQ"), nullptr);
    tabs->AddItem(caption("Dyn"), nullptr);
    tabs->Select(selected ? 1 : 0, false);
    return tabs;
  }
  if (name == "listbox") {
    auto* list = new YListBox(parent, id);
    auto* items = new YListItemStore(true);
    for (const char* text : {"Init", "Bass", "Vocal"}) items->Add(new YPlainListItem(caption(text), YString(text)));
    list->SetSource(items, true);
    list->UpdateItems();
    list->Select(selected ? 1 : 0, false);
    return list;
  }
  if (name == "menubar") {
    auto* bar = new YMenuBar(parent, id);
    bar->AddItem(caption("File"), std::make_unique<YPopupMenu>());
    bar->AddItem(caption("Edit"), std::make_unique<YPopupMenu>());
    return bar;
  }
  if (name == "selector") return new YSelector(parent, id, choice(selected ? 2 : 1, &kBandNames, 3), false, true);
  // "captionpanel": a framed panel whose strip carries its title.
  auto* panel = new YPanel(parent, id, true);
  panel->SetCaption(YString("Equalizer"), 2);
  return panel;
}

void YGallery::ApplyState(YControl& c, int32_t state) {
  c.SetFlag(YControlFlag::Enabled, state != kDisabled);
  c.SetFlag(YControlFlag::ShowsHover, true);
  c.SetFlag(YControlFlag::MouseInside, state == kHovered || state == kPressed);
  c.SetFlag(YControlFlag::ShowsPressed, true);
  c.SetFlag(YControlFlag::MousePressed, state == kPressed);
}

YBitmap YGallery::Presented() const {
  // The headless back end keeps what was presented; another back end's window is painted afresh
  // into a picture of its own, as a screenshot is.
  if (auto* headless = dynamic_cast<YHeadlessWindowBackEnd*>(&system_.GetBackEnd())) {
    if (const YHeadlessWindowBackEnd::Window* record = headless->FindWindow(system_.GetNativeHandle(*window_)))
      return record->screen;
  } else if (YBitmap shot; system_.GetScreenShot(*window_, shot)) {
    return shot;
  }
  throw YException(YString::FromUTF8("gallery: the window presented nothing"));
}

void YGallery::PumpUntilActive() {
  auto* x11 = dynamic_cast<YX11WindowBackEnd*>(&system_.GetBackEnd());
  if (x11 == nullptr) return;
  // The server maps the window and then hands it the focus; a focus asked for before the map took
  // effect is refused, so it is asked again. Bounded: a server that never gives it paints unfocused.
  for (int32_t i = 0; i < 200 && !window_->HasFlag(YControlFlag::WindowActive); ++i) {
    if (i % 20 == 19) system_.Activate(*window_);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    x11->DrainEvents();
    system_.ProcessPendingMessages();
  }
}

YBitmap YGallery::PaintOnce(int32_t focusedRow) {
  // The focus as a click or Tab gives it: the control is told, and an edit shows its caret.
  if (focusedRow >= 0 && focusedRow < RowCount()) Cell(focusedRow, kFocused).SetFocus();
  else window_->SetFocusedControl(nullptr);
  window_->PaintAtOnce(system_);
  return Presented();
}

YBitmap YGallery::Paint(const std::function<YBitmap()>& readBack) {
  const auto paint = [&](int32_t row) {
    YBitmap presented = PaintOnce(row);
    return readBack ? readBack() : presented;
  };
  YBitmap picture = paint(0);
  for (int32_t row = 1; row < RowCount(); ++row) {
    const YBitmap focused = paint(row);
    const YRect cell = CellRect(row, kFocused);
    const int32_t m = style_->ScaleX(kMargin);
    const int32_t width = std::min(picture.Width(), focused.Width());
    const int32_t height = std::min(picture.Height(), focused.Height());
    for (int32_t y = std::max(0, cell.top - m); y <= std::min(height - 1, cell.bottom + m); ++y)
      for (int32_t x = std::max(0, cell.left - m); x <= std::min(width - 1, cell.right + m); ++x)
        picture.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(picture.Width()) + static_cast<size_t>(x)] =
            focused.Pixel(x, y);
  }
  return picture;
}
