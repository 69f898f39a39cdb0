/*
 * Checks how a filter's pattern string is split and how a filter list decides on a file name. A
 * list accepts a name as soon as one of its filters does, and a filter compares the whole
 * extension with its patterns, ignoring case and accents. Three empty cases are kept apart: a list
 * without filters refuses everything, a filter without patterns accepts everything, and an empty
 * pattern accepts names without an extension.
 */
#include "core/files/YFileFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"

namespace {

using core_test::Text;

struct AcceptCase {
  const char* name;
  bool accepted;
};

void ExpectAccepts(const YFileFilterList& list, const std::vector<AcceptCase>& cases) {
  // The name is added to the message because a failure inside the loop would otherwise not tell
  // which case it was.
  for (const AcceptCase& c : cases) EXPECT_EQ(list.Accept(Text(c.name)), c.accepted) << c.name;
}

TEST(YFileFilterTest, PatternsAreSplitAtSemicolonsAndSortedFolded) {
  const YFileFilter filter(Text("Audio files"), Text("wav;AIFF;;flac"));
  EXPECT_EQ(filter.name.ToUTF8(), "Audio files");
  std::vector<std::string> patterns;
  for (int32_t i = 0; i < filter.patterns.Count(); ++i) patterns.push_back(filter.patterns[i].ToUTF8());
  // Three semicolons give four patterns: the gap in ';;' counts as an empty one and sorts first.
  // Sorting leaves the spelling alone, so AIFF keeps its capitals.
  EXPECT_EQ(patterns, (std::vector<std::string>{"", "AIFF", "flac", "wav"}));
  // An empty string gives no pattern at all, not one empty pattern; the two mean different things
  // to Accept.
  EXPECT_EQ(YFileFilter(Text("All"), YString()).patterns.Count(), 0);
}

TEST(YFileFilterTest, AcceptMatchesWholeExtensionsCaseAndAccentBlind) {
  YFileFilterList list;
  list.Add(Text("Audio files"), Text("wav;aiff;flac"));
  ExpectAccepts(list, {
                          {"/s/Kick.WAV", true},            // the first pattern in capitals
                          {"/s/loop.flac", true},           // the last pattern
                          {"/s/pad.wäv", true},             // accents folded
                          {"/s/notes.txt", false},          // another extension
                          {"/s/README", false},             // no extension
                          {"/s/take.fla", false},           // a prefix of a pattern
                          {"/s/take.flacx", false},         // a pattern that is a prefix of the extension
                          {"/s.wav/readme", false},         // a '.' in a folder does not count
                          {"C:\\s\\Snare.Aiff", true},      // '\\' separates too
                      });
}

TEST(YFileFilterTest, AFilterWithoutPatternsAcceptsEveryNameWhereverItStands) {
  YFileFilterList list;
  list.Add(Text("Presets"), Text("preset"));
  list.Add(Text("All files"), YString());
  // The first filter refuses three of these names, so the answer comes from the second one; even
  // the empty name passes.
  ExpectAccepts(list, {{"a.preset", true}, {"a.txt", true}, {"noextension", true}, {"", true}});
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1].name.ToUTF8(), "All files");
}

TEST(YFileFilterTest, TwoSemicolonsInARowGiveAnEmptyPatternForNamesWithoutExtension) {
  YFileFilterList list;
  list.Add(Text("Text"), Text("txt;;md"));
  // README has no dot and 'file.' has nothing after it, so both have an empty extension and match
  // the pattern between the semicolons.
  ExpectAccepts(list, {{"README", true}, {"file.", true}, {"a.md", true}, {"a.doc", false}});
}

TEST(YFileFilterTest, AnEmptyListAcceptsNothingAndClearEmptiesIt) {
  YFileFilterList list;
  EXPECT_FALSE(list.Accept(Text("a.wav")));
  list.Add(Text("Audio"), Text("wav"));
  EXPECT_TRUE(list.Accept(Text("a.wav")));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Accept(Text("a.wav")));
}

}  // namespace
