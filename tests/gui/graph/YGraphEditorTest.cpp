// The graph editor control: its object list and what the flags let through, the data and view
// ranges with their binding to a stored record, the layout, panels, state and both orders of
// destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YGraphEditorPanel.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YManualExportMode.h"
#include "model/graph/YRangedGraphObject.h"

namespace {

using gui_kit::YControlTestWindow;
using Log = std::vector<std::string>;

// An object that writes each editor call into a shared log as "<name>.<slot>".
class YStubObject : public YRangedGraphObject {
 public:
  YStubObject(Log& log, const char* name, uint8_t flags) : log_(log), name_(name) { SetFlags(flags); }

  // Keeps the size of the drawer it was handed, so a test can tell a drawer made for the object's
  // panel from the editor's own.
  void Paint(YGraphSurface&, YDrawer& drawer) override {
    Note("Paint");
    paintedSize = {drawer.GetWidth(), drawer.GetHeight()};
  }
  int32_t HandleEvent(YGraphSurface&, YInputEvent&) override {
    Note("HandleEvent");
    return 0;
  }
  // Answers -1, which leaves the question open: in the painter table test the editor goes on to
  // ask the next object after getting it.
  int32_t GetCursorKind(YGraphSurface&, YPoint, YStyleCursor*&) override {
    Note("GetCursorKind");
    return -1;
  }
  // The name written under "controlname" comes back as the object's header1 section in the
  // editor's help text.
  void GetHelp(YXMLItem& item) override {
    Note("GetHelp");
    item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString(name_.c_str())));
  }
  void Reset(YGraphSurface&) override { Note("Reset"); }
  void ExportSubWindows(YGraphSurface&, YManualWriter*) override { Note("ExportSubWindows"); }
  // Passes the call on after logging it, so the stub still does the ranged object's own work when
  // the view changes.
  void ViewChanged(YGraphSurface& editor) override {
    Note("ViewChanged");
    YRangedGraphObject::ViewChanged(editor);
  }
  // Writes an attribute and returns true, so the editor has something to save and its own
  // SaveState can be expected to return true.
  bool SaveState(YXMLItem& item) override {
    Note("SaveState");
    item.SetAttribute(YHashedName(YString("v")), YVariant(int32_t{1}));
    return true;
  }
  void LoadState(YXMLItem&) override { Note("LoadState"); }

  // Starts at -1 by -1, which no painted drawer would report, so an object that was not painted
  // cannot pass a size check.
  YSize paintedSize{-1, -1};

 private:
  void Note(const char* slot) { log_.push_back(name_ + "." + slot); }
  // Held by reference, so the log must outlive the object. The tests pass the fixture's log and
  // keep the stubs as locals, which die before it.
  Log& log_;
  std::string name_;
};

// Lines of log that start with prefix's slot, e.g. every ".Paint".
Log Calls(const Log& log, const std::string& slot) {
  Log out;
  for (const std::string& line : log)
    if (line.size() > slot.size() && line.compare(line.size() - slot.size(), slot.size(), slot) == 0)
      out.push_back(line.substr(0, line.size() - slot.size()));
  return out;
}

// For calls whose number and order are not fixed, such as events the window system repeats.
// Sorting comes first because std::unique drops just neighbouring duplicates; the call order is
// lost, so use Calls alone where order matters.
Log Unique(Log log) {
  std::sort(log.begin(), log.end());
  log.erase(std::unique(log.begin(), log.end()), log.end());
  return log;
}

// GPU drawing off (panels made) for the test's life.
struct GPUOff {
  GPUOff() { GUIOptions::Enable.store(0); }
  ~GPUOff() { GUIOptions::Enable.store(2); }
};

// A 300 x 200 editor at (0, 0) of the kit window.
class YGraphEditorTest : public ::testing::Test {
 protected:
  // Call this before touching the editor member, which is null until then. The root's AutoSize
  // goes off before the fixed size is set, and the layout runs before the reference is returned,
  // so tests can read areas and insets at once.
  YGraphEditor& Make() {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize({300, 200});
    Relayout();
    return *editor;
  }
  // Runs the editor's layout, then the window's, then a tick, and updates the appearance last,
  // when the new geometry is in place. It uses the editor member, so it must not be called after a
  // test has deleted the editor.
  void Relayout() {
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
  }

  Log log;
  // The place in the class matters: members are destroyed in reverse order, so the log and this
  // record are still alive while the window goes down.
  YGraphRange stored;  // a bound record outlives the editor
  YControlTestWindow window{{320, 220}};
  YGraphEditor* editor = nullptr;
};

TEST_F(YGraphEditorTest, ConstructsWithTheDefaultsAndBothZoomBars) {
  YGraphEditor& e = Make();
  EXPECT_EQ(e.GetControlType(), 5);
  EXPECT_EQ(e.GetResizableAxes(), 3);
  EXPECT_EQ(e.Options, 0xFBCu);
  EXPECT_EQ(e.GetMinX(), 0.0);
  EXPECT_EQ(e.GetMaxY(), 1.0);
  ASSERT_NE(e.GetZoomerX(), nullptr);
  ASSERT_NE(e.GetZoomerY(), nullptr);
  EXPECT_EQ(e.GetZoomerX()->GetName().ToUTF8(), "ZoomerX");
  EXPECT_EQ(e.GetZoomerY()->GetName().ToUTF8(), "ZoomerY");
  EXPECT_TRUE(e.GetZoomerX()->IsHorizontal());
  EXPECT_FALSE(e.GetZoomerY()->IsHorizontal());
  EXPECT_EQ(e.GetZoomerX()->GetMinimumPage(), 1e-8);
  EXPECT_NE(e.GetZoomerX()->GetZoomLockButton(), nullptr);
  EXPECT_EQ(e.FormatX(0.5).ToUTF8(), FormatPercentText(0.5, nullptr).ToUTF8());
  // The two-axis readout is the X text, a line break and the Y text, each in the same percent
  // format that FormatX gives.
  EXPECT_EQ(e.FormatReadout(0.25, 0.5).ToUTF8(),
            FormatPercentText(0.25, nullptr).ToUTF8() + "\n" + FormatPercentText(0.5, nullptr).ToUTF8());
  EXPECT_EQ(e.GetReadoutAnchor().x, YGraphEditor::kAnchorAtMouse);
}

TEST_F(YGraphEditorTest, GraphObjectColourComesFromTheDrawersStyleColour) {
  // The drawer's style answers colour number n with 0x80000000 | n; the rule then applies.
  struct YStyleColours : drawer_test::YRecordingDrawer {
    // Records each number it is asked for, so the test can check how often the style is consulted
    // as well as the colour that comes out.
    YColor& GetColor(YColor& out, int32_t number) override {
      asked.push_back(number);
      out = 0x80000000u | static_cast<uint32_t>(number);
      return out;
    }
    std::vector<int32_t> asked;
  } drawer;
  YRangedGraphObject object;
  object.SetColorIndex(7);
  object.SetAlphaFactor(1.0f);
  EXPECT_EQ(GetGraphObjectColor(object, drawer), 0x80000007u);
  // With a colour of its own the object keeps 0x112233 from that colour, while the top byte of the
  // result is the style colour's 0x80 and not the 0xFF given here.
  object.SetColor(0xFF112233u);
  EXPECT_EQ(GetGraphObjectColor(object, drawer), ResolveGraphObjectColor(object, 0x80000007u));
  EXPECT_EQ(GetGraphObjectColor(object, drawer), 0x80112233u);
  // Three lookups for the three GetGraphObjectColor calls. ResolveGraphObjectColor gets the style
  // colour as an argument and asks the drawer nothing.
  EXPECT_EQ(drawer.asked, (std::vector<int32_t>{7, 7, 7}));
}

TEST_F(YGraphEditorTest, FlagsDecideWhoIsPaintedAskedAndHelped) {
  YGraphEditor& e = Make();
  YStubObject hidden(log, "hidden", 0x00);
  YStubObject shown(log, "shown", YGraphObject::kVisible);
  YStubObject live(log, "live", YGraphObject::kVisible | YGraphObject::kEditable);
  YStubObject top(log, "top", YGraphObject::kVisible | YGraphObject::kOnTop);
  // The order of adding is the list order checked below: top, hidden, shown, live. Walking it
  // backwards without the hidden one gives live, shown, top for painting.
  e.AddGraphObject(top, YGraphRangeSource::Editor);
  e.AddGraphObject(hidden, YGraphRangeSource::Editor);
  e.AddGraphObject(shown, YGraphRangeSource::Editor);
  e.AddGraphObject(live, YGraphRangeSource::Editor);
  // Drops whatever adding the objects logged, so that the next check sees the paint calls alone.
  log.clear();

  e.InvalidateSelf();
  window.Tick();
  // From the last to the first, so the first ends uppermost; on-top objects after all the others.
  EXPECT_EQ(Calls(log, ".Paint"), (Log{"live", "shown", "top"}));

  log.clear();
  window.Press(150, 100);
  window.Release(150, 100);
  // The window system asks too (moves, the cursor), but only the live object ever hears of it.
  EXPECT_EQ(Unique(Calls(log, ".HandleEvent")), (Log{"live"}));
  YStyleCursor* cursor = nullptr;
  e.GetCursorKind({150, 100}, cursor);
  EXPECT_EQ(Unique(Calls(log, ".GetCursorKind")), (Log{"live"}));
  YXMLItem help(YString("help"));
  e.GetHelp(help);
  // Help depends on being visible and not on being editable: shown and top are listed although
  // they get no events, and hidden is left out.
  EXPECT_EQ(Calls(log, ".GetHelp"), (Log{"top", "shown", "live"}));
  // The four zoom-bar paragraphs; the objects' sections go into "info" in list order.
  EXPECT_EQ(help.GetSubitemCount(), 4);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("info")), YString()).ToUTF8(),
            "<header1>top</header1><header1>shown</header1><header1>live</header1>");

  // Every object still hears of the view, the reset and the state.
  log.clear();
  e.OnZoomerChanged();
  EXPECT_EQ(Unique(Calls(log, ".ViewChanged")), (Log{"hidden", "live", "shown", "top"}));
  e.ResetState();
  EXPECT_EQ(Calls(log, ".Reset"), (Log{"top", "hidden", "shown", "live"}));
  YXMLItem state(YString("state"));
  EXPECT_TRUE(e.SaveState(state));
  EXPECT_EQ(Calls(log, ".SaveState"), (Log{"top", "hidden", "shown", "live"}));
  // Loads from the item just saved, which has an entry for each of the four objects. With fewer
  // entries the later objects would not be called.
  e.LoadState(state);
  EXPECT_EQ(Calls(log, ".LoadState"), (Log{"top", "hidden", "shown", "live"}));
}

TEST_F(YGraphEditorTest, AddingTakesTheFirstRangeAndMakesPanelsOnlyWithoutGPU) {
  YGraphEditor& e = Make();
  YRangedGraphObject first;
  first.SetRanges({20.0, 20000.0}, {-24.0, 24.0});
  YRangedGraphObject second;
  second.SetRanges({0.0, 5.0}, {0.0, 5.0});
  // The first object's ranges become the editor's. The second, with 0 to 5 on both axes, is added
  // the same way and changes nothing, as the checks on 20, 20000, -24 and 24 show.
  e.AddGraphObject(first, YGraphRangeSource::Object);
  e.AddGraphObject(second, YGraphRangeSource::Object);
  EXPECT_EQ(first.GetOwner(), &e);
  EXPECT_EQ(e.GetDataRange(YGraphEditor::YAxis::X).min, 20.0);
  EXPECT_EQ(e.GetDataRange(YGraphEditor::YAxis::X).max, 20000.0);
  EXPECT_EQ(e.GetDataRange(YGraphEditor::YAxis::Y).min, -24.0);
  EXPECT_EQ(e.GetDataRange(YGraphEditor::YAxis::Y).max, 24.0);
  // An object is shown by one editor at a time.
  EXPECT_THROW(e.AddGraphObject(first, YGraphRangeSource::Editor), YException);
  EXPECT_EQ(e.GetObjects().size(), 2u);

  YRangedGraphObject gpu;
  gpu.SetFlags(YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  // With drawing on the GPU enabled, an object that asks for its own panel gets none.
  GUIOptions::Enable.store(1);
  e.AddGraphObject(gpu, YGraphRangeSource::Editor);
  EXPECT_EQ(gpu.GetPanel(), nullptr);

  // Has to follow the part that stores 1, since it overwrites the same global switch for the rest
  // of the test.
  const GPUOff off;
  YStubObject panelled(log, "panelled", YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  e.AddGraphObject(panelled, YGraphRangeSource::Editor);
  ASSERT_NE(panelled.GetPanel(), nullptr);
  const YRect panel = e.GetPanelRect();
  EXPECT_EQ(panelled.GetPanel()->GetPosition().x, panel.left);
  EXPECT_EQ(panelled.GetPanel()->GetPosition().y, panel.top);
  EXPECT_EQ(panelled.GetPanel()->GetSize().width, panel.Width());
  EXPECT_EQ(panelled.GetPanel()->GetSize().height, panel.Height());

  // The panel paints its object through a drawer of the panel's own size, not the editor.
  log.clear();
  // Both the editor and the panel are made to repaint. A single Paint entry therefore proves that
  // the editor leaves this object to its panel.
  e.InvalidateSelf();
  panelled.GetPanel()->InvalidateSelf();
  window.Tick();
  EXPECT_EQ(Calls(log, ".Paint"), (Log{"panelled"}));
  EXPECT_EQ(panelled.paintedSize.width, panelled.GetPanel()->GetSize().width);
  EXPECT_EQ(panelled.paintedSize.height, panelled.GetPanel()->GetSize().height);
}

TEST_F(YGraphEditorTest, ViewChangedMapsTheRangedObjectOntoTheGraphArea) {
  YGraphEditor& e = Make();
  YRangedGraphObject object;
  object.SetRanges({100.0, 300.0}, {-10.0, 10.0});
  e.AddGraphObject(object, YGraphRangeSource::Object);
  // The arguments are minimum and maximum X, then minimum and maximum Y, as fractions of the data
  // range. X spans 200, so 100 + 0.25 * 200 = 150 and 100 + 0.75 * 200 = 250; Y spans 20, so -10 +
  // 0.1 * 20 = -8 and -10 + 0.6 * 20 = 2.
  e.SetViewRange(0.25, 0.75, 0.1, 0.6);
  e.UpdateLayout();
  const YRect g = e.GetGraphArea();
  // Follows the zoom (the default flags): the visible part is 150 .. 250 and -8 .. 2.
  EXPECT_DOUBLE_EQ(object.mapping.XToPixel(150.0), g.left);
  EXPECT_DOUBLE_EQ(object.mapping.XToPixel(250.0), g.right);
  // Pixels grow downwards, so the lower Y value belongs to the bottom edge.
  EXPECT_DOUBLE_EQ(object.mapping.YToPixel(-8.0), g.bottom);
  EXPECT_DOUBLE_EQ(object.mapping.YToPixel(2.0), g.top);
}

TEST_F(YGraphEditorTest, DestroyingAnObjectFirstRemovesOnlyItsEntryAndPanel) {
  const GPUOff off;
  YGraphEditor& e = Make();
  YRangedGraphObject a, c;
  // On the heap so it can be destroyed mid-test, and added between a and c so that removal has a
  // neighbour on both sides to keep.
  auto b = std::make_unique<YRangedGraphObject>();
  b->SetFlags(YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  c.SetFlags(YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  e.AddGraphObject(a, YGraphRangeSource::Editor);
  e.AddGraphObject(*b, YGraphRangeSource::Editor);
  e.AddGraphObject(c, YGraphRangeSource::Editor);
  YLock lock;
  // The grid lock is registered together with the object b. When b goes, the editor must drop the
  // pointer too, although the lock itself is still alive.
  e.SetGridLock(&lock, b.get());
  // Counted after all the adds, so the drop by one is b's panel and c's panel is still among the
  // children.
  const size_t children = e.GetChildren().size();
  b.reset();
  EXPECT_EQ(e.GetObjects(), (std::vector<YGraphObject*>{&a, &c}));
  EXPECT_EQ(e.GetChildren().size(), children - 1);
  EXPECT_NE(c.GetPanel(), nullptr);
  EXPECT_EQ(e.GetGridLock(), nullptr);
  window.Tick();  // the editor paints on with the others
}

TEST_F(YGraphEditorTest, DestroyingTheEditorFirstLeavesTheObjectsAlive) {
  const GPUOff off;
  YRangedGraphObject a, b;
  b.SetFlags(YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  YGraphEditor& e = Make();
  e.AddGraphObject(a, YGraphRangeSource::Editor);
  e.AddGraphObject(b, YGraphRangeSource::Editor);
  ASSERT_NE(b.GetPanel(), nullptr);
  // From here on e and the fixture's editor pointer are dangling, so the checks go through the
  // objects alone. The editor has to clear their owner and panel pointers, or they would refer to
  // freed memory.
  delete &e;
  EXPECT_EQ(a.GetOwner(), nullptr);
  EXPECT_EQ(b.GetOwner(), nullptr);
  EXPECT_EQ(b.GetPanel(), nullptr);
  b.SetName(YString("still here"));  // and both can be destroyed later
}

TEST_F(YGraphEditorTest, BoundRangeTakesTheZoomAndFeedsTheBars) {
  YGraphEditor& e = Make();
  e.BindRange(stored);
  // The arguments are the limits 0 and 1, the position 0.2 and the page 0.5, so the record gets
  // 0.2 to 0.7. With true at the end the change reaches the record without the OnZoomerChanged
  // call that ZoomBarsGiveTheViewRange makes after passing false.
  e.GetZoomerX()->SetRange(0.0, 1.0, 0.2, 0.5, true);
  EXPECT_DOUBLE_EQ(stored.MinX, 0.2);
  EXPECT_DOUBLE_EQ(stored.MaxX, 0.7);

  // A record loaded from the settings reaches the bars (the Y bar runs top-down).
  YXMLItem root(YString("Settings"));
  root.GetSubitem(YString("Zoom")).SetAttribute(YHashedName(YString("MinY")), YVariant(0.3));
  root.GetSubitem(YString("Zoom")).SetAttribute(YHashedName(YString("MaxY")), YVariant(0.8));
  root.GetSubitem(YString("Zoom")).SetAttribute(YHashedName(YString("LX")), YVariant(int32_t{1}));
  // With this context the call reads the "Zoom" item into the record. The bars follow at
  // UpdateAppearance.
  StoreGraphRange(stored, YStoreContext{0, &root}, "Zoom");
  e.UpdateAppearance();
  // The Y bar counts from the top: 1 - 0.8 = 0.2 for the position and 0.8 - 0.3 = 0.5 for the
  // page.
  EXPECT_DOUBLE_EQ(e.GetZoomerY()->GetPosition(), 0.2);
  EXPECT_DOUBLE_EQ(e.GetZoomerY()->GetPage(), 0.5);
  // The item has no MinX, so loading sets X back to 0 instead of keeping the 0.2 from the bar.
  EXPECT_DOUBLE_EQ(e.GetZoomerX()->GetPosition(), 0.0);
  EXPECT_TRUE(e.GetZoomerX()->IsLocked());
  EXPECT_FALSE(e.GetZoomerY()->IsLocked());
}

TEST_F(YGraphEditorTest, LayoutInsetsFollowTheOptionsAndTheScale) {
  YGraphEditor& e = Make();
  // A fixed margin of 5 plus the space for the axis text. Only the second part follows the scale:
  // at 1.5 the 36 becomes 54 and the 5 stays.
  EXPECT_EQ(e.GetInsets().left, 5 + 36);
  EXPECT_EQ(e.GetInsets().top, 5);
  EXPECT_EQ(e.GetInsets().right, 5);
  EXPECT_EQ(e.GetInsets().bottom, 5 + 12);
  const YRect g = e.GetGraphArea();
  EXPECT_EQ(e.GetFrameRect().left, g.left - 2);
  EXPECT_EQ(e.GetFrameRect().bottom, g.bottom + 2);
  EXPECT_EQ(e.GetPanelRect().left, g.left - 2);
  EXPECT_EQ(e.GetPanelRect().bottom, g.bottom + 2);
  EXPECT_EQ(e.GetPanelRect().right, e.GetChildArea().right);
  EXPECT_TRUE(e.GetZoomerX()->IsVisible());
  // The bars take the bottom and the right edge.
  EXPECT_LT(e.GetChildArea().bottom, 199);
  EXPECT_LT(e.GetChildArea().right, 299);

  window.Style().SetResizeFactor(1.5);
  e.UpdateLayout();
  EXPECT_EQ(e.GetInsets().left, 5 + 54);

  // Clearing one bar's option hides that bar alone, once the layout has been updated.
  e.Options &= ~ShowZoomerX;
  e.UpdateLayout();
  EXPECT_FALSE(e.GetZoomerX()->IsVisible());
  EXPECT_TRUE(e.GetZoomerY()->IsVisible());

  window.Style().SetResizeFactor(1.0);
  // Without axes the insets and both bars go, and the graph area fills the whole control. The
  // edges are inclusive, so 300 by 200 ends at 299 and 199.
  e.HideAxes();
  Relayout();
  EXPECT_EQ(e.GetInsets().left, 0);
  EXPECT_EQ(e.GetInsets().bottom, 0);
  EXPECT_FALSE(e.GetZoomerY()->IsVisible());
  EXPECT_EQ(e.GetGraphArea().left, 0);
  EXPECT_EQ(e.GetGraphArea().top, 0);
  EXPECT_EQ(e.GetGraphArea().right, 299);
  EXPECT_EQ(e.GetGraphArea().bottom, 199);
}

TEST_F(YGraphEditorTest, ZoomBarsGiveTheViewRange) {
  YGraphEditor& e = Make();
  // The Y bar runs top-down, so position 0.2 with page 0.5 gives a maximum of 1 - 0.2 = 0.8 and a
  // minimum of 0.8 - 0.5 = 0.3. X runs forwards: 0.1 to 0.1 + 0.25 = 0.35.
  e.GetZoomerY()->SetRange(0.0, 1.0, 0.2, 0.5, false);
  e.GetZoomerX()->SetRange(0.0, 1.0, 0.1, 0.25, false);
  e.OnZoomerChanged();
  EXPECT_DOUBLE_EQ(e.GetMinY(), 0.3);
  EXPECT_DOUBLE_EQ(e.GetMaxY(), 0.8);
  EXPECT_DOUBLE_EQ(e.GetMinX(), 0.1);
  EXPECT_DOUBLE_EQ(e.GetMaxX(), 0.35);
}

TEST_F(YGraphEditorTest, StateGoesToOneGraphItemPerObjectAndResetFollowsTheEvent) {
  YGraphEditor& e = Make();
  YStubObject a(log, "a", YGraphObject::kDefaultFlags);
  YStubObject b(log, "b", YGraphObject::kDefaultFlags);
  YStubObject c(log, "c", YGraphObject::kDefaultFlags);
  e.AddGraphObject(a, YGraphRangeSource::Editor);
  e.AddGraphObject(b, YGraphRangeSource::Editor);
  e.AddGraphObject(c, YGraphRangeSource::Editor);
  YXMLItem item(YString("state"));
  // Two items for three objects: the items are matched by list index from zero, so a and b load
  // and c is not called.
  item.GetSubitem(YString("graph0"));
  item.GetSubitem(YString("graph1"));
  log.clear();
  e.LoadState(item);
  EXPECT_EQ(Calls(log, ".LoadState"), (Log{"a", "b"}));

  struct YResetProbe : YEventReceiver {
    explicit YResetProbe(Log& l) : log(l) {}
    // The probe is a local and dies before the editor, so it must disconnect itself or the event
    // would keep a pointer to it.
    ~YResetProbe() override { DisconnectAll(); }
    // Logs in the stubs' form, so Calls lists the event as "event" among the objects and shows
    // that it comes first.
    void OnReset(const YControlArgs&) { log.push_back("event.Reset"); }
    Log& log;
  } probe(log);
  e.ResetEvent.AddCallback(&probe, &YResetProbe::OnReset);
  log.clear();
  e.ResetState();
  EXPECT_EQ(Calls(log, ".Reset"), (Log{"event", "a", "b", "c"}));

  YXMLItem saved(YString("state"));
  EXPECT_TRUE(e.SaveState(saved));
  ASSERT_NE(saved.FindSubitem(YString("graph2")), nullptr);
}

TEST_F(YGraphEditorTest, ManualExportRaisesTheNestingUnlessModeTwo) {
  // A lambda turned into a plain function pointer cannot capture, so it reaches the test's local
  // log through this static pointer, which is set anew on each run.
  static Log* levels = nullptr;
  Log local;
  levels = &local;
  static const YManualWriterHooks hooks{nullptr, nullptr, [](YManualWriter*, int32_t delta) {
                                          levels->push_back(delta > 0 ? "raise" : "restore");
                                        }};
  // The hooks are global and the pointer in them leads to a local log, so the previous ones are
  // kept and put back at the end.
  const YManualWriterHooks* previous = SetManualWriterHooks(&hooks);
  YGraphEditor& e = Make();
  YStubObject a(log, "a", YGraphObject::kDefaultFlags);
  e.AddGraphObject(a, YGraphRangeSource::Editor);
  struct YExportProbe : YEventReceiver {
    ~YExportProbe() override { DisconnectAll(); }
    void OnExport(const YManualExportArgs&) { ++count; }
    int32_t count = 0;
  } probe;
  e.ManualExportEvent.AddCallback(&probe, &YExportProbe::OnExport);
  e.ExportSubWindows(nullptr);
  EXPECT_EQ(local, (Log{"raise", "restore"}));
  EXPECT_EQ(Calls(log, ".ExportSubWindows"), (Log{"a"}));
  // In mode 2 neither the nesting nor the objects are touched, but the event is still raised,
  // which is why the probe counts 2. The mode is global and goes back to 0 straight after the
  // call.
  ManualExportMode.store(2);
  e.ExportSubWindows(nullptr);
  ManualExportMode.store(0);
  EXPECT_EQ(local.size(), 2u);
  EXPECT_EQ(Calls(log, ".ExportSubWindows").size(), 1u);
  EXPECT_EQ(probe.count, 2);
  SetManualWriterHooks(previous);
}

TEST_F(YGraphEditorTest, PainterTableGoesBeforeTheObjectsOwnSlots) {
  // A type of its own, because the table is looked up by typeid: the entry for it must not catch
  // the plain YStubObject beside it.
  struct YForeign : YStubObject {
    using YStubObject::YStubObject;
  };
  static Log* painted = nullptr;
  painted = &log;
  // The entries are paint, event and cursor query, the last one null. As plain function pointers
  // they need the static log pointer above.
  static const YGraphObjectPainter painter{
      [](YGraphObject&, YGraphEditor&, YDrawer&) { painted->push_back("table.Paint"); },
      [](YGraphObject&, YGraphEditor&, YInputEvent&) { return int32_t{1}; }, nullptr};
  YGraphEditor::RegisterPainter(typeid(YForeign), &painter);
  YGraphEditor& e = Make();
  YForeign foreign(log, "foreign", YGraphObject::kDefaultFlags);
  YStubObject plain(log, "plain", YGraphObject::kDefaultFlags);
  e.AddGraphObject(foreign, YGraphRangeSource::Editor);
  e.AddGraphObject(plain, YGraphRangeSource::Editor);
  log.clear();
  e.InvalidateSelf();
  window.Tick();
  YInputEvent event;
  // The table's answer of 1 ends the search, so neither foreign's own slot nor the next object is
  // asked.
  EXPECT_EQ(e.HandleEvent(event), 1);
  YStyleCursor* cursor = nullptr;
  e.GetCursorKind({10, 10}, cursor);
  // Registration is static and not tied to this editor, so the entry is replaced by null once the
  // calls are done.
  YGraphEditor::RegisterPainter(typeid(YForeign), nullptr);
  // Painting runs from the last object to the first. The entry "table" stands where foreign's own
  // Paint would otherwise appear.
  EXPECT_EQ(Calls(log, ".Paint"), (Log{"plain", "table"}));
  EXPECT_TRUE(Calls(log, ".HandleEvent").empty());
  // The table's entry without a cursor query lets the object's own answer, then the next object's.
  EXPECT_EQ(Calls(log, ".GetCursorKind"), (Log{"foreign", "plain"}));
}

TEST_F(YGraphEditorTest, SnapPicksTheNearerGridPosition) {
  YGraphEditor& e = Make();
  EXPECT_EQ(e.SnapX(0.37), 0.37);  // no grid yet
  // Given unsorted and with a near duplicate of 0.25. The editor merges that one and adds the ends
  // 0 and 1, which makes five positions: 0, 0.25, 0.5, 0.75 and 1.
  e.SetGridPositions({0.5, 0.25, 0.75, 0.25 + 1e-12}, {});
  // The tie at 0.125, halfway between 0 and 0.25, goes up. 0.9 is 0.1 from the end and 0.15 from
  // 0.75, so it snaps to 1, and values outside the range land on the nearer end.
  const struct {
    double n, snapped;
  } cases[] = {{0.1, 0.0}, {0.125, 0.25}, {0.3, 0.25}, {0.25, 0.25}, {0.9, 1.0}, {-3.0, 0.0}, {7.0, 1.0}};
  for (const auto& c : cases) EXPECT_EQ(e.SnapX(c.n), c.snapped) << c.n;
  EXPECT_EQ(e.GetGridPositionsX().size(), 5u);
  // The Y list was passed empty, so Y has no grid and the value comes back unchanged.
  EXPECT_EQ(e.SnapY(0.4), 0.4);
}

}  // namespace
