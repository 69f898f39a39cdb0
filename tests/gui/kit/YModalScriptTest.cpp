// The modal script on its own (the message box tests click, press keys and nest): typing into a
// dialog, the window found by name or title, a step whose window is not shown, and a loop left
// without steps.
#include "gui/kit/YModalScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindowMessages.h"

namespace {

class YModalScriptTest : public ::testing::Test {
 protected:
  // A dialog with a name field and "Ok" (1) and "Cancel" (2) along the bottom.
  std::unique_ptr<YControl> MakeDialog() {
    auto dialog = std::make_unique<YControl>(&window_.Root().GetModule()->GetRootControl(), YString("Rename"));
    dialog->InitWindow(nullptr, YString("Rename preset"), true, {}, {}, false);
    dialog->SetFlag(YControlFlag::AutoSaveState, false);
    dialog->SetSize({300, 120});
    edit_ = new YEdit(dialog.get(), YString("Name"), YString(), false);
    dialog->SetClientControl(edit_);
    dialog->AddOkCancelButtons(0, nullptr, YCaptionRef(), YCaptionRef());
    return dialog;
  }

  gui_kit::YControlTestWindow window_{{200, 100}};
  YEdit* edit_ = nullptr;
};

TEST_F(YModalScriptTest, TypesIntoAControlAndFindsTheWindowByNameOrTitle) {
  const auto dialog = MakeDialog();
  gui_kit::YModalScript script(window_.BackEnd());
  script.When("Rename").Type("Name", "Warm").Key(kVkReturn);  // the object name; Enter is "Ok"
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(edit_->GetText().ToUTF8(), "Warm");
  const auto again = MakeDialog();
  script.When("Rename preset").Close();  // the title
  EXPECT_EQ(again->ShowModal(), 2);
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
}

TEST_F(YModalScriptTest, AMissingWindowFailsAndAnUnansweredLoopThrows) {
  const auto dialog = MakeDialog();
  EXPECT_NONFATAL_FAILURE(
      {
        gui_kit::YModalScript script(window_.BackEnd());
        script.When("Elsewhere").Click("Ok");
        EXPECT_THROW(dialog->ShowModal(), YException);  // the step found nothing; then nothing is left
      },
      "which is not shown");
  gui_kit::YModalScript script(window_.BackEnd());
  EXPECT_THROW(dialog->ShowModal(), YException);
}

}  // namespace
