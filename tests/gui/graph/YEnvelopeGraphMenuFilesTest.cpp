// The envelope graph menu's file and formula commands: CSV export and import through the file
// window (answered by the modal script), their reports, files that cannot be read or written, a
// file too large to take, and the expression dialog's points.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphMenu.h"
#include "gui/graph/YEnvelopeGraphTestSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YGraphExpressionDialog.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YWindowMessages.h"
#include "model/envelope/YEnvelope.h"
#include "support/YTempDataFolders.h"
#include "support/YEnvelopeTestSupport.h"

namespace envelope_graph_menu_files_test {

using test_support::DescribeEnvelope;

namespace fs = std::filesystem;
using envelope_graph_support::ShowOnEditor;
using envelope_graph_support::YChangeLog;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;
using gui_kit::YScriptedPrompts;

// Binary mode keeps "\r\n" as two characters, which the export test compares exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read at once by whatever the test runs next. Existing content is replaced.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Shared by the CSV and the expression tests: a graph on an editor in a test window, a folder for
// the files and a script that answers modal windows. A test queues its answers first and then runs
// the command, because the command returns after its windows have closed.
class YEnvelopeGraphMenuFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    editor = ShowOnEditor(window, graph, {401, 201}, lock, log);
    dir = folders.dir + "/csv";
    fs::create_directories(dir);
  }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  // Replaces the points and announces the change, then empties the log, so that a test sees
  // notifications from the command under test and none from its own setup.
  void Set(std::initializer_list<std::pair<double, double>> list) {
    envelope().DeletePoints();
    for (const auto& [x, y] : list) envelope().AddPoint(x, y);
    envelope().Changed();
    log.indices.clear();
  }
  // The point set holds pointers into the envelope, so it is collected anew here; call this after
  // Set, not before.
  std::unique_ptr<YEnvelopeGraphMenu> Menu() {
    graph.CollectPointSet(points);
    return std::make_unique<YEnvelopeGraphMenu>(*editor, graph, YPoint{200, 100}, points, true);
  }
  // The cast to a reference throws if the script meets some other window, so a wrong window cannot
  // pass unnoticed.
  static YFileSelectionWindow& FileWindow(YControl& shown) { return dynamic_cast<YFileSelectionWindow&>(shown); }
  // The file window answered: the folder, the name (typed when saving, chosen in the list when
  // opening), "Replace" clicked when asked, then "Ok".
  void Choose(const char* title, const std::string& name, bool toggleReplace = false) {
    // The name is captured by value because the step runs later, inside the modal loop, when the
    // arguments of Choose are gone.
    YModalScript::Step& step = script.When(title).Expect([this, name](YControl& shown) {
      YFileSelectionWindow& files = FileWindow(shown);
      files.GoToDirectory(YString::FromUTF8(dir), true);
      if (files.IsSaveMode()) {
        files.GetFileNameField()->SetText(YString::FromUTF8(name));
        return;
      }
      YFileList& list = files.GetSelector().GetList();
      // A name that is not listed selects nothing, and the handler below then runs without a new
      // choice.
      for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetEntry(i)->GetName().ToUTF8() == name) list.SetSelected(i, false);
      files.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
    });
    // This flips the box from its initial state. Imports replace the points by default, so passing
    // true makes the import add to them.
    if (toggleReplace) step.Click("Replace");
    // The confirmation is a step of its own, so that it follows the choice of the name and the
    // click on "Replace".
    script.When(title).Expect([](YControl& shown) {
      FileWindow(shown).OnOk({nullptr, &shown, 0, 0, 0, 0});
    });
  }
  // The file has to exist before the window opens, since the name is picked from its list. Returns
  // the newest report, or an empty string if nothing has been reported; the log is not emptied
  // between calls.
  std::string Import(const std::string& name, const std::string& content, bool toggleReplace = false) {
    WriteAll(dir + "/" + name, content);
    Choose("Import a CSV file", name, toggleReplace);
    Menu()->OnImportCSV();
    return prompts.Log().empty() ? std::string() : prompts.Log().back();
  }

  test_support::YTempDataFolders folders;
  std::string dir;
  YControlTestWindow window{{420, 220}};
  // Built from the window's back end, so the window must be declared above it; members are
  // initialized in declaration order.
  YModalScript script{window.BackEnd()};
  YScriptedPrompts prompts;
  YGraphEditor* editor = nullptr;
  YLock lock;
  YEnvelopeGraph graph;
  YChangeLog log;
  std::vector<YEnvelopePoint*> points;
};

TEST_F(YEnvelopeGraphMenuFilesTest, ExportWritesSixDecimalsWithCRLFAndImportReadsItBack) {
  // A decimal comma in the process locale changes nothing in the file.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // where the machine has it
  Set({{0.0, 0.0}, {1.0, 0.5}});
  // The name is given without an extension; the file is expected as "points.csv", so the export
  // adds it.
  Choose("Export a CSV file", "points");
  Menu()->OnExportCSV();
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(ReadAll(dir + "/points.csv"), "0.000000;0.000000\r\n1.000000;0.500000\r\n");

  // Three other points take the place of the exported ones, so the result below can come from the
  // file alone.
  Set({{0.3, 0.3}, {0.6, 0.9}, {0.9, 0.1}});
  EXPECT_EQ(Import("points.csv", ReadAll(dir + "/points.csv")), "message: 2 points have been imported.");
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0 0)(1 0.5)");
  // The import is heard once, with index -1 for the envelope as a whole, and not once per point.
  EXPECT_EQ(log.indices, std::vector<int32_t>{-1});
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
}

TEST_F(YEnvelopeGraphMenuFilesTest, ImportReadsEveryLineFormAndClampsIntoTheRange) {
  envelope().SetYRange(0.0, 4.0);
  // A comma is a decimal sign beside a semicolon ("0,5;0,25") but separates in "0.5,0.25". A third
  // column is ignored and "nan" becomes 0. With y limited to 4, both 9 and 1e999 end at 4. A lone
  // "\r" ends no line, so that content gives one point, while a NUL character does separate two.
  // The NUL case passes its length, 6 + 1 + 6 = 13, since a plain literal would stop at the NUL.
  const struct {
    std::string content;
    std::string points;
  } kCases[] = {
      {"0,5;0,25\n0.5;0.25\n0.5,0.25\n0.5\t0.25\n", "(0.5 0.25)(0.5 0.25)(0.5 0.25)(0.5 0.25)"},
      {"1;2;3\n", "(1 2)"},
      {"x;y\nabc\n\n", "(0 0)"},
      {"-5;9\n7;-1\n", "(0 4)(1 0)"},
      {"nan;1e999\n", "(0 4)"},
      {"0.25;1\r0.75;2\r", "(0.25 4)"},
      {std::string("0.25;1\0000.75;2", 13), "(0.25 1)(0.75 2)"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.content);
    // One point is present before each import, so the empty content shows that replacing with
    // nothing leaves nothing.
    Set({{0.5, 0.5}});
    const std::string report = Import("lines.txt", c.content);
    EXPECT_EQ(DescribeEnvelope(envelope()), c.points);
    // Each described point opens one bracket, so counting "(" in the expected text gives the
    // number the report must name.
    EXPECT_EQ(report, "message: " + std::to_string(std::count(c.points.begin(), c.points.end(), '(')) +
                          " points have been imported.");
  }
}

TEST_F(YEnvelopeGraphMenuFilesTest, ImportWithoutReplaceAddsSortedAndKeepsEqualX) {
  Set({{0.2, 0.1}, {0.6, 0.2}});
  // The imported (0.6 0.9) lands behind the existing (0.6 0.2): neither replaces the other, and
  // the newcomer goes last.
  Import("more.csv", "0.6;0.9\n0.4;0.5\n0;0\n", true);
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0 0)(0.2 0.1)(0.4 0.5)(0.6 0.2)(0.6 0.9)");
}

TEST_F(YEnvelopeGraphMenuFilesTest, FailuresAreReportedAndChangeNothing) {
  Set({{0.2, 0.1}, {0.6, 0.2}});
  // A name the window lists whose file cannot be opened (a link to nothing).
  fs::create_symlink(dir + "/nowhere", dir + "/gone.csv");
  Choose("Import a CSV file", "gone.csv");
  Menu()->OnImportCSV();
  // Must stop the test on failure, since the next line reads the first entry.
  ASSERT_EQ(prompts.Log().size(), 1u);
  EXPECT_NE(prompts.Log()[0].find("gone.csv"), std::string::npos) << prompts.Log()[0];
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0.2 0.1)(0.6 0.2)");

  // More points than any envelope takes: refused whole.
  std::string huge;
  // 1000001 lines of four bytes each, one line over the limit.
  huge.reserve(4000004);
  for (int i = 0; i < 1000001; ++i) huge += "0;0\n";
  EXPECT_EQ(Import("huge.csv", huge), "message: The file holds more than 1000000 points.");
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0.2 0.1)(0.6 0.2)");
  EXPECT_TRUE(log.indices.empty());
}

TEST_F(YEnvelopeGraphMenuFilesTest, AFailedExportKeepsTheOldFile) {
  const std::string old = "old content\r\n";
  WriteAll(dir + "/keep.csv", old);
  Set({});
  // Each point is written as 19 bytes ("0.000000;0.500000\r\n"), so 200 points need 3800 bytes,
  // far beyond the limit set below.
  for (int i = 0; i < 200; ++i) envelope().AddPoint(i / 200.0, 0.5);
  envelope().Changed();
  // Files may grow to 64 bytes only: the new text cannot be written.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises this signal, which by default ends the process. Ignored, it lets
  // the write fail with an error that the export can report.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  Choose("Export a CSV file", "keep");
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again
  // afterwards.
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  Menu()->OnExportCSV();
  // Limit and signal handler belong to the whole process and are restored before the assertion,
  // which would leave the function on failure.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(prompts.Log().size(), 1u);
  EXPECT_EQ(ReadAll(dir + "/keep.csv"), old);
}

class YGraphExpressionDialogTest : public YEnvelopeGraphMenuFilesTest {
 protected:
  // The dialog is never shown: count and text are set directly and the points generated by a call.
  // The dialog is gone on return, but its points stay in the envelope.
  std::string Generate(const char* text, int32_t count = YGraphExpressionDialog::kDefaultCount) {
    YGraphExpressionDialog dialog(&window.Root(), graph);
    dialog.GetCountSetting().SetValue(count);
    dialog.GetEditor().SetText(YString(text));
    dialog.GeneratePoints();
    return DescribeEnvelope(envelope());
  }
};

TEST_F(YGraphExpressionDialogTest, PointsSampleTheFormulaAcrossTheRange) {
  Set({{0.5, 0.5}});
  EXPECT_EQ(Generate("x", 2), "(0 0)(1 1)");
  Generate("x");
  ASSERT_EQ(envelope().GetPointCount(), 16);
  // Both ends of the range are sampled, so 16 points lie 1/15 apart, the last one at 1.
  for (int32_t k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(envelope().GetPoint(k).X, k * (1.0 / 15));
  EXPECT_EQ(Generate("2", 3), "(0 1)(0.5 1)(1 1)");
  // No number (the logarithm of a negative) is the bottom; infinities are clamped.
  EXPECT_EQ(Generate("ln(x - 2)", 2), "(0 0)(1 0)");
  EXPECT_EQ(Generate("1/x", 2), "(0 1)(1 1)");
  envelope().SetXRange(-1.0, 1.0);
  envelope().SetYRange(-1.0, 1.0);
  // The formula sees x in envelope coordinates: five points over -1 to 1 are 2/4 = 0.5 apart.
  EXPECT_EQ(Generate("x", 5), "(-1 -1)(-0.5 -0.5)(0 0)(0.5 0.5)(1 1)");
}

TEST_F(YGraphExpressionDialogTest, BadTextChangesNothingAndTheKnobRegenerates) {
  Set({{0.25, 0.75}});
  YGraphExpressionDialog dialog(&window.Root(), graph);
  dialog.GetEditor().SetText(YString("(x +"));
  EXPECT_THROW(dialog.GeneratePoints(), YException);
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0.25 0.75)");

  dialog.GetEditor().SetText(YString("x/2"));
  // Confirming regenerates too (a dialog not shown confirms at once).
  dialog.Confirm();
  EXPECT_EQ(envelope().GetPointCount(), 16);
  dialog.GetCountSetting().SetValue(3);
  // Runs the knob's change handler by hand after the value has been set.
  ExecuteOnChange(*dialog.GetCountKnob());
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0 0)(0.5 0.25)(1 0.5)");
  dialog.GetCountSetting().SetValue(2);
  ExecuteOnChange(*dialog.GetCountKnob());
  EXPECT_EQ(DescribeEnvelope(envelope()), "(0 0)(1 0.5)");
  // The log stays empty through all these regenerations: the dialog's writes are not announced to
  // this listener.
  EXPECT_TRUE(log.indices.empty());
}

TEST_F(YGraphExpressionDialogTest, TheMenuShowsTheDialogAndKeepsWhatItWrote) {
  Set({{0.25, 0.75}});
  std::string whileOpen;
  script.When("Expression evaluator").Type("Editor", "1-x");
  script.When("Expression evaluator")
      .Expect([&](YControl&) {
        // The typed text's change events, delivered as the next tick of the window manager does:
        // the graph follows the formula while the dialog is open.
        GetDeferredCallQueue().Flush();
        // Twenty characters reach two decimals into the second point, x = 1/15 and y = 1 - 1/15 =
        // 0.9333, enough to tell the formula from the old point.
        whileOpen = DescribeEnvelope(envelope()).substr(0, 20);
      })
      .Key(kVkReturn);
  Menu()->OnExpressionEvaluator();
  EXPECT_EQ(whileOpen, "(0 1)(0.0666667 0.93");
  ASSERT_EQ(envelope().GetPointCount(), 16);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(0).Y, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(15).Y, 0.0);
  EXPECT_TRUE(prompts.Log().empty());
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
}

}  // namespace envelope_graph_menu_files_test
