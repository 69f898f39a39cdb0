#include "gui/dialogs/YMessageBox.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/system/YPrompts.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/windows/YInformationWindow.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "platform/YPlatformModule.h"
#include "platform/YPlatformThread.h"

namespace {

constexpr uint8_t kButtonTextAlignment = kTextAlignVCenter | kTextAlignSingleLine;  // 24
constexpr uint8_t kBodyDefaultAlignment = kTextAlignVCenter;                        // 8
constexpr int32_t kMaximumBodyWidth = 800;
constexpr int32_t kMinimumBodyWidth = 150;
constexpr int32_t kBodyBorder = 10;
constexpr int32_t kButtonHeight = 24;
// Buttons of one width and apart from each other and the edges read as a dialog's row.
constexpr int32_t kButtonWidth = 72;
constexpr int32_t kButtonBorderX = 4;
constexpr int32_t kButtonBorderY = 8;
constexpr uint8_t kPlaceRight = 2;
constexpr int32_t kCloseIcon = 26;
constexpr int32_t kViewerMinimumWidth = 500;
constexpr int32_t kViewerMinimumHeight = 250;

// The style pictures of the boxes.
constexpr int32_t kPictureNotice = 2;
constexpr int32_t kPictureQuestion = 3;
constexpr int32_t kPictureExclamation = 4;

YString TitleOr(const YString& title, const char* fallback) {
  return title.IsEmpty() ? YString::FromStaticText(fallback) : title;
}

YCaptionRef ButtonCaption(const char* text) { return YCaptionRef(YString::FromStaticText(text), kButtonTextAlignment); }

// The button's caption and the value it ends the box with.
void SetButton(YMessageBox& box, int32_t slot, const YCaptionRef& caption, int32_t modalValue) {
  YButton* button = box.buttons[slot];
  button->SetCaption(caption);
  button->SetModalValue(modalValue);
}

// Every box runs with the cursor override suspended, and puts it back also when the run throws;
// the caller's YMessageBox then destroys the window.
int32_t RunBox(YMessageBox& box) {
  const YCursorOverrideGuard guard(box.window);
  return box.window->ShowModal();
}

// The style picture when the window's style has one to show: an empty bitmap is no picture.
bool StyleHasPicture(YStyle* style, int32_t number) {
  if (style == nullptr) return false;
  const YBitmap* bitmap = style->GetMessageBitmap(number);
  return bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0;
}

}  // namespace

// ---- the cursor override ----

void YCursorOverrideGuard::SuspendCursorOverride(YControl* control) noexcept {
  control_ = control;
  const YWindows* windows = YWindows::Get();
  saved_ = windows != nullptr ? windows->GetForcedCursorKind() : -1;
  YControl::ForceCursorKind(-1);
}

void YCursorOverrideGuard::RestoreCursorOverride() noexcept { YControl::ForceCursorKind(saved_); }

// ---- building ----

YMessageBox::~YMessageBox() { delete window; }

void BuildMessageBox(YMessageBox& box, YControl& owner, const YString& title, YCaptionRef body,
                     const YCaptionRef& icon, int32_t buttonCount, int32_t defaultIndex) {
  if (box.window != nullptr) throw YException(YString("The message box is built already."), kErrorGeneral);
  if (buttonCount < 1 || buttonCount > YMessageBox::kMaximumButtons)
    throw YException(YString("A message box has one to three buttons."), kErrorInvalidArgument);
  YWindowsModule* module = owner.GetModule();
  YControl* parent = module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
  std::unique_ptr<YControl> window = std::make_unique<YControl>(parent, YString());
  YControl& w = *window;
  YMessageBox made;  // the parts, handed to box only once the whole box stands
  // Only a window of a module with a window system can be registered; any other box stays a plain
  // control, whose ShowModal answers 2 at once.
  if (parent != nullptr) {
    YControl* ownerWindow = owner.GetWindow();
    const bool owned = ownerWindow != nullptr && ownerWindow->HasFlag(YControlFlag::NativeWindow);
    w.InitWindow(owned ? ownerWindow : nullptr, title, !owned, {}, {}, false);
  }
  w.SetFlag(YControlFlag::ResizableX, false);
  w.SetFlag(YControlFlag::ResizableY, false);
  w.SetFlag(YControlFlag::ResizableFromContent, false);
  w.SetFlag(YControlFlag::AutoSaveState, false);
  w.SetFlag(YControlFlag::CloseOnDeactivate, false);
  // The window takes the size its body and buttons ask for.
  w.SizeFromContent();

  YCaption& caption = body.Edit();  // the box's own copy: the caller's caption stays as it was
  caption.SetBoxAlignment(kCaptionBoxCenter);
  if (caption.GetAlignment() == kButtonTextAlignment) caption.SetAlignment(kBodyDefaultAlignment);

  // Buttons first: the bottom row takes the whole width before the picture's strip.
  // The row keeps to the right, as dialog buttons do; the buttons keep their order.
  YSideLayout* row = new YSideLayout(w, YSideLayout::kBottom);
  row->SetReversed(true);
  for (int32_t i = 0; i < buttonCount; ++i) {
    YString name("Button");
    name += IntegerToString(i, 10, 0);
    auto* button = new YButton(&w, name, YCaptionRef(YString(), kButtonTextAlignment));
    button->SetModalValue(1);
    button->SetMinimumClientSize({kButtonWidth, kButtonHeight});
    button->SetLayoutBorder({kButtonBorderX, kButtonBorderY});
    button->SetLayoutRatio({0, button->GetLayoutRatio().height});
    button->SetFlag(YControlFlag::Plastic, false);
    button->SetLayoutPlacement(kPlaceRight);  // a lone button too
    button->SizeFromContent(YControl::YContentFit::FillPlace);
    made.buttons[i] = button;
    row->AddControlNoSpace(*button);
  }

  YStyle* style = w.GetStyle();
  if (!icon.IsNull() && icon.Get().GetPictureKind() == YCaptionPictureKind::kStylePicture &&
      StyleHasPicture(style != nullptr ? style->GetStyleForWindow(w) : nullptr, icon.Get().GetPictureNumber())) {
    YSideLayout* side = new YSideLayout(w, YSideLayout::kLeft);
    made.icon = new YStatic(&w, YString("Icon"), icon, false);
    made.icon->SetLayoutBorder({kBodyBorder, kBodyBorder});
    made.icon->SizeFromContent(YControl::YContentFit::FillPlace);
    side->AddControlNoSpace(*made.icon);
  }

  // The natural width, capped: a longer text wraps in the plastic body instead.
  int32_t naturalWidth = 0, naturalHeight = 0;
  {
    YMeasuringDrawer measuring(w);
    caption.GetSize(body, measuring.Get(), naturalWidth, naturalHeight);
  }
  // What sits beside the text in the box (its borders, the picture's strip) is added, so that a
  // short text stays on one line; the box as a whole stays within the scaled 800.
  const auto scaled = [style](int32_t length) { return style != nullptr ? style->ScaleX(length) : length; };
  int32_t beside = 2 * scaled(kBodyBorder);
  if (made.icon != nullptr) {
    int32_t iconWidth = 0, iconHeight = 0;
    YMeasuringDrawer measuring(w);
    icon.Get().GetSize(icon, measuring.Get(), iconWidth, iconHeight);
    beside += iconWidth + 2 * scaled(kBodyBorder) + scaled(kBodyBorder);
  }
  w.SetSize({std::min(naturalWidth + beside, scaled(kMaximumBodyWidth)), w.GetSize().height});

  made.body = new YStatic(&w, YString("Info"), body, true);
  made.body->SizeFromContent(YControl::YContentFit::FillPlace);
  made.body->SetFlag(YControlFlag::PlasticAdaptSize, true);
  made.body->SetLayoutRatio({100, 100});
  made.body->SetLayoutBorder({kBodyBorder, kBodyBorder});
  made.body->SetMinimumClientSize({kMinimumBodyWidth, made.body->GetMinimumClientSize().height});
  made.body->SetFlag(YControlFlag::SingleLineCaption, false);
  w.SetClientControl(made.body);

  if (defaultIndex >= 0 && defaultIndex < buttonCount) {
    made.buttons[defaultIndex]->MakeDefaultButton();
    made.buttons[defaultIndex]->SetFocus();
  }
  // Sizes measured when the native window was made knew no children: the first layout measures
  // the finished box.
  w.SetFlag(YControlFlag::SizesDetected, false);
  box.body = made.body;
  box.icon = made.icon;
  std::copy(std::begin(made.buttons), std::end(made.buttons), std::begin(box.buttons));
  box.buttonCount = buttonCount;
  box.window = window.release();
}

// ---- the boxes ----

void ShowErrorMessage(YControl& owner, YCaptionRef body, const YString& title) {
  YMessageBox box;
  BuildMessageBox(box, owner, TitleOr(title, "Error"), std::move(body),
                  YSharedCaption::WithStyleBitmap(kPictureExclamation, 0), 1, 0);
  YCaptionRef close(YString::FromStaticText("Close"), kBodyDefaultAlignment);
  close.Edit().SetIcon(kCloseIcon);
  close.Edit().SetPicturePosition(kPictureLeft);
  SetButton(box, 0, close, YButton::kModalOk);
  RunBox(box);
}

void ShowInformationMessage(YControl& owner, YCaptionRef body, const YString& title) {
  YMessageBox box;
  BuildMessageBox(box, owner, TitleOr(title, "Information"), std::move(body),
                  YSharedCaption::WithStyleBitmap(kPictureNotice, 0), 1, 0);
  SetButton(box, 0, ButtonCaption("Close"), YButton::kModalOk);
  RunBox(box);
}

bool AskQuestion(YControl& owner, YCaptionRef body, bool yesIsDefault, const YString& title) {
  YMessageBox box;
  BuildMessageBox(box, owner, TitleOr(title, "Question"), std::move(body),
                  YSharedCaption::WithStyleBitmap(kPictureQuestion, 0), 2, yesIsDefault ? 0 : 1);
  SetButton(box, 0, ButtonCaption("Yes"), YButton::kModalYes);
  SetButton(box, 1, ButtonCaption("No"), YButton::kModalNo);
  box.window->SetFlag(YControlFlag::CloseOnEscape, false);
  return RunBox(box) == YButton::kModalYes;
}

int32_t AskThreeWayQuestion(YControl& owner, YCaptionRef body, YCaptionRef first, YCaptionRef second,
                            YCaptionRef third, int32_t defaultIndex, const YString& title) {
  YMessageBox box;
  BuildMessageBox(box, owner, TitleOr(title, "Question"), std::move(body),
                  YSharedCaption::WithStyleBitmap(kPictureQuestion, 0), 3, defaultIndex);
  SetButton(box, 0, first, 1);
  SetButton(box, 1, second, 2);
  SetButton(box, 2, third, 3);
  return RunBox(box);
}

bool ShowViewerBox(YControl& owner, YCaptionRef body, const YString& title, bool withOkCancel,
                   const YCaptionRef& okCaption, const YCaptionRef& cancelCaption) {
  YInformationWindow viewer(&owner, YString("help"), body, title, withOkCancel, okCaption, cancelCaption);
  const YCursorOverrideGuard guard(&viewer);
  viewer.SetMinimumClientSize({kViewerMinimumWidth, kViewerMinimumHeight});
  viewer.SetFlag(YControlFlag::AutoSaveState, false);
  viewer.SetFlag(YControlFlag::SizesDetected, false);  // measured again with the minimum
  return viewer.ShowModal() == 1;
}

// ---- the prompt table ----

namespace {

std::atomic<YWindowsModule*> gPromptModule{nullptr};

// Our owner argument: the control given, else the placeholder of the module that installed us.
YControl* PromptOwner(void* owner) {
  if (owner != nullptr) return static_cast<YControl*>(owner);
  YWindowsModule* module = gPromptModule.load(std::memory_order_acquire);
  return module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
}

// A box may be built only on the GUI thread of a running window system: anywhere else it would
// change the window list under the GUI thread's feet.
bool CanShowBox(YControl* owner) {
  if (owner == nullptr) return false;
  YWindows* windows = YWindows::Get();
  if (windows == nullptr || !windows->HasWindowSystem()) return false;
  const uint64_t gui = windows->GetWindowSystem().GetGuiThreadId();
  return gui != 0 && gui == YPlatformGetThreadId();
}

// The headless answer: one line on standard error.
void WriteHeadless(const YString& title, const YString& body) {
  YString line = title;
  if (!line.IsEmpty()) line += YString(": ");
  line += body;
  yplatform::WriteErrorLine(line.ToUTF8().c_str());
}

YCaptionRef MarkupCaption(const YString& markup) {
  YCaptionRef caption(YString(), kBodyDefaultAlignment);
  caption.Edit().SetMarkup(markup);
  return caption;
}

YCaptionRef TextCaption(const YString& text) {
  return text.IsEmpty() ? YCaptionRef() : YCaptionRef(text, kButtonTextAlignment);
}

void PromptError(void* owner, const YString& body, const YString& title) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return WriteHeadless(title, body);
  ShowErrorMessage(*control, MarkupCaption(body), title);
}

void PromptInformation(void* owner, const YString& body, const YString& title) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return WriteHeadless(title, body);
  ShowInformationMessage(*control, MarkupCaption(body), title);
}

bool PromptQuestion(void* owner, const YString& body, bool yesIsDefault, const YString& title) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) {
    WriteHeadless(title, body);
    return false;
  }
  return AskQuestion(*control, MarkupCaption(body), yesIsDefault, title);
}

int32_t PromptChoice(void* owner, const YString& body, const YString& first, const YString& second,
                     const YString& third, int32_t defaultIndex, const YString& title) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) {
    WriteHeadless(title, body);
    return 0;
  }
  return AskThreeWayQuestion(*control, MarkupCaption(body), YCaptionRef(first, kButtonTextAlignment),
                             YCaptionRef(second, kButtonTextAlignment), YCaptionRef(third, kButtonTextAlignment),
                             defaultIndex, title);
}

bool PromptMessageDialog(void* owner, const YString& message, const YString& title, bool flag,
                         const YDialogButton& extra, const YString& secondCaption) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) {
    WriteHeadless(title, message);
    return false;
  }
  YCaptionRef ok = TextCaption(extra.text);
  if (!ok.IsNull() && extra.icon != 0) {
    ok.Edit().SetIcon(extra.icon);
    ok.Edit().SetPicturePosition(kPictureLeft);
  }
  return ShowViewerBox(*control, MarkupCaption(message), title, flag, ok, TextCaption(secondCaption));
}

// The text entries: cancelled (the texts as they were) wherever no dialog can be built.
bool PromptEditDialog(void* owner, const YString& title, YString& text, bool withCancel,
                      const YCharacterFilter* filter, bool mask) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return false;
  return ShowEditDialog(*control, title, text, withCancel, filter, mask);
}

bool PromptEditTextMultiLine(void* owner, const YString& title, YString& text, bool withCancel,
                             const YCharacterFilter* filter, bool mask) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return false;
  return EditTextMultiLine(*control, title, text, withCancel, filter, mask);
}

bool PromptEditDialogWithInfo(void* owner, const YString& title, YString& text, const YString& infoCaption,
                              YString& info, bool withCancel, const YCharacterFilter* filter, bool mask) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return false;
  return ShowEditDialogWithInfo(*control, title, text, infoCaption, info, withCancel, filter, mask);
}

void PromptTextViewer(void* owner, const YString& title, const YString& text) {
  YControl* control = PromptOwner(owner);
  if (!CanShowBox(control)) return WriteHeadless(title.IsEmpty() ? YString("Information") : title, text);
  ShowEditDialogMultiLine(*control, title, text);
}

void PromptCursorOverride(int32_t kind) {
  YWindows* windows = YWindows::Get();
  if (windows == nullptr || !windows->HasWindowSystem()) return;
  if (windows->GetWindowSystem().GetGuiThreadId() != YPlatformGetThreadId()) return;
  YControl::ForceCursorKind(kind);
}

const YPromptHooks& MessageBoxHooks() {
  static const YPromptHooks hooks = [] {
    YPromptHooks made;
    made.showErrorMessage = &PromptError;
    made.showInformationMessage = &PromptInformation;
    made.askQuestion = &PromptQuestion;
    made.askChoice = &PromptChoice;
    made.showMessageDialog = &PromptMessageDialog;
    made.showEditDialog = &PromptEditDialog;
    made.editTextMultiLine = &PromptEditTextMultiLine;
    made.showEditDialogWithInfo = &PromptEditDialogWithInfo;
    made.showEditDialogMultiLine = &PromptTextViewer;
    made.setCursorOverride = &PromptCursorOverride;
    return made;
  }();
  return hooks;
}

}  // namespace

void InstallMessageBoxPrompts(YWindowsModule& module) {
  const YPromptHooks* previous = SetPromptHooks(&MessageBoxHooks());
  if (previous != nullptr && previous != &MessageBoxHooks()) {
    SetPromptHooks(previous);  // a table of someone else's stays in force
    return;
  }
  gPromptModule.store(&module, std::memory_order_release);
}

void UninstallMessageBoxPrompts(YWindowsModule& module) noexcept {
  YWindowsModule* expected = &module;
  if (!gPromptModule.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) return;
  const YPromptHooks* current = SetPromptHooks(nullptr);
  if (current != &MessageBoxHooks()) SetPromptHooks(current);
}
