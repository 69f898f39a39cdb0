// The envelope graph's context menu: which controls it builds for a point set, the curvature icons,
// running it modally ("Clear points", "Insert points", the step sequencer, the snap-units popup),
// the commands on the envelope, a lock that refuses, points replaced while the menu is open, and the
// menu's page in the manual.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/image/YAntialiasedLineReference.h"
#include "core/system/YRandom.h"
#include "core/threads/YLock.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/values/YSelector.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphTestSupport.h"
#include "gui/graph/YEnvelopeGraphMenu.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/system/YManualExportMode.h"
#include "gui/system/YWindowMessages.h"

namespace envelope_graph_menu_test {

using envelope_graph_support::ShowOnEditor;
using envelope_graph_support::YChangeLog;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

constexpr uint32_t kNew = YEnvelopePoint::kNewPointFlags;
constexpr uint32_t kSel = YEnvelopePoint::kFlagSelected;
constexpr uint32_t kXFix = YEnvelopePoint::kFlagFixed;
constexpr uint32_t kYFix = YEnvelopePoint::kFlagProtected;
// The two fixed flags keep a point from being removed by "Clear points", and kYFix also holds its
// y against mirroring and randomizing. This one does neither; it is what the "Locked" box shows
// and sets.
constexpr uint32_t kLock = YEnvelopePoint::kFlagXLocked;

// A lock that never lets anyone in.
class YRefusingLock final : public YLockable {
 public:
  bool Lock(bool, int32_t, bool) override { return false; }
  void Unlock(int32_t) override {}
};

// A point as the tables write it. Flags given in a row replace the default instead of adding to
// it, which is why the rows spell out kNew | ...
struct P {
  double x, y;
  uint32_t flags = kNew;
};

// Four decimals make thirds comparable as text: 1/3 reads 0.3333.
std::string Describe(const YEnvelope& e) {
  std::string out;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) {
    const YEnvelopePoint& p = e.GetPoint(i);
    char text[64];
    std::snprintf(text, sizeof text, "(%.4f %.4f)", p.X, p.Y);
    out += text;
  }
  return out;
}

// A graph on an editor in a test window, with a real lock and a log of change notifications. Tests
// either call a menu's handlers directly or run the menu modally with a script that answers its
// windows.
class YEnvelopeGraphMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { editor = ShowOnEditor(window, graph, {401, 201}, lock, log); }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  // Flags are assigned through the reference that AddPoint returns. The log is emptied last, so
  // the setup's own notification is not counted by the tests.
  void Set(std::initializer_list<P> list) {
    envelope().DeletePoints();
    for (const P& p : list) envelope().AddPoint(p.x, p.y).Flags = p.flags;
    envelope().Changed();
    log.indices.clear();
  }
  // The set is the selected points, or all points when none is selected. It holds pointers into
  // the envelope, so the points must be in place before this call. The flag tells whether the menu
  // offers "Insert".
  std::unique_ptr<YEnvelopeGraphMenu> Menu(bool insert = true) {
    graph.CollectPointSet(points);
    return std::make_unique<YEnvelopeGraphMenu>(*editor, graph, YPoint{200, 100}, points, insert);
  }

  YControlTestWindow window{{420, 220}};
  YGraphEditor* editor = nullptr;
  YLock lock;
  YEnvelopeGraph graph;
  YChangeLog log;
  std::vector<YEnvelopePoint*> points;
};

TEST_F(YEnvelopeGraphMenuTest, BuildsTheControlsOfThePointSet) {
  // Controls expected for any set, even an empty one.
  const std::vector<std::string> always = {"DrawingMode", "Locked",      "SnaptogridX",          "SnapX",
                                           "SnaptogridY", "SnapY",       "StepSequencer",        "Export CSV",
                                           "Import CSV",  "Expression evaluator", "Analyse audio"};
  // Controls expected only when the set holds at least one point.
  const std::vector<std::string> forPoints = {"Clear points", "Randomize", "Mirror X", "Mirror Y", "Curvature",
                                              "Smoothing",    "Value",     "Clear"};
  // The first fields describe the graph and the limits on its point count, the others what the
  // menu must then show.
  struct Case {
    const char* name;
    std::vector<P> points;
    bool insert;
    int32_t minimum, maximum;
    std::string caption;
    bool locked, withPoints, distribute, insertShown, insertEnabled, clearEnabled;
  };
  const P a{0.0, 0.0, kNew | kXFix}, b{0.2, 0.5}, c{0.4, 0.5}, d{0.6, 0.5}, e{1.0, 1.0, kNew | kXFix};
  // Both helpers return changed copies, so a to e can be shared by the rows without affecting one
  // another.
  const auto sel = [](P p) { return P{p.x, p.y, p.flags | kSel}; };
  const auto locked = [](P p) { return P{p.x, p.y, p.flags | kLock}; };
  // "Locked" is checked when no point of the set is unlocked, which holds for the empty set too.
  // "Distribute points" needs three points in the set, since with two there is nothing between the
  // ends. With minimum and maximum both 3 and three points present, neither inserting nor clearing
  // is enabled.
  const Case cases[] = {
      {"no points", {}, true, 0, 100, "Properties of all points", true, false, false, true, true, false},
      {"one of several", {a, sel(b), c, d, e}, true, 0, 100, "Point properties", false, true, false, true, true, true},
      {"two of five", {a, sel(b), sel(c), d, e}, true, 0, 100, "Properties of 2 points", false, true, false, true,
       true, true},
      {"three of five", {a, sel(b), sel(c), sel(d), e}, true, 0, 100, "Properties of 3 points", false, true, true,
       true, true, true},
      {"all locked", {locked(a), locked(b), locked(e)}, true, 0, 100, "Properties of all points", true, true, true,
       true, true, true},
      {"one unlocked", {locked(a), b, locked(e)}, true, 0, 100, "Properties of all points", false, true, true, true,
       true, true},
      {"no insert offered", {a, e}, false, 0, 100, "Properties of all points", false, true, false, false, false, true},
      {"at the limits", {a, b, e}, true, 3, 3, "Properties of all points", false, true, true, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    envelope().DeletePoints();
    for (const P& p : k.points) envelope().AddPoint(p.x, p.y).Flags = p.flags;
    // The limits are set before the menu is built, so that its controls are created with them in
    // force.
    graph.SetPointCountLimits(k.minimum, k.maximum);
    const auto menu = Menu(k.insert);
    EXPECT_EQ(menu->GetLastError().ToUTF8(), "");
    EXPECT_EQ(menu->GetWindowTitle().ToUTF8(), k.caption);
    EXPECT_EQ(menu->GetName().ToUTF8(), "EnvelopeMenu");
    EXPECT_EQ(menu->GetControlType(), 2);
    ASSERT_NE(menu->GetLockedCheck(), nullptr);
    EXPECT_EQ(menu->GetLockedCheck()->IsChecked(), k.locked);
    for (const std::string& name : always) EXPECT_NE(YModalScript::FindControl(*menu, name), nullptr) << name;
    for (const std::string& name : forPoints)
      EXPECT_EQ(YModalScript::FindControl(*menu, name) != nullptr, k.withPoints) << name;
    EXPECT_EQ(menu->GetCurvatureSelector() != nullptr, k.withPoints);
    EXPECT_EQ(menu->GetLockSidesToggle() != nullptr, k.withPoints);
    EXPECT_EQ(YModalScript::FindControl(*menu, "Distribute points") != nullptr, k.distribute);
    YControl* insert = YModalScript::FindControl(*menu, "Insert");
    EXPECT_EQ(insert != nullptr, k.insertShown);
    if (insert != nullptr) {
      EXPECT_EQ(insert->IsEnabled(), k.insertEnabled);
    }
    // For the empty set this control is absent, as checked above, and the last column of that row
    // is not looked at.
    if (YControl* clear = YModalScript::FindControl(*menu, "Clear points")) {
      EXPECT_EQ(clear->IsEnabled(), k.clearEnabled);
    }
  }
}

TEST_F(YEnvelopeGraphMenuTest, SelectorAndTogglesShowTheFirstPointOfTheSet) {
  // The first point's flags leave out kNew, so its toggles differ from those of a fresh point.
  Set({{0.0, 0.0, YEnvelopePoint::kFlagSymmetricSmoothing | kSel}, {0.5, 0.5, kNew | kSel}, {1.0, 1.0}});
  envelope().GetPoint(0).Type = 9;
  envelope().GetPoint(0).SmoothingType = 1;
  // The second selected point has another type, so showing 2 instead of 9 would reveal that the
  // wrong point was read.
  envelope().GetPoint(1).Type = 2;
  const auto menu = Menu();
  ASSERT_NE(menu->GetCurvatureSelector(), nullptr);
  // One entry for each type from 0 to 12.
  EXPECT_EQ(menu->GetCurvatureSelector()->GetItemCount(), 13);
  EXPECT_EQ(menu->GetCurvatureSelector()->GetSelected(), 9);
  EXPECT_FALSE(menu->GetIntegralCurvatureToggle()->GetValue().Get());
  EXPECT_FALSE(menu->GetLockSidesToggle()->GetValue().Get());
  EXPECT_TRUE(menu->GetProportionalToggle()->GetValue().Get());
  EXPECT_TRUE(menu->GetFasterSmoothingToggle()->GetValue().Get());
  EXPECT_EQ(menu->GetCurvatureSelector()->GetItem(12).caption.GetText().ToUTF8(), "Sines");
}

// The icon's bytes as the shape table gives them, through the reference line walk.
std::vector<uint8_t> ReferenceIcon(int32_t type) {
  YAlphaMask m;
  m.Create(YSize{48, 48});
  m.Fill(0);
  // The curve lives in a square of 42 pixels inside the 48, from x = 3 to 45. Rows count
  // downwards, so the pen starts at the bottom left.
  YPointF pen{3.0, 45.0};
  // Draws from the pen to the given point, adds each pixel's coverage to what is already there,
  // and leaves the pen at the end.
  const auto line = [&](double x, double y) {
    aaline_reference::ReferenceWalk(m.GetClipRect(), pen, YPointF{x, y}, [&](int64_t px, int64_t py, uint32_t w) {
      uint8_t& v = m.Mask()[py * 48 + px];
      v = aaline_reference::ReferenceAdd(v, 255, w);
    });
    pen = {x, y};
  };
  // Skips a segment whose ends coincide to within 1e-10 in both directions.
  const auto moved = [&](double x, double y) {
    if (std::fabs(x - pen.x) >= 1e-10 || std::fabs(y - pen.y) >= 1e-10) line(x, y);
  };
  // Stairs: four treads, each 42 / 4 = 10.5 wide, joined by vertical rises at 13.5, 24 and 34.5.
  if (type == 8) {
    const double xs[] = {13.5, 13.5, 24, 24, 34.5, 34.5, 45}, ys[] = {45, 31.14, 31.14, 17.28, 17.28, 3, 3};
    for (int i = 0; i < 7; ++i) line(xs[i], ys[i]);
    return {m.Mask(), m.Mask() + 48 * 48};
  }
  // A square wave that changes level every 10.5 pixels. It starts with a rise at the left edge and
  // finishes with one at the right edge.
  if (type == 9) {
    const double xs[] = {3, 13.5, 13.5, 24, 24, 34.5, 34.5, 45, 45}, ys[] = {3, 3, 45, 45, 3, 3, 45, 45, 3};
    for (int i = 0; i < 9; ++i) line(xs[i], ys[i]);
    return {m.Mask(), m.Mask() + 48 * 48};
  }
  // Samples one column apart, with u = j / 42. The last one is at x = 44, so the loop itself never
  // reaches the right edge.
  for (int j = 1; j <= 41; ++j) {
    const double u = j * 0.023809523809523808;
    double f = 0.0;
    switch (type) {
      case 0: f = u * u; break;
      case 1: f = std::pow(u, 4.0); break;
      // The max keeps the base of the outer power from going negative, where a fractional exponent
      // would give NaN.
      case 2: f = 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(u, 14.879731724872837)), 0.06720551273974976); break;
      case 3: {
        const double t = 1.0 - std::sqrt(1.0 - u);
        f = 1.2 * t - 0.2 * t * t;
        break;
      }
      case 4:
        // The two halves meet at u = 0.5: the first gives 7.2 / 16 + 0.05 = 0.5, and the second
        // starts at 0.5. At u = 1 the second would reach 1.
        f = u < 0.5 ? 7.2 * std::pow(u, 4.0) + 0.09999999999999998 * u
                    : -7.2 * std::pow(u - 0.5, 4.0) + 14.4 * std::pow(u - 0.5, 3.0) - 10.8 * std::pow(u - 0.5, 2.0) +
                          3.7 * (u - 0.5) + 0.5;
        break;
      case 5:
        // Two bends of half the height each. The second half is measured from u = 0.5 and raised
        // by 0.5, so the curve is continuous there.
        f = u < 0.5 ? 0.5 * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(2 * u, 6.578813478960581)), 0.15200309344505006))
                    : 0.5 + 0.5 * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(2 * (u - 0.5), 0.30102999566398114)),
                                                  3.321928094887363));
        break;
      case 6: case 7: f = 3 * u * u * u - 4 * u * u + 2 * u; break;
      // A sawtooth with a period of 14 columns, three teeth over the width. At j = 7 it is halfway
      // up, y = 24.
      case 10: f = j * 0.07142857142857142 - std::floor(j * 0.07142857142857142); break;
      case 11: {
        // A triangle wave with a period of 16.8 columns, two and a half over the width. At j = 21,
        // g is 1.25 and f = 1 - |0.5 - 1| = 0.5.
        const double g = j * 0.05952380952380952;
        f = 1.0 - std::fabs(2.0 * (g - std::floor(g)) - 1.0);
        break;
      }
      // The same period of 16.8 columns as the triangle. The shift by a quarter turn makes the
      // wave start at the bottom, where the pen is.
      case 12: f = 0.5 + 0.5 * std::sin(j * 0.3739991254273563 - std::numbers::pi / 2); break;
    }
    // Turns height into a row: f = 0 gives 45 at the bottom, f = 1 gives 3 at the top.
    const double y = 45.0 - 42.0 * f;
    moved(j + 3.0, y);
    // A dot at mid-width, column 24, on the curve. Its row is cut to a whole number: for type 0, f
    // = 0.25 gives 34.5 and the dot sits at 34.
    if ((type <= 2 || type == 4 || type == 5) && j == 21) m.AddDisc(24, static_cast<int32_t>(y), 2, 255);
  }
  // At the last sample this curve is still near the bottom, about row 41.7, so its final rise to
  // the corner has to be drawn separately.
  if (type == 2) moved(45.0, 3.0);
  // Type 3 has its dot at the right edge instead of in the middle.
  if (type == 3) m.AddDisc(45, 37, 2, 255);
  return {m.Mask(), m.Mask() + 48 * 48};
}

TEST_F(YEnvelopeGraphMenuTest, IconsAreTheShapesOfTheTypes) {
  Set({{0.0, 0.0}, {1.0, 1.0}});
  const auto menu = Menu();
  for (int32_t type = 0; type < YEnvelopeGraphMenu::kTypeCount; ++type) {
    SCOPED_TRACE(YEnvelopeGraphMenu::GetTypeName(type));
    const YAlphaMask& icon = menu->GetIcon(type);
    ASSERT_EQ(icon.Width(), 48);
    ASSERT_EQ(icon.Height(), 48);
    EXPECT_EQ(std::vector<uint8_t>(icon.Mask(), icon.Mask() + 48 * 48), ReferenceIcon(type));
    // Guards against a match of two nearly blank pictures.
    EXPECT_GT(std::count_if(icon.Mask(), icon.Mask() + 48 * 48, [](uint8_t v) { return v != 0; }), 30);
  }
  // The first line of "Sines" alone, from the pen's start.
  const double y = 45.0 - 42.0 * (0.5 + 0.5 * std::sin(0.3739991254273563 - std::numbers::pi / 2));
  // A check that does not use the reference walk: the mask's own line drawing makes the first
  // segment, from the pen's start to the sample at j = 1.
  YAlphaMask first;
  first.Create(YSize{48, 48});
  first.Fill(0);
  first.AddLine(3.0, 45.0, 4.0, y, 255);
  const YAlphaMask& sines = menu->GetIcon(12);
  for (int32_t i = 0; i < 48 * 48; ++i)
    if (first.Mask()[i] != 0) {
      // Not an equality, since later segments may add coverage to the same pixels.
      EXPECT_GE(sines.Mask()[i], first.Mask()[i]) << i;
    }
}

TEST_F(YEnvelopeGraphMenuTest, ClearPointsKeepsFixedPointsAndRemovesLockedOnes) {
  // The selected points cover an x-fixed, a locked, a plain and a y-fixed one; the point at 0.6 is
  // not selected and has to stay for that reason.
  Set({{0.0, 0.0, kNew | kXFix | kSel}, {0.2, 0.5, kNew | kLock | kSel}, {0.4, 0.5, kNew | kSel}, {0.6, 0.5},
       {1.0, 1.0, kNew | kYFix | kSel}});
  const auto menu = Menu();
  YModalScript script(window.BackEnd());
  script.When("EnvelopeMenu").Click("Clear points");
  menu->ExecuteMenu();
  EXPECT_EQ(Describe(envelope()), "(0.0000 0.0000)(0.6000 0.5000)(1.0000 1.0000)");
  // Two points are removed, but the change is announced once, as a whole.
  EXPECT_EQ(log.indices, std::vector<int32_t>{-1});
}

TEST_F(YEnvelopeGraphMenuTest, InsertedPointIsNotDraggedByTheNextMove) {
  Set({{0.0, 0.0, kNew | kXFix}, {1.0, 1.0, kNew | kXFix}});
  const auto menu = Menu();
  YModalScript script(window.BackEnd());
  script.When("EnvelopeMenu").Click("Insert");
  menu->ExecuteMenu();
  ASSERT_EQ(envelope().GetPointCount(), 3);
  const std::string after = Describe(envelope());
  // No point may remain grabbed once the menu is gone.
  EXPECT_EQ(graph.GetPointer(0).target, -1);
  // Two moves without a button pressed: a point still held by the pointer would follow them and
  // change the description.
  window.Move(300, 40);
  window.Move(320, 30);
  EXPECT_EQ(Describe(envelope()), after);
}

TEST_F(YEnvelopeGraphMenuTest, CommandsChangeThePoints) {
  enum Command { kDistribute, kMirrorX, kMirrorXTwice, kMirrorY };
  struct Case {
    const char* name;
    // The lists are initialized in place, which keeps their backing arrays alive as long as the
    // table. A Case assembled from a copied list would not extend that lifetime.
    std::initializer_list<P> points;
    Command command;
    std::string after;
    size_t events;
  };
  // Distributing moves the middle x to (0.1 + 0.9) / 2 = 0.5 and leaves y alone. Mirroring x turns
  // 0.25 into 0.75 and reverses the order, while the fixed ends keep their x and exchange 0.2 and
  // 0.7. Mirroring y turns 0.1 into 0.9 even for a locked point.
  const Case cases[] = {
      {"distribute two: nothing, but heard", {{0.0, 0.0}, {0.1, 0.2, kNew | kSel}, {0.3, 0.4, kNew | kSel}, {1.0, 1.0}},
       kDistribute, "(0.0000 0.0000)(0.1000 0.2000)(0.3000 0.4000)(1.0000 1.0000)", 1},
      {"distribute three: the middle to the mean",
       {{0.1, 0.2, kNew | kSel}, {0.2, 0.4, kNew | kSel}, {0.9, 0.6, kNew | kSel}, {1.0, 1.0}}, kDistribute,
       "(0.1000 0.2000)(0.5000 0.4000)(0.9000 0.6000)(1.0000 1.0000)", 1},
      {"mirror x: fixed ends swap y",
       {{0.0, 0.2, 0x8D}, {0.25, 0.5}, {0.6, 0.9}, {1.0, 0.7, 0x8D}}, kMirrorX,
       "(0.0000 0.7000)(0.4000 0.9000)(0.7500 0.5000)(1.0000 0.2000)", 1},
      {"mirror x twice restores", {{0.0, 0.2, 0x8D}, {0.25, 0.5}, {0.6, 0.9}, {1.0, 0.7, 0x8D}}, kMirrorXTwice,
       "(0.0000 0.2000)(0.2500 0.5000)(0.6000 0.9000)(1.0000 0.7000)", 2},
      {"mirror y: y-fixed stays", {{0.0, 0.2, kNew | kYFix}, {0.5, 0.1, kNew | kLock}, {1.0, 0.7}}, kMirrorY,
       "(0.0000 0.2000)(0.5000 0.9000)(1.0000 0.3000)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.points);
    const auto menu = Menu();
    switch (c.command) {
      case kDistribute: menu->OnDistribute(); break;
      case kMirrorX: menu->OnInvertX(); break;
      case kMirrorXTwice: menu->OnInvertX(); menu->OnInvertX(); break;
      case kMirrorY: menu->OnInvertY(); break;
    }
    EXPECT_EQ(Describe(envelope()), c.after);
    // Parentheses matter: this is c.events entries of -1, not a list of two numbers.
    EXPECT_EQ(log.indices, std::vector<int32_t>(c.events, -1));
    EXPECT_EQ(menu->GetLastError().ToUTF8(), "");
  }
}

TEST_F(YEnvelopeGraphMenuTest, PerPointPropertiesReachTheWholeSet) {
  Set({{0.0, 0.0, kNew | kSel | kLock}, {0.5, 0.5, kNew | kSel}, {1.0, 1.0}});
  // Values other than zero beforehand, so that the two clearing commands have something to undo.
  envelope().GetPoint(0).Curvature = 0.5;
  envelope().GetPoint(1).SmoothX1 = 0.4;
  const auto menu = Menu();
  // The selection is set first and the handler then called by hand; it applies the type to both
  // points of the set.
  menu->GetCurvatureSelector()->SetSelected(11, false);
  menu->OnCurvatureChange();
  menu->OnClearCurvature();
  menu->OnClearSmoothing();
  // One point was locked and the other not; after this both must be.
  menu->GetLockedCheck()->SetState(1);
  menu->OnLockChange();
  for (int32_t i = 0; i < 2; ++i) {
    const YEnvelopePoint& p = envelope().GetPoint(i);
    EXPECT_EQ(p.Type, 11);
    EXPECT_EQ(p.Curvature, 0.0);
    EXPECT_EQ(p.SmoothX1, 0.0);
    EXPECT_NE(p.Flags & kLock, 0u);
  }
  EXPECT_EQ(envelope().GetPoint(2).Type, 1) << "outside the set";
  EXPECT_EQ(envelope().GetPoint(2).Flags & kLock, 0u);
  // Four handlers that change points ran, and each announced itself once, not once per point.
  EXPECT_EQ(log.indices.size(), 4u);
}

TEST_F(YEnvelopeGraphMenuTest, RandomizeMovesEveryPointButYFixedOnesAndClamps) {
  // One point is selected, yet the expectation below covers the unselected ones as well: this
  // command works on the whole envelope, not on the set. Values at 0 and 1 make it easy for a draw
  // to leave the range.
  Set({{0.0, 0.0, kNew | kYFix}, {0.2, 1.0}, {0.4, 0.0}, {0.6, 1.0, kNew | kSel}, {0.8, 0.0}, {1.0, 0.5}});
  const auto menu = Menu();
  // The first seed whose draws push a point out of the range, and what they make of the points.
  std::vector<double> expected;
  uint64_t seed = 0;
  bool clamped = false;
  // Repeats the command's arithmetic for seeds 1, 2, ... until one of them exercises the clamp.
  // The bound keeps a failure from becoming an endless loop.
  while (!clamped && seed < 1000) {
    ++seed;
    expected.clear();
    uint64_t state = seed;
    for (int32_t i = 0; i < envelope().GetPointCount(); ++i) {
      const YEnvelopePoint& p = envelope().GetPoint(i);
      // A y-fixed point takes no draw; advancing the state for it would shift the values of the
      // points after it.
      if ((p.Flags & kYFix) != 0) {
        expected.push_back(p.Y);
        continue;
      }
      state = YRandom::Next(state);
      // The draw is the 32 bits of the state above its lowest 16.
      const auto r = static_cast<uint32_t>(state >> 16);
      // Maps the draw to -1 up to just below 1: 0 gives -1 and 0x80000000 gives 0. The largest
      // value is a special case and gives -1.
      const double u = r == 0xFFFFFFFFu ? -1.0 : r * std::ldexp(1.0, -31) - 1.0;
      // A point moves by at most a tenth: from 1.0 with u = 0.5 it would go to 1.05, which is
      // clamped to 1.
      const double y = p.Y + 0.1 * u;
      clamped = clamped || y < 0.0 || y > 1.0;
      expected.push_back(std::clamp(y, 0.0, 1.0));
    }
  }
  ASSERT_TRUE(clamped) << "the seed pushes a point out of the range";
  // Seeded directly before the command, so that no other draw comes in between.
  YRandom::Seed(seed);
  menu->OnRandomize();
  for (int32_t i = 0; i < envelope().GetPointCount(); ++i) EXPECT_DOUBLE_EQ(envelope().GetPoint(i).Y, expected[i]) << i;
  EXPECT_EQ(log.indices, std::vector<int32_t>{-1});
}

TEST_F(YEnvelopeGraphMenuTest, StepSequencerReplacesThePointsWithStairs) {
  Set({{0.0, 0.3, kNew | kXFix}, {0.5, 0.5}, {1.0, 0.6, kNew | kXFix}});
  graph.SetStepCount(8);
  // All 32 values are filled, although eight steps use the first eight.
  for (int32_t i = 0; i < 32; ++i) graph.StepValues()[static_cast<size_t>(i)] = i * 0.1;
  const auto menu = Menu();
  YModalScript script(window.BackEnd());
  script.When("Step sequencer").Click("Ok");
  menu->OnStepSequencer();
  // Eight steps need a ninth point to close the last one at x = 1.
  ASSERT_EQ(envelope().GetPointCount(), 9);
  for (int32_t i = 0; i <= 8; ++i) {
    const YEnvelopePoint& p = envelope().GetPoint(i);
    EXPECT_DOUBLE_EQ(p.X, i * 0.125);
    // The closing point repeats the last step's value: i = 8 gives 0.7, as i = 7 does.
    EXPECT_DOUBLE_EQ(p.Y, std::min(i, 7) * 0.1);
    EXPECT_EQ(p.Type, 8);
    // The ends are x-fixed, as they were before, and the points between them are not.
    EXPECT_EQ((p.Flags & kXFix) != 0, i == 0 || i == 8) << i;
  }
  EXPECT_EQ(log.indices, std::vector<int32_t>{-1});
  EXPECT_EQ(menu->GetModalResult(), 1);
  // The old points are gone, so the menu must have collected its set again; otherwise it would
  // hold pointers to removed records.
  EXPECT_EQ(menu->GetPointSet().size(), 9u) << "the set follows the new points";
}

TEST_F(YEnvelopeGraphMenuTest, StepSequencerStartsFromTheBaseAndCancelKeepsEverything) {
  Set({{0.0, 0.3}, {1.0, 0.6}});
  envelope().BaselineY = 0.3;
  const auto menu = Menu();
  {
    YModalScript script(window.BackEnd());
    // The menu opens the sequencer from inside its own modal run, so the third step meets the menu
    // again after the cancel.
    script.When("EnvelopeMenu").Click("StepSequencer");
    script.When("Step sequencer").Click("Cancel");
    script.When("EnvelopeMenu")
        .Expect([&](YControl& shown) {
          EXPECT_EQ(&shown, menu.get()) << "the menu stays open";
          EXPECT_EQ(Describe(envelope()), "(0.0000 0.3000)(1.0000 0.6000)");
        })
        .Close();
    menu->ExecuteMenu();
  }
  EXPECT_EQ(graph.GetStepCount(), 8);
  // The starting value has passed through single precision. 0.3f widened to double differs from
  // 0.3, so an exact comparison needs the cast.
  EXPECT_EQ(graph.StepValues()[31], static_cast<double>(0.3f));
  EXPECT_TRUE(log.indices.empty());
}

TEST_F(YEnvelopeGraphMenuTest, SnapUnitsPopupStoresTheChosenCount) {
  Set({{0.0, 0.0}, {1.0, 1.0}});
  struct Case {
    const char* name;
    int32_t row;  // -1: dismissed
    int32_t before, after;
  };
  // Row 0 switches the override off, and rows 1 to 14 stand for 3 to 16, the row plus two. The
  // dismissed popup must leave the 7 in place.
  const Case cases[] = {{"Disable", 0, 5, 0}, {"3", 1, 0, 3}, {"16", 14, 0, 16}, {"dismissed", -1, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    envelope().OverrideUnitsX = c.before;
    const auto menu = Menu();
    YModalScript script(window.BackEnd());
    script.When("EnvelopeMenu").Click("SnapX");
    script.When("SnapUnits").Expect([&](YControl& shown) {
      auto& popup = dynamic_cast<YPopupMenu&>(shown);
      // On failure this leaves the lambda only; the test itself goes on.
      ASSERT_EQ(popup.GetItemCount(), 15);
      if (c.row < 0) {
        popup.Cancel();
        return;
      }
      popup.Select(c.row);
      popup.ChooseCurrent();
    });
    script.When("EnvelopeMenu").Close();
    menu->ExecuteMenu();
    EXPECT_EQ(envelope().OverrideUnitsX, c.after);
    // The popup belongs to x, so the count for y must not follow.
    EXPECT_EQ(envelope().OverrideUnitsY, 0);
  }
}

TEST_F(YEnvelopeGraphMenuTest, ALockThatRefusesChangesNothing) {
  Set({{0.0, 0.1, kNew | kSel}, {0.3, 0.5, kNew | kSel}, {0.7, 0.4, kNew | kSel}, {1.0, 0.9}});
  const auto menu = Menu();
  YRefusingLock refusing;
  // Swapped in after the menu is built, so the refusal meets the commands and not the
  // construction.
  envelope().OwnerLock = &refusing;
  const std::string before = Describe(envelope());
  menu->OnDistribute();
  menu->OnInvertY();
  menu->OnRandomize();
  menu->OnClearSmoothing();
  EXPECT_EQ(menu->GetLastError().ToUTF8(), "Could not acquire lock.");
  EXPECT_EQ(Describe(envelope()), before);
  EXPECT_TRUE(log.indices.empty());
  // Puts the real lock back before the local one is destroyed, since the envelope belongs to the
  // fixture and outlives this function. The checks above do not leave the function on failure, so
  // this line is reached.
  envelope().OwnerLock = &lock;
}

TEST_F(YEnvelopeGraphMenuTest, PointsReplacedWhileTheMenuIsOpenAreCollectedAgain) {
  Set({{0.0, 0.0, kNew | kXFix}, {0.2, 0.1}, {0.3, 0.2}, {0.9, 0.3}, {1.0, 1.0, kNew | kXFix}});
  // The menu keeps the set it was given here, while the points are replaced three times below.
  const auto menu = Menu();
  // An import regenerates every point: the records the set pointed to are gone.
  const auto regenerate = [&] {
    envelope().DeletePoints();
    envelope().AddPoint(0.0, 0.5).Flags = kNew | kXFix;
    envelope().AddPoint(0.1, 0.5);
    envelope().AddPoint(0.7, 0.5);
    envelope().AddPoint(1.0, 0.5).Flags = kNew | kXFix;
    graph.NotifyAllChanged();
  };
  regenerate();
  log.indices.clear();
  menu->OnDistribute();
  // The new inner points at 0.1 and 0.7 move to 1/3 and 2/3, between the ends that stay at 0 and
  // 1.
  EXPECT_EQ(Describe(envelope()), "(0.0000 0.5000)(0.3333 0.5000)(0.6667 0.5000)(1.0000 0.5000)");
  // A pasted preset replaces them again, this time without a word to anyone.
  envelope().DeletePoints();
  envelope().AddPoint(0.0, 0.2);
  envelope().AddPoint(0.5, 0.2);
  envelope().AddPoint(1.0, 0.2).Flags = kNew | kXFix;
  // No notification came this time, so the command has to find out by itself that its set is
  // stale. All three points go from 0.2 to 1 - 0.2 = 0.8.
  menu->OnInvertY();
  EXPECT_EQ(Describe(envelope()), "(0.0000 0.8000)(0.5000 0.8000)(1.0000 0.8000)");
  {
    YModalScript script(window.BackEnd());
    // Replaces the points while the menu is running, just before the click. The two fixed ends of
    // the new points survive.
    script.When("EnvelopeMenu").Expect([&](YControl&) { regenerate(); }).Click("Clear points");
    log.indices.clear();
    menu->ExecuteMenu();
  }
  EXPECT_EQ(Describe(envelope()), "(0.0000 0.5000)(1.0000 0.5000)");
  // Looks at the last entry alone, because the replacement inside the script sends a notification
  // of its own.
  EXPECT_EQ(log.indices.back(), -1);
  EXPECT_EQ(menu->GetLastError().ToUTF8(), "");
}

TEST_F(YEnvelopeGraphMenuTest, RightClickOpensTheMenuOverTheEditor) {
  Set({{0.0, 0.0, kNew | kXFix}, {0.5, 0.5}, {1.0, 1.0, kNew | kXFix}});
  YModalScript script(window.BackEnd());
  std::string title;
  // Queued before the click, because the menu runs modally inside the click and the script has to
  // close it for the call to return.
  script.When("EnvelopeMenu").Expect([&](YControl& shown) { title = shown.GetWindowTitle().ToUTF8(); }).Close();
  window.Click(300, 30, YMouseButton::Right);
  EXPECT_EQ(title, "Properties of all points");
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
}

// The writer hook below captures nothing, so it hands its results to the test through this global.
std::vector<std::string> gManualPages;

// The manual documents the menu of the whole point set as a sub-window of the graph's page: shown
// while its page is written, closed after; an export that leaves sub-windows out (mode 2), or a
// graph without an envelope, documents none.
TEST_F(YEnvelopeGraphMenuTest, TheManualExportDocumentsTheMenuOfAllPoints) {
  static const YManualWriterHooks hooks{
      nullptr,
      [](YControl& shown, YManualWriter*, const YString& text, int32_t number, int32_t) {
        // One text per page: name, title, page text, number and visibility. An empty page text
        // leaves two bars next to each other.
        gManualPages.push_back(shown.GetName().ToUTF8() + "|" + shown.GetWindowTitle().ToUTF8() + "|" + text.ToUTF8() +
                               "|" + std::to_string(number) + (shown.IsNativeWindowVisible() ? "|shown" : "|hidden"));
      },
      nullptr};
  // The hooks are shared state; the previous ones are kept and put back at the end.
  const YManualWriterHooks* previous = SetManualWriterHooks(&hooks);
  Set({{0.0, 0.0, kNew | kXFix}, {0.5, 0.5}, {1.0, 1.0, kNew | kXFix}});
  const std::string before = Describe(envelope());
  struct Case {
    int32_t mode;
    bool withEnvelope;
    std::vector<std::string> pages;
  };
  const Case cases[] = {{1, true, {"EnvelopeMenu|Properties of all points||1|shown"}},
                        {0, true, {"EnvelopeMenu|Properties of all points||1|shown"}},
                        {2, true, {}},
                        {1, false, {}}};
  for (const Case& c : cases) {
    gManualPages.clear();
    ManualExportMode.store(c.mode);
    YEnvelopeGraph bare;
    YEnvelopeGraph& exported = c.withEnvelope ? graph : bare;
    // A graph with no envelope, to show that the export then writes no page.
    if (!c.withEnvelope) bare.SetEnvelope(nullptr, false);
    exported.ExportSubWindows(*editor, nullptr);
    // Reset straight after the export, so that the mode does not reach the checks or later tests.
    ManualExportMode.store(0);
    EXPECT_EQ(gManualPages, c.pages) << c.mode << " " << c.withEnvelope;
    EXPECT_EQ(YModalScript::FindShownWindow("EnvelopeMenu"), nullptr) << "the menu is closed again";
  }
  SetManualWriterHooks(previous);
  EXPECT_EQ(Describe(envelope()), before) << "documenting changes no point";
}

}  // namespace envelope_graph_menu_test
