#include "core/text/YSearchQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/text/YString.h"

namespace {

using core_test::Text;

// The compiled terms, group by group, as the finders hold them (folded, lower case).
std::vector<std::vector<std::string>> Groups(const YSearchQuery& query) {
  std::vector<std::vector<std::string>> out;
  for (int32_t g = 0; g < query.GroupCount(); ++g) {
    std::vector<std::string> terms;
    for (int32_t t = 0; t < query.Group(g).Count(); ++t) {
      const YStringFinder& finder = *query.Group(g)[t];
      EXPECT_FALSE(finder.IsCaseSensitive());
      const YByteBuffer& pattern = finder.GetPattern();
      terms.emplace_back(reinterpret_cast<const char*>(pattern.Data()), pattern.Size());
    }
    out.push_back(terms);
  }
  return out;
}

TEST(YSearchQueryTest, CompileSplitsAlternativesAndTerms) {
  struct Case {
    std::string text;
    std::vector<std::vector<std::string>> groups;
  };
  const Case cases[] = {
      {"drum&kick|snare", {{"drum", "kick"}, {"snare"}}},
      {"a&&b", {{"a", "", "b"}}},
      {"", {}},
      {"|Hat||", {{"hat"}}},  // a piece without terms makes no group
  };
  for (const Case& c : cases) {
    YSearchQuery query;
    query.Compile(Text(c.text));
    EXPECT_EQ(Groups(query), c.groups) << "'" << c.text << "'";
  }
}

TEST(YSearchQueryTest, MatchesWhenAllTermsOfSomeGroupOccur) {
  struct Case {
    std::string query;
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {"drum&kick|snare", "Big Kick Drum", true},
      {"drum&kick|snare", "Drum", false},
      {"drum&kick|snare", "Snare 1", true},
      {"drum&kick|snare", "SNÄRE", true},  // accents folded
      {"a&&b", "bar", true},               // the empty middle term is found anywhere
      {"a&&b", "bbb", false},
      {"", "", true},
      {"", "anything", true},
      {"|", "anything", true},  // no group at all
  };
  for (const Case& c : cases) {
    YSearchQuery query;
    query.Compile(Text(c.query));
    EXPECT_EQ(query.Matches(Text(c.text)), c.matches) << "'" << c.query << "' in '" << c.text << "'";
  }
}

TEST(YSearchQueryTest, CompileReplacesTheOldQuery) {
  YSearchQuery query;
  query.Compile(Text("kick|snare|hat"));
  query.Compile(Text("pad"));
  EXPECT_EQ(Groups(query), (std::vector<std::vector<std::string>>{{"pad"}}));
  EXPECT_FALSE(query.Matches(Text("kick")));
  query.Clear(YKeep::Destroy, YFreeStorage::Yes);
  EXPECT_EQ(query.GroupCount(), 0);
  EXPECT_TRUE(query.Matches(Text("kick")));
}

}  // namespace
