// The record of a plug-in tree's loads: which failure's message the host hears when several
// sections fail, and which load reports the missing resources that nested loads collect.
#include "plugin/core/YStateLoads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages in the order the sections fail; an empty one stands for a failure that was no YException.
TEST(YStateLoadsTest, TheFirstFailureNamesTheLoadsFault) {
  const struct {
    std::vector<const char*> messages;
    const char* kept;
  } cases[] = {
      {{}, ""},
      {{"first"}, "first"},
      {{"first", "second", "third"}, "first"},
      // A first failure without a message keeps its place: a later message does not stand for it.
      {{"", "second"}, ""},
  };
  for (const auto& c : cases) {
    YStateLoads loads;
    loads.NoteFailure(YString("from the last load"));
    loads.ClearFailures();
    for (const char* message : c.messages) loads.NoteFailure(YString::FromUTF8(message));
    EXPECT_EQ(loads.GetFailureCount(), static_cast<int32_t>(c.messages.size())) << c.kept;
    EXPECT_EQ(loads.GetFailureText().ToUTF8(), c.kept);
  }
}

TEST(YStateLoadsTest, TheOutermostLoadReportsWhatNestedLoadsMiss) {
  const auto texts = [](const std::vector<YString>& names) {
    std::vector<std::string> out;
    for (const YString& name : names) out.push_back(name.ToUTF8());
    return out;
  };
  YStateLoads loads;
  loads.Enter();
  loads.AddMissingResource(YString("kick.wav"));
  loads.Enter();
  EXPECT_EQ(loads.GetMissingResourceCount(), 1) << "a nested load keeps the outer one's names";
  loads.AddMissingResource(YString("snare.wav"));
  loads.Leave();
  EXPECT_TRUE(loads.TakeMissingResources().empty()) << "the outer load still runs";
  EXPECT_EQ(loads.GetMissingResourceCount(), 2);
  loads.Leave();
  EXPECT_EQ(loads.GetDepth(), 0);
  EXPECT_EQ(texts(loads.TakeMissingResources()), (std::vector<std::string>{"kick.wav", "snare.wav"}));
  EXPECT_EQ(loads.GetMissingResourceCount(), 0) << "reported once";

  // A new outermost load starts with an empty list; a leave too many keeps the depth at 0.
  loads.AddMissingResource(YString("left over"));
  loads.Enter();
  EXPECT_EQ(loads.GetMissingResourceCount(), 0);
  loads.Leave();
  loads.Leave();
  EXPECT_EQ(loads.GetDepth(), 0);
}

}  // namespace
