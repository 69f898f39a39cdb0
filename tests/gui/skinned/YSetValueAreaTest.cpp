// The set area: the target a press sets (the ratio, else the parameter's reading of the value
// text), the set, commit and change notice it gives the parameter, the press at the value it has
// already, the hand cursor, the nothing it paints and its teardown.
#include "gui/skinned/YSetValueArea.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YParameter.h"
#include "gui/skinned/YSkinnedTestSupport.h"
#include "support/YTeardownLog.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// A parameter that writes down what is done to it. Its texts are percentages: "40" reads as 0.4.
class YRecordingParameter : public YParameterInterface {
 public:
  YRecordingParameter() { ChangeEvent().AddCallback(this, &YRecordingParameter::OnChange); }
  ~YRecordingParameter() override { DisconnectAll(); }
  bool SetNormalized(double position) override {
    log.push_back("set " + std::to_string(position));
    stored = position;
    return true;
  }
  double GetNormalized() const override { return stored; }
  void CommitValue() override { log.push_back("commit"); }
  double TextToValue(const YString& text) const override { return text.ToDouble() / 100.0; }
  void OnChange(const YParameterEventArgs&) { log.push_back("changed"); }

  double stored = 0.0;
  std::vector<std::string> log;
};

class YSetValueAreaTest : public ::testing::Test {
 protected:
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSetValueArea* Make(const Attributes& attributes, YPoint at = {20, 10}) {
    auto* area = new YSetValueArea(&window.Root(), YString("Set"), &parameter);
    area->SetPosition(at);
    area->ReadLook(Element(attributes));
    return area;
  }

  YXMLItem layout{YString("layout")};
  YRecordingParameter parameter;
  gui_kit::YControlTestWindow window{{120, 60}};
};

TEST_F(YSetValueAreaTest, APressSetsCommitsAndNotifiesTheTarget) {
  const struct {
    Attributes attributes;
    double current;
    std::vector<std::string> log;
  } cases[] = {
      {{{"value", "80"}, {"ratio", "0.25"}, {"size", "30,12"}}, 0.0, {"set 0.250000", "commit", "changed"}},
      {{{"value", "40"}, {"ratio", "-1"}, {"size", "30,12"}}, 0.0, {"set 0.400000", "commit", "changed"}},
      {{{"value", "40"}, {"size", "30,12"}}, 0.0, {"set 0.400000", "commit", "changed"}},
      {{{"value", "0"}, {"ratio", "0"}, {"size", "30,12"}}, 0.5, {"set 0.000000", "commit", "changed"}},
      // At the value it has already (within 1e-8): nothing.
      {{{"value", "80"}, {"ratio", "0.25"}, {"size", "30,12"}}, 0.25 + 5e-9, {}},
      {{{"value", "40"}, {"size", "30,12"}}, 0.4 - 5e-9, {}},
  };
  for (const auto& c : cases) {
    YSetValueArea* area = Make(c.attributes);
    window.Layout();
    window.Tick();
    parameter.stored = c.current;
    parameter.log.clear();
    window.Press(25, 15);
    window.Release(25, 15);
    EXPECT_EQ(parameter.log, c.log) << c.attributes[0].second << " at " << c.current;
    delete area;
  }
}

TEST_F(YSetValueAreaTest, ReadLookNeedsValueAndSize) {
  YSetValueArea* area = Make({{"value", "-6 dB"}, {"size", "30;12"}});
  EXPECT_EQ(area->GetValueText().ToUTF8(), "-6 dB");
  EXPECT_EQ(area->GetRatio(), -1.0);
  EXPECT_EQ(area->GetSize(), (YSize{30, 12}));
  for (const auto& [attributes, missing] :
       std::vector<std::pair<Attributes, std::string>>{{{{"size", "30,12"}, {"ratio", "0.5"}}, "value"},
                                                       {{{"value", "1"}}, "size"}}) {
    YSetValueArea plain(&window.Root(), YString("Set"), &parameter);
    try {
      plain.ReadLook(Element(attributes));
      ADD_FAILURE() << "no error without " << missing;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (" + missing + ").");
    }
    EXPECT_EQ(plain.GetRatio(), -1.0);  // nothing half-read
  }
}

TEST_F(YSetValueAreaTest, TheHandCursorNothingPaintedAndOtherEventsPassOn) {
  YSetValueArea* area = Make({{"value", "50"}, {"size", "30,12"}});
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(area->GetCursorKind({3, 3}, cursor), 4);
  drawer_test::YRecordingDrawer recorder;
  EXPECT_FALSE(area->PaintFrame(recorder));
  EXPECT_TRUE(recorder.calls.empty());
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(30, 15), window.Pixel(5, 5));  // the window's face shows through

  YInputEvent release;
  release.kind = YInputEvent::kLeftRelease;
  release.x = 25;
  release.y = 15;
  area->HandleEvent(release);
  EXPECT_TRUE(parameter.log.empty());
}

// The area owns one text: its teardown comes before the control base's, each once.
TEST_F(YSetValueAreaTest, TeardownReleasesTheValueTextBeforeTheControlBase) {
  YSetValueArea* area = Make({{"value", "40"}, {"ratio", "0.25"}, {"size", "30,12"}});
  ASSERT_EQ(area->GetValueText().ToUTF8(), "40");
  test_support::YTeardownLog trace;
  delete area;
  EXPECT_EQ(trace.Only({"YSetValueArea", "YControl"}), (std::vector<std::string>{"YSetValueArea", "YControl"}));
}

}  // namespace
