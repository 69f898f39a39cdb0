/*
 * Runs controls in a headless window: input goes into a window back end, the thread's message
 * queue is drained, and the back end's screen bitmap is read back for pixel checks. Controls paint
 * through a style with flat colours and metrics that can be overridden, prompts are answered from
 * a scripted list, and probes record changes and input. Time is a stepped clock that Advance and
 * Tick move, and Tick also runs the due timers. The window and the prompts each replace shared
 * state and put the old value back when destroyed, so nested objects must go in reverse order.
 */
#include "gui/kit/YControlTestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindows.h"
#include "support/YImageTestSupport.h"
#include "support/YRobotoTestFont.h"

namespace gui_kit {

// ---- YKitStyle ----

YKitStyle::YKitStyle() : font_(std::make_unique<YRobotoTestFont>(-kFontPixels)) {}
YKitStyle::~YKitStyle() = default;

bool YKitStyle::PaintFrame(YControl& control, YDrawer& drawer) {
  ++framePaints_[control.GetControlType()];
  if (control.GetControlType() == YScrollBar::kHorizontalType || control.GetControlType() == YScrollBar::kVerticalType)
    return YStyle::PaintFrame(control, drawer);
  const YSize extent = control.GetEffectiveExtent();
  const YColor face = !control.IsEnabled() ? kColorFaceDisabled : control.HasFocus() ? kColorFaceFocused : kColorFace;
  drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, face, kDrawCopy);
  // Frameless groups ("empty") stay unlined, so the outlines show the controls a user works with.
  if (readable_ && !control.IsWindow() && control.GetControlType() != 0)
    drawer.Rectangle({0, 0, extent.width - 1, extent.height - 1}, GetColor(3, &control, 0), kDrawCopy);
  return true;
}

YFont* YKitStyle::GetFont(int32_t, const YControl*) { return &font_->font; }

YColor YKitStyle::GetColor(int32_t number, const YControl*, uint8_t) {
  static constexpr YColor kColors[] = {kColorFace, kColorText, 0xFF3060C0, 0xFF404040, 0xFFFFFFFF};
  // Checked before the table, so with readable_ set colour 0 is the text colour. Numbers outside 0
  // to 4 end up as opaque black.
  if (readable_ && number == 0) return kColorText;
  return number >= 0 && number < 5 ? kColors[number] : 0xFF000000;
}

int32_t YKitStyle::GetMetric(int32_t number) {
  const auto found = metrics_.find(number);
  return found != metrics_.end() ? found->second : YStyle::GetMetric(number);
}

YRect YKitStyle::GetTrackerValueButtonRect(YParameterControl&) { return trackerRect_; }
YRect YKitStyle::GetVTrackerValueButtonRect(YParameterControl&) { return verticalRect_; }

void YKitStyle::GetClientRects(const YControl& control, YRect& frame, YRect& content) const {
  // The base result comes first and is then only moved right: a knob 24 high has its dial in
  // columns 0 to 23, the gap at 24, and its content from 25 at the earliest.
  YStyle::GetClientRects(control, frame, content);
  if (dynamic_cast<const YKnob*>(&control) == nullptr) return;
  // The dial's columns and one of gap after them.
  const int32_t text = control.GetEffectiveExtent().height + 1;
  frame.left = std::max(frame.left, text);
  content.left = std::max(content.left, text);
}

void YKitStyle::GetKnobTextSize(YKnob&, int32_t& width, int32_t& height) {
  width = knobSize_.width;
  height = knobSize_.height;
}

void YKitStyle::GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) {
  YStyle::GetScrollBarLengths(bar, arrowLength, minimumThumb);
  if (scrollArrow_ >= 0) arrowLength = scrollArrow_;
  if (scrollThumb_ >= 0) minimumThumb = scrollThumb_;
}

int32_t YKitStyle::GetFramePaintCount(int32_t controlType) const {
  const auto found = framePaints_.find(controlType);
  return found != framePaints_.end() ? found->second : 0;
}

// ---- YScriptedPrompts ----

YScriptedPrompts* YScriptedPrompts::current_ = nullptr;

YScriptedPrompts::YScriptedPrompts() {
  hooks_.askQuestion = &Question;
  hooks_.askChoice = &Choice;
  hooks_.showEditDialog = &Edit;
  hooks_.editTextMultiLine = &Edit;
  hooks_.showEditDialogWithInfo = &EditWithInfo;
  hooks_.showEditDialogMultiLine = &Viewer;
  hooks_.showErrorMessage = &Message;
  hooks_.showInformationMessage = &Message;
  hooks_.showWarningMessage = &Message;
  // The hooks are static functions that reach the instance through current_, so the earlier
  // instance is kept for the destructor to bring back.
  previousCurrent_ = current_;
  current_ = this;
  previous_ = SetPromptHooks(&hooks_);
}

YScriptedPrompts::~YScriptedPrompts() {
  SetPromptHooks(previous_);
  current_ = previousCurrent_;
}

// Logs the prompt, then runs the pending action as if the prompt were open, before the caller
// takes its answer.
void YScriptedPrompts::Open(std::string entry) {
  current_->log_.push_back(std::move(entry));
  if (!current_->during_) return;
  const std::function<void()> action = std::move(current_->during_);
  // A moved-from function may still hold a target, so it is cleared by hand. Doing this before the
  // call keeps a prompt opened by the action from running it again, and lets the action set a new
  // one.
  current_->during_ = nullptr;
  action();
}

// Answers are used once, in order; when they run out, the empty string makes Question say no and
// Choice return 0.
std::string YScriptedPrompts::Next() { return next_ < answers_.size() ? answers_[next_++] : std::string(); }

bool YScriptedPrompts::Question(void*, const YString& body, bool, const YString&) {
  Open("question: " + body.ToUTF8());
  return current_->Next() == "yes";
}

int32_t YScriptedPrompts::Choice(void*, const YString& body, const YString&, const YString&, const YString&, int32_t,
                                 const YString&) {
  Open("choice: " + body.ToUTF8());
  const std::string answer = current_->Next();
  return answer == "1" ? 1 : answer == "2" ? 2 : answer == "3" ? 3 : 0;
}

bool YScriptedPrompts::Edit(void*, const YString& title, YString& text, bool, const YCharacterFilter*, bool) {
  Open("edit: " + title.ToUTF8());
  // Running out counts as a cancel, unlike an empty answer, which is accepted and clears the text.
  // On a cancel the text is left as it was.
  if (current_->next_ >= current_->answers_.size()) return false;
  const std::string answer = current_->Next();
  if (answer == "<cancel>") return false;
  text = YString::FromUTF8(answer.c_str());
  return true;
}

bool YScriptedPrompts::EditWithInfo(void*, const YString& title, YString& text, const YString&, YString& info, bool,
                                    const YCharacterFilter*, bool) {
  Open("edit: " + title.ToUTF8());
  if (current_->next_ >= current_->answers_.size()) return false;
  const std::string answer = current_->Next();
  if (answer == "<cancel>") return false;
  text = YString::FromUTF8(answer.c_str());
  // Takes a second answer for the info, which becomes empty if there is none left. A cancel uses
  // up just one answer.
  info = YString::FromUTF8(current_->Next().c_str());
  return true;
}

void YScriptedPrompts::Viewer(void*, const YString& title, const YString& text) {
  Open("viewer: " + title.ToUTF8() + ": " + text.ToUTF8());
}

void YScriptedPrompts::Message(void*, const YString& body, const YString&) {
  Open("message: " + body.ToUTF8());
}

// ---- probes ----

YChangeProbe::YChangeProbe(YControl& control) { control.Changed.AddCallback(this, &YChangeProbe::OnChanged); }

void YChangeProbe::OnChanged(const YControlArgs& args) { ++(args.queue != nullptr ? deferred_ : immediate_); }

YInputProbe::YInputProbe(YControl* parent, YPoint at, YSize size) : YControl(parent, YString("InputProbe")) {
  SetPosition(at);
  SetSize(size);
}

int32_t YInputProbe::HandleEvent(YInputEvent& event) {
  events.push_back(event);
  return 0;
}

std::vector<int32_t> YInputProbe::Kinds() const {
  std::vector<int32_t> kinds;
  for (const YInputEvent& event : events) kinds.push_back(event.kind);
  return kinds;
}

// ---- YControlTestWindow ----

YControlTestWindow::YControlTestWindow(YSize size) {
  gui_test::gNow = 1000;
  // Set before the module is built, so that anything it starts reads the stepped clock from the
  // beginning.
  previousClock_ = SetMillisecondTimerOverride(&gui_test::TestClock);
  previousClipboard_ = yplatform::SetClipboard(&clipboard_);
  system_.RegisterWindowClass(nullptr);
  module_ = std::make_unique<YWindowsModule>();
  YWindows* windows = YWindows::Get();
  windows->SetWindowSystem(&system_);
  // The manager's tick runs on this thread's queue; the stepped clock never moves it by itself.
  YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows->GetTimer().GetTimerId(),
                           YMessageQueue::SharedForCurrentThread());
  module_->SetGlobalStyle(&style_);

  window_ = std::make_unique<YControl>(&module_->GetRootControl(), YString("TestWindow"));
  window_->SetSize(size);
  system_.CreateNativeWindow(*window_, YString("Test"), false, {0, 0}, size, false);
  handle_ = system_.GetNativeHandle(*window_);
  window_->SetFlag(YControlFlag::NativeWindow, true);
  system_.ShowFromAnyThread(*window_);
  windows->RegisterWindow(window_.get());
  window_->RecalculateWindowLayout();
  system_.Activate(*window_);
  Tick();
}

// The order matters: queued messages are handled while the window lives, then the window goes,
// then whatever its removal queued. Deferred calls run before the module is taken down, and the
// window must be gone by then because it is a child of the module's root control. The clipboard
// and the clock come back last.
YControlTestWindow::~YControlTestWindow() {
  Pump();
  window_.reset();
  Pump();
  GetDeferredCallQueue().Flush();
  module_.reset();
  yplatform::SetClipboard(previousClipboard_);
  SetMillisecondTimerOverride(previousClock_);
}

// Parses the XML, lets the matching registered creator build it under the root and returns the
// root's last child. Text that does not parse, or that no creator takes, fails the test and
// returns null.
YControl* YControlTestWindow::CreateDescribed(const char* xml) {
  YXMLItem element;
  YMemoryStream stream;
  stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
  // Writing leaves the position at the end, so without this the parser would find nothing to read.
  stream.Seek(0, kSeekStart);
  if (!element.ParseText(stream).IsComplete()) {
    ADD_FAILURE() << "the description does not parse: " << xml;
    return nullptr;
  }
  YControlTypeCreator* creator = GetControlTypeRegistry().Find(element);
  if (creator == nullptr) {
    ADD_FAILURE() << "no creator takes " << xml;
    return nullptr;
  }
  creator->Create(Root(), element, false);
  return Root().GetChildren().empty() ? nullptr : Root().GetChildren().back();
}

void YControlTestWindow::Layout() {
  window_->SetFlag(YControlFlag::SizesDetected, false);
  window_->RecalculateWindowLayout();
  window_->InvalidateWhole();
  window_->InvalidateSelf();
}

// Runs until the queue is empty, so messages posted by a handler are handled in the same call.
void YControlTestWindow::Pump() {
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
}

// 0x10 is control, 0x20 alt and 0x40 shift, so 0x50 holds control and shift. They are injected as
// key events and pumped at once, so they arrive before the event they modify.
void YControlTestWindow::WithModifiers(uint8_t mods, bool down) {
  if ((mods & 0x10) != 0) backEnd_.InjectKey(handle_, kVkControl, down);
  if ((mods & 0x20) != 0) backEnd_.InjectKey(handle_, kVkMenu, down);
  if ((mods & 0x40) != 0) backEnd_.InjectKey(handle_, kVkShift, down);
  Pump();
}

// The modifiers are held only around the button event. Release presses them anew, so a drag moves
// without them unless Move is given them too.
void YControlTestWindow::Press(int32_t x, int32_t y, YMouseButton button, uint8_t mods) {
  // Remembered because Wheel takes no position and uses the last one.
  pointer_ = {x, y};
  WithModifiers(mods, true);
  backEnd_.InjectButton(handle_, button, true, pointer_);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::Release(int32_t x, int32_t y, YMouseButton button, uint8_t mods) {
  pointer_ = {x, y};
  WithModifiers(mods, true);
  backEnd_.InjectButton(handle_, button, false, pointer_);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::Click(int32_t x, int32_t y, YMouseButton button, uint8_t mods) {
  Press(x, y, button, mods);
  Release(x, y, button, mods);
}

void YControlTestWindow::DoubleClick(int32_t x, int32_t y, YMouseButton button, uint8_t mods) {
  Click(x, y, button, mods);
  Click(x, y, button, mods);  // the clock stands still: well inside the double-click time
}

void YControlTestWindow::Move(int32_t x, int32_t y, uint8_t mods) {
  pointer_ = {x, y};
  WithModifiers(mods, true);
  backEnd_.InjectMove(handle_, pointer_);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::Wheel(int32_t delta, uint8_t mods) {
  WithModifiers(mods, true);
  // Whole steps only: 240 gives 2, -120 gives -1, and 60 is cut to 0.
  backEnd_.InjectWheel(handle_, delta / 120, pointer_);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::Key(int32_t virtualKey, uint8_t mods) {
  WithModifiers(mods, true);
  backEnd_.InjectKey(handle_, virtualKey, true);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::KeyUp(int32_t virtualKey, uint8_t mods) {
  WithModifiers(mods, true);
  backEnd_.InjectKey(handle_, virtualKey, false);
  Pump();
  WithModifiers(mods, false);
}

void YControlTestWindow::Char(char16_t unit) {
  backEnd_.InjectCharacter(handle_, unit);
  Pump();
}

// Moves the clock alone, with no pump and no timer run; Tick does those.
void YControlTestWindow::Advance(uint32_t ms) { gui_test::gNow += ms; }

// Goes one period at a time, so a repeating timer meets each step instead of one large jump. The
// second pump handles what the timers queued.
void YControlTestWindow::Tick(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    gui_test::gNow += GetGUITimerPeriod();
    Pump();
    YGUITimer::RunDueTimers();
    Pump();
  }
}

YBitmap YControlTestWindow::Capture() const {
  const YHeadlessWindowBackEnd::Window* record = backEnd_.FindWindow(handle_);
  return record != nullptr ? record->screen : YBitmap();
}

// An unknown handle gives 0, which is also what a fully transparent black pixel reads as.
uint32_t YControlTestWindow::Pixel(int32_t x, int32_t y) const {
  const YHeadlessWindowBackEnd::Window* record = backEnd_.FindWindow(handle_);
  return record != nullptr ? record->screen.Pixel(x, y) : 0;
}

void YControlTestWindow::ExpectMatchesReference(const std::string& name, int32_t tolerance, int32_t maxDiff) const {
  ExpectBitmapMatchesReference(Capture(), name, tolerance, maxDiff);
}

void YControlTestWindow::ExpectBitmapMatchesReference(const YBitmap& actual, const std::string& name, int32_t tolerance,
                                                      int32_t maxDiff) {
  const std::filesystem::path path = std::filesystem::path(CORVANE_GUI_REFERENCE_DIR) / (name + ".png");
  const char* update = std::getenv("CORVANE_UPDATE_REFERENCES");
  // Just the exact value 1 rewrites the reference. Nothing is compared then, so such a run says
  // nothing about whether the picture is right.
  if (update != nullptr && std::string(update) == "1") {
    WriteImagePNG(actual, path.string());
    return;
  }
  YBitmap expected;
  // A missing file leaves the expected picture empty, and the comparison still runs against it.
  if (std::filesystem::exists(path)) expected.LoadPNGFile(YString::FromUTF8(path.c_str()));
  ExpectSimilarImage(actual, expected, tolerance, maxDiff, name);
}

}  // namespace gui_kit
