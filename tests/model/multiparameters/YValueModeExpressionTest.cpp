// The Expression value mode: template texts (placeholders, decimals, format words, faulty
// templates), the to-value expression, parsing once per change of a text, the value-mode and
// format-word keyword sets, and the object under concurrent text calls and template reloads.
#include "model/multiparameters/YValueModeExpression.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/text/YValueText.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "support/YProgressWatchdog.h"

namespace {

class YValueModeExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override { plugin.SetSampleRate(48000.0); }

  std::string Format(const char* templateText, double x) {
    mp.vmExpression = YString::FromUTF8(templateText);
    YString out("stale");
    YString& result = expression.FormatValue(out, mp, x);
    EXPECT_EQ(&result, &out);
    return out.ToUTF8();
  }
  double Parse(const char* toValue, const char* text) {
    mp.vmExpressionToValue = YString::FromUTF8(toValue);
    return expression.ParseValue(mp, YString::FromUTF8(text));
  }

  YAudioPluginBase plugin;
  YMultiParameter mp{&plugin};
  YValueModeExpression expression;
};

TEST_F(YValueModeExpressionTest, TemplatesShowTheirLiteralTextAndPlaceholderValues) {
  struct Case {
    const char* templateText;
    double x;
    const char* text;
  };
  const Case cases[] = {
      {"Gain stage", 0.0, "Gain stage"},
      {"Gain stage", 0.7, "Gain stage"},
      {"", 0.3, ""},
      {"{x}", 0.126, "0.13"},  // two decimals without a format
      {"{x;0}{x*2;0}", 1.0, "12"},
      {"{x;3}", 0.25, "0.250"},
      {"{x;-1}", 0.6, "1"},
      {"{x;0}", 0.4, "0"},
      {"{x;}", 2.5, "2"},  // rounded, ties to even
      {"{x;12}", 1.0 / 3.0, "0.3333333333"},
      {"{x;99999999999999}", 1.0 / 3.0, "0.3333333333"},
      {"{x;1-2}", 0.26, "0.3"},  // reading stops at the second '-'
      {"{x; 1}", 0.25, "0.25"},  // a blank makes the format a word, and no known one
      {"{x;Percents}", 0.5, "50.0%"},
      {"{x;percents}", 0.5, "50.0%"},
      {"{x;percent}", 0.5, "0.50"},
      {"  Gain {x*24-12;1} dB  ", 0.75, "  Gain 6.0 dB  "},
      {"}x{x;0}", 1.0, "}x1"},  // a "}" before any "{" is plain text
      {"{SR/1000;0} kHz", 0.0, "48 kHz"},
      {"{ x * 2 ; 1 }", 0.5, "1.00"},  // blanks leave the expression; " 1 " is no number
      {"a{x;0}b{x*2;0}c{x*3;0}", 1.0, "a1b2c3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.templateText, c.x), c.text) << c.templateText << " at " << c.x;
}

TEST_F(YValueModeExpressionTest, FormatWordsPassTheValueToTheirValueTexts) {
  struct Case {
    const char* templateText;
    double x;
    YString (*text)(double);
    double passed;
  };
  const Case cases[] = {
      {"{x;percents}", 0.25, FormatPercent, 0.25},
      {"{x;VOLUME}", 0.5, FormatDecibels, 0.5},
      {"{x*2-1;panorama}", 0.25, FormatPan, -0.5},
      {"{x;time}", 0.0125, FormatMilliseconds, 0.0125},
      {"{x;phase}", 0.25, FormatPhase, 0.25},
      {"{x*20000;frequency}", 0.5, FormatFrequency, 10000.0},
      {"{x*1000;note}", 0.44, FormatFrequencyAsNote, 440.0},
      {"{x*1000;cents}", 0.445, FormatCents, 445.0},
      {"{x*1000;noteandcents}", 0.445, FormatFrequencyAsNoteCents, 445.0},
      // The note formats get at least 1 Hz, which still has a name; 0 Hz has none.
      {"{x*1000;note}", 0.0, FormatFrequencyAsNote, 1.0},
      {"{x*1000;cents}", 0.0, FormatCents, 1.0},
      {"{x*1000;noteandcents}", 0.0, FormatFrequencyAsNoteCents, 1.0},
  };
  EXPECT_TRUE(FormatFrequencyAsNote(0.0).IsEmpty());
  for (const Case& c : cases) {
    const std::string expected = c.text(c.passed).ToUTF8();
    EXPECT_FALSE(expected.empty()) << c.templateText;
    EXPECT_EQ(Format(c.templateText, c.x), expected) << c.templateText << " at " << c.x;
  }
}

TEST_F(YValueModeExpressionTest, AFaultyTemplateShowsItsMessageForEveryValue) {
  struct Case {
    const char* templateText;
    const char* message;
  };
  const Case cases[] = {
      {"a{x", "Missing '}'"},
      {"Gain {x;1} and {x", "Missing '}'"},
      {"{}", "Expression '' is empty."},
      {"{;2}", "Expression '' is empty."},
      {"Level {x;0} {x)1}", "Expression 'x)1' terminated before ending."},
  };
  for (const Case& c : cases) {
    for (double x : {0.0, 0.5, 1.0}) EXPECT_EQ(Format(c.templateText, x), c.message) << c.templateText;
    EXPECT_EQ(expression.GetPlaceholderCount(), 0) << c.templateText;
  }
  // A mended template shows values again.
  EXPECT_EQ(Format("a{x;1}", 0.5), "a0.5");
  EXPECT_EQ(expression.GetPlaceholderCount(), 1);
}

TEST_F(YValueModeExpressionTest, ATemplateIsParsedOncePerChangeOfItsText) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Format("{x*100;0} %", i / 4.0), std::to_string(i * 25) + " %");
  EXPECT_EQ(expression.GetTemplateParseCount(), 1);

  // Equal text held in a different form (an owned copy of the literal) is no change either.
  mp.vmExpression = YString::FromUTF8("{x*100;0} %");
  YString out;
  expression.FormatValue(out, mp, 1.0);
  EXPECT_EQ(expression.GetTemplateParseCount(), 1);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(Format("a{x", 0.5), "Missing '}'");
  EXPECT_EQ(expression.GetTemplateParseCount(), 2);
  EXPECT_EQ(Format("{x*100;0} %", 0.5), "50 %");
  EXPECT_EQ(expression.GetTemplateParseCount(), 3);

  // Between changes a text only evaluates and inserts: nothing is compiled or allocated.
  const int64_t allocations = model_test::CountAllocations([&] {
    for (int i = 0; i < 10; ++i) expression.FormatValue(out, mp, i / 10.0);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(out.ToUTF8(), "90 %");

  for (int i = 0; i < 3; ++i) EXPECT_EQ(Parse("x/100", "50"), 0.5);
  EXPECT_EQ(expression.GetToValueCompileCount(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Parse("x/", "50"), 50.0);
  EXPECT_EQ(expression.GetToValueCompileCount(), 2);
  EXPECT_EQ(expression.GetTemplateParseCount(), 3);
}

TEST_F(YValueModeExpressionTest, TypedTextsGoThroughTheToValueExpression) {
  struct Case {
    const char* toValue;
    const char* text;
    double value;
  };
  const Case cases[] = {
      // No expression: the leading number, not limited.
      {"", "0.25", 0.25},
      {"", "150", 150.0},
      {"", "-3 dB", -3.0},
      {"", "1,5", 1.5},
      {"", "loud", 0.0},
      // With one: its value of the leading number, limited to 0..1.
      {"x/100", "150", 1.0},
      {"x/100", "50 %", 0.5},
      {"x/100", "-20", 0.0},
      {"(x+12)/24", "6 dB", 0.75},
      {"x/SR", "24000", 0.5},
      // One that does not compile is ignored.
      {"x/", "0.25", 0.25},
      {"x)1", "150", 150.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Parse(c.toValue, c.text), c.value) << c.toValue << " / " << c.text;
}

TEST_F(YValueModeExpressionTest, ANotANumberFromTheToValueExpressionGivesZero) {
  // A negative number to a fractional power.
  EXPECT_EQ(Parse("x^0.5", "-4"), 0.0);
  EXPECT_EQ(Parse("x^0.5", "0.25"), 0.5);
}

TEST_F(YValueModeExpressionTest, ClearPlaceholdersEmptiesTheArray) {
  EXPECT_EQ(Format("{x;0}-{x;1}-{x;2}", 1.0), "1-1.0-1.00");
  EXPECT_EQ(expression.GetPlaceholderCount(), 3);
  expression.ClearPlaceholders();
  EXPECT_EQ(expression.GetPlaceholderCount(), 0);
  // The template is unchanged, so the literal text is all that is left to show.
  EXPECT_EQ(Format("{x;0}-{x;1}-{x;2}", 1.0), "--");
}

TEST_F(YValueModeExpressionTest, ThreadsHoldingTheComponentLockGetThePercentTextOrZero) {
  mp.vmExpression = YString("{x*10;1} units");
  mp.vmExpressionToValue = YString("x/10");
  std::atomic<int> stage{0};
  YProgressWatchdog watchdog("texts against a held component lock", {"test thread"});
  std::thread holder([&] {
    mp.GetComponentLock().Lock();
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    mp.GetComponentLock().Unlock();
  });
  while (stage.load() != 1) std::this_thread::yield();
  YString out;
  EXPECT_EQ(expression.FormatValue(out, mp, 0.25).ToUTF8(), "25.0%");
  EXPECT_EQ(expression.ParseValue(mp, YString("5")), 0.0);
  stage.store(2);
  holder.join();
  watchdog.Done(0);

  // The caller's own hold is entered again.
  YScopedLock hold(mp.GetComponentLock());
  EXPECT_EQ(expression.FormatValue(out, mp, 0.25).ToUTF8(), "2.5 units");
  EXPECT_EQ(expression.ParseValue(mp, YString("5")), 0.5);
}

TEST(YValueModeNamesTest, ValueModeNamesAndFormatWordsAreFoundByIndex) {
  const char* modes[] = {
      "Percents", "Percents (-100% to 100%)", "By first parameter", "By bank name", "By bank names with percents",
      "By bank name interpolated", "By bank name interpolated log", "By bank number", "By bank number and name",
      "Expression"};
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(YValueModeNames.Find(YString::FromUTF8(modes[i])), i) << modes[i];
    EXPECT_STREQ(YValueModeNames.Key(i), modes[i]);
  }
  const char* words[] = {"percents", "volume", "panorama", "time", "phase", "frequency", "note", "cents",
                         "noteandcents"};
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(YValueModeFormatWords.Find(YString::FromUTF8(words[i])), i) << words[i];

  struct Case {
    const char* text;
    int32_t mode;
    int32_t word;
  };
  const Case cases[] = {
      {"EXPRESSION", 9, -1}, {"by bank NAME", 3, -1}, {"NoteAndCents", -1, 8}, {"Percents", 0, 0},
      {"percent", -1, -1},   {"", -1, -1},            {"Expression ", -1, -1}, {" note", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YValueModeNames.Find(YString::FromUTF8(c.text)), c.mode) << c.text;
    EXPECT_EQ(YValueModeFormatWords.Find(YString::FromUTF8(c.text)), c.word) << c.text;
  }
}

TEST(YValueModeExpressionSlotTest, ThreadsMakeOneObjectOnFirstUse) {
  YValueModeExpressionSlot slot;
  EXPECT_EQ(slot.Find(), nullptr);
  std::vector<YValueModeExpression*> seen(8, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = &slot.Get();
    });
  }
  go.store(true);
  for (std::thread& t : threads) t.join();
  ASSERT_NE(slot.Find(), nullptr);
  for (YValueModeExpression* object : seen) EXPECT_EQ(object, slot.Find());
  EXPECT_EQ(&slot.Get(), slot.Find());
}

// Two threads format and parse through one object while a third reloads the owner's texts under its
// ComponentLock, as a load does. Every text is a whole rendering of one of the templates, or the
// percent text (or 0) of a call that found the lock or the object busy. Between reloads the loader
// waits for a few whole renderings, so that every template is really parsed and shown.
TEST_F(YValueModeExpressionTest, ThreadsTextsWhileTheTemplatesAreReloaded) {
  const char* templates[] = {"A {x*100;0}", "B {x*10;1} {x;percents}", "a{x"};
  mp.vmExpression = YString::FromUTF8(templates[2]);
  std::atomic<bool> stop{false};
  std::atomic<int> rendered{0};
  YProgressWatchdog watchdog("texts against template reloads", {"loading thread", "worker 1", "worker 2"});
  std::thread loader([&] {
    for (int i = 0; i < 300; ++i) {
      watchdog.Advance(0);
      {
        YScopedLock hold(mp.GetComponentLock());
        mp.vmExpression = YString::FromUTF8(templates[i % 3]);
        mp.vmExpressionToValue = YString::FromUTF8(i % 2 == 0 ? "x/100" : "x/");
      }
      const int target = rendered.load() + 3;
      while (rendered.load() < target) std::this_thread::yield();
    }
    watchdog.Done(0);
    stop.store(true);
  });
  auto worker = [&](std::vector<std::string>& unexpected, size_t party) {
    const std::string allowed[] = {"A 50", "B 5.0 50.0%", "Missing '}'", "50.0%"};
    YString out;
    while (!stop.load()) {
      const std::string text = expression.FormatValue(out, mp, 0.5).ToUTF8();
      bool found = false;
      for (const std::string& a : allowed) found = found || a == text;
      if (!found) unexpected.push_back(text);
      if (text != "50.0%") ++rendered;
      const double v = expression.ParseValue(mp, YString("50"));
      if (v != 0.0 && v != 0.5 && v != 50.0) unexpected.push_back("parsed " + std::to_string(v));
      watchdog.Advance(party);
    }
    watchdog.Done(party);
  };
  std::vector<std::string> unexpectedA, unexpectedB;
  std::thread a([&] { worker(unexpectedA, 1); });
  std::thread b([&] { worker(unexpectedB, 2); });
  a.join();
  b.join();
  loader.join();
  EXPECT_EQ(unexpectedA, std::vector<std::string>{});
  EXPECT_EQ(unexpectedB, std::vector<std::string>{});
  EXPECT_GE(rendered.load(), 900);
}

}  // namespace
