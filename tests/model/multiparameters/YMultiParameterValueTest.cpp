// A MultiParameter's value as text: the value modes both ways, the off rules and steps, the first
// target's texts searched back by bisection, the busy fallbacks; the Value parameter and its
// setting; the choice controls' captions and list settings, the input panels; and the texts asked
// while another thread reloads the links.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YNumberText.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterEditorFactory.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/multiparameters/YParameterLink.h"
#include "support/YProgressWatchdog.h"

namespace {

using Mode = YMultiParameterMode;

// Test texts are written as UTF-8 literals and compared as std::string, so T goes in and S comes
// out. A failed expectation then prints readable text.
YString T(const char* text) { return YString::FromUTF8(text); }
std::string S(const YString& text) { return text.ToUTF8(); }

// A target whose texts are plain numbers: position 0.45 reads "45.0 u" and back. during, when set,
// runs inside either text call (to re-enter the MultiParameter).
class UnitTarget : public YRangeParameterOf<> {
 public:
  YString ValueToText(double position) const override {
    if (during) during();
    return DoubleToString(position * 100.0, 1) + YString(" u");
  }
  double TextToValue(const YString& text) const override {
    if (during) during();
    // The division undoes the factor 100 of ValueToText, so "45.0 u" gives 0.45. The unit after
    // the number has no part in the result; the tests also pass bare numbers such as "60".
    return text.ToDouble() / 100.0;
  }
  std::function<void()> during;
};

// A plug-in whose host table holds "T0" and "T1".
class MultiParameterFixture : public model_test::YSystemTest {
 protected:
  // The order matters for the links made later: the targets are registered under their names and
  // added first, then the host table is rebuilt, and after that AddLink can resolve "T0" and "T1"
  // through the plug-in.
  void SetUp() override {
    YSystemTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      targets[i].Register(nullptr, YString::FromUTF8("T" + std::to_string(i)), YString(), YTinyString());
      YString prefix;
      plugin.AddParameter(&targets[i], prefix);
    }
    plugin.RebuildParameterTable();
    plugin.SetSampleRate(48000.0);
  }
  void TearDown() override {
    // The tests install factories that live on their own stack. Resetting the global pointer here
    // keeps it from outlasting such a factory and being used by the next test.
    SetMultiParameterEditorFactory(nullptr);
    YSystemTest::TearDown();
  }

  // Builds one MultiParameter in the plug-in and sets it up through its fields. An empty bank list
  // leaves the banks as AddMultiParameter made them, and the default step count of 1 means no
  // quantizing. Several may be made in one test, since each call adds a new one.
  YMultiParameter* Make(Mode mode, int32_t valueMode, std::initializer_list<const char*> banks = {}, bool cyclic = false,
                        int32_t steps = 1) {
    YMultiParameter* mp = plugin.AddMultiParameter();
    mp->mode = mode;
    mp->valueMode = valueMode;
    mp->cyclicMode = cyclic;
    if (banks.size() > 0) SetBanks(*mp, banks);
    mp->GetStepCountParameter().GetSetting()->SetValue(steps);
    return mp;
  }
  static void SetBanks(YMultiParameter& mp, std::initializer_list<const char*> names) {
    // The count comes first because ResizeBankNames sizes the name array from it, and the loop
    // below then writes into that array by index.
    mp.SetBankCount(static_cast<int32_t>(names.size()));
    mp.ResizeBankNames();
    int32_t k = 0;
    for (const char* name : names) mp.GetBankNames().Items()[k++] = T(name);
  }
  // The link is allocated here and handed to the MultiParameter's link list, so callers use the
  // returned pointer but never delete it. The result of ResolveTarget is ignored on purpose of the
  // tests that need an unresolved link, such as "Nowhere". AttachLinks runs after Append so that
  // it covers the new link.
  YParameterLink* AddLink(YMultiParameter& mp, const char* target) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(T(target));
    link->ResolveTarget();
    mp.GetLinks().Append(link);
    mp.AttachLinks();
    return link;
  }
  // Writes the values by bank index from 0, so the link must have room for as many values as are
  // given. Interpolation is turned on so that a position between two banks yields a mix of their
  // values instead of one of them.
  static void SetBankValues(YParameterLink& link, std::initializer_list<double> values) {
    int32_t k = 0;
    for (double v : values) link.GetBankValues()[k++] = v;
    link.SetInterpolate(true);
  }

  YAudioPluginBase plugin;
  UnitTarget targets[2];
};

// Three empty suites on the same fixture, so that the text rules, the Value parameter and the
// choice controls can be run and filtered by name.
class YMultiParameterValueTextTest : public MultiParameterFixture {};
class YMultiParameterValueTest : public MultiParameterFixture {};
class YMultiParameterChoiceSettingTest : public MultiParameterFixture {};

// Records what the model asked of the editor.
class RecordingFactory : public YMultiParameterEditorFactory {
 public:
  // Marks its text with "rich:", which lets a test tell text that came through the factory's
  // content from the bare markup.
  class Content : public YCaptionContent {
   public:
    explicit Content(const YString& markup) : markup_(markup) {}
    YString GetText() const override { return YString("rich:") + markup_; }

   private:
    YString markup_;
  };

  std::shared_ptr<YCaptionContent> MakeRichTextCaption(const YString& markup) override {
    asked.push_back("caption " + S(markup));
    return std::make_shared<Content>(markup);
  }
  void AddTempoSyncPanel(YParameterControlBase&) override { asked.push_back("sync"); }
  // The limits are cut to whole hertz so that the log entry can be compared as a plain string such
  // as "piano 20-20000".
  void AddPianoPanel(YParameterControlBase&, double minimumHertz, double maximumHertz) override {
    asked.push_back("piano " + std::to_string(static_cast<int>(minimumHertz)) + "-" +
                    std::to_string(static_cast<int>(maximumHertz)));
  }
  std::vector<std::string> asked;
};

// The smallest control that can be instantiated. It only serves as the argument of AddInputPanels;
// RecordingFactory ignores it and logs the request.
class NullControl : public YParameterControlBase {
 public:
  void SetEnabled(bool) override {}
  bool SetVisible(bool) override { return false; }
  void SetChecked(bool) override {}
  void SetHelp(const YString&) override {}
};

// ---- value to text ----

TEST_F(YMultiParameterValueTextTest, EachValueModeShowsItsText) {
  struct Case {
    Mode mode;
    int32_t valueMode;
    // The row may hold an initializer_list because the arrays behind the braces live as long as
    // the cases table itself. The loop reads the rows by reference while that table is still in
    // scope.
    std::initializer_list<const char*> banks;
    bool cyclic;
    double x;
    const char* expected;
  };
  // Four banks span three gaps, so x * 3 is the bank position. At 1.9995 the share of C is 99.95%,
  // at 1.0005 the share of C is 0.05%; both are close enough to a bank that value mode 4 gives one
  // name and no mix.
  const double f9995 = 1.9995 / 3.0;  // bank position 1 + 0.9995 of four banks
  const double f0005 = 1.0005 / 3.0;
  // Mode 1 is bipolar: 0.75 gives 2 * 0.75 - 1 = +50%. Mode 7 counts banks from 1: 1 + 0.5 * 3 =
  // 2.50. Modes 5 and 6 mix the numbers in the bank names, linearly (250 + 1000) / 2 = 625 and
  // geometrically sqrt(250 * 1000) = 500. In cyclic mode four banks have four gaps, hence 0.9 * 4
  // = 3.6. A mode without a rule, such as 12, falls back to percent.
  const Case cases[] = {
      {Mode::Normal, 0, {}, false, 0.3, "30.0%"},
      {Mode::Normal, 0, {}, false, 0.005, "0.50%"},
      {Mode::Normal, 1, {}, false, 0.75, "+50.0%"},
      {Mode::Normal, 3, {}, false, 0.25, "25.0%"},  // bank modes act only for Banks
      {Mode::Normal, 7, {}, false, 0.25, "25.0%"},
      {Mode::Meter, 4, {}, false, 0.5, "50.0%"},
      {Mode::Banks, 0, {"A", "B", "C", "D"}, false, 0.5, "50.0%"},
      {Mode::Banks, 3, {"A", "B", "C", "D"}, false, 0.5, "C"},  // round(1.5) = 2
      {Mode::Banks, 4, {"A", "B", "C", "D"}, false, 0.5, "50% B, 50% C"},
      {Mode::Banks, 7, {"A", "B", "C", "D"}, false, 0.5, "2.50"},
      {Mode::Banks, 8, {"A", "B", "C", "D"}, false, 0.5, "2.50 C"},
      {Mode::Banks, 3, {"A", "B", "C", "D"}, true, 0.9, "A"},  // round(3.6) = 4 is bank 0 again
      {Mode::Banks, 4, {"A", "B", "C", "D"}, false, f9995, "C"},
      {Mode::Banks, 4, {"A", "B", "C", "D"}, false, f0005, "B"},
      {Mode::Banks, 4, {"A", "B", "C", "D"}, false, 0.25, "25% A, 75% B"},
      {Mode::Banks, 12, {"A", "B", "C", "D"}, false, 0.5, "50.0%"},
      {Mode::Banks, 5, {"250 Hz", "1000 Hz"}, false, 0.5, "625.0 Hz"},
      {Mode::Banks, 6, {"250 Hz", "1000 Hz"}, false, 0.5, "500.0 Hz"},
      {Mode::Banks, 5, {"1000 Hz", "3000 Hz"}, false, 0.5, "2000 Hz"},
      {Mode::Banks, 5, {"0.5 s", "1 s"}, false, 0.5, "0.75 s"},
      {Mode::Banks, 5, {"-12 dB", "+12 dB"}, false, 0.5, "0.00 dB"},
      {Mode::Banks, 5, {"-12 dB", "+12 dB"}, false, 0.75, "+6.00 dB"},
      {Mode::Banks, 5, {"Low", "+12 dB"}, false, 0.25, "Low"},  // not a number: the nearest name
      {Mode::Banks, 6, {"10 Hz", "High"}, false, 0.75, "High"},
      {Mode::Banks, 5, {"1 x", "2 x", "4 x"}, false, 1.0, "4.00 x"},  // the last bank itself
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = Make(c.mode, c.valueMode, c.banks, c.cyclic);
    EXPECT_EQ(S(mp->GetValueText(c.x)), c.expected) << static_cast<int>(c.mode) << " / " << c.valueMode << " at " << c.x;
  }
}

TEST_F(YMultiParameterValueTextTest, OffRulesComeFirstAndStepsQuantize) {
  YMultiParameter* mp = Make(Mode::Normal, 0);
  // The text "Off" needs the end position itself, not merely a text that rounds to it: 1e-9
  // already reads as a number. At the upper end a distance of 5e-11 still counts as the end, while
  // 0.9999 reads "100.0%" only through rounding.
  mp->minIsOff = true;
  EXPECT_EQ(S(mp->GetValueText(0.0)), "Off");
  EXPECT_EQ(S(mp->GetValueText(1e-9)), "0.00%");
  mp->minIsOff = false;
  mp->maxIsOff = true;
  EXPECT_EQ(S(mp->GetValueText(0.99999999995)), "Off");
  EXPECT_EQ(S(mp->GetValueText(0.9999)), "100.0%");
  mp->maxIsOff = false;
  mp->originIsOff = true;
  mp->origin = 0.25;
  EXPECT_EQ(S(mp->GetValueText(0.25)), "Off");
  // 25.01% prints with the same digits as the origin, so this shows that the off rule looks at the
  // position and not at the printed text.
  EXPECT_EQ(S(mp->GetValueText(0.2501)), "25.0%");
  mp->originIsOff = false;

  // Five steps lie at 0, 0.25, 0.5, 0.75 and 1. Here 0.3 * 4 = 1.2 rounds to 1, which is 0.25.
  mp->GetStepCountParameter().GetSetting()->SetValue(5);
  EXPECT_EQ(S(mp->GetValueText(0.3)), "25.0%");
  mp->editor.allowSteppedContinous = true;
  EXPECT_EQ(S(mp->GetValueText(0.3)), "25.0%");  // the plug-in does not allow it yet
  // Quantizing stops once both permissions are given, the one of this MultiParameter's editor and
  // the one of the plug-in. The check above had the first alone.
  plugin.SetMultiParametersContinuous(true);
  EXPECT_EQ(S(mp->GetValueText(0.3)), "30.0%");
}

TEST_F(YMultiParameterValueTextTest, SteppedBanksShownContinuouslyInterpolateNothing) {
  YMultiParameter* mp = Make(Mode::Banks, 5, {"100 Hz", "200 Hz"});
  mp->editor.allowSteppedContinous = true;
  // A linear mix would read 125 Hz at this position; with the editor flag set and no steps, the
  // nearest bank's own name is shown instead.
  EXPECT_EQ(S(mp->GetValueText(0.25)), "100 Hz");  // step count 1 quantizes nothing
  mp->GetStepCountParameter().GetSetting()->SetValue(3);
  // Three steps give 0.4 * 2 = 0.8, rounded to 1, so the position is 0.5 and the mix is (100 +
  // 200) / 2.
  EXPECT_EQ(S(mp->GetValueText(0.4)), "150.0 Hz");  // quantized to the middle
}

TEST_F(YMultiParameterValueTextTest, ByFirstParameterShowsAndSearchesTheFirstTarget) {
  YMultiParameter* mp = Make(Mode::Normal, 2);
  // Without a link there is no target to ask, so the text falls back to percent. A link that
  // exists but has no target gives an empty text instead, as the end of this test shows.
  EXPECT_EQ(S(mp->GetValueText(0.5)), "50.0%");  // no link
  YParameterLink* link = AddLink(*mp, "T0");
  link->SetRangeMode(2);  // 0.2 + x * 0.5
  link->SetBaseValue(0.2);
  link->SetRange(0.5);
  EXPECT_EQ(S(mp->GetValueText(0.5)), "45.0 u");
  EXPECT_NEAR(mp->ParseValueText(T("45.0 u")), 0.5, 1e-9);
  // The target reads "60" as 0.6, and 0.2 + x * 0.5 = 0.6 gives x = 0.8. The result comes from a
  // search, hence the tolerance of 1e-9 rather than an exact comparison.
  EXPECT_NEAR(mp->ParseValueText(T("60")), 0.8, 1e-9);

  YMultiParameter* nowhere = Make(Mode::Normal, 2);
  AddLink(*nowhere, "Nowhere");
  EXPECT_EQ(S(nowhere->GetValueText(0.5)), "");
}

TEST_F(YMultiParameterValueTextTest, ByFirstParameterOverBanksFindsTheBankPair) {
  YMultiParameter* mp = Make(Mode::Banks, 2, {"A", "B", "C", "D"});
  // Position 0.5 lies halfway between B and C, so the link yields (0.3 + 0.7) / 2 = 0.5, which the
  // target prints as "50.0 u".
  SetBankValues(*AddLink(*mp, "T0"), {0.1, 0.3, 0.7, 0.9});
  EXPECT_EQ(S(mp->GetValueText(0.5)), "50.0 u");
  // 0.8 lies halfway between the values 0.7 and 0.9 of banks 2 and 3, so the bank position is 2.5
  // out of 3. The text "10" meets the first bank's value exactly and gives 0.
  EXPECT_NEAR(mp->ParseValueText(T("80")), 2.5 / 3.0, 1e-12);
  EXPECT_NEAR(mp->ParseValueText(T("10")), 0.0, 1e-12);
  // Outside every pair: the general row searches the (identity) mapping of Banks.
  EXPECT_NEAR(mp->ParseValueText(T("95")), 0.95, 1e-9);
}

TEST_F(YMultiParameterValueTextTest, FindShapePositionInvertsAShape) {
  YParameterLink link(&plugin);
  link.GetShape().AddPoint(0.5, 0.8);
  // The table is derived from the points, so the change has to be announced and the shape updated
  // before GetShapeTable gives the new curve.
  link.GetShape().Changed();
  link.UpdateShape();
  link.SetShapeEnabled(true);
  const YEnvelopeSegmentTable& table = link.GetShapeTable();
  // Starts below the range so that the first position, which is about 0, also passes the strict
  // comparison.
  double previous = -1.0;
  for (double w : {0.0, 0.2, 0.5, 0.8, 0.9}) {
    const double p = FindShapePosition(w, 0.0, 1.0, table, 1e-10, 1e-10);
    // Feeding the found position back through the table checks the inverse without writing out
    // expected positions. The comparison after it asks that larger values give larger positions,
    // across the point at 0.5 as well.
    EXPECT_NEAR(table.ValueAtNoCursor(p), w, 1e-9) << w;
    EXPECT_GT(p, previous) << w;
    previous = p;
  }
}

TEST_F(YMultiParameterValueTextTest, ByFirstParameterSearchesAFallingMappingToo) {
  YMultiParameter* mp = Make(Mode::Normal, 2);
  YParameterLink* link = AddLink(*mp, "T0");
  link->SetRangeMode(2);  // 0.2 + (1 - x) * 0.5
  link->SetBaseValue(0.2);
  link->SetRange(0.5);
  // With inversion the target value falls as x rises, so the search has to turn its direction:
  // "60" is 0.2 + 0.8 * 0.5 and belongs to x = 0.2. A search that assumed a rising mapping would
  // move away from the solution.
  link->SetInvert(true);
  EXPECT_EQ(S(mp->GetValueText(0.2)), "60.0 u");
  EXPECT_NEAR(mp->ParseValueText(T("60")), 0.2, 1e-9);
  EXPECT_NEAR(mp->ParseValueText(T("45")), 0.5, 1e-9);
}

TEST_F(YMultiParameterValueTextTest, EachValueModeParsesItsText) {
  struct Case {
    Mode mode;
    int32_t valueMode;
    std::initializer_list<const char*> banks;
    const char* text;
    double expected;
  };
  // The inverse of the text rules. Bipolar "-50" gives (-0.5 + 1) / 2 = 0.25. Bank numbers count
  // from 1, so "3" of five gives 2 / 4, and "9" and "0" are limited to the ends. A name gives its
  // index over the last index, "c" 2 / 3, and an unknown name gives 0. Between numeric names the
  // place is linear, (625 - 250) / 750 = 0.5, or logarithmic, log(500 / 250) / log(1000 / 250) =
  // 0.5. With equal neighbours "150" lies in the second gap: 1.5 / 2 = 0.75.
  const Case cases[] = {
      {Mode::Normal, 0, {}, "150", 1.5},  // not limited here
      {Mode::Normal, 0, {}, "12,5 %", 0.125},
      {Mode::Normal, 1, {}, "-50", 0.25},
      {Mode::Normal, 3, {}, "40", 0.4},
      {Mode::Banks, 7, {"A", "B", "C", "D", "E"}, "3", 0.5},
      {Mode::Banks, 7, {"A", "B", "C", "D", "E"}, "9", 1.0},
      {Mode::Banks, 7, {"A", "B", "C", "D", "E"}, "0", 0.0},
      {Mode::Banks, 4, {"A", "B", "C", "D", "E"}, "2", 0.25},
      {Mode::Banks, 8, {"A", "B", "C", "D", "E"}, "2.5 B", 0.375},
      {Mode::Banks, 3, {"A", "B", "C", "D"}, "c", 2.0 / 3.0},
      {Mode::Banks, 3, {"A", "B", "C", "D"}, "zzz", 0.0},
      {Mode::Banks, 3, {"Low Cut", "Low Shelf", "High"}, "low", 0.0},  // 2990 beats 2988
      {Mode::Banks, 3, {"Low Cut", "Low Shelf", "High"}, "shelf", 0.5},
      {Mode::Banks, 3, {"Band 1", "Band 2"}, "b2", 1.0},  // word runs: "Band" 1 + "2" 1 against "Band" 1 + "1" 0
      {Mode::Banks, 5, {"250 Hz", "1000 Hz"}, "625", 0.5},
      {Mode::Banks, 6, {"250 Hz", "1000 Hz"}, "500 Hz", 0.5},
      {Mode::Banks, 5, {"250 Hz", "1000 Hz"}, "5000", 50.0},  // no pair: falls through to percent
      {Mode::Banks, 5, {"100 Hz", "100 Hz", "200 Hz"}, "150", 0.75},  // equal neighbours skipped
      {Mode::Banks, 6, {"100 Hz", "100 Hz", "400 Hz"}, "200", 0.75},
      {Mode::Banks, 5, {"-12 dB", "+12 dB"}, "+6", 0.75},
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = Make(c.mode, c.valueMode, c.banks);
    EXPECT_NEAR(mp->ParseValueText(T(c.text)), c.expected, 1e-12)
        << static_cast<int>(c.mode) << " / " << c.valueMode << " '" << c.text << "'";
  }
}

TEST_F(YMultiParameterValueTextTest, ASingleBankParsesToZero) {
  // With one bank the last index is 0, and a position computed as index over last index would
  // divide by it. The result has to be an exact 0, for a matching name as well as for a number
  // beyond the bank count.
  for (int32_t valueMode : {3, 4, 7}) {
    YMultiParameter* mp = Make(Mode::Banks, valueMode, {"Only"});
    EXPECT_EQ(mp->ParseValueText(T("Only")), 0.0) << valueMode;
    EXPECT_EQ(mp->ParseValueText(T("4")), 0.0) << valueMode;
  }
}

TEST_F(YMultiParameterValueTextTest, TheExpressionModeIsTheSameForEveryKind) {
  YMultiParameter* normal = Make(Mode::Normal, 9);
  YMultiParameter* banks = Make(Mode::Banks, 9, {"A", "B"});
  for (YMultiParameter* mp : {normal, banks}) {
    // The same two expressions are given to both kinds, and the results are compared with each
    // other instead of with a fixed text. What is checked is that Banks takes no bank rule here
    // and goes the same way as Normal.
    mp->vmExpression = T("{x*100;1} units");
    mp->vmExpressionToValue = T("x/100");
  }
  EXPECT_EQ(S(normal->GetValueText(0.25)), S(banks->GetValueText(0.25)));
  EXPECT_EQ(normal->ParseValueText(T("25")), banks->ParseValueText(T("25")));
}

TEST_F(YMultiParameterValueTextTest, ASecondCallWhileOneRunsFallsBackWithoutWaiting) {
  YMultiParameter* mp = Make(Mode::Normal, 2);
  AddLink(*mp, "T0");
  // Inside a text: a second text gets the percent of its own x, while parsing is still free.
  YString innerText;
  double innerPosition = -1.0;
  bool entered = false;
  targets[0].during = [&] {
    // The inner calls reach the same target and would run this function again. The exchange lets
    // just the first call through; without it the calls would nest without end.
    if (std::exchange(entered, true)) return;
    innerText = mp->GetValueText(0.3);
    innerPosition = mp->ParseValueText(T("30"));
  };
  EXPECT_EQ(S(mp->GetValueText(0.5)), "50.0 u");
  // The inner text is the percent form, not "30.0 u", which shows that it never got to the target.
  // The inner parse did use the target, since parsing has its own busy flag.
  EXPECT_EQ(S(innerText), "30.0%");
  EXPECT_NEAR(innerPosition, 0.3, 1e-9);
  // Inside a parse: a second parse gets 0, while texts are free.
  entered = false;
  // The order is now reversed: the running call is a parse, so the inner parse gives up with 0
  // while the inner text reaches the target and reads "30.0 u".
  targets[0].during = [&] {
    if (std::exchange(entered, true)) return;
    innerPosition = mp->ParseValueText(T("30"));
    innerText = mp->GetValueText(0.3);
  };
  EXPECT_NEAR(mp->ParseValueText(T("40")), 0.4, 1e-9);
  EXPECT_EQ(innerPosition, 0.0);
  EXPECT_EQ(S(innerText), "30.0 u");
  // Both flags must be idle after nested calls too. A refused inner call must not clear or keep
  // the flag that the outer call owns.
  EXPECT_EQ(mp->valueTextBusy.load(), 0);
  EXPECT_EQ(mp->valueParseBusy.load(), 0);
}

TEST_F(YMultiParameterValueTextTest, AThrowingTargetLeavesTheFlagsIdle) {
  YMultiParameter* mp = Make(Mode::Normal, 2);
  AddLink(*mp, "T0");
  // The exception leaves from deep inside the text and parse calls, so the busy flags and the
  // component lock have to be given back while the stack unwinds.
  targets[0].during = [] { throw YException(YString("Target"), YString("Refused.")); };
  EXPECT_THROW(mp->GetValueText(0.5), YException);
  EXPECT_THROW(mp->ParseValueText(T("1")), YException);
  targets[0].during = nullptr;
  EXPECT_EQ(mp->valueTextBusy.load(), 0);
  EXPECT_EQ(mp->valueParseBusy.load(), 0);
  EXPECT_FALSE(mp->GetComponentLock().IsHeldByCaller());
  // A text flag left set would give the fallback "50.0%" here; "50.0 u" shows that the target is
  // asked again.
  EXPECT_EQ(S(mp->GetValueText(0.5)), "50.0 u");
}

// A first link whose target is another MultiParameter's Value: that text only tries the other
// component's lock, and gives the percent text while another thread holds it.
TEST_F(YMultiParameterValueTextTest, ATargetMultiParameterWhoseLockIsHeldGivesItsPercentThreads) {
  YMultiParameter* reader = Make(Mode::Normal, 2);
  YMultiParameter* target = Make(Mode::Banks, 3, {"A", "B", "C", "D"});
  YString prefix;
  // The Value parameter of the second MultiParameter joins the host table first, so that a link
  // can find it by its full name. AddLink starts with "T0", and the link is then renamed and
  // resolved once more.
  plugin.AddParameter(&target->GetValueParameter(), prefix);
  plugin.RebuildParameterTable();
  YParameterLink* link = AddLink(*reader, "T0");
  link->SetParameterName(target->GetValueParameter().GetDisplayName(YNameForm::Full));
  ASSERT_TRUE(link->ResolveTarget());
  EXPECT_EQ(S(reader->GetValueText(0.5)), "C");
  // The text goes through the target's own parsing: "d" matches bank D, index 3 of 3, and the
  // reader's mapping leaves that 1.0 as it is.
  EXPECT_NEAR(reader->ParseValueText(T("d")), 1.0, 1e-9);

  // Steps of the handshake: 1 means the holder has the lock, 2 tells it to let go. Waiting for 1
  // makes sure the texts below are asked while the lock is held and not by luck of timing.
  std::atomic<int> stage{0};
  YProgressWatchdog watchdog("texts against a held target lock", {"test thread"});
  std::thread holder([&] {
    YScopedLock hold(target->GetComponentLock());
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  // These checks are EXPECT and not ASSERT, because leaving the test here would skip the release
  // and the join, and destroying a joinable thread ends the program.
  EXPECT_EQ(S(reader->GetValueText(0.5)), "50.0%");
  EXPECT_NEAR(reader->ParseValueText(T("d")), 0.0, 1e-9);
  // Has to come before the join: the holder spins until it sees 2, so joining first would wait
  // forever.
  stage = 2;
  holder.join();
  watchdog.Done(0);
  EXPECT_EQ(S(reader->GetValueText(0.5)), "C");
  // The outermost text waits rather than giving up.
  EXPECT_EQ(S(target->GetValueText(0.25)), "B");
}

// The links are replaced under ComponentLock, as a load does, while texts are asked on another
// thread: the texts hold the lock while they read the links, so none reads a freed link.
TEST_F(YMultiParameterValueTextTest, TextsWhileAnotherThreadReloadsTheLinksThreads) {
  YMultiParameter* banks = Make(Mode::Banks, 2, {"A", "B", "C", "D"});
  YMultiParameter* normal = Make(Mode::Normal, 2);
  for (YMultiParameter* mp : {banks, normal}) {
    YParameterLink* link = AddLink(*mp, "T0");
    // Only the Banks kind reads these values; the Normal one maps its position directly. Giving
    // both the same link keeps the setup and the reload loop alike.
    SetBankValues(*link, {0.1, 0.3, 0.7, 0.9});
    link->SetShapeEnabled(true);
    link->UpdateShape();
  }
  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("texts against link reloads", {"loading thread", "test thread"});
  std::thread loader([&] {
    for (int round = 0; round < 300; ++round) {
      watchdog.Advance(0);
      for (YMultiParameter* mp : {banks, normal}) {
        // The lock is held over the whole exchange, from Clear to AttachLinks. Released in
        // between, it would let a text see an empty list or a link without its values and shape.
        YScopedLock hold(mp->GetComponentLock());
        mp->GetLinks().Clear();
        auto* link = new YParameterLink(&plugin);
        // Switching between the two targets makes each round change what a text resolves to. Both
        // targets use the same text format, so the checks of the other thread hold whichever link
        // they meet.
        link->SetParameterName(T(round % 2 == 0 ? "T0" : "T1"));
        link->ResolveTarget();
        SetBankValues(*link, {0.1, 0.3, 0.7, 0.9});
        link->SetShapeEnabled(true);
        link->UpdateShape();
        mp->GetLinks().Append(link);
        mp->AttachLinks();
      }
    }
    watchdog.Done(0);
    stop = true;
  });
  int asked = 0;
  // Asks until the loader is done, and at least 50 rounds, so that a loader that finishes early
  // still leaves a useful number of calls.
  while (!stop.load() || asked < 50) {
    for (YMultiParameter* mp : {banks, normal}) {
      // Walks through 0, 0.1 up to 1.0 and starts over, which touches both ends, the banks and the
      // places between them.
      const double x = (asked % 11) / 10.0;
      EXPECT_FALSE(mp->GetValueText(x).IsEmpty());
      const double p = mp->ParseValueText(T("50"));
      // Written as two comparisons joined by "and", so a NaN fails the check as well.
      EXPECT_TRUE(p >= 0.0 && p <= 1.0) << p;
    }
    ++asked;
    watchdog.Advance(1);
  }
  loader.join();
  watchdog.Done(1);
}

// ---- the Value parameter ----

TEST_F(YMultiParameterValueTest, ValueCountAndControlKindFollowModeAndSteps) {
  // A count of 0 means that the host sees a continuous value. The control kind is a separate
  // matter: a slider with 4 steps has a count of 4 and still shows as continuous.
  struct Case {
    Mode mode;
    int32_t editorMode;
    bool cyclic;
    int32_t steps;
    bool steppedContinuous;  // GUIAllowSteppedContinous and the plug-in's option
    int32_t count;
    bool continuousControl;
  };
  constexpr int32_t kSelector = 14;
  constexpr int32_t kSlider = 5;
  // A Switch or Trigger has two values whatever its step count. A choice over five banks has five,
  // and six when cyclic, where the last position is the first bank again. Two steps reach the host
  // as continuous, while three do not, unless stepped values may be shown continuously.
  const Case cases[] = {
      {Mode::Switch, 0, false, 7, false, 2, false},
      {Mode::Trigger, 0, false, 1, false, 2, false},
      {Mode::Banks, kSelector, false, 1, false, 5, false},
      {Mode::Banks, kSelector, true, 1, false, 6, false},
      {Mode::Banks, 9, false, 1, false, 5, false},  // "Check-boxes"
      {Mode::Banks, 16, false, 1, false, 0, true},  // "Title button" is no choice
      {Mode::Banks, kSlider, false, 1, false, 0, true},
      {Mode::Banks, kSlider, false, 4, false, 4, true},
      {Mode::Normal, 0, false, 2, false, 0, true},
      {Mode::Normal, 0, false, 3, false, 3, true},
      {Mode::Normal, 0, false, 3, true, 0, true},
      {Mode::Meter, 0, false, 8, false, 8, true},
  };
  // The option is on for the whole table, so the rows with false also show that it has no effect
  // without the editor's own flag.
  plugin.SetMultiParametersContinuous(true);
  for (const Case& c : cases) {
    // Five banks are given to each kind, which shows that the modes other than Banks do not take
    // their count from them.
    YMultiParameter* mp = Make(c.mode, 0, {"A", "B", "C", "D", "E"}, c.cyclic, c.steps);
    mp->editor.editorMode = c.editorMode;
    mp->editor.allowSteppedContinous = c.steppedContinuous;
    EXPECT_EQ(mp->GetValueParameter().GetValueCount(), c.count) << static_cast<int>(c.mode) << " / " << c.editorMode;
    EXPECT_EQ(mp->ShowsAsContinuous(), c.continuousControl) << static_cast<int>(c.mode) << " / " << c.editorMode;
  }
}

TEST_F(YMultiParameterValueTest, TheNormalizedValueSnapsToTheHostSteps) {
  YMultiParameter* mp = Make(Mode::Normal, 0, {}, false, 3);
  mp->GetValueParameter().WriteLoaded(0.3);
  // Three steps: 0.3 * 2 = 0.6 rounds to 1, which is 0.5. The stored 0.3 is not touched, as the
  // next reading shows once the steps no longer apply.
  EXPECT_EQ(mp->GetValueParameter().GetNormalized(), 0.5);
  mp->GetStepCountParameter().GetSetting()->SetValue(2);  // reaches the host as continuous
  EXPECT_EQ(mp->GetValueParameter().GetNormalized(), 0.3);
}

// What a host reads of the value and sends back is no change: the position as read, which a stepped
// value snaps, and that position rounded to a float. A real move by one float step is taken.
TEST_F(YMultiParameterValueTest, TheValueAHostReadsAndSendsBackChangesNothing) {
  YMultiParameter* plain = Make(Mode::Normal, 0);
  YMultiParameterValue& value = plain->GetValueParameter();
  value.WriteLoaded(2.0 / 3.0);
  // The nearest float to 2 / 3 is about 2e-8 above it. That is more than the tolerance for tiny
  // changes, so this value has to be recognized as the one that was read.
  const float read = static_cast<float>(value.GetNormalized());
  ASSERT_GT(std::fabs(read - 2.0 / 3.0), 1e-8);  // more than the tolerance of a tiny change
  EXPECT_FALSE(value.SetNormalized(read));
  // The stored double keeps its full precision; taking the float over would shift the value a
  // little at each round trip with the host.
  EXPECT_EQ(value.GetSetting()->GetValue(), 2.0 / 3.0);
  EXPECT_TRUE(value.SetNormalized(std::nextafter(read, 1.0f)));

  YMultiParameter* stepped = Make(Mode::Normal, 0, {}, false, 5);
  YMultiParameterValue& steps = stepped->GetValueParameter();
  // Five steps: 0.7499935 * 4 is just under 3 and snaps to 0.75. Sending that 0.75 back must leave
  // the finer stored value as it was.
  steps.WriteLoaded(0.7499935);
  ASSERT_EQ(steps.GetNormalized(), 0.75);
  EXPECT_FALSE(steps.SetNormalized(0.75));
  EXPECT_EQ(steps.GetSetting()->GetValue(), 0.7499935);
}

// A host value that waits for the next block is saved as SetNormalized would leave the stored value,
// also where it changes nothing (a value read back, a tiny change, a NaN); the value stays as it is.
TEST_F(YMultiParameterValueTest, AWaitingHostValueIsSavedAsSetNormalizedWouldLeaveIt) {
  struct Case {
    int32_t steps;
    double stored;
    double position;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const double third = 2.0 / 3.0;
  // The rows carry no expected result, because SetNormalized on a second, equal MultiParameter
  // supplies it. They cover real moves, a tiny change, a value read back as float or as a step,
  // and NaN, infinite and too large positions.
  const Case cases[] = {
      {1, 0.5, 0.25},  {1, 0.5, 1.0},  {1, 0.5, 0.5 + 5e-9}, {1, third, static_cast<float>(third)},
      {1, third, std::nextafter(static_cast<float>(third), 1.0f)}, {5, 0.7499935, 0.75}, {5, 0.7499935, 0.5},
      {1, 0.5, kNaN}, {1, 0.5, -kInf}, {1, 0.5, kInf}, {1, 0.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("steps " + std::to_string(c.steps) + ", stored " + std::to_string(c.stored) + ", position " +
                 std::to_string(c.position));
    YMultiParameterValue& set = Make(Mode::Normal, 0, {}, false, c.steps)->GetValueParameter();
    set.WriteLoaded(c.stored);
    set.SetNormalized(c.position);
    YMultiParameterValue& waiting = Make(Mode::Normal, 0, {}, false, c.steps)->GetValueParameter();
    waiting.WriteLoaded(c.stored);
    // The position counts as waiting for as long as this object lives, so it needs a name; a
    // temporary would be gone before the checks below.
    const YPendingStoreValues scope({{&waiting, c.position}});
    EXPECT_EQ(waiting.GetSavedValue(), set.GetSetting()->GetValue());
    // Asking for the saved value must not carry out the waiting change. The same check is repeated
    // after the preset is written.
    EXPECT_EQ(waiting.GetSetting()->GetValue(), c.stored);
    // A preset, a settings file and the clipboard write the MultiParameter's position too.
    EXPECT_EQ(waiting.GetSavedNormalized(), set.GetNormalized());
    // Writes one preset item and reads its position back as text. The key is the index plus 1, and
    // the two MultiParameters have different indices, so each looks under its own key. A missing
    // attribute would show as "-".
    const auto preset = [](const YMultiParameter& multiParameter) {
      YXMLItem item(YString("preset"));
      multiParameter.StorePresetValue(item, YMultiParameter::ValueScope::Preset);
      const YString key = YString::FromUTF8(std::to_string(multiParameter.GetIndex() + 1));
      return item.GetAttributeText(YHashedName(key), YString("-")).ToUTF8();
    };
    EXPECT_EQ(preset(*waiting.GetMultiParameter()), preset(*set.GetMultiParameter()));
    EXPECT_EQ(waiting.GetSetting()->GetValue(), c.stored);
  }
}

// A host asks for the default as it reads values: a stepped default on its step.
TEST_F(YMultiParameterValueTest, TheDefaultReachesTheHostOnItsStep) {
  YMultiParameter* stepped = Make(Mode::Normal, 0, {}, false, 5);
  stepped->GetValueParameter().GetSetting()->SetDefault(0.7499935);
  // Snapped for the host as a current value would be: 0.7499935 is nearest to step 3 of 4. Without
  // steps the default passes unchanged.
  EXPECT_EQ(stepped->GetValueParameter().GetNormalizedDefault(), 0.75);
  YMultiParameter* plain = Make(Mode::Normal, 0);
  plain->GetValueParameter().GetSetting()->SetDefault(0.7499935);
  EXPECT_EQ(plain->GetValueParameter().GetNormalizedDefault(), 0.7499935);
}

TEST_F(YMultiParameterValueTest, SetNormalizedIgnoresTinyChangesAndJumpsWithoutSwitchTime) {
  // Counts the edit events. They arrive through the deferred call queue, so the test flushes that
  // queue before it reads the count.
  struct Counter : YEventReceiver {
    void OnEvent(const YParameterEventArgs&) { ++calls; }
    int calls = 0;
  } edits;
  YMultiParameter* mp = Make(Mode::Switch, 0);
  YMultiParameterValue& value = mp->GetValueParameter();
  value.WriteLoaded(0.5);
  value.EditedEvent().AddCallback(&edits, &Counter::OnEvent);
  // Delivers what the setup may have queued, so that the counting starts from a settled state.
  GetDeferredCallQueue().Flush();
  // Set by hand to a place other than the value, so that a jump of the transition can be seen and
  // a refused change can be seen to leave it alone.
  mp->rampPosition = 0.0;

  // A difference of 5e-9 counts as no change: no event, no jump, and the stored value stays
  // exactly 0.5.
  EXPECT_FALSE(value.SetNormalized(0.5 + 5e-9));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(edits.calls, 0);
  EXPECT_EQ(mp->rampPosition, 0.0);
  EXPECT_EQ(value.GetSetting()->GetValue(), 0.5);

  EXPECT_TRUE(value.SetNormalized(1.0));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(edits.calls, 1);
  EXPECT_EQ(mp->rampPosition, 1.0);  // no switch time: the transition is there at once
  // A NaN is refused, whereas minus infinity has a clear meaning as the lower end and is taken.
  EXPECT_FALSE(value.SetNormalized(std::nan("")));
  EXPECT_TRUE(value.SetNormalized(-std::numeric_limits<double>::infinity()));  // taken as 0
  EXPECT_EQ(mp->rampPosition, 0.0);
  EXPECT_EQ(value.GetSetting()->GetValue(), 0.0);
  // Brings value and transition back to 1.0, so that the last check can tell a transition that
  // stayed from one that jumped to 0.
  EXPECT_TRUE(value.SetNormalized(1.0));

  mp->GetSwitchTimeParameter().WriteLoaded(0.5);
  EXPECT_TRUE(value.SetNormalized(0.0));
  EXPECT_EQ(mp->rampPosition, 1.0);  // with switch time the audio thread moves it
}

TEST_F(YMultiParameterValueTest, TheSettingTextsComeFromTheValueModes) {
  YMultiParameter* mp = Make(Mode::Banks, 3, {"A", "B", "C", "D"});
  YMultiParameterValue& value = mp->GetValueParameter();
  value.WriteLoaded(0.5);
  EXPECT_EQ(S(value.GetValueText()), "C");
  EXPECT_EQ(S(value.ValueToText(1.0)), "D");
  // The parameter and its setting both lead to the value mode's parser: "b" is bank 1 of 3, and
  // "d" through the setting is bank 3 of 3.
  EXPECT_NEAR(value.TextToValue(T("b")), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(value.GetSetting()->ParseNormalized(T("d")), 1.0, 1e-12);
}

TEST_F(YMultiParameterValueTest, ParsingATextStoresItWithinTheRange) {
  YMultiParameter* mp = Make(Mode::Normal, 0);
  YMultiParameterValueSetting* setting = mp->GetValueParameter().GetSetting();
  // The parser itself returns 1.5 for "150"; the limit to 0..1 is applied when the setting stores
  // it.
  EXPECT_TRUE(setting->ParseText(T("150")));
  EXPECT_EQ(setting->GetValue(), 1.0);
  EXPECT_TRUE(setting->ParseText(T("-20")));
  EXPECT_EQ(setting->GetValue(), 0.0);
  EXPECT_TRUE(setting->ParseText(T("40")));
  EXPECT_NEAR(setting->GetValue(), 0.4, 1e-15);
  // Clears the mark left by the calls above, so that WasChanged speaks for the repeated text
  // alone.
  setting->ClearChanged();
  EXPECT_FALSE(setting->ParseText(T("40")));  // the same value: nothing stored
  EXPECT_FALSE(setting->WasChanged());
}

TEST_F(YMultiParameterValueTest, CaptionsNameTheMultiParameterInTwoForms) {
  struct Case {
    const char* name;
    const char* group;
    const char* path;
    const char* plain;
  };
  // A group without a name gives no caption in either form. A name that starts with "*" keeps its
  // path but has an empty plain caption, and it still counts as a name.
  const Case cases[] = {
      {"Cutoff", "Filter", "Filter -> Cutoff", "Cutoff (Filter)"},
      {"Cutoff", "", "Cutoff", "Cutoff"},
      {"*Cutoff", "Filter", "Filter -> *Cutoff", ""},
      {"", "Filter", "", ""},
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = Make(Mode::Normal, 0);
    mp->name = T(c.name);
    mp->group = T(c.group);
    const YMultiParameterValue& value = mp->GetValueParameter();
    EXPECT_EQ(S(value.GetCaption(YCaptionForm::Path)), c.path) << c.name;
    EXPECT_EQ(S(value.GetCaption(YCaptionForm::Plain)), c.plain) << c.name;
    // Without an argument the plain form is used.
    EXPECT_EQ(S(value.GetCaption()), c.plain) << c.name;
    EXPECT_EQ(value.HasName(), *c.name != 0) << c.name;
    EXPECT_EQ(value.GetOwnerComponent(), mp);
  }
}

// ---- choice controls and input panels ----

TEST_F(YMultiParameterChoiceSettingTest, BankTextsGivePlainEmptyAndRichCaptions) {
  RecordingFactory factory;
  SetMultiParameterEditorFactory(&factory);
  // A leading "~" marks rich text and is cut from the markup. "~" alone is still rich, with empty
  // markup, while an empty name gives a plain empty caption.
  YMultiParameter* mp = Make(Mode::Banks, 3, {"A", "", "~<b>Loud</b>", "D", "~"});
  mp->GetBankNameChecks().Items()[3] = T("Dee");
  // Fills the caption list and the setting that are passed in, here the MultiParameter's own
  // members, which ReleaseChoiceSetting empties again.
  YCaptionListSetting* setting = mp->GetChoiceSetting(mp->choiceCaptions, mp->choiceSetting);
  ASSERT_NE(setting, nullptr);
  ASSERT_EQ(mp->choiceCaptions.size(), 5u);
  const YListCaptionArray& c = mp->choiceCaptions;
  EXPECT_EQ(S(c[0]->GetText()), "A");
  EXPECT_EQ(c[0]->GetAlignment(), 24);
  EXPECT_FALSE(c[0]->IsRichText());
  EXPECT_EQ(S(c[1]->GetText()), "");
  EXPECT_FALSE(c[1]->IsRichText());
  EXPECT_TRUE(c[2]->IsRichText());
  EXPECT_EQ(S(c[2]->GetMarkup()), "<b>Loud</b>");
  EXPECT_EQ(S(c[2]->GetText()), "rich:<b>Loud</b>");
  EXPECT_EQ(S(c[3]->GetText()), "Dee");  // the check text wins over the name
  EXPECT_TRUE(c[4]->IsRichText());
  EXPECT_EQ(S(c[4]->GetMarkup()), "");
  // The factory is asked for the two rich captions in bank order and not for the plain ones. The
  // empty markup is passed on as well.
  EXPECT_EQ(factory.asked, (std::vector<std::string>{"caption <b>Loud</b>", "caption "}));

  EXPECT_EQ(S(YString::FromTinyString(setting->GetID())), "value");
  EXPECT_EQ(setting->GetCount(), 5);
  EXPECT_EQ(setting->GetListFlag(), 1);
  EXPECT_TRUE(setting->WasChanged());
  EXPECT_EQ(setting->GetCaptions(), &mp->choiceCaptions);
  // Made once: a second call changes nothing.
  EXPECT_EQ(mp->GetChoiceSetting(mp->choiceCaptions, mp->choiceSetting), setting);
  EXPECT_EQ(factory.asked.size(), 2u);
  mp->ReleaseChoiceSetting();
  EXPECT_TRUE(mp->choiceCaptions.empty());
  EXPECT_EQ(mp->choiceSetting, nullptr);
}

TEST_F(YMultiParameterChoiceSettingTest, WithoutAnEditorRichCaptionsKeepTheirMarkup) {
  YMultiParameter* mp = Make(Mode::Banks, 3, {"~<i>x</i>", "B"});
  mp->GetChoiceSetting(mp->choiceCaptions, mp->choiceSetting);
  EXPECT_TRUE(mp->choiceCaptions[0]->IsRichText());
  // No factory is installed, so there is no one to make the content; the caption stays rich and
  // keeps its markup for later use.
  EXPECT_EQ(mp->choiceCaptions[0]->GetContent(), nullptr);
  EXPECT_EQ(S(mp->choiceCaptions[0]->GetMarkup()), "<i>x</i>");
}

TEST_F(YMultiParameterChoiceSettingTest, CaptionsAndIndicesByKind) {
  struct Case {
    Mode mode;
    int32_t valueMode;
    bool cyclic;
    int32_t steps;
    double stored;
    std::vector<std::string> captions;
    int32_t current;
    int32_t initial;
  };
  // The current index is the stored position times the last index, rounded: 0.6 * 4 = 2.4 gives 2.
  // The initial column is what 0.5 gives by the same rule: 1.5 rounds to 2 for four banks, 2 for
  // five steps, and 0 for two choices. A Normal value without steps offers its two ends.
  const Case cases[] = {
      {Mode::Banks, 7, false, 1, 0.5, {"1", "2", "3", "4"}, 2, 2},  // round(1.5) = 2
      {Mode::Banks, 3, true, 1, 0.9, {"A", "B", "C", "D"}, 0, 2},   // round(3.6) = 4 is bank 0
      {Mode::Banks, 3, false, 1, 0.0, {"A", "B", "C", "D"}, 0, 2},
      {Mode::Normal, 0, false, 1, 0.5, {"0.00%", "100.0%"}, 0, 0},  // round(0.5) = 0, ties to even
      {Mode::Normal, 0, false, 5, 0.6, {"0.00%", "25.0%", "50.0%", "75.0%", "100.0%"}, 2, 2},
      {Mode::Switch, 0, false, 1, 1.0, {"0.00%", "100.0%"}, 1, 0},
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = Make(c.mode, c.valueMode, {"A", "B", "C", "D"}, c.cyclic, c.steps);
    mp->GetValueParameter().WriteLoaded(c.stored);
    YCaptionListSetting* setting = mp->GetChoiceSetting(mp->choiceCaptions, mp->choiceSetting);
    std::vector<std::string> texts;
    for (const YListCaptionRef& caption : mp->choiceCaptions) texts.push_back(S(caption->GetText()));
    EXPECT_EQ(texts, c.captions) << static_cast<int>(c.mode) << " / " << c.valueMode;
    EXPECT_EQ(setting->GetValue(), c.current) << static_cast<int>(c.mode) << " / " << c.valueMode;
    EXPECT_EQ(setting->GetDefault(), c.initial) << static_cast<int>(c.mode) << " / " << c.valueMode;
  }
}

TEST_F(YMultiParameterChoiceSettingTest, InputPanelsFollowTheUnitOfTheValueText) {
  struct Case {
    const char* text;
    std::vector<std::string> asked;
  };
  // The piano panel needs a frequency of at least 20 Hz, with 20 itself included and kHz scaled,
  // so 2.5 kHz counts as 2500. Times in ms ask for the tempo panel, in upper case too. The unit is
  // found after a blank, which is why "440Hz" asks for nothing.
  const Case cases[] = {
      {"440 Hz", {"piano 20-20000"}},
      {"20 Hz", {"piano 20-20000"}},
      {"15 Hz", {}},
      {"-440 Hz", {}},
      {"2.5 kHz", {"piano 20-20000"}},
      {"250 ms", {"sync"}},
      {"5 ms", {"sync"}},
      {"250 MS", {"sync"}},
      {"100 %", {}},
      {"440Hz", {}},  // no blank
      {"", {}},
  };
  RecordingFactory factory;
  SetMultiParameterEditorFactory(&factory);
  NullControl control;
  for (const Case& c : cases) {
    // A single bank in value mode 3 shows its name as the value text, which puts the row's text
    // unchanged in front of the unit check.
    YMultiParameter* mp = Make(Mode::Banks, 3, {c.text});
    // One factory serves all rows, so its log is emptied before each.
    factory.asked.clear();
    mp->GetValueParameter().GetSetting()->AddInputPanels(control);
    EXPECT_EQ(factory.asked, c.asked) << c.text;
  }
}

}  // namespace
