// The path parameter's plain edit: it follows the path at each appearance update, keeping the
// user's cursor and selection when the path is the one shown, and hands a typed path back.
#include "plugin/parameters/YPathParameterEdit.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/YModelTestSupport.h"
#include "plugin/parameters/YPathParameter.h"

namespace {

class YPathParameterEditTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    parameter_.Define(nullptr, YString("Expression"), YString("expr"), YTinyString(), YString("a/b.wav"), 0, nullptr);
    edit_ = std::make_unique<YPathParameterEdit>(nullptr, YString("Path"), parameter_);
  }
  void TearDown() override {
    edit_.reset();
    YSystemTest::TearDown();
  }
  YPathParameter parameter_;
  std::unique_ptr<YPathParameterEdit> edit_;
};

TEST_F(YPathParameterEditTest, AChangedPathReplacesTheTextAndAnUnchangedOneKeepsCursorAndSelection) {
  EXPECT_EQ(edit_->GetText().ToUTF8(), "a/b.wav");
  edit_->SetCursorPos(3);
  edit_->SetSelection(1, 4);
  edit_->UpdateAppearance();
  EXPECT_EQ(edit_->GetCursorPos(), 3);
  EXPECT_EQ(edit_->GetSelectionAnchor(), 1);
  EXPECT_EQ(edit_->GetSelectionEnd(), 4);

  parameter_.SetPathText(YString("c.wav"));
  edit_->UpdateAppearance();
  EXPECT_EQ(edit_->GetText().ToUTF8(), "c.wav");
  EXPECT_FALSE(edit_->HasSelection());
  EXPECT_LE(edit_->GetCursorPos(), 5);
}

TEST_F(YPathParameterEditTest, ATypedTextBecomesThePathOnlyWhenItDiffers) {
  EXPECT_FALSE(edit_->ApplyText());
  edit_->SetText(YString("d/e.wav"));
  EXPECT_TRUE(edit_->ApplyText());
  EXPECT_EQ(parameter_.GetPathText().ToUTF8(), "d/e.wav");
  EXPECT_FALSE(edit_->ApplyText());
}

}  // namespace
