// The vector editor: the description's "value" in both separators, normalising, the defined start,
// non-finite and overflowing components, painting by pixel probes, dragging from the centre, the
// window state and the repaint rule of an unchanged vector.
#include "gui/editors/YVector2DEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// Leaves room for the rounding of the division by the length; results that must be exact are
// compared without it.
constexpr double kEps = 1e-12;

// Counts change notifications and ignores their arguments.
class YChangeCount : public YEventReceiver {
 public:
  // The counter can die before the editor that calls it, so it disconnects first.
  ~YChangeCount() override { DisconnectAll(); }
  void OnChange(const YControlArgs&) { ++count; }
  int32_t count = 0;
};

// The editor is handed to the window's root and no test deletes it. It sits at (0, 0), so window
// pixels and editor pixels are the same.
YVector2DEditor* MakeEditor(YControlTestWindow& window, YSize size) {
  auto* editor = new YVector2DEditor(&window.Root(), YString("Direction"));
  editor->SetPosition({0, 0});
  editor->SetSize(size);
  // Layout before Tick, so that the first paint already uses the new size.
  window.Layout();
  window.Tick();
  return editor;
}

TEST(YVector2DEditorTest, TheDescribedValueIsReadWithEitherSeparatorAndNormalised) {
  // The vector is divided by its length: (3, 4) has length 5 and gives (0.6, 0.8). (0, 0) has no
  // direction and must stay zero rather than be divided by 0.
  const struct {
    const char* xml;
    double x, y;
  } cases[] = {
      {"<vector2deditor value=\"3,4\"/>", 0.6, 0.8},
      {"<vector2deditor value=\"3;4\"/>", 0.6, 0.8},
      {"<vector2deditor value=\"-2,0\"/>", -1.0, 0.0},
      {"<vector2deditor value=\"0,0\"/>", 0.0, 0.0},
      {"<vector2deditor value=\"5\"/>", 1.0, 0.0},  // y not read: 0
      {"<vector2deditor/>", 1.0, 0.0},              // no value: a defined start
  };
  for (const auto& c : cases) {
    YControlTestWindow window({100, 100});
    // The cast also proves that the element name creates this class; a null here ends the test
    // before it is used.
    auto* editor = dynamic_cast<YVector2DEditor*>(window.CreateDescribed(c.xml));
    ASSERT_NE(editor, nullptr) << c.xml;
    EXPECT_NEAR(editor->GetVector().x, c.x, kEps) << c.xml;
    EXPECT_NEAR(editor->GetVector().y, c.y, kEps) << c.xml;
    EXPECT_TRUE(editor->HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(editor->GetControlType(), YVector2DEditor::kControlType);
  }
}

TEST(YVector2DEditorTest, NonFiniteOrHugeComponentsNeverMakeTheVectorNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // About 0.7071, either component of a unit vector along a diagonal.
  const double r = std::sqrt(0.5);
  // A new editor holds (1, 0), so a rejected x leaves 1: with y = 4 the length is sqrt(17). The
  // finite cases defeat a plain sqrt(x * x + y * y): the square of 1e300 overflows to infinity,
  // and that of 1e-300 underflows to 0 and would look like a zero vector.
  const struct {
    const char* name;
    double x, y, ex, ey;
  } cases[] = {
      {"nan", nan, 4.0, 1.0 / std::sqrt(17.0), 4.0 / std::sqrt(17.0)},  // x kept (1), y taken
      {"inf", inf, -inf, 1.0, 0.0},                                   // both kept
      {"1e300", 1e300, 1e300, r, r},
      {"overflowing square", 1.5e308, -1.5e308, r, -r},
      {"tiny", 1e-300, 1e-300, r, r},
  };
  for (const auto& c : cases) {
    YControlTestWindow window({100, 100});
    auto* editor = MakeEditor(window, {64, 64});
    editor->SetVector(c.x, c.y);
    EXPECT_NEAR(editor->GetVector().x, c.ex, kEps) << c.name;
    EXPECT_NEAR(editor->GetVector().y, c.ey, kEps) << c.name;
    window.Tick();  // paints it: the line's end is a finite pixel
  }
  // The same from a stored state: "nan" and "inf" texts keep the component.
  YControlTestWindow window({100, 100});
  auto* editor = MakeEditor(window, {64, 64});
  YXMLItem state(YString("Direction"));
  state.SetAttribute(YHashedName(YString("x")), YVariant(YString("nan")));
  state.SetAttribute(YHashedName(YString("y")), YVariant(YString("inf")));
  editor->LoadState(state);
  // Both components are rejected, so the starting vector stays to the last bit.
  EXPECT_EQ(editor->GetVector(), (YVector2D{1.0, 0.0}));
  // The state counts as having set the vector even though neither number was taken.
  EXPECT_TRUE(editor->IsVectorSet());
  // An outside vector its owner filled with anything still paints: the line ends inside the circle.
  YVector2D outside{nan, inf};
  // Binding bypasses SetVector and its check for finite numbers, so painting has to cope with the
  // nan and inf itself.
  auto* bound = new YVector2DEditor(&window.Root(), YString("Bound"), YVector2DEditor::Link::Bind(outside));
  bound->SetPosition({0, 0});
  bound->SetSize({64, 64});
  window.Layout();
  window.Tick();
  // Both editors cover the same area; the first is hidden so that the pixels read below come from
  // the bound one.
  editor->SetVisible(false);
  window.Tick();
  EXPECT_EQ(window.Pixel(31, 31), 0xFF000000u);  // the line from the centre (31, 31) downward
  EXPECT_EQ(window.Pixel(31, 60), 0xFF000000u);
}

TEST(YVector2DEditorTest, PaintsTheCircleTheDotAndTheLine) {
  YControlTestWindow window({100, 40});
  auto* editor = MakeEditor(window, {100, 40});
  editor->SetVector(1.0, 0.0);
  window.Tick();
  // Centre (49, 19), radius min(100, 40) / 2 = 20.
  const uint32_t face = YKitStyle::kColorFace;
  // The leftmost point of the circle, 49 - 20 = 29.
  const uint32_t circle = window.Pixel(29, 19);
  EXPECT_NE(circle, face);
  // Colour 1 (opaque black) at alpha ((255 + 1) x 120) >> 8 = 120, blended over the face.
  EXPECT_EQ(circle, shape_test::RefPaint(kDrawAlphaBlend, 0x78000000u, face, 255));
  // One pixel outside and two pixels inside are plain face: the circle is an outline, not a filled
  // disc.
  EXPECT_EQ(window.Pixel(28, 19), face);
  EXPECT_EQ(window.Pixel(31, 19), face);
  EXPECT_EQ(window.Pixel(49, 39), circle);  // the bottom of the circle
  EXPECT_EQ(window.Pixel(69, 12), face);    // nothing beyond the radius on the right
  EXPECT_EQ(window.Pixel(49, 17), window.Pixel(29, 19));  // the dot above the centre
  EXPECT_EQ(window.Pixel(60, 19), 0xFF000000u);  // the line in the full colour
  // 19 pixels from the centre, just short of the radius of 20.
  EXPECT_EQ(window.Pixel(68, 19), 0xFF000000u);

  editor->SetVector(0.0, 0.0);
  window.Tick();
  // Zero is a legal vector and is stored as it is, with no fallback to the start.
  EXPECT_EQ(editor->GetVector(), (YVector2D{0.0, 0.0}));
  EXPECT_EQ(window.Pixel(60, 19), face);  // a line of length 0
  // The dot does not depend on the vector and stays when the line is gone.
  EXPECT_EQ(window.Pixel(49, 17), circle);
}

TEST(YVector2DEditorTest, APressOnTheCentreGivesZeroAndADragTurnsTowardThePointer) {
  YControlTestWindow window({80, 80});
  auto* editor = MakeEditor(window, {64, 64});
  YChangeCount changes;
  // Connected after MakeEditor, so the count starts with the press.
  editor->Changed.AddCallback(&changes, &YChangeCount::OnChange);
  const YPoint origin = editor->GetWindowOrigin();
  const YRect& area = editor->GetClientArea();
  // The same centre the painting uses, moved to window coordinates: for a width of 64, (0 + 63) /
  // 2 = 31. One pixel off and the press would give a unit vector instead of zero.
  const int32_t cx = origin.x + (area.left + area.right) / 2;
  const int32_t cy = origin.y + (area.top + area.bottom) / 2;
  window.Press(cx, cy);
  EXPECT_EQ(editor->GetVector(), (YVector2D{0.0, 0.0}));
  // An offset of (3, 4) from the centre has length 5, hence (0.6, 0.8).
  window.Move(cx + 3, cy + 4);
  EXPECT_NEAR(editor->GetVector().x, 0.6, kEps);
  EXPECT_NEAR(editor->GetVector().y, 0.8, kEps);
  // Pixel rows grow downward, so a pointer above the centre gives a negative y. The distance of 10
  // does not matter, only the direction.
  window.Move(cx, cy - 10);
  EXPECT_EQ(editor->GetVector(), (YVector2D{0.0, -1.0}));
  window.Release(cx, cy - 10);
  window.Tick();
  // The press and the two moves; the release at the last position adds nothing.
  EXPECT_EQ(changes.count, 3);
  window.Move(cx + 10, cy);  // no button held: the vector stays
  window.Tick();
  EXPECT_EQ(editor->GetVector(), (YVector2D{0.0, -1.0}));
  EXPECT_EQ(changes.count, 3);
}

TEST(YVector2DEditorTest, TheStateKeepsXAndYAndAStateWithOnlyXKeepsY) {
  YControlTestWindow window({80, 80});
  auto* editor = MakeEditor(window, {64, 64});
  editor->SetVector(0.0, 1.0);
  YXMLItem saved(YString("Direction"));
  EXPECT_TRUE(editor->SaveState(saved));
  EXPECT_DOUBLE_EQ(saved.FindAttribute(YHashedName(YString("x")))->GetValue().ToDouble(), 0.0);
  EXPECT_DOUBLE_EQ(saved.FindAttribute(YHashedName(YString("y")))->GetValue().ToDouble(), 1.0);
  // The missing y keeps its 1, and the pair (3, 1) is normalised afterwards. So y does change, to
  // 1 / sqrt(10), about 0.316.
  YXMLItem onlyX(YString("Direction"));
  onlyX.SetAttribute(YHashedName(YString("x")), YVariant(3.0));
  editor->LoadState(onlyX);
  EXPECT_NEAR(editor->GetVector().x, 3.0 / std::sqrt(10.0), kEps);
  EXPECT_NEAR(editor->GetVector().y, 1.0 / std::sqrt(10.0), kEps);
}

TEST(YVector2DEditorTest, TheSameVectorWithinTheToleranceDoesNotRepaint) {
  YControlTestWindow window({80, 80});
  auto* editor = MakeEditor(window, {64, 64});
  editor->SetVector(0.6, 0.8);
  window.Tick();
  // Read back because normalising may change the last bits of 0.6 and 0.8; the small offsets below
  // have to start from what is really stored.
  const YVector2D stored = editor->GetVector();
  // Without a clean start the next check could not tell a new repaint from an old one.
  ASSERT_TRUE(window.Root().GetDirtyRect().IsEmpty());
  editor->SetVector(stored.x + 5e-11, stored.y - 5e-11);
  EXPECT_TRUE(window.Root().GetDirtyRect().IsEmpty());
  // The stored vector is not nudged either, so many tiny changes cannot creep past unpainted.
  EXPECT_EQ(editor->GetVector(), stored);
  // The counter-check: a real change does mark the window dirty.
  editor->SetVector(0.8, 0.6);
  EXPECT_FALSE(window.Root().GetDirtyRect().IsEmpty());
}

TEST(YVector2DEditorTest, ABoundEditorWritesTheOutsideVectorAndTheSizeAndHelpAreItsOwn) {
  YControlTestWindow window({200, 200});
  YVector2D outside{0.0, 1.0};
  auto* editor = new YVector2DEditor(&window.Root(), YString("Bound"), YVector2DEditor::Link::Bind(outside));
  // Taken from the outside vector at once; the start of (1, 0) does not overwrite it.
  EXPECT_EQ(editor->GetVector(), outside);
  editor->SetVector(3.0, 4.0);
  // The outside vector receives the normalised x, not the 3 passed in.
  EXPECT_NEAR(outside.x, 0.6, kEps);
  YSize minimum, preferred;
  editor->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{64, 64}));
  window.Style().SetResizeFactor(1.5);
  editor->GetMinimumContentSize(minimum, preferred);
  // 64 x 1.5 = 96: the factor is applied on each call, so a change of style needs no new editor.
  EXPECT_EQ(minimum, (YSize{96, 96}));
  window.Style().SetResizeFactor(1.0);
  YXMLItem help(YString("help"));
  editor->GetHelp(help);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Vector editor");
  // Checked first because the next line reads the subitem's text.
  ASSERT_NE(help.GetFirstSubitem(), nullptr);
  EXPECT_EQ(help.GetFirstSubitem()->GetValue().ToString().ToUTF8(),
            "<control>Click and drag using the left mouse button</control> to set the vector direction.");
}

}  // namespace
