// The value control base: range captions and their swap, list stepping, the value bar, saved
// state, tap tempo, the change events of the editing operations, value objects from descriptions
// and the style's text look.
#include "gui/controls/values/YParameterControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YOrderControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/values/YTracker.h"
#include "gui/controls/values/YXYPad.h"
#include "gui/skinned/YSkinnedButton.h"
#include "gui/skinned/YSkinnedMenu.h"
#include "gui/skinned/YSkinnedOrderControl.h"
#include "gui/skinned/YSkinnedSlider.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "gui/skinned/YSkinnedValueDisplay.h"
#include "gui/skinned/YSkinnedXYPad.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YSteppedClock.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// The text as the control currently shows it; it does not update the caption first, so a stale
// caption would be seen as such.
std::string CaptionText(const YParameterControl& control) { return control.GetCaptionRef().GetText().ToUTF8(); }

// A setting that takes a tapped interval as its value, counting its deletions.
class YTapSetting : public YValueSetting {
 public:
  // With null in place of an outside double, the tests read the number through GetValue. The
  // counter may be null too, and deletions then go uncounted.
  explicit YTapSetting(int* deleted = nullptr) : YValueSetting(nullptr, 0.0, 10.0), deleted_(deleted) {}
  ~YTapSetting() override {
    if (deleted_ != nullptr) ++*deleted_;
  }
  // Takes the seconds unchanged as the value, so a tap interval of half a second reads back as
  // 0.5.
  bool SetFromSeconds(double seconds) override { return SetValue(seconds); }

 private:
  int* deleted_;
};

// Counts Actualise.
class YCountingControl : public YParameterControl {
 public:
  using YParameterControl::YParameterControl;
  void Actualise() override {
    ++actualised;
    YParameterControl::Actualise();
  }
  int actualised = 0;
};

// The update itself puts a crossed range in order: 9.0 above a maximum of 7.5 turns into a value
// of 7.5 and a maximum of 9.0.
TEST(YParameterControlTest, ARangeShowsBothValuesAndSwapsThemOnceWhenTheValuePassesTheMaximum) {
  YControlTestWindow window({100, 40});
  double low = 2.5, high = 7.5;
  YValueSetting value(&low, 0.0, 10.0), maximum(&high, 0.0, 10.0);
  value.SetFormat(YString("{0.1}"));
  maximum.SetFormat(YString("{0.1}"));
  auto* control = new YParameterControl(&window.Root(), YString("Range"), &value, false, &maximum, false);
  EXPECT_EQ(CaptionText(*control), "2.5 .. 7.5");
  EXPECT_EQ(control->GetCaptionRef().Get().GetAlignment(), YParameterControl::kShownAlignment);
  YChangeProbe changes(*control);
  value.SetValue(9.0);
  control->UpdateFromValue();
  EXPECT_EQ(CaptionText(*control), "7.5 .. 9.0");
  // The pair is in order now, so a second update swaps nothing and the count stays at one change.
  control->UpdateFromValue();
  EXPECT_EQ(changes.Immediate(), 1);

  // Added to the flags already set, since the call replaces the options. With this bit 9.5 may
  // stand above 9.0: no swap, no event.
  control->SetParameterFlags(control->GetParameterFlags() | YParameterControl::kUnorderedRange);
  value.SetValue(9.5);
  control->UpdateFromValue();
  EXPECT_EQ(CaptionText(*control), "9.5 .. 9.0");
  EXPECT_EQ(changes.Immediate(), 1);
}

TEST(YParameterControlTest, ConstructionSetsTheListedDefaults) {
  YControlTestWindow window({40, 40});
  auto* owned = new YParameterControl(&window.Root(), YString("Owned"), new YTapSetting, true, new YTapSetting, true);
  // 0xBF is 0xB9 plus 0x06, the two ownership bits that the true arguments add to the common
  // defaults.
  EXPECT_EQ(owned->GetParameterFlags(), 0xBF);
  auto* bare = new YParameterControl(&window.Root(), YString("Bare"), nullptr, false);
  EXPECT_EQ(bare->GetParameterFlags(), 0xB9);
  EXPECT_EQ(bare->GetStyleFlags(), 1);
  EXPECT_EQ(bare->GetValueBarAlpha(), 0);
  EXPECT_EQ(bare->GetValueBarColorize(), -1);
  EXPECT_EQ(bare->GetFixedTextAlpha(), 255);
  EXPECT_EQ(bare->GetTextAlphaMetric(), -1);
  EXPECT_EQ(bare->GetTextColorizeMetric(), -1);
  // With no value object the update still provides a caption, empty and with the value alignment.
  bare->UpdateFromValue();
  ASSERT_FALSE(bare->GetCaptionRef().IsNull());
  EXPECT_EQ(CaptionText(*bare), "");
  EXPECT_EQ(bare->GetCaptionRef().Get().GetAlignment(), YParameterControl::kValueCaptionAlignment);
}

TEST(YParameterControlTest, SettingTheOptionsKeepsWhatTheControlOwns) {
  int deleted = 0;
  {
    // The window's scope closes before the last check, as the owned settings are deleted only when
    // the control goes with it.
    YControlTestWindow window({40, 40});
    auto* control = new YParameterControl(&window.Root(), YString("Owned"), new YTapSetting(&deleted), true,
                                          new YTapSetting(&deleted), true);
    // Replaces the options but carries the ownership bits over. Losing them here would leave both
    // settings undeleted at the end.
    control->SetParameterFlags(YParameterControl::kChooseFromList);  // the ownership bits not among them
    EXPECT_EQ(control->GetParameterFlags(), YParameterControl::kChooseFromList | YParameterControl::kOwnsValue |
                                                YParameterControl::kOwnsMaximum);
    auto* borrowed = new YParameterControl(&window.Root(), YString("Borrowed"), nullptr, false);
    YTapSetting outside(&deleted);
    borrowed->SetValueObject(&outside, false);
    // Were ownership accepted this way, deleting the control would also delete a setting that
    // lives on the stack.
    borrowed->SetParameterFlags(0xFF);  // asking for ownership this way takes none
    EXPECT_EQ(borrowed->GetParameterFlags() & YParameterControl::kOwnsValue, 0);
    // Deleted by hand while the outside setting is still in scope, so the zero below shows that
    // the control left it alone.
    delete borrowed;
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 3);  // both owned values, then the outside one at the end of its scope
}

TEST(YParameterControlTest, StepItemWrapsAroundAListBothWays) {
  static const char* const kNames[] = {"a", "b", "c", "d", "e"};
  // The setting is given the address of this pointer, so the pointer must live as long as the
  // setting does.
  static const YEnumSetting::NameTable kTable = kNames;
  YControlTestWindow window({40, 40});
  int32_t index = 0;
  YEnumSetting list(&index, &kTable, 5);
  EXPECT_EQ(list.GetListFlag(), 1);
  auto* control = new YParameterControl(&window.Root(), YString("List"), &list, false);
  YChangeProbe changes(*control);
  // From index 0 one step back would be -1, which wraps to 4, the last of five; the step forward
  // from 4 wraps to 0 again.
  control->StepItem(-1);
  EXPECT_EQ(index, 4);
  control->StepItem(1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes.Immediate(), 2);
  EXPECT_EQ(CaptionText(*control), "a");
  // Gives the text of entry 3 while the list itself stands at entry 0.
  EXPECT_EQ(MakeStepCaption(list, 3).GetText().ToUTF8(), "d");
  EXPECT_EQ(MakeValueCaption(list).Get().GetAlignment(), YParameterControl::kValueCaptionAlignment);

  double plain = 0.0;
  YValueSetting continuous(&plain, 0.0, 1.0);  // not a list: nothing
  // Replacing the list borrows the new setting and raises no change, so the count below still
  // stands at the two steps.
  control->SetValueObject(&continuous, false);
  control->StepItem(1);
  EXPECT_EQ(changes.Immediate(), 2);
}

// The bar spans the stretch between the reference fraction and the value, with both end pixels
// included, whichever of the two is larger.
TEST(YParameterControlTest, TheBarGrowsFromTheDefaultTowardTheValue) {
  YControlTestWindow window({160, 140});
  double x = 0.25;
  YValueSetting value(&x, 0.0, 1.0);
  // Moves the bar's starting point to the middle; the value at 0.25 then lies below it, so the bar
  // runs backwards.
  value.SetReferenceFraction(0.5);
  auto* horizontal = new YParameterControl(&window.Root(), YString("H"), &value, false);
  horizontal->SetControlType(0);
  // Full alpha makes the bar cover the face colour completely, so the probes can compare exact
  // pixels.
  horizontal->SetValueBarAlpha(255);
  horizontal->SetPosition({10, 10});
  // With 101 pixels the offsets run from 0 to 100, and a fraction lands on a whole pixel: 0.25 on
  // 25 and 0.5 on 50.
  horizontal->SetSize({101, 30});
  auto* vertical = new YParameterControl(&window.Root(), YString("V"), &value, false);
  vertical->SetControlType(0);
  vertical->SetValueBarAlpha(255);
  // Without this bit the bar runs upwards. Offsets still count from the top, so 0.25 lies at 100 -
  // 25 = 75 and 0.5 at 50.
  vertical->SetParameterFlags(vertical->GetParameterFlags() & ~YParameterControl::kHorizontalBar);
  vertical->SetPosition({130, 20});
  vertical->SetSize({20, 101});
  window.Layout();
  // Paints the window; the probes below read the finished pixels.
  window.Tick();
  // The kit's colour 1 is black; the row and column probed stay clear of the value text.
  const uint32_t bar = 0xFF000000u;
  // The probes come in pairs on either side of each end, 24 and 25, then 50 and 51, so an error of
  // one pixel shows.
  EXPECT_EQ(window.Pixel(10 + 24, 11), YKitStyle::kColorFace);
  EXPECT_EQ(window.Pixel(10 + 25, 11), bar);
  EXPECT_EQ(window.Pixel(10 + 50, 11), bar);
  EXPECT_EQ(window.Pixel(10 + 51, 11), YKitStyle::kColorFace);
  EXPECT_EQ(window.Pixel(131, 20 + 49), YKitStyle::kColorFace);
  EXPECT_EQ(window.Pixel(131, 20 + 50), bar);  // the default, half way up
  EXPECT_EQ(window.Pixel(131, 20 + 75), bar);  // the value, a quarter up from the bottom
  EXPECT_EQ(window.Pixel(131, 20 + 76), YKitStyle::kColorFace);
}

TEST(YParameterControlTest, StateSavesWhatDiffersFromTheDefaultAndLoadsTheOlderIndexFirst) {
  static const char* const kNames[] = {"a", "b", "c", "d"};
  static const YEnumSetting::NameTable kTable = kNames;
  YControlTestWindow window({40, 40});
  // The settings take the numbers held at construction as their defaults, here 1.0 and 9.0, so the
  // first save finds nothing to write.
  double low = 1.0, high = 9.0;
  YValueSetting value(&low, 0.0, 10.0), maximum(&high, 0.0, 10.0);
  auto* control = new YParameterControl(&window.Root(), YString("Range"), &value, false, &maximum, false);
  YXMLItem atDefault(YString("State"));
  // True means the save succeeded, not that anything was written.
  EXPECT_TRUE(control->SaveState(atDefault));
  EXPECT_EQ(atDefault.FindSubitem(YString("Value")), nullptr);

  value.SetValue(3.0);
  maximum.SetValue(8.0);
  YXMLItem saved(YString("State"));
  control->SaveState(saved);
  ASSERT_NE(saved.FindSubitem(YString("Value")), nullptr);
  ASSERT_NE(saved.FindSubitem(YString("MaxValue")), nullptr);
  // The same starting numbers in separate storage, so 3.0 and 8.0 can reach them only through the
  // saved state.
  double low2 = 1.0, high2 = 9.0;
  YValueSetting value2(&low2, 0.0, 10.0), maximum2(&high2, 0.0, 10.0);
  auto* other = new YParameterControl(&window.Root(), YString("Other"), &value2, false, &maximum2, false);
  int restored = 0;
  struct Probe : YEventReceiver {
    ~Probe() override { DisconnectAll(); }
    void On(const YControlArgs&) { ++*count; }
    int* count;
  } probe;
  // Set before the probe is connected, as its handler writes through this pointer.
  probe.count = &restored;
  other->Restored.AddCallback(&probe, &Probe::On);
  other->LoadState(saved);
  EXPECT_EQ(low2, 3.0);
  EXPECT_EQ(high2, 8.0);
  // One Restored for the whole load, although two values came back.
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(CaptionText(*other), "3.0000 .. 8.0000");

  int32_t index = 0;
  YEnumSetting list(&index, &kTable, 4);
  auto* chooser = new YParameterControl(&window.Root(), YString("List"), &list, false);
  // Holds two answers that disagree: the index 2, and the text "d", which is entry 3. The result
  // of 2 shows that the index wins.
  YXMLItem older(YString("State"));
  older.SetAttribute(YHashedName(YString("selected")), YVariant(int32_t{2}));
  older.AppendSubitem(YString("Value")).SetAttribute(YHashedName(YString("value")), YVariant(YString("d")));
  chooser->LoadState(older);
  EXPECT_EQ(index, 2);

  // Moved off the default first; loading the default state brings back 0, the index held when the
  // list was built.
  index = 3;
  chooser->LoadDefaultState();
  EXPECT_EQ(index, 0);
}

// The start of a tap is shared by the controls and not kept in the one tapped, which lets one
// control finish what another began.
TEST(YParameterControlTest, ATapStartedOnOneControlSetsAnotherFromTheIntervalAcrossAWrappedClock) {
  YControlTestWindow window({40, 40});
  YTapSetting first, second;
  auto* starter = new YParameterControl(&window.Root(), YString("A"), &first, false);
  auto* finisher = new YParameterControl(&window.Root(), YString("B"), &second, false);
  YChangeProbe changes(*finisher);
  finisher->Tap(false, false);  // no tap pending: nothing
  EXPECT_EQ(second.GetValue(), 0.0);
  EXPECT_EQ(changes.Immediate(), 0);

  // After 500 ms the clock reads 500 - 256 = 244, less than at the start. Unsigned subtraction
  // still yields 500, and so 0.5 seconds.
  gui_test::gNow = 0xFFFFFF00u;  // 256 ms before the clock wraps
  starter->Tap(true, false);
  YControlTestWindow::Advance(500);
  finisher->Tap(false, false);
  EXPECT_DOUBLE_EQ(second.GetValue(), 0.5);
  // The starting control's own value is left alone; only the finishing one takes the interval.
  EXPECT_EQ(first.GetValue(), 0.0);
  EXPECT_EQ(changes.Immediate(), 1);
  // Finishing clears the pending start, so a second finish has no interval to set and raises no
  // change.
  finisher->Tap(false, false);  // the tap was used up
  EXPECT_EQ(changes.Immediate(), 1);
}

// Changed is raised by an edit that gets as far as the value, moved or not; Actualise needs the
// number to have moved.
TEST(YParameterControlTest, EveryEditThatReachesTheValueEndsWithOneChangeAndActualisesOnlyOnAChange) {
  YControlTestWindow window({40, 40});
  double x = 0.0;
  YValueSetting value(&x, 0.0, 10.0);
  // The first number is the step that StepBy uses here: one step takes 0.0 to 1.0.
  value.SetSteps(1.0, 5.0);
  auto* control = new YCountingControl(&window.Root(), YString("V"), &value, false);
  YChangeProbe changes(*control);
  // The rows share one value and must run in this order: 0 stays, a step makes 1, the position 0.1
  // is 1 again, 7.0 is held to 1.0 and gives 10, the missing maximum changes nothing, and the
  // reset returns to 0. For "same position" the row before it must have left the value at 1.
  const struct {
    const char* what;
    void (*edit)(YParameterControl&);
    int changes, actualised;
  } cases[] = {
      {"step 0", [](YParameterControl& c) { c.StepBy(0, false); }, 0, 0},
      {"step 1", [](YParameterControl& c) { c.StepBy(1, false); }, 1, 1},
      {"same position", [](YParameterControl& c) { c.SetNormalized(0.1, false); }, 1, 0},
      {"clamped", [](YParameterControl& c) { c.SetNormalized(7.0, false); }, 1, 1},
      {"no maximum", [](YParameterControl& c) { c.StepBy(1, true); }, 0, 0},
      {"reset", [](YParameterControl& c) { c.ResetToDefaults(); }, 1, 1},
  };
  for (const auto& c : cases) {
    const int before = changes.Immediate();
    // Cleared for each row, whereas the probe's count keeps running and is compared by difference.
    control->actualised = 0;
    c.edit(*control);
    EXPECT_EQ(changes.Immediate() - before, c.changes) << c.what;
    EXPECT_EQ(control->actualised, c.actualised) << c.what;
  }
  EXPECT_EQ(x, 0.0);
}

class YTestValueCreator final : public YValueTypeCreator {
 public:
  // Static, as the creator passes into the registry and the settings it makes pass to controls.
  // The count runs on over the whole process, so the test compares it with an earlier reading.
  static inline int deleted = 0;
  YTestValueCreator() : YValueTypeCreator(YString("paramcontroltestvalue")) {}
  std::unique_ptr<YSetting> Create(YXMLItem&) override { return std::make_unique<YTapSetting>(&deleted); }
};

TEST(YParameterControlTest, AValueElementMakesAnOwnedValueObjectAndSetValueObjectDeletesIt) {
  YControlTestWindow window({40, 40});
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  // The registry outlives the test, so a repeated run in one process finds the type already there
  // and must not register it again.
  if (registry.FindValueType(YString("paramcontroltestvalue")) == nullptr)
    registry.RegisterValueType(std::make_unique<YTestValueCreator>());
  auto* control = new YParameterControl(&window.Root(), YString("V"), nullptr, false);
  YXMLItem element(YString("valuebutton"));
  YXMLItem& valueElement = element.AppendSubitem(YString("value"));
  valueElement.SetAttribute(YHashedName(YString("type")), YVariant(YString("paramcontroltestvalue")));
  // Reads the nested element, has the registered creator make a setting for its type, and takes
  // ownership of the result.
  control->ReadProperties(element);
  ASSERT_NE(control->GetValueObject(), nullptr);
  EXPECT_NE(control->GetParameterFlags() & YParameterControl::kOwnsValue, 0);
  // The caption already shows the new object's number without a separate update.
  EXPECT_EQ(CaptionText(*control), "0.0000");

  const int before = YTestValueCreator::deleted;
  YTapSetting borrowed;
  // Replacing the object deletes the owned one at once and clears the ownership bit, so the
  // control will not delete the borrowed one later.
  control->SetValueObject(&borrowed, false);
  EXPECT_EQ(YTestValueCreator::deleted, before + 1);
  EXPECT_EQ(control->GetParameterFlags() & YParameterControl::kOwnsValue, 0);
  YXMLItem without(YString("valuebutton"));
  control->ReadProperties(without);  // no "value" element: the object stays
  EXPECT_EQ(control->GetValueObject(), &borrowed);
}

// The kit's look with a red value bar, so the mixed text colour shows the bar's share.
class YRedBarStyle : public YKitStyle {
 public:
  // Opaque red against black text, so the amount mixed in can be read from the red channel alone.
  YColor GetValueControlColor(const YParameterControl&) override { return 0xFFFF0000u; }
};

TEST(YParameterControlTest, TheStyleGivesTheTextAlphaAndMixesTheTextColourTowardTheBar) {
  YControlTestWindow window({40, 40});
  double x = 1.0;
  YValueSetting value(&x, 0.0, 10.0);
  auto* control = new YParameterControl(&window.Root(), YString("V"), &value, false);
  control->UpdateFromValue();
  // No metrics are chosen yet, so the text is fully opaque and keeps its normal colour index.
  EXPECT_EQ(control->GetCaptionRef().Get().GetTextAlpha(), 255);  // the fixed alpha
  EXPECT_EQ(control->GetCaptionRef().Get().GetColorIndex(), kCaptionColorNormal);

  YRedBarStyle red;
  // The two slots are free choices of the test; SetTextMetrics below names them as the sources of
  // the alpha, 200, and of the mix toward the bar, 128.
  red.SetMetric(43, 200);
  red.SetMetric(47, 128);
  window.Root().SetStyle(&red);
  control->SetTextMetrics(43, 47);
  control->UpdateFromValue();
  const YCaption& caption = control->GetCaptionRef().Get();
  EXPECT_EQ(caption.GetTextAlpha(), 200);
  // The one metric sets the alpha of the caption's picture along with that of its text.
  EXPECT_EQ(caption.GetPictureAlpha(), 200);
  // A mixed colour has no index of its own, so it is stored outright. Red goes from 0 to (255 x
  // 128) >> 8 = 127, which is 0x7F, while green and blue stay 0.
  EXPECT_EQ(caption.GetColorIndex(), kCaptionColorExplicit);
  // Black text toward the red bar by ((255 + 1) x 128) >> 8 = 128.
  EXPECT_EQ(caption.GetTextColor(), 0xFF7F0000u);

  // With the style bit cleared the next update goes back to the normal index, although the metrics
  // are still chosen.
  control->SetStyleFlags(0);  // the caption's own look
  control->UpdateFromValue();
  EXPECT_EQ(control->GetCaptionRef().Get().GetColorIndex(), kCaptionColorNormal);
  // The style is declared after the window and so is destroyed before it; the window must let go
  // of it first.
  window.Root().SetStyle(nullptr);
}

// Every value control, without a value object to give it a text, shows the same empty one-line
// caption, vertically centred.
TEST(YParameterControlTest, EveryValueControlFallsBackToAnEmptyOneLineCaption) {
  YControlTestWindow window({200, 200});
  YControl* root = &window.Root();
  const YString name("V");
  using Make = std::function<YParameterControl*()>;
  // Each row holds a factory and not a control, so a control is built only in its own pass, with
  // its kind in the trace should it fail.
  const struct {
    const char* kind;
    Make make;
  } cases[] = {
      {"parameter", [&] { return new YParameterControl(root, name, nullptr, false); }},
      {"drag", [&] { return new YDragControl(root, name, static_cast<YValueSettingBase*>(nullptr), false); }},
      {"knob", [&] { return new YKnob(root, name, static_cast<YValueSettingBase*>(nullptr), false); }},
      {"value button", [&] { return new YValueButton(root, name, static_cast<YValueSettingBase*>(nullptr), false); }},
      {"vertical slider", [&] { return new YVerticalSlider(root, name, nullptr, false); }},
      {"selector", [&] { return new YSelector(root, name, nullptr, false, true); }},
      {"switcher", [&] { return new YSwitcher(root, name, nullptr, false, false); }},
      {"tracker", [&] { return new YTracker(root, name, nullptr, false); }},
      {"xy pad", [&] { return new YXYPad(root, name, YString("X"), nullptr, YString("Y"), nullptr, false, false, 4); }},
      {"skinned xy pad", [&] { return new YSkinnedXYPad(root, name, nullptr, nullptr); }},
      {"order", [&] { return new YOrderControl(root, name, nullptr); }},
      {"skinned order", [&] { return new YSkinnedOrderControl(root, name, nullptr); }},
      {"skinned knob", [&] { return new YSkinnedKnob(root, name, nullptr); }},
      {"skinned slider", [&] { return new YSkinnedSlider(root, name, nullptr); }},
      {"skinned switch", [&] { return new YSkinnedSwitch(root, name, nullptr); }},
      {"skinned button", [&] { return new YSkinnedButton(root, name); }},
      {"skinned menu", [&] { return new YSkinnedMenu(root, name, nullptr, false); }},
      {"skinned value display", [&] { return new YSkinnedValueDisplay(root, name, nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Owned here, so each control is deleted while its parent still exists and before the next one
    // is made under the same name.
    std::unique_ptr<YParameterControl> control(c.make());
    const YCaptionRef fallback = control->GetFallbackCaption();
    // Must stop the test on a null reference, as the lines below look into the caption.
    ASSERT_FALSE(fallback.IsNull());
    EXPECT_TRUE(fallback.GetText().IsEmpty());
    EXPECT_EQ(fallback.Get().GetAlignment(), 24);
    // The update must cope with a null value object in each kind and end up showing the fallback.
    control->UpdateFromValue();
    EXPECT_TRUE(control->GetCaptionRef().GetText().IsEmpty());
  }
  // A value object's text comes first; the fallback returns once the value object goes.
  double gain = 3.0;
  YValueSetting value(&gain, 0.0, 10.0);
  auto* control = new YParameterControl(root, name, &value, false);
  // The text is there straight after construction, with no update in between.
  EXPECT_FALSE(CaptionText(*control).empty());
  // Taking the object away refreshes the caption by itself; the next line reads it without calling
  // UpdateFromValue.
  control->SetValueObject(nullptr, false);
  EXPECT_EQ(CaptionText(*control), "");
}

}  // namespace
