// The edit dialog's confirmation and the standard form, the modal-marker guard and the GUI's error
// box through the prompt table.
#include "gui/controls/entry/YEditDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/windows/YModalMarkerGuard.h"
#include "gui/system/YWindows.h"

namespace {

using gui_test::YControlWorld;

struct YTypedTexts : YEventReceiver {
  void OnTyped(const YEditResult& result) {
    texts.push_back(result.text.ToUTF8());
    dialogs.push_back(result.dialog);
  }
  std::vector<std::string> texts;
  std::vector<YEditDialog*> dialogs;
};

class YEditDialogTest : public ::testing::Test {
 protected:
  YEditDialogTest() : owner_(std::make_unique<YControl>(&world_.Root(), YString("Owner"))) {
    owner_->InitWindow(nullptr, YString("Owner"), false, {}, {}, false);
    child_ = new YControl(owner_.get(), YString("Knob"));
  }

  YControlWorld world_;
  std::unique_ptr<YControl> owner_;
  YControl* child_ = nullptr;
};

TEST_F(YEditDialogTest, TheStandardFormOpensAnEditDialogThatReportsTheTypedText) {
  YTypedTexts typed;
  std::unique_ptr<YEditDialog> dialog(
      OpenEditDialog(child_, YString("Rename"), YString("Bass"), &typed, &YTypedTexts::OnTyped, 0, nullptr));
  EXPECT_EQ(dialog->GetName().ToUTF8(), "EditDialog");
  EXPECT_EQ(dialog->GetTitle().ToUTF8(), "Rename");
  EXPECT_EQ(dialog->GetOwnerWindow(), owner_.get());
  EXPECT_TRUE(dialog->IsOneLine());
  EXPECT_FALSE(dialog->GetEditor().IsMultiLine());
  EXPECT_TRUE(dialog->HasFlag(YControlFlag::Modeless));
  dialog->GetEditor().SetText(YString("Bass 2"));
  dialog->Confirm();
  EXPECT_EQ(typed.texts, std::vector<std::string>{"Bass 2"});
  EXPECT_EQ(typed.dialogs, std::vector<YEditDialog*>{dialog.get()});

  std::unique_ptr<YEditDialog> lines(OpenEditDialog(child_, YString("Notes"), YString(), &typed, &YTypedTexts::OnTyped,
                                                    YEditDialog::kMultiLine, nullptr));
  EXPECT_FALSE(lines->IsOneLine());
  EXPECT_TRUE(lines->GetEditor().IsMultiLine());
}

// The owner that keeps the dialog deletes it from inside the confirmation, as soon as it has the
// text: the other callbacks are not called and the dialog is not touched again.
TEST_F(YEditDialogTest, AConfirmationMayDeleteTheDialog) {
  struct Closer : YEventReceiver {
    ~Closer() override { DisconnectAll(); }
    void OnTyped(const YEditResult& result) {
      texts.push_back(result.text.ToUTF8());
      delete result.dialog;
    }
    std::vector<std::string> texts;
  } closer;
  YTypedTexts after;
  YEditDialog* dialog = OpenEditDialog(child_, YString("Rename"), YString("Bass"), &closer, &Closer::OnTyped, 0, nullptr);
  dialog->Confirmed.AddCallback(&after, &YTypedTexts::OnTyped);
  dialog->Confirm();
  EXPECT_EQ(closer.texts, std::vector<std::string>{"Bass"});
  EXPECT_TRUE(after.texts.empty());
  EXPECT_EQ(closer.GetSourceCount(), 0);
}

// The modal prompt and the modeless dialog each take only their own arguments: a call meant for
// the other one does not compile.
template <class R>
concept PromptTakesDialogArguments = requires(YControl* owner, YString text, R* receiver) {
  ShowEditDialog(owner, YString(), text, receiver, &R::OnTyped, 0u, nullptr);
};
template <class R>
concept DialogTakesPromptArguments = requires(YControl* owner, YString text) {
  OpenEditDialog<R>(owner, YString(), text, true);
};
static_assert(!PromptTakesDialogArguments<YTypedTexts>);
static_assert(!DialogTakesPromptArguments<YTypedTexts>);

TEST_F(YEditDialogTest, TheGuardClearsTheModalMarkerAndRestoresItWhateverHappens) {
  YWindows* windows = YWindows::Get();
  ASSERT_NE(windows, nullptr);
  windows->SetModalMarker(7);
  {
    YModalMarkerGuard guard(*child_);
    EXPECT_EQ(windows->GetModalMarker(), -1);
  }
  EXPECT_EQ(windows->GetModalMarker(), 7);
  try {
    YModalMarkerGuard guard(*child_);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(windows->GetModalMarker(), 7);
  windows->SetModalMarker(-1);
}

}  // namespace
