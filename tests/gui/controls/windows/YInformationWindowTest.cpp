// The information window: its title, the text viewer it fills with, its button rows, and the
// modal run ended by its buttons; and a picture of it.
#include "gui/controls/windows/YInformationWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/panels/YScroller.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

// Gives the caption text of a control, or "?" for null or a control without a caption, so that a
// wrong control shows up as a failed comparison and not as a crash.
std::string TextOf(const YControl* control) {
  const auto* captioned = dynamic_cast<const YCaptionControl*>(control);
  return captioned != nullptr ? captioned->GetCaptionRef().GetText().ToUTF8() : std::string("?");
}

// The buttons of the window's bottom row, in order.
std::vector<YButton*> Buttons(YControl& window) {
  // Looks at direct children only, so buttons nested deeper do not count. The order is that of the
  // children, which lets the tests take index 0 as Ok and 1 as Cancel.
  std::vector<YButton*> buttons;
  for (YControl* child : window.GetChildren())
    if (auto* button = dynamic_cast<YButton*>(child)) buttons.push_back(button);
  return buttons;
}

// Fixture for windows that run modally without a user: the thread's message queue reads from a
// headless source, into which a test puts its steps before it starts the modal loop.
class YInformationWindowTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    // The base goes first, since module_ and Root() used below come from it.
    YGuiKitTest::SetUp();
    module_->SetGlobalStyle(&style_);
    queue_.SetEventSource(source_);
    owner_ = std::make_unique<YControl>(&Root(), YString("Editor"));
    Open(*owner_, {300, 200});
  }
  void TearDown() override {
    // The owner goes first, then the deferred calls still waiting are run while the base fixture
    // is up. The queue belongs to the thread and outlasts the test, so it must let go of this
    // test's source at the end.
    owner_.reset();
    GetDeferredCallQueue().Flush();
    YGuiKitTest::TearDown();
    queue_.SetEventSource(nullptr);
  }
  std::unique_ptr<YInformationWindow> Make(const char* title, bool okCancel, const char* ok = "",
                                           const char* cancel = "") {
    // An empty text becomes an empty caption reference and not a caption with empty text; the
    // window then keeps its own button name.
    const auto caption = [](const char* text) {
      return *text != 0 ? YCaptionRef(YString::FromUTF8(text), 24) : YCaptionRef();
    };
    return std::make_unique<YInformationWindow>(owner_.get(), YString("Info"), YCaptionRef(YString("Done."), 0),
                                                YString::FromUTF8(title), okCancel, caption(ok), caption(cancel));
  }

  // The queue of the thread the test runs on, only referred to here and shared with later tests on
  // that thread.
  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YStyle style_;
  std::unique_ptr<YControl> owner_;
};

TEST_F(YInformationWindowTest, AnUntitledWindowIsTitledInformationAndFillsWithItsViewer) {
  const auto info = Make("", false);
  EXPECT_EQ(info->GetTitle().ToUTF8(), "Information");
  EXPECT_EQ(Make("Licence", false)->GetTitle().ToUTF8(), "Licence");
  EXPECT_TRUE(info->IsWindow());
  EXPECT_EQ(info->GetOwnerWindow(), owner_.get());
  YScroller& viewer = info->GetViewer();
  EXPECT_EQ(viewer.GetName().ToUTF8(), "viewer");
  EXPECT_EQ(viewer.GetControlType(), 1);
  EXPECT_EQ(info->GetClientControl(), &viewer);
  EXPECT_EQ(TextOf(viewer.GetText()), "Done.");
  // Without okCancel the row holds a single button, "Close".
  const std::vector<YButton*> close = Buttons(*info);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(TextOf(close[0]), "Close");
}

TEST_F(YInformationWindowTest, OkAndCancelCaptionsAreReplacedOnlyWhenGiven) {
  // One caption is given at a time, which shows that replacing one button's text leaves the
  // other's default in place.
  const struct Case {
    const char* ok;
    const char* cancel;
    const char* okShown;
    const char* cancelShown;
  } cases[] = {{"", "", "Ok", "Cancel"}, {"Accept", "", "Accept", "Cancel"}, {"", "Decline", "Ok", "Decline"}};
  for (const Case& c : cases) {
    const auto info = Make("", true, c.ok, c.cancel);
    const std::vector<YButton*> buttons = Buttons(*info);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(TextOf(buttons[0]), c.okShown);
    EXPECT_EQ(TextOf(buttons[1]), c.cancelShown);
  }
}

TEST_F(YInformationWindowTest, RunsModallyUntilOkOrCancel) {
  for (const int32_t button : {0, 1}) {
    const auto info = Make("", true);
    const std::vector<YButton*> buttons = Buttons(*info);
    ASSERT_EQ(buttons.size(), 2u);
    // Queued before ShowModal, which returns only once the run has ended; the click happens inside
    // the loop. The captured locals are still alive then.
    source_->AddStep([&] { buttons[static_cast<size_t>(button)]->ClickWithModifiers(0); });
    // Ok at index 0 answers 1 and Cancel at index 1 answers 2.
    EXPECT_EQ(info->ShowModal(), button + 1);
    // No step is left over, so it was the scripted click that ran.
    EXPECT_EQ(source_->GetPendingStepCount(), 0u);
    // Handles what is still queued while this window and its buttons exist, before the next round
    // makes a new one.
    Pump();
  }
}

// An information window opened over the kit's window: the wrapped text in its framed viewer above
// the two buttons.
TEST(YInformationWindowPictureTest, TheOpenWindowMatchesTheReference) {
  gui_kit::YControlTestWindow window({200, 100});
  window.Style().SetReadableLook(true);
  // One screen of 800 by 600, given by inclusive corners, so that the picture does not depend on
  // the machine's own screen.
  window.BackEnd().SetScreens({{{0, 0, 799, 599}, {0, 0, 799, 599}, 96}});
  YInformationWindow info(&window.Root(), YString("Info"),
                          YCaptionRef(YString("The preset was saved. It is listed under User presets from now on, "
                                              "and can be exchanged with other users of the plug-in."),
                                      0),
                          YString(), true, YCaptionRef(), YCaptionRef());
  // Open returns while the window stays up, unlike ShowModal, so the test can tick it and look at
  // it.
  info.Open();
  window.Tick(2);
  // The picture is read from the native window behind the control, found by its handle. It must
  // exist before its bitmap is used.
  const auto* native = window.BackEnd().FindWindow(window.System().GetNativeHandle(info));
  ASSERT_NE(native, nullptr);
  // The viewer shows the whole text without scrolling, the buttons below it.
  const YScroller& viewer = info.GetViewer();
  EXPECT_EQ(viewer.GetVerticalBar().GetPage(), 100);  // idle: nothing to scroll
  EXPECT_GE(viewer.GetContent().GetSize().height, viewer.GetText()->GetMinimumSize().height);
  // The last child is taken as a button of the bottom row; its top must not lie above the viewer's
  // height.
  EXPECT_GE(info.GetChildren().back()->GetPosition().y, viewer.GetSize().height);
  gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(native->screen, "information-window");
  // Closed and ticked once more while info and the kit's window both still exist.
  info.CloseWindowTree();
  window.Tick();
}

}  // namespace
