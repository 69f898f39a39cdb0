// The modal test script: answers the boxes and dialogs a test opens as a user would, its steps run
// by the waits of the modal loops through the headless source's script
// (YPlatformHeadlessEventSource::AddStep) on the test thread's queue, its input injected through
// the headless back end.
//
//   gui_kit::YModalScript script(window.BackEnd());
//   script.When("Question").Expect([](YControl& box) { ... }).Click("Button1");   // "No"
//   script.When("Error").Key(kVkEscape);
//   EXPECT_FALSE(AskQuestion(window.Root(), YCaptionRef(YString("Overwrite?"), 8), true));
//
// A step takes two waits of the loop, as a user takes a moment: the first moves the stepped clock
// (gui_test::gNow) by 600 ms, past the double-click time, so that the window is laid out and
// painted; the second finds the innermost shown window whose object name or title is the step's
// name (a test failure when there is none) and queues its input, which the loop then dispatches.
// After the last step the user waits once more (the clock moves another 600 ms), so that what its
// input posted runs: a click on a button whose click is delivered at the next tick ("Ok" of a file
// window) ends the loop as it does on screen. That pause is no step of the script's: it is not
// counted as pending, and one left unused (the loop ended at once) is the first wait of the next
// loop. Nested boxes are answered in order. A loop left without steps throws the queue's "Headless
// message loop would block": an unanswered box fails the test instead of hanging it.
//
// Test thread only; one script at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/system/YHeadlessWindowBackEnd.h"
#include "platform/gui/YPlatformEventSource.h"

class YControl;

namespace gui_kit {

class YModalScript {
 public:
  class Step {
   public:
    // Gives control (an object name in the window) the focus and types text into it.
    Step& Type(const std::string& control, const std::string& text);
    // A left press and release on the middle of control (an object name, or a button's caption).
    Step& Click(const std::string& control);
    // A key pressed and released in the window (a virtual key, kVkReturn, kVkEscape).
    Step& Key(int32_t virtualKey);
    // The window's own close button (the native close request).
    Step& Close();
    // Looks at the window while it is shown, before the input of the step is queued.
    Step& Expect(std::function<void(YControl& window)> check);

   private:
    friend class YModalScript;
    struct Action {
      enum Kind { kType, kClick, kKey, kClose } kind;
      std::string control;
      std::string text;
      int32_t key = 0;
    };
    std::string window_;
    bool ticked_ = false;
    std::vector<std::function<void(YControl&)>> checks_;
    std::vector<Action> actions_;
  };

  // Installs the headless source on this thread's queue; backEnd's windows take the input.
  explicit YModalScript(YHeadlessWindowBackEnd& backEnd);
  // Takes the source out again; steps left unrun fail the test.
  ~YModalScript();
  YModalScript(const YModalScript&) = delete;
  YModalScript& operator=(const YModalScript&) = delete;

  // The next step: when a window named (or titled) window is shown.
  Step& When(const std::string& window);
  // Steps not run yet.
  size_t GetPendingStepCount() const noexcept { return source_->GetPendingStepCount() - pauses_; }
  YPlatformHeadlessEventSource& GetSource() noexcept { return *source_; }

  // The innermost shown window of that name or title, or null.
  static YControl* FindShownWindow(const std::string& window);
  // The first control in window's tree named name, or a captioned one whose caption text is name.
  static YControl* FindControl(YControl& window, const std::string& name);

 private:
  // The source's step: the next of ours, or half of it.
  void RunNext();
  void Run(const Step& step);

  YHeadlessWindowBackEnd& backEnd_;
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  std::deque<Step> steps_;  // stable addresses: When hands out references
  size_t next_ = 0;
  size_t pauses_ = 0;  // the pauses after a last step still waiting in the source
};

}  // namespace gui_kit
