/*
 * Builds and runs a popup menu that edits a set of envelope points. Build picks the controls to
 * suit the number of points, and clicks reach their handlers through the commands_ list or, for
 * the toggles, by address. Most handlers go through RunCommand, which takes the envelope's lock,
 * changes the points, releases the lock and then notifies and repaints. The set holds raw pointers
 * to the envelope's records, so setStamp_ remembers the envelope stamp it was collected at and a
 * different stamp makes RefreshPointSet collect it again. Insert and Clear act in ExecuteMenu,
 * after the modal window has returned.
 */
#include "gui/graph/YEnvelopeGraphMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YFileReplace.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/system/YRandom.h"
#include "core/system/YSystem.h"
#include "core/text/YFormat.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YSelector.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/editors/YStepSequenceEditor.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YGraphExpressionDialog.h"
#include "gui/graph/YSampleLevelAnalyzer.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeCSV.h"

namespace {

constexpr uint8_t kMenuSingleLineCentred = 24;
constexpr uint8_t kMenuCentredBothWays = 9;
constexpr int32_t kMenuNormalCaption = 2;
constexpr int32_t kMenuWindowControlType = 2;
constexpr int32_t kMenuLargeFont = 4;
constexpr int32_t kMenuMaskColour = 1;
constexpr uint8_t kMenuMaskProperty = 1;
// OnSnapButton offers the ids from this one to kMenuLastUnits, both included. A chosen id below
// this one is stored as 0, which is the "Disable" row.
constexpr int32_t kMenuFirstUnits = 3;
constexpr int32_t kMenuLastUnits = 16;
// The file selector options both CSV commands pass (the same for saving and opening).
constexpr uint16_t kMenuFileOptions = 0x3E;

// In this menu the flag keeps a point's X out of Mirror X, the next one keeps its Y out of
// Randomize and Mirror Y, and either of the two keeps the point out of Clear points.
constexpr uint32_t kMenuXFixed = YEnvelopePoint::kFlagFixed;
constexpr uint32_t kMenuYFixed = YEnvelopePoint::kFlagProtected;
constexpr uint32_t kMenuLocked = YEnvelopePoint::kFlagXLocked;
constexpr uint32_t kMenuLockSides = YEnvelopePoint::kFlagLinkedSmoothing;
constexpr uint32_t kMenuProportional = YEnvelopePoint::kFlagSymmetricSmoothing;
constexpr uint32_t kMenuIntegral = YEnvelopePoint::kFlagWholeRepetitions;

// The position in this table is the value stored in a point's Type, and it also selects the curve
// in MenuIconShape and the icon in icons_. Reordering the names alone would put them on the wrong
// curves. OnStepSequencer relies on index 8 being "Stairs".
constexpr const char* kMenuTypeNames[YEnvelopeGraphMenu::kTypeCount] = {
    "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Double 2", "Smooth 1",
    "Smooth 2", "Stairs", "Pulses", "Saw", "Triangles", "Sines"};

const char* const kMenuHelp =
    "<name>Envelope graph menu</name> offers additional features for editing the graph. It opens with the right "
    "mouse button in the graph; after selecting points, or when clicking on a point, the menu changes to cover "
    "only the features of that set of points.";
const char* const kMenuCsvFormat =
    "A CSV file is a simple text format with one line per point holding the X and Y coordinates delimited by "
    "';'.<p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";

// Touches only the given bit, so the other flags of the point survive.
void MenuSetBit(YEnvelopePoint& point, uint32_t bit, bool on) noexcept {
  point.Flags = on ? point.Flags | bit : point.Flags & ~bit;
}

// What the stamp becomes after one advance from stamp (the envelope's own rule).
int32_t MenuAdvancedStamp(int32_t stamp) noexcept {
  // Examples: 5 becomes 6, -1 becomes 0 and -7 also becomes 0. The addition is done unsigned so
  // that 2147483647 wraps to -2147483648 without signed overflow, and the advance after that
  // restarts at 0. NotifyAndRepaint compares with this result, so it has to match what the
  // envelope really does.
  return stamp < -1 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(stamp) + 1u);
}

// The popup belongs to no control of the owner's window: it is made under the module's root.
YControl* MenuPopupParent(YControl& owner) noexcept {
  // Without a module the result is null and the panel gets no parent. Build then skips the window
  // setup but still creates the controls.
  YWindowsModule* module = owner.GetModule();
  return module != nullptr ? &module->GetRootControl() : nullptr;
}

// The curve of a type at u = j / 42 (0 at the icon's bottom, 1 at its top).
double MenuIconShape(int32_t type, double u, int32_t j) {
  // Types 8 and 9 are drawn by DrawCurvatureIcon from fixed corners and never ask for a shape, so
  // they have no case here.
  switch (type) {
    case 0:
      return u * u;
    case 1:
      return u * u * u * u;
    case 2:
      // The two exponents are reciprocals of each other. The curve hugs the bottom and shoots up
      // at the very end: at u = 41/42 it has reached only about 0.08. The max keeps a rounding
      // error from giving pow a negative base, which with a fractional exponent yields NaN.
      return 1.0 - std::pow(std::max(0.0, 1.0 - std::pow(u, 14.879731724872837)), 0.06720551273974976);
    case 3: {
      // Solves u = 2t - t * t for t, so the next line can give the height from the curve parameter
      // instead of from u. The ends are exact: u = 0 gives t = 0 and height 0, u = 1 gives t = 1
      // and height 1.2 - 0.2 = 1. At u = 0.5, t is about 0.293 and the height about 0.334.
      const double t = 1.0 - std::sqrt(1.0 - u);
      return 1.2 * t - 0.2 * t * t;
    }
    case 4: {
      // The halves meet at u = 0.5 in value and in slope: this one ends at 7.2 / 16 + 0.05 = 0.5
      // with slope 3.7, and the other starts at 0.5 with the linear term 3.7 * h. A coefficient
      // changed in one half needs a matching change in the other.
      if (u < 0.5) return 7.2 * u * u * u * u + 0.09999999999999998 * u;
      const double h = u - 0.5;
      return -7.2 * h * h * h * h + 14.4 * h * h * h - 10.8 * h * h + 3.7 * h + 0.5;
    }
    case 5:
      // Each half fills half the height. This one stays low and rises steeply to 0.5, the other
      // leaves 0.5 steeply and flattens out. In both, the outer exponent is the reciprocal of the
      // inner one.
      if (u < 0.5)
        return 0.5 * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(2.0 * u, 6.578813478960581)), 0.15200309344505006));
      return 0.5 + 0.5 * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(2.0 * (u - 0.5), 0.30102999566398114)),
                                         3.321928094887363));
    case 6:
    case 7:
      // Both smooth types show the same curve. It ends at 3 - 4 + 2 = 1 and passes 0.375 at u =
      // 0.5.
      return 3.0 * u * u * u - 4.0 * u * u + 2.0 * u;
    case 10: {
      // The factor is 1/14, so a tooth spans 14 columns and the icon shows nearly three of them.
      // Column 7 is at half height, and column 13 is at 13/14 just before the drop.
      const double g = j * 0.07142857142857142;
      return g - std::floor(g);
    }
    case 11: {
      // The factor is 2.5 / 42, a period of 16.8 columns. Two and a half triangles fit the width,
      // so the line starts at the bottom and finishes close to the top.
      const double g = j * 0.05952380952380952;
      return 1.0 - std::fabs(2.0 * (g - std::floor(g)) - 1.0);
    }
    case 12:
      // The factor is 2 * pi / 16.8, the same period as the triangles. The shift by a quarter turn
      // makes the wave start at its lowest point, 0.5 - 0.5 = 0, where the pen already is.
      return 0.5 + 0.5 * std::sin(j * 0.3739991254273563 - std::numbers::pi / 2.0);
    default:
      return 0.0;
  }
}

}  // namespace

// The title becomes a bold first paragraph and the description a second one, both inside one
// markup caption. The click is not connected here and the button is in no layout yet: BuildPanels
// does both.
YButton* CreateTitledButton(YControl* parent, const YString& name, const YString& title, const YString& description) {
  auto* button = new YButton(parent, name, YCaptionRef());
  YCaptionRef caption;
  YString markup("<p><b>");
  markup.Append(title);
  markup.Append(YString("</b><p>"));
  markup.Append(description);
  caption.Edit().SetMarkup(markup);
  button->SetCaption(caption);
  return button;
}

// ---- icons ----

const char* YEnvelopeGraphMenu::GetTypeName(int32_t type) noexcept {
  // An index outside the table gives null, so a caller has to test the result before using it as
  // text.
  return type >= 0 && type < kTypeCount ? kMenuTypeNames[type] : nullptr;
}

// Draws one connected line into a square mask, starting from the lower left corner at (3, 45). Y
// grows downwards, so height 0 is y = 45 and height 1 is y = 3. A type outside the table leaves
// the mask as it was.
void YEnvelopeGraphMenu::DrawCurvatureIcon(YAlphaMask& mask, int32_t type) {
  if (type < 0 || type >= kTypeCount) return;
  mask.Create(YSize{kIconSize, kIconSize});
  mask.Fill(0);
  double penX = 3.0;
  double penY = 45.0;
  const auto lineTo = [&](double x, double y) {
    mask.AddLine(penX, penY, x, y, 255);
    penX = x;
    penY = y;
  };
  // A step that lands on the pen draws nothing: the line walk would shade a lone pixel.
  const auto lineIfMoved = [&](double x, double y) {
    if (std::fabs(x - penX) >= 1e-10 || std::fabs(y - penY) >= 1e-10) lineTo(x, y);
  };
  // Four treads of 10.5 columns joined by three risers. The pen already stands at (3, 45), so the
  // first corner draws the lowest tread.
  if (type == 8) {
    for (const auto& [x, y] : {std::pair{13.5, 45.0}, {13.5, 31.14}, {24.0, 31.14}, {24.0, 17.28}, {34.5, 17.28},
                              {34.5, 3.0}, {45.0, 3.0}})
      lineTo(x, y);
    return;
  }
  // The first corner lies straight above the pen, so the line begins with a rising edge at the
  // left border. After that, high and low stretches of 10.5 columns take turns.
  if (type == 9) {
    for (const auto& [x, y] : {std::pair{3.0, 3.0}, {13.5, 3.0}, {13.5, 45.0}, {24.0, 45.0}, {24.0, 3.0}, {34.5, 3.0},
                              {34.5, 45.0}, {45.0, 45.0}, {45.0, 3.0}})
      lineTo(x, y);
    return;
  }
  // These types get a dot on the middle of the curve, drawn once in the loop at column 21, where u
  // is 0.5. For type 0 the height there is 0.25, so y = 45 - 10.5 = 34.5 and the dot is centred on
  // row 34.
  const bool midDot = type == 0 || type == 1 || type == 2 || type == 4 || type == 5;
  // Column 0 is the starting pen position and the loop ends at x = 44, one column short of the
  // right border.
  for (int32_t j = 1; j <= 41; ++j) {
    const double u = j * 0.023809523809523808;
    const double x = j + 3.0;
    const double y = 45.0 - 42.0 * MenuIconShape(type, u, j);
    lineIfMoved(x, y);
    if (midDot && j == 21) mask.AddDisc(24, static_cast<int32_t>(std::trunc(y)), 2, 255);
  }
  // At column 41 this curve is still near the bottom, at about y = 41.7. Without this closing
  // stroke to the upper right corner the icon would look like a flat line.
  if (type == 2) lineIfMoved(45.0, 3.0);
  if (type == 3) mask.AddDisc(45, 37, 2, 255);
}

// ---- construction ----

YEnvelopeGraphMenu::YEnvelopeGraphMenu(YControl& owner, YEnvelopeGraph& graph, YPoint position,
                                       std::vector<YEnvelopePoint*>& points, bool offerInsert)
    : YEditorPanel(MenuPopupParent(owner), YString("EnvelopeMenu")),
      owner_(&owner),
      graph_(&graph),
      envelope_(graph.GetEnvelope()),
      points_(&points),
      position_(position) {
  // An error while building does not leave the constructor: its message is kept in lastError_ and
  // the menu holds whatever had been created by then. The points vector belongs to the caller and
  // is refilled through points_, so it has to outlive the menu.
  YGuarded(
      "YEnvelopeGraphMenu::YEnvelopeGraphMenu", [&] { Build(offerInsert); },
      [&](const YException& e) { RememberError(e); });
}

YEnvelopeGraphMenu::~YEnvelopeGraphMenu() { DisconnectAll(); }

// Only the latest message is kept, as a further failure overwrites it.
void YEnvelopeGraphMenu::RememberError(const YException& error) { lastError_ = error.GetMessage(); }

// The set's size decides what is offered: an empty set gets no clear, randomize or mirror commands
// and no curvature or smoothing panels, and distributing needs three points. Members of controls
// that were not created stay unset, which is why some handlers test for null.
void YEnvelopeGraphMenu::Build(bool offerInsert) {
  if (envelope_ == nullptr) throw YException("The graph shows no envelope.", kErrorGeneral);
  // The popup form of the editor panel, built on this object instead of a new one.
  if (GetModule() != nullptr) {
    InitWindow(owner_, YString(), true, {}, {}, false);
    SetFlag(YControlFlag::MoveToScreenCenter, false);
    SetFlag(YControlFlag::AutoSaveState, false);
    SetPopupWindowFlags();
  }
  SetCaptionType(0);
  // The caller's set is taken as matching the envelope at this moment. If the stamp moves before a
  // command runs, RefreshPointSet collects the set again.
  setStamp_ = envelope_->Stamp;
  SetHelp(YString(kMenuHelp));

  SetEnvelopePresetTarget(presets_, *graph_, nullptr);
  // The preset bar brings the one "Random" button; a second, standalone one would do the same.
  presetBar_.Add(presets_, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets_, *this);
  // Applying a preset ends in OnGlobalChange, which collects the point set again, so that later
  // commands don't work with pointers to the records from before.
  presets_.PresetChangedEvent.AddCallback(this, &YEnvelopeGraphMenu::OnPresetApplied);

  const std::vector<YEnvelopePoint*>& set = *points_;
  const auto count = static_cast<int32_t>(set.size());
  // Counted so that the "Locked" box can show the state of the whole set: with two of three points
  // locked it starts unticked, and ticking it then locks all three.
  lockedCount_ = static_cast<int32_t>(
      std::count_if(set.begin(), set.end(), [](const YEnvelopePoint* p) { return (p->Flags & kMenuLocked) != 0; }));

  YString caption;
  // This test comes first, so a lone point that is the whole envelope reads "Properties of all
  // points", not "Point properties".
  if (count == envelope_->GetPointCount())
    caption = YString("Properties of all points");
  else if (count != 1)
    caption = YFormat("Properties of {0} points").AddInteger(count).GetResult();
  else
    caption = YString("Point properties");
  SetCaption(caption, kMenuNormalCaption);
  SetControlType(kMenuWindowControlType);
  AddCloseButton(YCaptionRef());

  // Group 1: drawing mode and lock.
  auto* group = new YSideLayout(*this, YSideLayout::kTop);
  // This box and the two snap boxes share OnCheckChanged, which copies all three states to the
  // envelope. The lock has its own handler because it writes to the points of the set instead.
  drawingMode_ = AddCheck(*group, "DrawingMode", "Drawing mode",
                          "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
                          drawingModeState_, envelope_->DrawingMode != 0);
  drawingMode_->Changed.AddCallback(this, &YEnvelopeGraphMenu::OnCheckChanged);
  locked_ = AddCheck(*group, "Locked", "Locked", "Locked points cannot be moved or changed.", lockedState_,
                     lockedCount_ == count);
  locked_->Changed.AddCallback(this, &YEnvelopeGraphMenu::OnLockChanged);

  // Group 2: the grids, each check with its units button.
  group = new YSideLayout(*this, YSideLayout::kTop);
  const char* snapDescription = "In snap to grid mode most operations are moved to the nearest grid.";
  snapX_ = AddCheck(*group, "SnaptogridX", "Snap to grid X", snapDescription, snapXState_,
                    envelope_->SnapToGridX != 0);
  snapX_->SetHelp(YString("<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you can "
                          "press <control>Alt</control> while dragging a point or selection."));
  snapX_->Changed.AddCallback(this, &YEnvelopeGraphMenu::OnCheckChanged);
  // The button is a child of the check box and sits at its right side. It opens the units list for
  // this axis and leaves the box's own state alone.
  snapXButton_ = new YButton(snapX_, YString("SnapX"), YCaptionRef::FromIcon(kSnapXIcon, 0));
  (new YSideLayout(*snapX_, YSideLayout::kRight))->AddControlNoSpace(*snapXButton_);
  snapXButton_->ButtonClicked.AddCallback(this, &YEnvelopeGraphMenu::OnSnapButton);
  snapY_ = AddCheck(*group, "SnaptogridY", "Snap to grid Y", snapDescription, snapYState_,
                    envelope_->SnapToGridY != 0);
  snapY_->SetHelp(YString("<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you can "
                          "press <control>Alt</control> while dragging a point or selection."));
  snapY_->Changed.AddCallback(this, &YEnvelopeGraphMenu::OnCheckChanged);
  snapYButton_ = new YButton(snapY_, YString("SnapY"), YCaptionRef::FromIcon(kSnapYIcon, 0));
  snapYButton_->SetHelp(YString("<name>Snap</name> button activates the snap to grid feature. Alternatively you can "
                                "press <control>Alt</control> while dragging a point or selection."));
  (new YSideLayout(*snapY_, YSideLayout::kRight))->AddControlNoSpace(*snapYButton_);
  snapYButton_->ButtonClicked.AddCallback(this, &YEnvelopeGraphMenu::OnSnapButton);

  // Group 3: the commands that replace points or close the menu.
  group = new YSideLayout(*this, YSideLayout::kTop);
  if (offerInsert) {
    YButton* insert = AddCommand(*group, "Insert", "Insert points", true,
                                 "<name>Insert point</name> button creates a point at mouse position.");
    // A modal value is used in place of a commands_ entry. The click also reaches
    // OnCommandClicked, which finds no entry and does nothing, and ExecuteMenu acts once it
    // receives this value as the result.
    insert->SetModalValue(kResultInsert);
    // Available only while the graph can take one more point.
    insert->SetEnabled(envelope_->GetPointCount() < graph_->GetMaximumPointCount());
  }
  YButton* steps = AddCommand(*group, "StepSequencer", "Step sequencer", true,
                              "<name>Step sequencer</name> button generates the envelope from step sequencer.");
  // This command shows its own window first and ends the menu itself, and only if the user
  // accepted the steps.
  commands_.emplace_back(steps, &YEnvelopeGraphMenu::OnStepSequencer);
  if (count > 0) {
    YButton* clear =
        AddCommand(*group, "", "Clear points", true, "<name>Clear points</name> button deletes all points.");
    clear->SetModalValue(kResultClear);
    // Disabled once the envelope is down to the smallest number of points the graph permits.
    clear->SetEnabled(envelope_->GetPointCount() > graph_->GetMinimumPointCount());
  }

  // Group 4: the commands that reshape the envelope in place.
  group = new YSideLayout(*this, YSideLayout::kTop);
  // Creates the button and registers its handler in one step. The group is captured by reference,
  // so a button lands in the row that is current when the helper is called, here group 4.
  const auto command = [&](const char* text, void (YEnvelopeGraphMenu::*run)(), const char* help) {
    commands_.emplace_back(AddCommand(*group, "", text, false, help), run);
  };
  // The first and last points of the set stay where they are, so there must be at least one point
  // between them to move.
  if (count >= 3)
    command("Distribute points", &YEnvelopeGraphMenu::OnDistribute,
            "<name>Distribute points</name> button makes all points equally spaced.");
  if (count > 0) {
    command("Randomize", &YEnvelopeGraphMenu::OnRandomize,
            "<name>Randomize</name> button slightly modifies the Y coordinates.");
    command("Mirror X", &YEnvelopeGraphMenu::OnInvertX,
            "<name>Mirror X</name> button inverts the X coordinates of all points.");
    command("Mirror Y", &YEnvelopeGraphMenu::OnInvertY,
            "<name>Mirror Y</name> button inverts the Y coordinates of all points.");
  }
  command("Export CSV", &YEnvelopeGraphMenu::OnExportCSV,
          (std::string("<name>Export CSV</name> exports the graph to a CSV file. ") + kMenuCsvFormat).c_str());
  command("Import CSV", &YEnvelopeGraphMenu::OnImportCSV,
          (std::string("<name>Import CSV</name> lets you select a CSV file and imports the graph points from it. ") +
           kMenuCsvFormat)
              .c_str());
  {
    YString help(
        "<name>Expression evaluator</name> lets you generate points based on a mathematic formula. The only input "
        "variable is 'x', so as an example you may write 'ln(x^3 + 1) - sin(x*x)'.<p><p>");
    const YString macro("F_Expressions");
    // If the macro is defined its expansion is appended to the help, otherwise its bare name is.
    if (GetSystem().GetTextMacros().FindValue(macro) != nullptr) {
      YString expanded;
      GetSystem().ExpandTextMacros(expanded, macro);
      help.Append(expanded);
    } else {
      help.Append(macro);
    }
    commands_.emplace_back(AddCommand(*group, "", "Expression evaluator", false, ""),
                           &YEnvelopeGraphMenu::OnExpressionEvaluator);
    // The help was assembled as a YString while AddCommand takes plain C text, so the button was
    // created with an empty help text, which AddCommand skips, and gets the real one here.
    commands_.back().first->SetHelp(help);
  }
  command("Analyse audio", &YEnvelopeGraphMenu::OnAnalyseAudio,
          "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, extract its "
          "level envelope and use those levels to construct the graph's curve.");

  if (count > 0) {
    // The masks are drawn before BuildPanels because the selector items are given the addresses of
    // these masks. They live in the menu object and must not be moved while the selector exists.
    for (int32_t i = 0; i < kTypeCount; ++i) DrawCurvatureIcon(icons_[static_cast<size_t>(i)].mask, i);
    BuildPanels();
  }
  // Has to come after the last child has been added, since the size is worked out from the
  // content.
  SizeTreeFromContent();
  // Sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

YCheckBox* YEnvelopeGraphMenu::AddCheck(YSideLayout& row, const char* name, const char* title,
                                        const char* description, int8_t& state, bool on) {
  // The starting state is written before the box is bound to it. The box and the handlers then
  // share this variable, which must live as long as the box: Build passes members of the menu.
  state = on ? 1 : 0;
  auto* box = new YCheckBox(this, YString(name), YString(title), YString(description),
                            YCheckBox::StateLink::Bind(state));
  row.AddControlNoSpace(*box);
  return box;
}

YButton* YEnvelopeGraphMenu::AddCommand(YSideLayout& row, const char* name, const char* text, bool large,
                                        const char* help) {
  // Every button made here reports to OnCommandClicked, but the caller must still add a commands_
  // entry or a modal value for the click to have an effect. The help text may be empty but not
  // null, as its first character is read.
  auto* button = new YButton(this, YString(name), YCaptionRef(YString(text), kMenuSingleLineCentred));
  if (large) button->SetFont(kMenuLargeFont);
  if (help[0] != '\0') button->SetHelp(YString(help));
  button->ButtonClicked.AddCallback(this, &YEnvelopeGraphMenu::OnCommandClicked);
  row.AddControlNoSpace(*button);
  return button;
}

std::unique_ptr<YBarButton> YEnvelopeGraphMenu::MakeToggle(YPanel& panel, const char* name, const char* text,
                                                           bool& value, const char* help) {
  // The panel receives only a reference to the button, so the caller has to keep the returned
  // pointer alive while the panel is in use. OnToggleClicked also recognises the button by that
  // stored address. The bool is bound by reference and must already hold its starting value.
  auto button = std::make_unique<YBarButton>();
  button->SetName(YString(name));
  button->SetCaption(YCaptionRef(YString(text), kMenuSingleLineCentred));
  button->SetToggle(true);
  button->SetValue(YBoolRef::Bind(value));
  button->SetHelpText(YString(help));
  button->Clicked.AddCallback(this, &YEnvelopeGraphMenu::OnToggleClicked);
  panel.AddAppearanceListener(*button);
  return button;
}

void YEnvelopeGraphMenu::BuildPanels() {
  // The set must not be empty here, and Build calls this only when it has points. The controls
  // show the state of the first point even if the others differ, while a change is written to the
  // whole set.
  const YEnvelopePoint& first = *points_->front();

  auto* curvature = new YPanel(this, YString("Curvature"), true);
  curvature->SetCaption(YString("Curvature"), kMenuNormalCaption);
  (new YSideLayout(*this, YSideLayout::kTop))->AddControlNoSpace(*curvature);
  selector_ = new YSelector(curvature, YString("Value"), nullptr, false, false);
  selector_->SetControlType(YSelector::kControlType);
  for (int32_t i = 0; i < kTypeCount; ++i) {
    YCaptionRef item = YCaptionRef::FromTextAndMask(YString(kMenuTypeNames[i]), &icons_[static_cast<size_t>(i)].mask,
                                                    kMenuMaskColour, kMenuMaskProperty);
    item.Edit().SetAlignment(kMenuCentredBothWays);
    item.Edit().SetPicturePosition(kPictureAbove);
    selector_->AddItem(item);
  }
  // The selection is made before the callback is connected. Otherwise merely showing the first
  // point's type could run OnCurvatureChange and write that type to the other points of the set.
  selector_->SetSelected(first.Type, false);
  selector_->Changed.AddCallback(this, &YEnvelopeGraphMenu::OnSelectorChanged);
  (new YSideLayout(*curvature, YSideLayout::kTop))->AddControlNoSpace(*selector_);
  YButton* clearCurvature = CreateTitledButton(curvature, YString("Clear"), YString("Clear curvature"),
                                               YString("Sets the curvature to the default value, a straight line."));
  // CreateTitledButton connects nothing, so the click callback and the commands_ entry are both
  // added by hand, unlike for the buttons made by AddCommand.
  clearCurvature->ButtonClicked.AddCallback(this, &YEnvelopeGraphMenu::OnCommandClicked);
  commands_.emplace_back(clearCurvature, &YEnvelopeGraphMenu::OnClearCurvature);
  (new YSideLayout(*curvature, YSideLayout::kTop))->AddControlNoSpace(*clearCurvature);
  integralValue_ = (first.Flags & kMenuIntegral) != 0;
  integral_ = MakeToggle(*curvature, "IntegralCurvature", "Integral curvature", integralValue_,
                         "<name>Integral curvature</name> on makes the multi-curvature modes such as rectangles always "
                         "show a whole number of items (1, 2, 3, ... rectangles); off, fractional numbers such as 2.3 "
                         "rectangles become possible, which causes a discontinuity.");

  auto* smoothing = new YPanel(this, YString("Smoothing"), true);
  smoothing->SetCaption(YString("Smoothing"), kMenuNormalCaption);
  (new YSideLayout(*this, YSideLayout::kTop))->AddControlNoSpace(*smoothing);
  lockSidesValue_ = (first.Flags & kMenuLockSides) != 0;
  lockSides_ = MakeToggle(*smoothing, "LockSides", "Lock sides", lockSidesValue_,
                          "<name>Lock sides</name> makes the smoothing factor equal on both sides.");
  proportionalValue_ = (first.Flags & kMenuProportional) != 0;
  proportional_ = MakeToggle(*smoothing, "Proportional", "Proportional", proportionalValue_,
                             "<name>Proportional</name> makes the smoothing area size defined by the smaller side.");
  // SmoothingType is a number, and anything but 0 shows as on. OnSmoothnessCheckChange later
  // writes back 1 or 0.
  fasterValue_ = first.SmoothingType != 0;
  faster_ = MakeToggle(*smoothing, "FasterSmoothness", "Faster smoothing", fasterValue_,
                       "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often "
                       "cause unnecessary curving.");
  YButton* clearSmoothing = CreateTitledButton(smoothing, YString("Clear"), YString("Clear smoothing"),
                                               YString("Sets the smoothing length to zero, thus smoothing is disabled."));
  clearSmoothing->ButtonClicked.AddCallback(this, &YEnvelopeGraphMenu::OnCommandClicked);
  commands_.emplace_back(clearSmoothing, &YEnvelopeGraphMenu::OnClearSmoothing);
  (new YSideLayout(*smoothing, YSideLayout::kTop))->AddControlNoSpace(*clearSmoothing);
}

// ---- event routing ----

void YEnvelopeGraphMenu::OnPresetApplied(const YPresetChangedArgs&) { OnGlobalChange(); }
void YEnvelopeGraphMenu::OnCheckChanged(const YControlArgs&) { OnGlobalChange(); }
void YEnvelopeGraphMenu::OnLockChanged(const YControlArgs&) { OnLockChange(); }
void YEnvelopeGraphMenu::OnSelectorChanged(const YControlArgs&) { OnCurvatureChange(); }

void YEnvelopeGraphMenu::OnToggleClicked(const YBarButtonArgs& args) {
  // The sender is found by comparing addresses. The handlers take no argument and read the new
  // state from the bool bound to the toggle.
  if (args.button == integral_.get()) OnIntegralCurvature();
  if (args.button == lockSides_.get()) OnLockSidesChange();
  if (args.button == proportional_.get()) OnProportionalChange();
  if (args.button == faster_.get()) OnSmoothnessCheckChange();
}

void YEnvelopeGraphMenu::OnCommandClicked(const YControlClickArgs& args) {
  // A button without an entry, such as Insert or Clear, falls through the loop with no effect. The
  // search stops after the first match, so a button runs one command at most.
  for (const auto& [button, run] : commands_)
    if (button == args.control) {
      (this->*run)();
      return;
    }
}

// ---- running ----

void YEnvelopeGraphMenu::ExecuteMenu() {
  YGuarded(
      "YEnvelopeGraphMenu::ExecuteMenu",
      [&] {
        // Blocks until the menu is closed. The step sequencer's result is not tested below because
        // its handler has already rebuilt the envelope by then.
        const int32_t result = ShowFitted();
        if (result == kResultClear) ClearPoints();
        if (result == kResultInsert) InsertPoint();
      },
      [&](const YException& e) { RememberError(e); });
}

void YEnvelopeGraphMenu::ClearPoints() {
  bool removed = false;
  // Whatever went before a failure is gone from the envelope: its users hear of it in every case.
  YGuarded(
      "YEnvelopeGraphMenu::ExecuteMenu",
      [&] {
        const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
        RefreshPointSet();
        // Works on a copy and empties the shared set before the first removal, so the set never
        // keeps a pointer to a removed record, even if a removal throws half way.
        const std::vector<YEnvelopePoint*> set = *points_;
        points_->clear();
        for (YEnvelopePoint* point : set) {
          // A point pinned in X or in Y stays, so an envelope with fixed ends keeps those ends.
          if ((point->Flags & (kMenuXFixed | kMenuYFixed)) != 0) continue;
          // The index is looked up anew for each point because a removal shifts the later ones: if
          // points 1 and 2 are to go, the second is found at index 1 once the first is gone.
          int32_t index = -1;
          for (int32_t i = 0; i < envelope_->GetPointCount() && index < 0; ++i)
            if (&envelope_->GetPoint(i) == point) index = i;
          envelope_->RemovePoint(index);
          removed = true;
        }
        graph_->CollectPointSet(*points_);
        setStamp_ = envelope_->Stamp;
      },
      [&](const YException& e) { RememberError(e); });
  // If only pinned points were in the set nothing has changed, and the listeners are not bothered.
  if (!removed) return;
  NotifyAndRepaint("YEnvelopeGraphMenu::ExecuteMenu");
}

void YEnvelopeGraphMenu::InsertPoint() {
  // Adding a point needs the surface the graph is drawn on, so with another kind of owner the
  // command does nothing. The position is the one handed to the constructor, not the pointer's
  // place when the menu closes.
  auto* surface = dynamic_cast<YGraphSurface*>(owner_);
  if (surface == nullptr) return;
  graph_->AddPoint(*surface, 0, position_.x, position_.y, 0, false);
  // The new point is not dragged by the next move of the pointer.
  graph_->GetPointer(0) = YEnvelopeGraphPointer{};
}

// ---- the command frame ----

void YEnvelopeGraphMenu::RefreshPointSet() {
  // An equal stamp means the envelope has not moved on since the set was collected, so its
  // pointers still hold. Callers have the envelope's lock, which keeps the stamp and the records
  // from changing between this test and their use.
  if (envelope_->Stamp == setStamp_) return;
  graph_->CollectPointSet(*points_);
  setStamp_ = envelope_->Stamp;
}

// Declares the current set valid for the current stamp. Call it only when the set's pointers are
// known to match the envelope's records, or the next command will write through stale ones.
void YEnvelopeGraphMenu::StampPointSet() noexcept { setStamp_ = envelope_->Stamp; }

// The frame for commands that alter points in place. The change runs under the lock on a fresh set
// and must not replace the records, since the set is then stamped as current without being
// collected. afterUnlock and the notification run only if the change succeeded, and without the
// lock, so that listeners can take it themselves.
template <typename Change, typename AfterUnlock>
void YEnvelopeGraphMenu::RunCommand(const char* context, Change&& change, AfterUnlock&& afterUnlock) {
  // Set only once the change and the stamping are through. A change that throws also skips the
  // stamping, so if it moved the stamp the next command collects the set again.
  bool done = false;
  YGuarded(
      context,
      [&] {
        {
          const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
          RefreshPointSet();
          change();
          // The menu's own change keeps the records the set points to.
          StampPointSet();
        }
        done = true;
      },
      [&](const YException& e) { RememberError(e); });
  if (!done) return;
  afterUnlock();
  NotifyAndRepaint(context);
}

// Applies one write to each point of the set and leaves the rest of the envelope alone. No flags
// are looked at, so locked and pinned points are written too.
template <typename Write>
void YEnvelopeGraphMenu::ForEachSetPoint(const char* context, Write&& write) {
  RunCommand(context, [&] {
    for (YEnvelopePoint* point : *points_) write(*point);
  });
}

void YEnvelopeGraphMenu::NotifyAndRepaint(const char* context) {
  YGuarded(
      context,
      [&] {
        // Example: the set is stamped 7 and notifying moves the envelope to 8, one plain advance,
        // so the set is restamped 8 and kept. If the stamp comes back as 9, a listener changed
        // more, the set stays at 7 and RefreshPointSet collects it next time. A set that was
        // already out of date is never restamped here.
        const int32_t before = envelope_->Stamp;
        const bool current = before == setStamp_;
        graph_->NotifyAllChanged();
        // A listener that replaced the points while hearing of the change moved the stamp further:
        // the set is then collected again before the next command.
        if (current && envelope_->Stamp == MenuAdvancedStamp(before)) StampPointSet();
        Repaint();
      },
      [&](const YException& e) { RememberError(e); });
}

// Repaints the control the menu was opened for, not the menu panel.
void YEnvelopeGraphMenu::Repaint() { owner_->InvalidateSelf(); }

// ---- per-point properties ----

void YEnvelopeGraphMenu::OnLockChange() {
  // The state is read once and captured by value, so the whole set gets the same setting even if
  // it was mixed before.
  const bool on = lockedState_ != 0;
  ForEachSetPoint("YEnvelopeGraphMenu::OnLockChange", [on](YEnvelopePoint& p) { MenuSetBit(p, kMenuLocked, on); });
}

void YEnvelopeGraphMenu::OnCurvatureChange() {
  // The selector exists only if the menu was built with points in the set.
  if (selector_ == nullptr) return;
  const int32_t type = selector_->GetSelected();
  ForEachSetPoint("YEnvelopeGraphMenu::OnCurvatureChange", [type](YEnvelopePoint& p) { p.Type = type; });
}

void YEnvelopeGraphMenu::OnClearCurvature() {
  // Resets both curvature values but leaves Type alone, so the chosen curve stays selected.
  ForEachSetPoint("YEnvelopeGraphMenu::OnClearCurvature", [](YEnvelopePoint& p) {
    p.CurvatureX = 0.0;
    p.Curvature = 0.0;
  });
}

void YEnvelopeGraphMenu::OnIntegralCurvature() {
  const bool on = integralValue_;
  ForEachSetPoint("YEnvelopeGraphMenu::OnIntegralCurvature", [on](YEnvelopePoint& p) { MenuSetBit(p, kMenuIntegral, on); });
}

void YEnvelopeGraphMenu::OnLockSidesChange() {
  // Only the flag is changed here. SmoothX1 and SmoothX2 keep their values, even if they differ.
  const bool on = lockSidesValue_;
  ForEachSetPoint("YEnvelopeGraphMenu::OnLockSidesChange", [on](YEnvelopePoint& p) { MenuSetBit(p, kMenuLockSides, on); });
}

void YEnvelopeGraphMenu::OnProportionalChange() {
  const bool on = proportionalValue_;
  ForEachSetPoint("YEnvelopeGraphMenu::OnProportionalChange",
                  [on](YEnvelopePoint& p) { MenuSetBit(p, kMenuProportional, on); });
}

void YEnvelopeGraphMenu::OnSmoothnessCheckChange() {
  const int32_t type = fasterValue_ ? 1 : 0;
  ForEachSetPoint("YEnvelopeGraphMenu::OnSmoothnessCheckChange", [type](YEnvelopePoint& p) { p.SmoothingType = type; });
}

void YEnvelopeGraphMenu::OnClearSmoothing() {
  // Clears the lengths on both sides of the point. The smoothing flags and SmoothingType stay as
  // they are.
  ForEachSetPoint("YEnvelopeGraphMenu::OnClearSmoothing", [](YEnvelopePoint& p) {
    p.SmoothX1 = 0.0;
    p.SmoothX2 = 0.0;
  });
}

// ---- commands on the envelope ----

void YEnvelopeGraphMenu::OnDistribute() {
  RunCommand("YEnvelopeGraphMenu::OnDistribute", [&] {
    const std::vector<YEnvelopePoint*>& set = *points_;
    const auto n = static_cast<int32_t>(set.size());
    // The size is tested again because the set may have been collected anew since the button was
    // created. This return leaves only the change: the frame around it still stamps and notifies.
    if (n <= 2) return;
    const double first = set.front()->X;
    const double last = set.back()->X;
    const double step = 1.0 / (n - 1);
    // Example with four points from 0.2 to 0.8: step is 1/3, so the inner points go to 1 * 0.6 / 3
    // + 0.2 = 0.4 and to 0.6. The ends are left out of the loop.
    for (int32_t i = 1; i <= n - 2; ++i) set[static_cast<size_t>(i)]->X = i * (last - first) * step + first;
    // The moved points may have passed envelope points that are not in the set, so the order by X
    // has to be restored.
    envelope_->SortPoints();
  });
}

void YEnvelopeGraphMenu::OnRandomize() {
  RunCommand("YEnvelopeGraphMenu::OnRandomize", [&] {
    // A point moves by at most a tenth of the Y range in either direction.
    const double spread = 0.1 * (envelope_->MaxY - envelope_->MinY);
    // Goes over the whole envelope, not just the set the menu was opened for.
    for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
      YEnvelopePoint& p = envelope_->GetPoint(i);
      if ((p.Flags & kMenuYFixed) != 0) continue;
      const uint32_t r = YRandom::Draw();
      // Maps the 32-bit draw to the range from -1 up to but not including 1: 0 gives -1,
      // 2147483648 gives 0 and 3221225472 gives 0.5. The largest draw is sent to -1 as well. With
      // a Y range of 0 to 1, a value of 0.5 raises the point by 0.05.
      const double u = r == 0xFFFFFFFFu ? -1.0 : r * (1.0 / 2147483648.0) - 1.0;
      p.Y += spread * u;
    }
    envelope_->SortPoints();
    envelope_->Changed();
  });
}

void YEnvelopeGraphMenu::OnInvertX() {
  // After the lock is released, OnGlobalChange collects the set again from the sorted envelope.
  RunCommand(
      "YEnvelopeGraphMenu::OnInvertX",
      [&] {
        const std::vector<YEnvelopePoint*>& set = *points_;
        // Reflects X about the middle of the range: with limits 2 and 10, a point at 3 goes to 10
        // - 3 + 2 = 9. A range that does not start at 0 needs the added MinX to stay inside its
        // limits.
        for (YEnvelopePoint* p : set)
          if ((p->Flags & kMenuXFixed) == 0) p->X = envelope_->MaxX - p->X + envelope_->MinX;
        // Pinned ends keep their x; swapping their y still turns the shape around.
        if (set.size() > 1 && (set.front()->Flags & kMenuXFixed) != 0 && (set.back()->Flags & kMenuXFixed) != 0)
          std::swap(set.front()->Y, set.back()->Y);
        // Mirroring reverses the order of the moved points, so the envelope must be sorted before
        // anyone reads it.
        envelope_->SortPoints();
        envelope_->Changed();
      },
      [&] { OnGlobalChange(); });
}

void YEnvelopeGraphMenu::OnInvertY() {
  RunCommand("YEnvelopeGraphMenu::OnInvertY", [&] {
    // The same reflection in Y: with limits 0 and 1, a point at 0.2 goes to 0.8. X is untouched,
    // so no sorting is needed.
    for (YEnvelopePoint* p : *points_)
      if ((p->Flags & kMenuYFixed) == 0) p->Y = envelope_->MaxY - p->Y + envelope_->MinY;
  });
}

void YEnvelopeGraphMenu::OnStepSequencer() {
  const char* const context = "YEnvelopeGraphMenu::OnStepSequencer";
  std::unique_ptr<YStepSequenceEditor> editor;
  int32_t result = 0;
  YGuarded(
      context,
      [&] {
        // A negative count means no steps have been set for this graph yet. The first use starts
        // with eight steps on the baseline, later ones find the steps as they were left.
        if (graph_->GetStepCount() < 0) {
          graph_->SetStepCount(8);
          graph_->StepValues().fill(static_cast<double>(static_cast<float>(envelope_->BaselineY)));
        }
        YControl* parent = GetModule() != nullptr ? &GetModule()->GetRootControl() : this;
        // The editor is given the graph's own step count and values, which are read back below to
        // build the points. They therefore outlast the editor window.
        editor = std::make_unique<YStepSequenceEditor>(parent, YString("EnvelopeStepSequencerEditor"),
                                                       YString("Step sequencer"), &graph_->StepCount(),
                                                       graph_->StepValues().data(), nullptr, this);
        YStepSequenceGraph& steps = editor->GetStepGraph();
        // The editor takes its limits from the envelope, so that the drawn steps fit the range the
        // points will have.
        steps.valueMinimum = envelope_->MinY;
        steps.valueMaximum = envelope_->MaxY;
        steps.baseValue = envelope_->BaselineY;
        if (YGraphEditor* graphEditor = editor->GetGraphEditor())
          graphEditor->SetDataRange(YGraphEditor::YAxis::Y, {envelope_->MinY, envelope_->MaxY});
        result = editor->ShowModal();
      },
      [&](const YException& e) { RememberError(e); });
  // With any other result, including a failure that left it at 0, the envelope is not touched.
  if (result != kResultStepSequencer) return;

  bool replaced = false;
  YGuarded(
      context,
      [&] {
        const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
        const int32_t count = envelope_->GetPointCount();
        // Deleting the points loses their flags, so the X pins of the two ends are saved first and
        // put on the new ends below. A single point counts as the first only.
        const uint32_t firstFixed = count > 0 ? envelope_->GetPoint(0).Flags & kMenuXFixed : 0;
        const uint32_t lastFixed = count > 1 ? envelope_->GetPoint(count - 1).Flags & kMenuXFixed : 0;
        const int32_t n = std::clamp(graph_->GetStepCount(), YStepSequenceEditor::kMinSteps,
                                     YStepSequenceEditor::kMaxSteps);
        const auto& values = graph_->StepValues();
        const double minX = envelope_->MinX;
        const double width = envelope_->MaxX - minX;
        // Emptied before the records are deleted, so the set holds no stale pointers if adding the
        // new points fails.
        points_->clear();
        envelope_->DeletePoints();
        // n steps need n + 1 points, the last one repeating the final value at MaxX. Four steps a,
        // b, c, d over 0 to 1 give X values 0, 0.25, 0.5, 0.75 and 1 with Y values a, b, c, d and
        // d.
        for (int32_t i = 0; i <= n; ++i) {
          YEnvelopePoint& p = envelope_->AddPoint(i * width / n + minX, values[static_cast<size_t>(std::min(i, n - 1))]);
          p.Curvature = 0.0;
          // The "Stairs" type of kMenuTypeNames.
          p.Type = 8;
        }
        YEnvelopePoint& first = envelope_->GetPoint(0);
        // The pin is replaced by the saved one in both directions: a flag that AddPoint may have
        // set is cleared if the old end had none.
        first.Flags = (first.Flags & ~kMenuXFixed) | firstFixed;
        YEnvelopePoint& last = envelope_->GetPoint(n);
        last.Flags = (last.Flags & ~kMenuXFixed) | lastFixed;
        // Unlike the commands that go through RunCommand, this one made new records, so the set
        // must be collected before it is stamped.
        graph_->CollectPointSet(*points_);
        StampPointSet();
        replaced = true;
      },
      [&](const YException& e) { RememberError(e); });
  if (!replaced) return;
  NotifyAndRepaint(context);
  // The menu closes because its caption and panels were built for the points that have just been
  // replaced. Listeners have been told before that.
  YGuarded(context, [&] { EndWindow(kResultStepSequencer); }, [&](const YException& e) { RememberError(e); });
}

void YEnvelopeGraphMenu::OnGlobalChange() {
  envelope_->DrawingMode = drawingModeState_ != 0 ? 1 : 0;
  // The presets are connected in Build before the snap boxes exist. As long as a box is missing,
  // the envelope keeps its own setting instead of receiving an unset state.
  if (snapX_ != nullptr) envelope_->SnapToGridX = snapXState_ != 0 ? 1 : 0;
  if (snapY_ != nullptr) envelope_->SnapToGridY = snapYState_ != 0 ? 1 : 0;
  YGuarded(
      "YEnvelopeGraphMenu::OnGlobalChange",
      [&] {
        Repaint();
        // Collected without a look at the stamp, because callers such as the preset bar may have
        // exchanged the records.
        graph_->CollectPointSet(*points_);
        StampPointSet();
      },
      [&](const YException& e) { RememberError(e); });
}

void YEnvelopeGraphMenu::OnSnapButton(const YControlClickArgs& args) {
  const bool yAxis = args.control != nullptr && args.control == snapYButton_;
  // A reference into the envelope, so the assignment further down changes the chosen axis
  // directly.
  int32_t& units = yAxis ? envelope_->OverrideUnitsY : envelope_->OverrideUnitsX;
  YPopupMenu menu(*this, YString("SnapUnits"));
  const auto row = [&](const YString& text, int32_t id) {
    auto item = std::make_unique<YMenuItem>();
    item->InitFromText(text, units == id ? kCurrentRowIcon : kOtherRowIcon, id, false);
    // The item is still owned here while it is being appended, so it is freed if that throws. It
    // is released only after the menu has taken it.
    menu.AppendItem(item.get());
    item.release();
  };
  row(YString("Disable"), 0);
  for (int32_t id = kMenuFirstUnits; id <= kMenuLastUnits; ++id) row(YString(std::to_string(id).c_str()), id);
  // The popup takes the activation from the menu, which must not take that for the user leaving.
  const bool closesOnDeactivate = HasFlag(YControlFlag::CloseOnDeactivate);
  SetFlag(YControlFlag::CloseOnDeactivate, false);
  int32_t shown = 0;
  try {
    shown = menu.ShowModal();
  } catch (...) {
    // The flag is restored on this path as well, or the menu would no longer close when the user
    // leaves it.
    SetFlag(YControlFlag::CloseOnDeactivate, closesOnDeactivate);
    throw;
  }
  SetFlag(YControlFlag::CloseOnDeactivate, closesOnDeactivate);
  if (shown != 1) return;
  const int64_t chosen = menu.GetChosenValue();
  if (chosen < 0) return;
  // Row ids are the units themselves, so 5 is stored as 5. The "Disable" row has id 0 and is
  // stored as 0.
  units = chosen < kMenuFirstUnits ? 0 : static_cast<int32_t>(chosen);
  if (auto* surface = dynamic_cast<YGraphSurface*>(owner_)) graph_->PublishGrids(*surface);
  Repaint();
}

// ---- files and formulas ----

void YEnvelopeGraphMenu::OnExportCSV() {
  // The file commands also show their errors to the user, whereas the point commands only remember
  // the message.
  try {
    YFileFilterList filters;
    filters.Add(YString("CSV files"), YString("csv"));
    YFileSelectionWindow window(this, YString("ImportCSV"), true, YString("Export a CSV file"), &filters, YString(),
                                kMenuFileOptions);
    if (window.ShowModal() != 1) return;
    const YString path = YFile::CombinePath(window.GetDirectoryPath(), window.GetFileName());
    // The points are copied under the shared lock and the text is built before the disk is
    // touched: a slow disk holds up no user of the envelope, and a failed write keeps the old file.
    YMemoryStream text;
    WriteEnvelopePointsCSV(text, CopyEnvelopePoints(*envelope_));
    WriteFileReplacing(path, text);
  } catch (const YException& e) {
    RememberError(e);
    ShowErrorMessage(this, e.GetMessage());
  }
}

void YEnvelopeGraphMenu::OnImportCSV() {
  const char* const context = "YEnvelopeGraphMenu::OnImportCSV";
  // Declared outside the try block because the closing message needs it after the window and the
  // data read are gone.
  size_t count = 0;
  try {
    YFileFilterList filters;
    filters.Add(YString("CSV files"), YString("csv;txt"));
    YFileSelectionWindow window(this, YString("ImportCSV"), false, YString("Import a CSV file"), &filters, YString(),
                                kMenuFileOptions);
    // Bound to the check box and read after the window has closed. It starts ticked, so importing
    // replaces the points unless the user decides otherwise.
    int8_t replace = 1;
    auto* row = new YSideLayout(window.GetCustomPanel(), YSideLayout::kTop);
    auto* box = new YCheckBox(&window.GetCustomPanel(), YString("Replace"),
                              YCaptionRef(YString("Replace existing points"), kMenuSingleLineCentred), YValueLink<int8_t>::Bind(replace));
    box->SetHelp(YString(
        "<name>Replace existing points</name> option makes the import replace the existing points. If you switch "
        "this off, the new points will be added to the current set of points."));
    row->AddControlNoSpace(*box);
    // The panel must be measured again now that it contains the check box.
    window.GetCustomPanel().SizeTreeFromContent();
    if (window.ShowModal() != 1) return;
    const YString path = YFile::CombinePath(window.GetDirectoryPath(), window.GetFileName());
    // The whole file is read before the envelope is touched: a file that fails half way, or holds
    // too many points, leaves the points as they were.
    std::vector<YEnvelopeXY> read;
    {
      // The inner block closes the file before the envelope's lock is taken.
      YFileStream file(path, YFileStream::kOpenRead);
      read = ReadEnvelopePointsCSV(file, *envelope_);
    }
    {
      const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
      ReplaceEnvelopePoints(*envelope_, read, replace != 0);
      // The import may have exchanged the records, so the set is collected under the same lock
      // before anyone else can change the envelope.
      graph_->CollectPointSet(*points_);
      StampPointSet();
    }
    count = read.size();
  } catch (const YException& e) {
    RememberError(e);
    ShowErrorMessage(this, e.GetMessage());
    return;
  }
  // Reached only after a complete import. The lock is released by now, so neither the listeners
  // nor the message box hold up other users of the envelope.
  NotifyAndRepaint(context);
  ShowInformationMessage(
      this, YFormat("{0} points have been imported.").AddInteger(static_cast<int64_t>(count)).GetResult());
}

void YEnvelopeGraphMenu::OnExpressionEvaluator() {
  try {
    YGraphExpressionDialog dialog(this, *graph_);
    // Changes made in the dialog are passed on as a change of this menu while the dialog is still
    // open.
    dialog.Changed.AddCallback<YControl>(this, &YControl::PostChange);
    dialog.ShowModal();
  } catch (const YException& e) {
    RememberError(e);
    ShowErrorMessage(this, e.GetMessage());
  }
  // Whatever the formula wrote replaced the records the set pointed to.
  YGuarded(
      "YEnvelopeGraphMenu::OnExpressionEvaluator",
      [&] {
        const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
        // Runs even after an error, since points may have been written before it. If the stamp has
        // not moved, nothing is collected.
        RefreshPointSet();
      },
      [&](const YException& e) { RememberError(e); });
  Repaint();
}

void YEnvelopeGraphMenu::OnAnalyseAudio() {
  try {
    // The window works on the graph directly and may run several analyses before it closes. One
    // refresh of the set afterwards covers them together.
    YSampleLevelAnalyzer window(*this, *graph_);
    window.ShowModal();
  } catch (const YException& e) {
    RememberError(e);
    ShowErrorMessage(this, e.GetMessage());
  }
  // Every analysis replaced the records the set pointed to.
  YGuarded(
      "YEnvelopeGraphMenu::OnAnalyseAudio",
      [&] {
        const YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, 1);
        RefreshPointSet();
      },
      [&](const YException& e) { RememberError(e); });
  Repaint();
}
