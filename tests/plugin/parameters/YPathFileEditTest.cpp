// The path parameter's file edit: every appearance update shows the parameter's path relative to the
// edit's base path, and an unchanged text keeps the user's cursor.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/text/YEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "plugin/parameters/YPathFileEdit.h"
#include "plugin/parameters/YPathParameter.h"

namespace path_file_edit_test {

TEST(YPathFileEditTest, ShowsThePathRelativeToItsBaseAndLeavesAnUnchangedTextAlone) {
  gui_kit::YControlTestWindow window{{400, 100}};
  YPathParameter parameter;
  parameter.Define(nullptr, YString("Sample"), YString("sample"), YTinyString(), YString("/data/lib/Kits/kick.wav"), 1,
                   nullptr);
  auto* edit = new YPathFileEdit(&window.Root(), YString("sample"), parameter);
  EXPECT_EQ(edit->GetField().GetText().ToUTF8(), "/data/lib/Kits/kick.wav");  // no base yet

  const struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/data/lib/Kits/kick.wav", "Kits/kick.wav"},
      {"/data/other/loop.wav", "../other/loop.wav"},
  };
  edit->SetBasePath(YString("/data/lib"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    parameter.SetPathText(YString(c.path));
    edit->UpdateAppearance();
    EXPECT_EQ(edit->GetField().GetText().ToUTF8(), c.shown);
  }
  edit->GetField().SetCursorPos(3);
  edit->UpdateAppearance();
  EXPECT_EQ(edit->GetField().GetCursorPos(), 3);
}

}  // namespace path_file_edit_test
