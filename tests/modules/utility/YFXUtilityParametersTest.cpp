// The parameter rows of the utility and the volume-and-panorama modules: order, names, ids, kinds,
// ranges, defaults, colours, marks, panel switches with their stored collapsed state, which rows ask
// for a processing update, and the literal help texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "modules/utility/YUtilityModuleTestSupport.h"

namespace {

using namespace utility_test;

// Checks the rows of both modules against literal tables, then the properties a table has no
// column for. A table is a list of Row, and ExpectRows walks it in step with the module's
// parameter list, starting at the row the test passes as first. What the three numbers mean
// depends on the class of the parameter found there, and a row of another class is checked by
// name, id and type alone. Each test builds its own module through Make, so the values seen are
// the ones a new module starts with.
struct Row {
  const char* name;
  const char* id;
  int32_t type;  // YParameterInterface::GetType
  double minimum, maximum, byDefault;
};

// Widens the compact id to a std::string, so that a mismatch prints as readable text.
std::string Id(const YParameter& p) { return YString::FromTinyString(p.GetID()).ToUTF8(); }

// The module's own rows, from first onwards, against the table.
void ExpectRows(YAudioPlugin& module, const YParameter* first, const std::vector<Row>& rows) {
  const YPointerArray<YParameter>& list = module.GetParameterList();
  // The first row is found by address, since the list may hold other parameters before the
  // module's own. If it is not in the list, start ends at Count, the difference below is 0, and a
  // table with rows in it fails there.
  int32_t start = 0;
  while (start < list.Count() && list[start] != first) ++start;
  // Everything from first to the end of the list must be in the table, so a row appended to the
  // module fails here until the table has it too. The assertion is fatal because the loop indexes
  // the list by the table's size; it leaves only this helper, and the calling test goes on.
  ASSERT_EQ(list.Count() - start, static_cast<int32_t>(rows.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    YParameter& p = *list[start + static_cast<int32_t>(k)];
    const Row& row = rows[k];
    // Names the row in every failure below. Two rows of the utility are both called Expression, so
    // there the id tells them apart.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.GetDisplayName(YNameForm::Full).ToUTF8(), row.name);
    EXPECT_EQ(Id(p), row.id);
    EXPECT_EQ(p.GetType(), row.type);
    // The class of the object decides how the three numbers are read; the type number was compared
    // on its own above.
    if (auto* range = dynamic_cast<YRangeParameter*>(&p)) {
      EXPECT_DOUBLE_EQ(range->GetSetting()->GetMinimum(), row.minimum);
      EXPECT_DOUBLE_EQ(range->GetSetting()->GetMaximum(), row.maximum);
      EXPECT_DOUBLE_EQ(range->GetSetting()->GetDefault(), row.byDefault);
      // Holds only while nothing has moved the parameter, so ExpectRows has to run before a test
      // sets values.
      EXPECT_DOUBLE_EQ(range->GetCurrentValue(), row.byDefault);
    } else if (auto* integer = dynamic_cast<YIntParameter*>(&p)) {
      // The integer is compared with a double, which is exact for any 32-bit value.
      EXPECT_EQ(integer->GetSetting()->GetMinimum(), row.minimum);
      EXPECT_EQ(integer->GetSetting()->GetMaximum(), row.maximum);
      EXPECT_EQ(integer->GetSetting()->GetValue(), row.byDefault);
    } else if (auto* list = dynamic_cast<YListParameter*>(&p)) {
      // A list row gives its last index as the maximum: Attenuation has 5 and so must offer 6
      // entries. Its minimum is not looked at.
      EXPECT_EQ(list->GetValueCount(), static_cast<int32_t>(row.maximum) + 1);
      EXPECT_EQ(list->GetSetting()->GetValue(), row.byDefault);
    }
  }
}

TEST(YFXUtilityTest, ParameterRowsInTheirOrder) {
  std::unique_ptr<YFXUtility> u = Make<YFXUtility>();
  // The columns are name, id, type, minimum, maximum and default. The comparison goes by position,
  // so the table must keep the order of the module's list and cannot be sorted or grouped.
  ExpectRows(*u, &u->basicPanel,
             {{"Basic", "Basic", 7, 0, 1, 0},
              {"Volume", "Volume", 1, 0, 1, 1},
              {"Gain", "Gain", 1, -24, 24, 0},
              {"Panorama", "panorama", 1, -1, 1, 0},
              {"Panorama law", "panlaw2", 1, -12, 12, 6},
              {"Panorama left", "panoramaleft", 1, -1, 1, -1},
              {"Panorama right", "panoramaright", 1, -1, 1, 1},
              {"Volume left", "VolumeLeft", 1, 0, 2, 1},
              {"Volume right", "VolumeRight", 1, 0, 2, 1},
              {"Invert left channel", "InvertLeft", 4, 0, 1, 0},
              {"Invert right channel", "InvertRight", 4, 0, 1, 0},
              {"Swap left and right", "SwapLeftRight", 4, 0, 1, 0},
              {"Silence when playback is ON", "SilencePlaybackOn", 4, 0, 1, 0},
              {"Silence when playback is OFF", "SilencePlaybackOff", 4, 0, 1, 0},
              {"Silence when REALTIME", "SilenceOnline", 4, 0, 1, 0},
              {"Silence when OFFLINE", "SilenceOffline", 4, 0, 1, 0},
              {"DC blocker", "DCBlocker", 7, 0, 1, 0},
              {"Quality", "DCBlockerQuality", 1, 0, 1, 0.5},
              {"Attenuation", "DCBlockerAttenuation", 3, 0, 5, 0},
              {"Delay", "DelayEnabled", 7, 0, 1, 0},
              {"Samples", "DelaySamples", 2, 0, 10000, 0},
              {"Milliseconds", "DelayMilliseconds", 1, 0, 10, 0},
              {"Report as latency", "DelayReportLatency", 4, 0, 1, 0},
              {"RMS", "RMSEnabled", 7, 0, 1, 0},
              {"Length", "RMSLength", 1, 0, 1, 0.01},
              {"Hold", "RMSHold", 1, 0, 1, 0},
              {"Envelope", "EnvelopeEnabled", 7, 0, 1, 0},
              {"Attack", "Attack", 1, 0, 1, 0.01},
              {"Release", "Release", 1, 0, 1, 0.1},
              {"Math", "MathEnabled", 7, 0, 1, 0},
              {"Add", "Add", 1, -1, 1, 0},
              {"Exp", "Exp", 1, 0, 1, 0},
              {"Log", "Log", 1, 0, 1, 0},
              {"Base", "Base", 3, 0, 2, 0},
              {"Expression", "ExpressionEnabled", 7, 0, 1, 0},
              {"Expression", "Expression", 6, 0, 0, 0},
              {"Parameter 1", "Param1", 1, 0, 1, 0},
              {"Parameter 2", "Param2", 1, 0, 1, 0},
              {"Coder", "Coder", 7, 0, 1, 0},
              {"Mode", "CoderMode", 3, 0, 5, 0}});

  // A module that has only been constructed has an empty text, as the construction tests show; the
  // x is put in later.
  EXPECT_EQ(u->expression.GetPathText().ToUTF8(), "x");
  // The short form differs from the full form, which the table has as Gain.
  EXPECT_EQ(u->inputGain.GetDisplayName(YNameForm::Short).ToUTF8(), "Input");
  // The casts give the braced list one element type, which the loop needs because the four members
  // are not all of one class.
  for (YParameter* pan : {static_cast<YParameter*>(&u->panorama), static_cast<YParameter*>(&u->panoramaLeft),
                          static_cast<YParameter*>(&u->panoramaRight), static_cast<YParameter*>(&u->panLaw)}) {
    EXPECT_EQ(pan->GetControlColour(), 0xFF007F7Du);
  }
  EXPECT_EQ(u->panLaw.GetVersion(), 800);
  EXPECT_EQ(u->panoramaLeft.GetVersion(), 62);
  EXPECT_EQ(u->volumeRight.GetVersion(), 90700);
  EXPECT_EQ(u->silencePlaybackOff.GetVersion(), 81000);
  EXPECT_EQ(u->silenceOffline.GetVersion(), 150000);
  EXPECT_EQ(u->delayReportLatency.GetVersion(), 110000);
  // This is where 0 lies within -1..1: (0 + 1) / 2 = 0.5.
  EXPECT_DOUBLE_EQ(u->mathAdd.GetSetting()->GetReferencePosition(), 0.5);
  EXPECT_EQ(u->mathAdd.GetValueText().ToUTF8(), "0.00");
  EXPECT_EQ(u->panorama.GetValueText().ToUTF8(), "center");
  EXPECT_EQ(u->coderMode.GetValueText().ToUTF8(), "Left+Right -> Mono+Stereo");
  // ValueToText takes a position and not an index: 0.5 is the middle of the three entries 0..2, so
  // entry 1.
  EXPECT_EQ(u->mathBase.ValueToText(0.5).ToUTF8(), "e");
  // Knob shapes: n^4 for the times, n^2 for Length.
  EXPECT_NEAR(u->delayMilliseconds.GetSetting()->ValueAt(0.5), 10.0 / 16.0, 1e-12);
  // Length runs over 0..1, so half way gives 0.5 x 0.5 = 0.25; Milliseconds above gives 10 x
  // 0.0625 = 0.625.
  EXPECT_NEAR(u->rmsLength.GetSetting()->ValueAt(0.5), 0.25, 1e-12);

  // Help texts, byte for byte (a sample; the macro ones come from the text map or our own table).
  EXPECT_EQ(u->swapLeftRight.GetHelp().ToUTF8(),
            "<name>Swap left and right</name> swaps samples between the left and right channels.");
  EXPECT_EQ(u->parameter2.GetHelp().ToUTF8(),
            "<name>Parameter 2</name> defines the variable <value>p2</value> (0..1), which may be used in the "
            "expression.");
  const std::string expressionHelp = u->expression.GetHelp().ToUTF8();
  // A search backwards from position 0 can match only at the start, so this tests the opening
  // words without fixing the rest.
  EXPECT_EQ(expressionHelp.rfind("<name>Expression</name> defines the mathematical expression to use.", 0), 0u);
  EXPECT_NE(expressionHelp.find("<p><p><example>Example 2: the following expression implements a 1000Hz sine wave "
                                "generator:<p>sin(1000 * 2 * pi * n / sr)</example>"),
            std::string::npos);
  EXPECT_FALSE(u->panLaw.GetHelp().IsEmpty());
  EXPECT_FALSE(u->rmsHold.GetHelp().IsEmpty());
}

TEST(YFXUtilityTest, PanelsStoreTheirCollapsedStateAndBasicStoresNothing) {
  std::unique_ptr<YFXUtility> u = Make<YFXUtility>();
  YXMLItem item(YString("settings"));
  u->Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &item});
  for (const char* id : {"DCBlocker", "DelayEnabled", "RMSEnabled", "EnvelopeEnabled", "MathEnabled",
                         "ExpressionEnabled", "Coder"}) {
    // The key is built with its leading # and looked up both ways, as #CoderCollapsed and
    // CoderCollapsed; skipping one character gives the plain form. Either one satisfies the test.
    const std::string key = std::string("#") + id + "Collapsed";
    const bool plain = item.FindAttribute(YHashedName(YString(key.c_str() + 1))) != nullptr;
    const bool hashed = item.FindAttribute(YHashedName(YString(key.c_str()))) != nullptr;
    EXPECT_TRUE(plain || hashed) << id;
  }
  // The Basic panel must leave no trace, neither its collapsed state under either key nor a value
  // of its own.
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("#BasicCollapsed"))), nullptr);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("BasicCollapsed"))), nullptr);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("#Basic"))), nullptr);
}

TEST(YFXUtilityTest, WhichRowsAskForAProcessingUpdate) {
  std::unique_ptr<YFXUtility> u = Make<YFXUtility>();
  const auto asks = [&](YParameterInterface& p, double position) {
    // Clears whatever an earlier row left pending, so the answer depends on this one change.
    // Without it the first row that asks would make all later ones seem to ask.
    u->ApplyPendingUpdate();
    Set(p, position);
    return u->IsProcessingUpdatePending();
  };
  // Each of these rows starts somewhere other than 1.0, so setting it is a real change. The
  // element type is spelled out because the members are of different classes.
  for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{
           &u->basicPanel, &u->rmsPanel, &u->rmsLength, &u->rmsHold, &u->envelopePanel, &u->envelopeAttack,
           &u->envelopeRelease, &u->mathPanel, &u->expressionPanel, &u->coderPanel}) {
    EXPECT_TRUE(asks(*p, 1.0)) << YString::FromTinyString(p->GetID()).ToUTF8();
  }
  // None of these starts at 0.7 either, so the value does move and still nothing becomes pending.
  for (YParameterInterface* p : std::initializer_list<YParameterInterface*>{
           &u->volume, &u->inputGain, &u->panorama, &u->invertLeft, &u->dcBlockerPanel, &u->dcBlockerQuality,
           &u->mathAdd, &u->mathExp, &u->parameter1, &u->coderMode}) {
    EXPECT_FALSE(asks(*p, 0.7)) << YString::FromTinyString(p->GetID()).ToUTF8();
  }
}

TEST(YFXVolumeAndPanTest, ParameterRowsInTheirOrder) {
  std::unique_ptr<YFXVolumeAndPan> m = Make<YFXVolumeAndPan>();
  // The list is entered at volume here, as this table has no panel row in front. Ids are compared
  // with their case: this module has Panorama where the utility has panorama.
  ExpectRows(*m, &m->volume,
             {{"Volume", "Volume", 1, 0, 1, 1},
              {"Gain", "Gain", 1, -24, 24, 0},
              {"Panorama", "Panorama", 1, -1, 1, 0},
              {"Panorama law", "PanoramaLaw", 1, -12, 12, 6},
              {"Gain left", "GainLeft", 1, -24, 24, 0},
              {"Gain right", "GainRight", 1, -24, 24, 0},
              {"Widening", "Widening", 1, -1, 2, 0}});
  // The short name and the short display form are separate texts, and here they differ.
  EXPECT_EQ(m->outputGain.GetShortName().ToUTF8(), "Output");
  EXPECT_EQ(m->outputGain.GetDisplayName(YNameForm::Short).ToUTF8(), "Gain");
  // The range -1..2 is not symmetric, so 0 lies at (0 + 1) / 3, a third of the way along.
  EXPECT_NEAR(m->widening.GetSetting()->GetReferencePosition(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(m->outputGain.GetHelp().ToUTF8(), "<name>Output gain</name> defines the output gain.");
  EXPECT_EQ(m->gainRight.GetHelp().ToUTF8(),
            "<name>Gain right</name> defines the output volume adjustment for the right channel.");
  EXPECT_FALSE(m->widening.GetHelp().IsEmpty());
}

}  // namespace
