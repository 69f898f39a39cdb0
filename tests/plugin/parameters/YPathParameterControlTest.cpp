// The path parameter's editor controls: the control each presentation kind makes and its layout
// hint, and the ways between the controls and the parameter (a chosen file, a typed path, a changed
// parameter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/files/YFileFilter.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/text/YEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "plugin/parameters/YPathDirectoryPanel.h"
#include "plugin/parameters/YPathFileEdit.h"
#include "plugin/parameters/YPathParameter.h"
#include "plugin/parameters/YPathParameterEdit.h"

namespace path_parameter_control_test {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;

// Counts value events and disconnects on destruction, so it has to be declared after the parameter
// it listens to.
struct YValueCounter : YEventReceiver {
  ~YValueCounter() override { DisconnectAll(); }
  void On(const YParameterEventArgs&) { ++count; }
  int32_t count = 0;
};

struct YPathParameterControlTest : ::testing::Test {
  YPathParameterControlTest() {
    std::string pattern = (fs::temp_directory_path() / "pathcontrol-XXXXXX").string();
    // mkdtemp writes the final name into the string's own buffer. A failure aborts because the
    // fatal gtest assertions can't be used in a constructor.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    fs::create_directories(root / "kit");
    for (const char* name : {"a1.wav", "a2.wav"}) std::ofstream(root / "kit" / name) << name;
    wav.Add(YString("Audio files"), YString("wav"));
  }
  ~YPathParameterControlTest() override {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void Define(YPathParameter& p, int32_t kind) {
    // The parameter gets the address of the fixture's filter list, so the list has to outlive it.
    // The base folder is set afterwards and makes "kit/a1.wav" relative to the test's root.
    p.Define(nullptr, YString("Impulse"), YString("ir"), YTinyString("The impulse response."), YString("kit/a1.wav"),
             kind, &wav);
    p.SetBaseFolder(YString::FromUTF8(root.string().c_str()));
  }

  YControlTestWindow window{{600, 400}};
  fs::path root;
  YFileFilterList wav;
};

TEST_F(YPathParameterControlTest, EachKindMakesItsControlWithItsHint) {
  const struct {
    int32_t kind;
    bool multiLine;
    int32_t hint;
    bool placed;
  } cases[] = {{2, false, 3, true}, {1, false, 2, true}, {0, false, 2, true}, {0, true, 0, false}};
  for (const auto& c : cases) {
    // The trace number joins both choices: 20 is kind 2, and 1 is kind 0 with several lines.
    SCOPED_TRACE(c.kind * 10 + (c.multiLine ? 1 : 0));
    YPathParameter p;
    Define(p, c.kind);
    // Added after Define, which sets the presentation kind from the kind. The other bits are kept.
    if (c.multiLine) p.SetPresentationKind(static_cast<uint8_t>(p.GetPresentationKind() | YPathParameter::kMultiLine));
    p.SetMinimumWidth(250);
    auto panel = std::make_unique<YControl>(&window.Root(), YString("Panel"));
    YControl* placed = nullptr;
    // No case expects -1, so CreateControl must write the hint.
    int32_t hint = -1;
    YControl* control = p.CreateControl(*panel, placed, hint);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(hint, c.hint);
    EXPECT_EQ(placed, c.placed ? control : nullptr);
    EXPECT_EQ(control->GetParent(), panel.get());
    EXPECT_EQ(control->GetName().ToUTF8(), "ir");
    EXPECT_EQ(control->GetDefaultSize().width, 250);
    EXPECT_EQ(control->GetHelpText().ToUTF8(), "The impulse response.");
    EXPECT_EQ(p.GetBoundControl(), control);
    EXPECT_EQ(dynamic_cast<YPathDirectoryPanel*>(control) != nullptr, c.kind == 2);
    EXPECT_EQ(dynamic_cast<YPathFileEdit*>(control) != nullptr, c.kind == 1);
    EXPECT_EQ(dynamic_cast<YPathParameterEdit*>(control) != nullptr, c.kind == 0);
    if (c.multiLine) {
      EXPECT_TRUE(static_cast<YEdit*>(control)->IsMultiLine());
      EXPECT_EQ(control->GetWindowTitle().ToUTF8(), "Impulse");
    }
    // The panel owns the control and deletes it. The parameter has to drop its pointer then, or it
    // would later refresh a control that is gone.
    panel.reset();
    EXPECT_EQ(p.GetBoundControl(), nullptr);  // the control went with its panel
  }
}

TEST_F(YPathParameterControlTest, AFileChosenInTheSelectorBecomesThePathAndTheValue) {
  YPathParameter p;
  Define(p, 2);
  YControl* placed = nullptr;
  int32_t hint = 0;
  auto* selector = static_cast<YPathDirectoryPanel*>(p.CreateControl(window.Root(), placed, hint));
  EXPECT_EQ(selector->GetCustomPathBox().GetName().ToUTF8(), "CustomPath");
  EXPECT_EQ(selector->GetFavouritesButton().GetName().ToUTF8(), "Favourites");
  // The folder holds two files, so a1.wav is position 0 and a2.wav position 1.
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.0);
  selector->GoToPath(YString("kit"), YString("a2.wav"));
  // GoToPath only moves the selection in the selector; the change event hands the chosen file to
  // the parameter.
  ExecuteOnChange(*selector);
  EXPECT_EQ(p.GetPathText().ToUTF8(), "kit/a2.wav");
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0);
}

TEST_F(YPathParameterControlTest, EditsApplyAtOnceAndTheParametersChangeRefreshesTheControl) {
  for (const int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    YPathParameter p;
    Define(p, kind);
    YValueCounter values;
    p.ValueEvent().AddCallback(&values, &YValueCounter::On);
    YControl* placed = nullptr;
    int32_t hint = 0;
    YControl* control = p.CreateControl(window.Root(), placed, hint);
    // Kind 1 wraps its edit field in a larger control, while the kind-0 control is itself the
    // edit.
    YEdit& field = kind == 1 ? static_cast<YPathFileEdit*>(control)->GetField() : *static_cast<YEdit*>(control);
    EXPECT_EQ(field.GetText().ToUTF8(), "kit/a1.wav");

    field.SetText(YString("kit/a2.wav"));
    ExecuteOnChange(*control);
    EXPECT_EQ(p.GetPathText().ToUTF8(), "kit/a2.wav");
    EXPECT_EQ(values.count, 1);

    p.SetPathText(YString("other/b.wav"));
    // Setting the path alone does not announce it; this notice makes the bound control show the
    // new text.
    p.NotifyValueChanged(YValueNotice::ChangeEvent);
    EXPECT_EQ(field.GetText().ToUTF8(), "other/b.wav");
    // The window's root would keep the control beyond this round, but the control refers to p,
    // which ends here, so it is deleted first.
    delete control;
  }
}

}  // namespace path_parameter_control_test
