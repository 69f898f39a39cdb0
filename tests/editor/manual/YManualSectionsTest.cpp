// The manual's sections over a synthetic tree in the kit's test window: the golden page of a
// window with a framed panel, caption items, a list box with its control-type block, a labelled
// control, a kind-0 group, a hidden ancestor and a dialog its button documents; each picture the
// crop of the captured window; the titles, the documented names, the heading levels, a window that
// closes while it is documented and the state put back on every path.
#include "editor/manual/YManualSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "editor/manual/YManualPictures.h"
#include "editor/manual/YManualWriter.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/buttons/YClickableControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YManualExportMode.h"
#include "gui/system/YWindows.h"

namespace {

namespace fs = std::filesystem;

// The size pass keeps the size: a fixed minimum.
void Place(YControl& control, YPoint at, YSize size) {
  control.SetPosition(at);
  control.SetSize(size);
  control.SetMinimumSize(size);
  control.SetFlag(YControlFlag::MinimumSizeFixed, true);
}

// A control of a given kind, place and size with a help text and manual flags.
YControl* MakeControl(YControl* parent, const char* name, int32_t kind, YPoint at, YSize size, const char* help,
                      bool section = true) {
  // With section false the control gets no entry of its own. The tests use that for labels and for
  // children that only shape another control's crop. A null help leaves the text unset.
  auto* control = new YControl(parent, YString::FromUTF8(name));
  control->SetControlType(kind);
  Place(*control, at, size);
  if (help != nullptr) control->SetHelp(YString::FromUTF8(help));
  control->SetFlag(YControlFlag::ManualSection, section);
  return control;
}

// A control whose help record describes its type.
class YTypedControl : public YControl {
 public:
  using YControl::YControl;
  // The record gives the type's title, its description and two list items. The angle brackets in
  // the title have to be escaped in the block, while the name element in the description has to be
  // converted. The first item opens with a paragraph tag, which the block shows as a line break.
  void GetHelp(YXMLItem& item) override {
    YControl::GetHelp(item);
    item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("List <box>")));
    item.SetAttribute(YHashedName(YString("control")), YVariant(YString("<name>Lists</name> rows.")));
    item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString("<p>Click")));
    item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString("Drag")));
  }
};

// Holds what the section functions need from a caller: a window, an images folder, a page stream
// in memory and a writer that points at them. The tests call those functions directly and then
// read the page, the files and the writer's state.
class YManualTestbed {
 public:
  YManualTestbed() : window({400, 300}) {
    images = fs::path(folders_.dir) / "images";
    fs::create_directories(images);
    html = std::make_unique<YMemoryStream>();
    writer.output = html.get();
    writer.imagesDirectory = YString::FromUTF8(images.string());
    // The first container then gets heading level 1 and the style class container1.
    writer.level = 1;
  }
  // Also runs when a failed ASSERT leaves a test early, so neither the export mode nor the hooks
  // leak into the next test. If InstallHooks was not called, previousHooks_ is null and no hooks
  // are left installed.
  ~YManualTestbed() {
    ManualExportMode.store(0);
    SetManualWriterHooks(previousHooks_);
  }
  std::string Page() const {
    // The stream's data has no terminating zero, so the string is built from its size.
    return std::string(reinterpret_cast<const char*>(html->GetData()), static_cast<size_t>(html->Size()));
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(images)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A second native window of the test's system, shown.
  YControl* MakeDialog(const char* name, YSize size) {
    // Made under the module's root control, not under the test window, so a walk over the window's
    // controls does not meet it. It gets into a page only when something exports it.
    auto* dialog = new YControl(&window.Root().GetModule()->GetRootControl(), YString::FromUTF8(name));
    dialog->SetControlType(2);
    Place(*dialog, {0, 0}, size);
    window.System().CreateNativeWindow(*dialog, YString::FromUTF8(name), false, {0, 0}, size, false);
    dialog->SetFlag(YControlFlag::NativeWindow, true);
    dialog->SetFlag(YControlFlag::ManualSubControls, true);
    dialog->RecalculateWindowLayout();
    // The bed owns the dialogs. The vector is declared after window, so they are deleted while the
    // window and its system still exist.
    dialogs_.emplace_back(dialog);
    return dialog;
  }
  void InstallHooks() {
    // Passing null both returns the hooks in place and clears them, so the real ones are installed
    // from a known state.
    previousHooks_ = SetManualWriterHooks(nullptr);
    InstallManualWriterHooks();
  }

  test_support::YTempDataFolders folders_;
  gui_kit::YControlTestWindow window;
  fs::path images;
  std::unique_ptr<YMemoryStream> html;
  YManualWriter writer;
  std::vector<std::unique_ptr<YControl>> dialogs_;
  const YManualWriterHooks* previousHooks_ = nullptr;
};

// The pixels of a PNG file equal the crop of picture at rect.
void ExpectCropOf(const fs::path& file, const YBitmap& picture, const YRect& rect) {
  YBitmap saved;
  saved.LoadPNGFile(YString::FromUTF8(file.string()));
  // The rectangle's right and bottom belong to it, hence the + 1. An ASSERT here leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(saved.Width(), rect.right - rect.left + 1) << file;
  ASSERT_EQ(saved.Height(), rect.bottom - rect.top + 1) << file;
  for (int32_t y = 0; y < saved.Height(); ++y)
    for (int32_t x = 0; x < saved.Width(); ++x)
      ASSERT_EQ(saved.Pixels()[y * saved.Width() + x],
                picture.Pixels()[(rect.top + y) * picture.Width() + rect.left + x])
          << file << " at " << x << "," << y;
}

// One tree holds a case for each rule of the page, and the whole page is compared as one string,
// so order, nesting and line ends count too. The widths are three quarters of the pixels, as in
// the pictures' own tests.
TEST(YManualSections, SyntheticTreeGivesTheGoldenPageAndCrops) {
  // The panel's caption items outlive the panel.
  YBarButton solo(YString("Solo"), YCaptionRef(YString("S"), 0), false);
  // Of the four items only this one is shown, documented and has a name element. Each of the
  // others lacks exactly one of these and must not appear in the page.
  solo.SetHelpText(YString("<name>Solo</name> Plays alone."));
  YBarButton mute(YString("Mute"), YCaptionRef(YString("M"), 0), false);
  mute.SetHelpText(YString("<name>Mute</name> Silences."));
  mute.SetDocumented(false);
  YBarButton hidden(YString("Hidden"), YCaptionRef(YString("H"), 0), false);
  hidden.SetHelpText(YString("<name>Hidden</name> Never shown."));
  hidden.SetVisible(false);
  YBarButton unnamed(YString("Unnamed"), YCaptionRef(YString("U"), 0), false);
  unnamed.SetHelpText(YString("No name element."));
  YManualTestbed bed;
  bed.InstallHooks();
  YControl& root = bed.window.Root();
  root.SetControlType(2);
  Place(root, {0, 0}, {400, 300});
  root.SetHelp(YString("<name>Main</name> The main window."));
  root.SetFlag(YControlFlag::ManualSubControls, true);

  YControl* panel = MakeControl(&root, "Panel", 3, {10, 10}, {200, 150}, "<l3>Filter</l3> Shapes the sound.");
  panel->SetFlag(YControlFlag::ManualSubControls, true);
  panel->SetCaption(YString("Filter panel"), 1);
  // The items reach the panel as appearance listeners, and its section is expected to find them
  // there.
  for (YBarButton* item : {&solo, &mute, &hidden, &unnamed}) panel->AddAppearanceListener(*item);
  int32_t soloRequests = 0;
  struct Counter : YEventReceiver {
    // The counter is declared after the item and so is destroyed first. Disconnecting here keeps
    // the item from holding a receiver that is gone.
    ~Counter() override { DisconnectAll(); }
    int32_t* count;
    void On(const YManualExportArgs&) { ++*count; }
  } counter;
  counter.count = &soloRequests;
  solo.ManualRequested.AddCallback(&counter, &Counter::On);

  auto* list = new YTypedControl(panel, YString("List"));
  list->SetControlType(4);
  Place(*list, {10, 10}, {80, 40});
  // Without a name element in the help and without a caption, the object's own name List becomes
  // the title.
  list->SetHelp(YString("Lists presets."));
  list->SetFlag(YControlFlag::ManualSection, true);
  YControl* gain = MakeControl(panel, "Gain", 1, {10, 60}, {30, 30}, "<name>Gain</name> Sets the gain.");
  YControl* label = MakeControl(panel, "GainLabel", 1, {10, 92}, {30, 12}, nullptr, false);
  // The label has no section, but it widens the gain's picture: from y 60 to 92 + 12 - 1 = 103.
  // The width stays 30, and three quarters of that, 22.5, goes to the even 22.
  gain->SetAttachedLabel(label);

  // The children cover x 10 to 59 of the group, so its picture is 50 wide and is shown at 37.5,
  // rounded to the even 38.
  YControl* group = MakeControl(&root, "Group", 0, {220, 10}, {100, 60}, "<name>Group</name> Two switches.");
  MakeControl(group, "A", 1, {10, 10}, {20, 20}, nullptr, false);
  MakeControl(group, "B", 1, {40, 30}, {20, 20}, nullptr, false);
  YControl* hiddenBox = MakeControl(&root, "HiddenBox", 3, {220, 100}, {100, 60}, nullptr, false);
  hiddenBox->SetFlag(YControlFlag::ManualSubControls, true);
  // Visible itself, with a help text and the section flag, so only its hidden parent keeps it out
  // of the page.
  MakeControl(hiddenBox, "Inner", 1, {5, 5}, {20, 20}, "<name>Inner</name> Not listed.");
  hiddenBox->SetVisible(false);

  YControl* dialog = bed.MakeDialog("Dialog", {160, 100});
  dialog->SetHelp(YString("<name>Dialog</name> Asks a question."));
  MakeControl(dialog, "Frame", 3, {10, 10}, {100, 40}, "<name>Choice</name> Pick one.");
  // Has no help text and gets no heading in the page, yet its ManualRequested event is still
  // raised, and that is what brings the dialog in.
  auto* open = new YClickableControl(&root, YString("Open"), YCaptionRef(YString("Open"), 0));
  Place(*open, {220, 200}, {40, 20});
  struct Opener : YEventReceiver {
    ~Opener() override { DisconnectAll(); }
    YControl* dialog;
    // The export is entered again from inside the root's own one, with the same writer. The
    // writer's level and window picture must therefore be put back when the dialog is done, or the
    // rest of the root's section would use the dialog's.
    void On(const YManualExportArgs& args) { dialog->ExportSubWindowToManual(args.writer, YString("Dialog"), 1); }
  } opener;
  opener.dialog = dialog;
  open->ManualRequested.AddCallback(&opener, &Opener::On);
  bed.window.Layout();
  bed.window.Tick();

  // The sections are called directly here, not through RunManualExport, so the test sets the mode
  // itself and the bed's destructor puts it back.
  ManualExportMode.store(1);
  WriteSubWindowManual(root, bed.writer, YString(), 0, true);

  const std::string expected =
      "\n\n\n<div class=\"container1\">\n<h1>TestWindow</h1>\n"
      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/TestWindow.png\" width=\"300\" /></div>\n"
      "\n<p>\n<span class=\"name\">Main</span> The main window.\n</p>"
      // the framed panel: a container one level down, titled by its caption
      "\n\n\n<div class=\"container2\">\n<h2>Filter panel</h2>\n"
      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/TestWindow_Panel.png\" width=\"150\" /></div>\n"
      "\n<p>\n<h2>Filter</h2> Shapes the sound.\n</p>"
      // its one shown and documented caption item with a name
      "\n\n<h6><img src=\"images/TestWindow_Panel_Solo.png\" />\nSolo</h6>"
      "\n<p>\n<span class=\"name\">Solo</span> Plays alone.\n</p>"
      // the list box, titled by its object name
      "\n\n\n<div class=\"container3\">\n<h3>List</h3>\n"
      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/TestWindow_Panel_List.png\" width=\"60\" /></div>\n"
      "\n<p>\nLists presets.\n</p></div>"
      // the labelled control: one picture over both
      "\n\n<h6><img src=\"images/TestWindow_Panel_Gain.png\" width=\"22\" />\nGain</h6>"
      "\n<p>\n<span class=\"name\">Gain</span> Sets the gain.\n</p>"
      "</div>"
      // the kind-0 group: the part its children cover
      "\n\n<h6><img src=\"images/TestWindow_Group.png\" width=\"38\" />\nGroup</h6>"
      "\n<p>\n<span class=\"name\">Group</span> Two switches.\n</p>"
      // the dialog its button documents: no container of its own, the inner one has
      "<div class=\"subwindow\">\r\n"
      "\n<h2>Dialog</h2>\n"
      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Dialog.png\" width=\"120\" /></div>\n"
      "\n<p>\n<span class=\"name\">Dialog</span> Asks a question.\n</p>"
      "\n\n\n<div class=\"container3\">\n<h3>Choice</h3>\n"
      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Dialog_Frame.png\" width=\"75\" /></div>\n"
      "\n<p>\n<span class=\"name\">Choice</span> Pick one.\n</p></div>"
      "</div>\r\n"
      "</div>";
  EXPECT_EQ(bed.Page(), expected);
  // The item is asked once. A second request would run its listener, and whatever that exports,
  // twice.
  EXPECT_EQ(soloRequests, 1);
  // The list has two files: one for its own section and one, beginning with CONTROLS, for the
  // block about its type.
  EXPECT_EQ(bed.Files(), (std::vector<std::string>{"CONTROLS_TestWindow_Panel_List.png", "Dialog.png", "Dialog_Frame.png",
                                                    "TestWindow.png", "TestWindow_Group.png", "TestWindow_Panel.png",
                                                    "TestWindow_Panel_Gain.png", "TestWindow_Panel_List.png",
                                                    "TestWindow_Panel_Solo.png"}));
  // The type block is collected for the driver, its name escaped, the texts through the table.
  const YString* block = bed.writer.controlTypes.FindText(YString("List <box>"));
  // The table is searched by the plain name; only the block's text holds the escaped one.
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->ToUTF8(),
            "<h3>List &lt;box&gt;</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_TestWindow_Panel_List.png\" "
            "width=\"60\" /></div>\n\n<div class=\"controltypeinfo\"><span class=\"name\">Lists</span> rows.</div>\n\n"
            "<ul><li><br />Click</li>\n<li>Drag</li>\n</ul>");
  // Everything is put back; the dialog is closed again.
  EXPECT_EQ(bed.writer.depth, 0);
  EXPECT_EQ(bed.writer.windowDepth, 0);
  // The dialog and the nested containers raised the level on the way, so 1 shows that each step
  // was undone.
  EXPECT_EQ(bed.writer.level, 1);
  EXPECT_EQ(bed.writer.subWindow, 0);
  EXPECT_EQ(bed.writer.windowPicture, nullptr);
  EXPECT_EQ(bed.window.System().GetExclusiveWindow(), nullptr);
  EXPECT_FALSE(dialog->IsVisible());

  // Each picture is the crop of the captured window.
  YBitmap picture;
  // Nothing in this tree changes its look during the export, so a capture made afterwards equals
  // the picture the files were cut from.
  CaptureWindowToBitmap(root, picture);
  const YRect gainRect = ManualCropRect(*gain);
  const YPoint gainAt = gain->GetWindowOrigin();
  EXPECT_EQ(gainRect.top, gainAt.y);
  // The label is 12 high, so its last row is 11 below its origin.
  EXPECT_EQ(gainRect.bottom, label->GetWindowOrigin().y + 11);
  ExpectCropOf(bed.images / "TestWindow_Panel_Gain.png", picture, gainRect);
  const YRect groupRect = ManualCropRect(*group);
  const YPoint groupAt = group->GetWindowOrigin();
  EXPECT_EQ(groupRect.left, groupAt.x + 10);
  // The left edge is A's, at 10. The right one is B's, 40 + 20 - 1 = 59, and so is the bottom, 30
  // + 20 - 1 = 49.
  EXPECT_EQ(groupRect.right, groupAt.x + 59);
  EXPECT_EQ(groupRect.bottom, groupAt.y + 49);
  ExpectCropOf(bed.images / "TestWindow_Group.png", picture, groupRect);
  ExpectCropOf(bed.images / "TestWindow.png", picture, ManualControlRect(root));
  ExpectCropOf(bed.images / "TestWindow_Panel_List.png", picture, ManualControlRect(*list));
}


// The sections written for one control, without pictures (an empty window picture).
std::string SectionOf(YManualTestbed& bed, YControl& control, const char* name, bool alwaysPicture) {
  // With an empty window picture the image text is empty too. The expected texts then hold a bare
  // img element, and no file is written.
  YBitmap empty;
  bed.writer.windowPicture = &empty;
  // One bed serves a whole table of cases, so the page is emptied to hold this control's section
  // alone.
  bed.html->Clear();
  WriteControlManual(control, bed.writer, YString::FromUTF8(name), alwaysPicture);
  // The bitmap is local to this function, so the writer must not keep pointing at it.
  bed.writer.windowPicture = nullptr;
  return bed.Page();
}

TEST(YManualSections, TitlesComeFromTheNameTheProductTheHelpOrTheCaption) {
  YManualTestbed bed;
  YControl& root = bed.window.Root();
  // The ampersand shows that the product's name, used as the title for the editor's root control,
  // is escaped as well.
  root.GetModule()->SetName(YString("A&B"));
  YControl* knob = MakeControl(&root, "Knob", 1, {0, 0}, {20, 20}, "<name>Level</name> Sets it.");
  YControl* named = MakeControl(&root, "Named", 1, {0, 0}, {20, 20}, "<name>Gain</name>");
  YControl* iconic = MakeControl(&root, "Iconic", 1, {0, 0}, {20, 20}, "<name><img icon=7> Solo</name> Plays.");
  YControl* editor = MakeControl(&root, "Editor", 1, {0, 0}, {20, 20}, "Edits.");
  editor->SetFlag(YControlFlag::PluginEditorRoot, true);
  YControl* captioned = MakeControl(&root, "Capt", 1, {0, 0}, {20, 20}, "Plain.");
  captioned->SetCaption(YString("x < y"), 0);
  YControl* anonymous = MakeControl(&root, "", 3, {0, 0}, {20, 20}, nullptr);
  // Has a help text but no section flag, so it does not give its nameless parent anything to show.
  MakeControl(anonymous, "", 1, {0, 0}, {5, 5}, "Inner help.", false);
  bed.window.Layout();
  struct Case {
    YControl* control;
    const char* name;
    bool alwaysPicture;
    const char* page;
  };
  // The knob's two cases differ only in the first letter's case: "Gain" is taken as the title,
  // while "gain" gives way to the help's Level. The help that holds only a name writes nothing,
  // unless a picture is asked for; then it becomes a container. An icon inside the name is
  // dropped, but the space after it stays. The control without name, caption and help writes
  // nothing even when a picture is asked for.
  const Case cases[] = {
      {knob, "Gain", false, "\n\n<h6><img/>\nGain</h6>\n<p>\n<span class=\"name\">Level</span> Sets it.\n</p>"},
      {knob, "gain", false, "\n\n<h6><img/>\nLevel</h6>\n<p>\n<span class=\"name\">Level</span> Sets it.\n</p>"},
      {named, "", false, ""},
      {named, "", true,
       "<p></p>\n\n\n<div class=\"container1\">\n<h1>Gain</h1>\n<div align=\"center\"><img class=\"mainscreenshot\" "
       "/></div>\n</div>"},
      {iconic, "", false, "\n\n<h6><img/> Solo</h6>\n<p>\n<span class=\"name\"> Solo</span> Plays.\n</p>"},
      {editor, "", false, "\n\n<h6><img/>\nA&amp;B</h6>\n<p>\nEdits.\n</p>"},
      {captioned, "", false, "\n\n<h6><img/>\nx &lt; y</h6>\n<p>\nPlain.\n</p>"},
      {anonymous, "", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SectionOf(bed, *c.control, c.name, c.alwaysPicture), c.page) << c.control->GetName().ToUTF8() << " " << c.name;
    // Also checked for the cases that write nothing, since those return by another path and must
    // leave the writer alone too.
    EXPECT_EQ(bed.writer.level, 1);
    EXPECT_EQ(bed.writer.depth, 0);
  }
}

TEST(YManualSections, ContainerHeadingsStopAtFive) {
  YManualTestbed bed;
  YControl* parent = &bed.window.Root();
  // Seven framed panels, each inside the one before and 10 pixels smaller, so the nesting goes two
  // levels past the highest heading.
  for (int32_t i = 0; i < 7; ++i) {
    parent = MakeControl(parent, ("P" + std::to_string(i)).c_str(), 3, {1, 1}, {100 - i * 10, 100 - i * 10},
                         ("Level " + std::to_string(i) + ".").c_str());
    parent->SetFlag(YControlFlag::ManualSubControls, true);
  }
  bed.window.Layout();
  // The last child of the root is P0, since the later panels were added inside one another. Its
  // section brings in the other six.
  const std::string page = SectionOf(bed, *bed.window.Root().GetChildren().back(), "", false);
  size_t opened = 0;
  for (size_t at = page.find("<div class=\"container5\">"); at != std::string::npos;
       at = page.find("<div class=\"container5\">", at + 1))
    ++opened;
  // P0 to P3 use levels 1 to 4. P4, P5 and P6 share level 5, which makes three.
  EXPECT_EQ(opened, 3u);
  EXPECT_NE(page.find("<h1>P0</h1>"), std::string::npos);
  EXPECT_NE(page.find("<h5>P6</h5>"), std::string::npos);
  EXPECT_EQ(page.find("container6"), std::string::npos);
  // The page ends with seven closing tags, one for each panel: the heading level stops at five,
  // but the nesting does not.
  const std::string tail = "\n<p>\nLevel 6.\n</p></div></div></div></div></div></div></div>";
  ASSERT_GE(page.size(), tail.size());
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
}

TEST(YManualSections, WindowNamesAreDocumentedOnceInAnyCaseExceptHash) {
  YManualTestbed bed;
  YControl& root = bed.window.Root();
  Place(root, {0, 0}, {400, 300});
  root.SetHelp(YString("Main."));
  bed.window.Layout();
  auto write = [&](const char* name) {
    // Emptied before each call, so an empty result means that this call wrote nothing, not that
    // the page is still blank from before.
    bed.html->Clear();
    WriteSubWindowManual(root, bed.writer, YString::FromUTF8(name), 1, false);
    return bed.Page();
  };
  const std::string first = write("Main");
  EXPECT_NE(first.find("<div class=\"subwindow\">"), std::string::npos);
  EXPECT_EQ(write("MAIN"), "");
  EXPECT_EQ(write("main"), "");
  // Under this name the window is written each time. It is not recorded either, so the count below
  // stays at 1 for "Main".
  EXPECT_NE(write("#"), "");
  EXPECT_NE(write("#"), "");
  EXPECT_EQ(bed.writer.documentedWindows.Count(), 1);
  EXPECT_EQ(bed.Files().size(), 3u);  // Main's picture, then one for each "#"
}

TEST(YManualSections, ClosedWindowThrowsAndLeavesTheWriterAsItWas) {
  YManualTestbed bed;
  bed.InstallHooks();
  YControl* dialog = bed.MakeDialog("Dialog", {100, 80});
  dialog->SetHelp(YString("Asks."));
  // The picture, the depth of 2 and the level of 3 are unlike a fresh writer's values, so the
  // checks below can tell a state that was put back from one that was merely reset.
  YBitmap previous(YSize{3, 3});
  bed.writer.windowPicture = &previous;
  bed.writer.depth = 2;
  bed.writer.level = 3;
  ManualExportMode.store(1);
  // The capture event's listener closes the window before it is captured.
  struct Closer : YEventReceiver {
    ~Closer() override { DisconnectAll(); }
    YControl* window;
    // Closes the window in the middle of its own export, after the export has opened it and before
    // there is a picture of it.
    void On(const YWindowsCaptureArgs&) { window->CloseWindowTree(); }
  } closer;
  closer.window = dialog;
  // The event belongs to the shared YWindows object, not to the dialog, so the listener stays
  // connected until it is taken off below.
  YWindows::Get()->ManualCapture.AddCallback(&closer, &Closer::On);
  try {
    dialog->ExportSubWindowToManual(&bed.writer, YString("Dialog"), 1);
    ADD_FAILURE() << "no exception";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage().ToUTF8(), "Window has been unexpectedly closed.");
    // The context is empty, so the message reaches the caller without anything added on the way.
    EXPECT_TRUE(error.GetContext().IsEmpty());
  }
  closer.DisconnectAll();
  // The capture comes before the first text, so a window lost at that point leaves no half-written
  // section in the page.
  EXPECT_EQ(bed.Page(), "");
  EXPECT_EQ(bed.writer.windowPicture, &previous);
  EXPECT_EQ(bed.writer.depth, 2);
  EXPECT_EQ(bed.writer.level, 3);
  EXPECT_EQ(bed.writer.windowDepth, 0);
  // The dialog was closed by the listener and not by the export, yet the export still has to give
  // up the exclusive window.
  EXPECT_EQ(bed.window.System().GetExclusiveWindow(), nullptr);
  EXPECT_EQ(bed.writer.documentedWindows.Count(), 1);  // the name stays recorded
  EXPECT_FALSE(dialog->IsVisible());
}

// A control that fills itself with its colour.
class YLampControl : public YControl {
 public:
  using YControl::YControl;
  void PaintContent(YDrawer& drawer) override {
    const YSize extent = GetEffectiveExtent();
    // The rectangle's corners both belong to it, hence the - 1: a lamp of 30 by 20 fills 0 to 29
    // and 0 to 19.
    drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, colour, kDrawCopy);
  }
  YColor colour = 0xFF2040A0u;
};

TEST(YManualSections, LaterPicturesShowWhatAControlsExportChangedAndLookalikesShareTheirBytes) {
  YManualTestbed bed;
  YControl& root = bed.window.Root();
  root.SetControlType(2);
  Place(root, {0, 0}, {400, 300});
  root.SetHelp(YString("<name>Main</name> The main window."));
  root.SetFlag(YControlFlag::ManualSubControls, true);
  // The power switch sits between the lamps; its own export lights the last one.
  YLampControl* lamps[3] = {};
  // The order of these calls matters: LampA and LampB are made before the power switch and LampC
  // after it, and the controls are expected to be exported in that order.
  const auto addLamp = [&](int32_t i, const char* name) {
    lamps[i] = new YLampControl(&root, YString::FromUTF8(name));
    lamps[i]->SetControlType(1);
    Place(*lamps[i], {10 + 40 * i, 10}, {30, 20});
    lamps[i]->SetHelp(YString("<name>Lamp</name> Lights."));
    lamps[i]->SetFlag(YControlFlag::ManualSection, true);
  };
  addLamp(0, "LampA");
  addLamp(1, "LampB");
  // Stands below the lamps in the window but before LampC among the root's children, so its export
  // has changed LampC's colour by the time that lamp's picture is cut.
  auto* power = new YClickableControl(&root, YString("Power"), YCaptionRef(YString("On"), 0));
  Place(*power, {10, 50}, {40, 20});
  power->SetHelp(YString("<name>Power</name> Lights the last lamp."));
  power->SetFlag(YControlFlag::ManualSection, true);
  addLamp(2, "LampC");
  struct Lighter : YEventReceiver {
    ~Lighter() override { DisconnectAll(); }
    YLampControl* lamp;
    void On(const YManualExportArgs&) {
      lamp->colour = 0xFFC00000u;
      // The colour is a plain field, so setting it tells nobody. The invalidation is what makes
      // the window paint the lamp again for the next picture.
      lamp->InvalidateSelf();
    }
  } lighter;
  lighter.lamp = lamps[2];
  power->ManualRequested.AddCallback(&lighter, &Lighter::On);
  bed.window.Layout();

  ManualExportMode.store(1);
  WriteSubWindowManual(root, bed.writer, YString(), 0, true);

  const auto bytes = [&](const char* file) {
    std::ifstream in(bed.images / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto centre = [&](const char* file) {
    YBitmap saved;
    saved.LoadPNGFile(YString::FromUTF8((bed.images / file).string()));
    // Row 10 and column 15, the middle of a 30 by 20 lamp, well away from its edges.
    return saved.Pixels()[10 * saved.Width() + 15];
  };
  // LampA is cut before the switch is exported and keeps the first colour. LampC comes later and
  // must show the new one, so a single capture for the whole window would not do.
  EXPECT_EQ(centre("TestWindow_LampA.png"), 0xFF2040A0u);
  EXPECT_EQ(centre("TestWindow_LampC.png"), 0xFFC00000u);
  // Compared inside EXPECT_TRUE, so a failure does not print the binary contents of both files.
  EXPECT_TRUE(bytes("TestWindow_LampA.png") == bytes("TestWindow_LampB.png"));
  EXPECT_FALSE(bytes("TestWindow_LampA.png") == bytes("TestWindow_LampC.png"));
}

TEST(YManualSections, SameNamedControlsGetNumberedPicturesBeforeTheirFilesExist) {
  YManualTestbed bed;
  YControl& root = bed.window.Root();
  root.SetControlType(2);
  Place(root, {0, 0}, {400, 300});
  root.SetHelp(YString("<name>Main</name> The main window."));
  root.SetFlag(YControlFlag::ManualSubControls, true);
  for (int32_t i = 0; i < 3; ++i)
    MakeControl(&root, "Twin", 1, {10 + 40 * i, 10}, {30, 20}, "<name>Twin</name> One of three.");
  bed.window.Layout();
  WriteSubWindowManual(root, bed.writer, YString(), 0, true);
  // The first twin takes the plain name and the others 0 and 1. While a picture is only queued,
  // the disk does not show its name as taken, so the choice of a name has to count queued files
  // too. Otherwise two twins could end up in one file.
  EXPECT_EQ(bed.Files(), (std::vector<std::string>{"TestWindow.png", "TestWindow_Twin.png", "TestWindow_Twin0.png",
                                                    "TestWindow_Twin1.png"}));
  // The queue is in use only while the window is being written. By the time the call returns, the
  // files listed above are on the disk.
  EXPECT_EQ(bed.writer.pictureFiles, nullptr);
}

TEST(YManualSections, FailingWriterStillClosesTheSubWindow) {
  YManualTestbed bed;
  bed.InstallHooks();
  YControl* dialog = bed.MakeDialog("Dialog", {100, 80});
  dialog->SetHelp(YString("<name>Dialog</name> Asks."));
  dialog->SetFlag(YControlFlag::CloseOnDeactivate, true);
  // This folder does not exist, so the export fails at a picture, after the dialog has been opened
  // and captured.
  bed.writer.imagesDirectory = YString::FromUTF8(bed.images.string() + "/missing");
  EXPECT_THROW(dialog->ExportSubWindowToManual(&bed.writer, YString("Dialog"), 1), YException);
  // The exception must not skip the closing: the dialog is hidden again, and the writer has its
  // starting values back as after a good run.
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(bed.writer.windowPicture, nullptr);
  EXPECT_EQ(bed.writer.level, 1);
  EXPECT_EQ(bed.writer.subWindow, 0);
  EXPECT_EQ(bed.window.System().GetExclusiveWindow(), nullptr);
}

}  // namespace
