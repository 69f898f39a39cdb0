// Values that wait for the next block stand for their parameters in a save: every stored kind writes
// exactly what it would write had SetNormalized taken the value, its own value untouched; outside
// the scope (or for another parameter) the stores write the values as they are.
#include "model/parameters/YPendingStoreValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/base/YPluginComponentHost.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YParameterKinds.h"

using namespace settings_test;

namespace pending_store_values_test {

using model_test::kInf;
using model_test::kNaN;

const char* const kWaitingWaitingModeNames[] = {"Low", "Mid", "High", "Top"};
// The list parameters are given the address of this pointer, so it is a variable at namespace
// scope that outlives them.
const char* const* const gWaitingModeNames = kWaitingWaitingModeNames;

// One parameter of each stored kind, moved off their defaults.
struct WaitingOwner : YPluginComponentHost {
  YGainParameter gain;
  YFrequencyParameterWithMaxTextLog frequency;
  YIntParameterOf<> count;
  YListParameter mode{&gWaitingModeNames, 4};
  YListParameter named{&gWaitingModeNames, 4};
  YBoolParameter on;
  YSwitchParameter module;
  YFloatParameter weight;

  // Ranges and defaults come before the Define calls, which start the current value from the
  // default. The stored values are set last, straight on the settings.
  WaitingOwner() {
    gain.GetSetting()->SetRange(-24.0, 24.0);
    DefineRangeParameter(gain, this, YString("Gain"), YString("gain"), YTinyString());
    frequency.GetSetting()->SetRange(20.0, 20000.0);
    frequency.GetSetting()->SetDefault(1000.0);
    DefineRangeParameter(frequency, this, YString("Frequency"), YString("freq"), YTinyString());
    count.GetSetting()->SetRange(1, 64);
    DefineIntParameter(count, this, YString("Count"), YString("count"), YTinyString(), 1);
    mode.Register(this, YString("Mode"), YString("mode"), YTinyString());
    // Shares its names with mode but is stored by name, so both ways of writing a list choice are
    // covered.
    named.SetListOptions(YListParameter::kStoreByName);
    named.Register(this, YString("Named"), YString("named"), YTinyString());
    on.Register(this, YString("On"), YString("on"), YTinyString());
    module.SetSwitchFlags(YSwitchParameter::kStoresValue);
    module.Register(this, YString("Module"), YString("module"), YTinyString());
    gain.GetSetting()->SetValue(3.5);
    frequency.GetSetting()->SetValue(100.0);
    count.GetSetting()->SetValue(8);
    mode.GetSetting()->SetIndex(1);
    named.GetSetting()->SetIndex(2);
    on.SetValue(true);
    weight.GetSetting()->SetRange(-2.0f, 2.0f);
    weight.GetSetting()->SetDefault(0.5f);
    weight.Register(this, YString("Weight"), YString("weight"), YTinyString());
    weight.GetSetting()->SetValue(1.25f);
  }
  // The position in this list identifies a kind, and it is the same for each owner. The test uses
  // it to pick the matching parameter in two owners, and the trace prints it: 0 is gain, 7 is
  // weight.
  std::vector<YParameterInterface*> All() { return {&gain, &frequency, &count, &mode, &named, &on, &module, &weight}; }
};

class YPendingStoreValuesTest : public model_test::YSystemTest {
 protected:
  // The owner's stores and the keyed stores the components use, into one tree.
  static std::string Saved(WaitingOwner& owner) {
    YXMLItem root(YString("state"));
    YStoreContext context{YStoreContext::kSaving, &root};
    owner.StoreComponents(context);
    // These keys differ from the ids above, so both forms of the same parameter appear in the tree
    // and either one can make the texts differ.
    YRangeParameter::StoreValue(owner.gain, context, YString("Level"), 0.0);
    YIntParameter::StoreValue(owner.count, context, YString("Steps"), 1);
    YBoolParameter::StoreValue(owner.on, context, YString("Enabled"), false);
    YListParameter::StoreValue(owner.named, context, YString("Choice"));
    YMemoryStream stream;
    root.SaveAsText(stream, false, true);
    return ToText(Contents(stream));
  }
};

// The expected text is not written by hand. One owner really takes the position and is saved;
// another only has it waiting and must save the same text.
TEST_F(YPendingStoreValuesTest, EveryKindWritesTheWaitingValueAsSetNormalizedWouldLeaveIt) {
  // Covers both ends, points between list steps, a value just under 0.5 for kinds that round,
  // positions past the ends, and the non-finite ones. A refused NaN leaves the value alone, so the
  // waiting save must then equal the untouched one.
  const double positions[] = {0.0, 1.0, 0.3, 0.5, 0.73, 0.49999, -0.5, 1.5, kInf, -kInf, kNaN};
  WaitingOwner reference;
  const std::string untouched = Saved(reference);
  const size_t kinds = reference.All().size();
  for (size_t kind = 0; kind < kinds; ++kind) {
    bool moved = false;  // some position writes another value than the parameter's own
    for (const double position : positions) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", position " + std::to_string(position));
      // New owners for each position, so that no value carries over from the one before.
      WaitingOwner set;
      set.All()[kind]->SetNormalized(position);
      const std::string expected = Saved(set);
      moved = moved || expected != untouched;

      WaitingOwner waiting;
      YParameterInterface* parameter = waiting.All()[kind];
      const double before = parameter->GetNormalized();
      {
        // The replacement lasts for this block only. The two checks after it show that neither the
        // value nor a later save keeps anything of it.
        const YPendingStoreValues scope({{parameter, position}});
        EXPECT_EQ(Saved(waiting), expected);
      }
      EXPECT_EQ(parameter->GetNormalized(), before);
      EXPECT_EQ(Saved(waiting), untouched);
    }
    // Without this, a kind whose value is missing from the save would pass, as all its texts would
    // be equal.
    EXPECT_TRUE(moved) << "kind " << kind;
  }
}

// The inner scope wins where both name a parameter, so gain is saved at 0.25 and count at 1.0,
// which is 64. When it ends, the outer 0.75 applies to gain again and count returns to its own 8.
TEST_F(YPendingStoreValuesTest, ScopesNestAndOnlyTheirParametersAreReplaced) {
  WaitingOwner owner;
  WaitingOwner other;
  WaitingOwner both;
  both.gain.SetNormalized(0.25);
  both.count.SetNormalized(1.0);
  WaitingOwner outerOnly;
  outerOnly.gain.SetNormalized(0.75);
  const std::string untouched = Saved(owner);
  {
    // The second entry belongs to another owner. It has the same id as owner.count, yet must not
    // affect it: parameters are matched by object, not by name.
    const YPendingStoreValues outer({{&owner.gain, 0.75}, {&other.count, 1.0}});
    {
      const YPendingStoreValues inner({{&owner.count, 1.0}, {&owner.gain, 0.25}});
      EXPECT_EQ(Saved(owner), Saved(both));
    }
    EXPECT_EQ(Saved(owner), Saved(outerOnly));
  }
  EXPECT_EQ(Saved(owner), untouched);
  // With both scopes gone, a lookup finds nothing and answers null.
  EXPECT_EQ(YPendingStoreValues::Find(owner.gain), nullptr);
}

}  // namespace pending_store_values_test
