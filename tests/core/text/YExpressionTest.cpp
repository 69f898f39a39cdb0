#include "core/text/YExpression.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YRandom.h"
#include "core/threads/YEventTestSupport.h"

namespace {

using core_test::ExpectThrows;
using core_test::Text;

// Variables x and y, and a compile-and-evaluate helper.
class YExpressionTest : public ::testing::Test {
 protected:
  YExpressionTest() {
    variables_.Add(YString("x"), &x_);
    variables_.Add(YString("y"), &y_);
  }

  double Eval(const std::string& text, double x = 0.0) {
    x_ = x;
    std::unique_ptr<YExpression> tree = CompileExpression(Text(text), variables_);
    return tree->Evaluate(variables_);
  }

  double x_ = 0.0;
  double y_ = 0.0;
  YExpressionVariables variables_;
};

struct Case {
  const char* text;
  double x;
  double expected;
};

void ExpectValue(double actual, double expected, const std::string& text) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << text;
  } else if (std::isinf(expected) || expected == 0.0) {
    EXPECT_EQ(actual, expected) << text;
  } else {
    EXPECT_NEAR(actual, expected, 1e-13 * std::fabs(expected)) << text;
  }
}

// The grammar: precedence, association, signs, names, forgiving ends, and blanks.
TEST_F(YExpressionTest, GrammarCases) {
  const double e = std::exp(1.0);
  const Case cases[] = {
      {"2+3*4", 0, 14},
      {"(2+3)*4", 0, 20},
      {"2^3^2", 0, 64},  // left to right
      {"3-2-1", 0, 0},
      {"-2^2", 0, 4},  // one-operand minus binds tightest
      {"-sin(x)^2", 1, std::sin(1.0) * std::sin(1.0)},
      {"2*-3", 0, -6},  // a negative number
      {"2*-x", 3, -6},
      {"2--3", 0, 5},
      {"--3", 0, 3},
      {"1/0", 0, 1e10},
      {"-1/0", 0, -1e10},
      {"5%0", 0, std::fmod(5.0, 1e-10)},
      {"max(1,2)", 0, 2},
      {"max(1,2)^2", 0, 4},
      {"2^max(1,2)", 0, 4},
      {"limit(5,0,1)", 0, 1},
      {"to01(5,0,10)", 0, 0.5},
      {"fromdb(0)", 0, 1},
      {"todb(0)", 0, -200},
      {"1==1.00000000001", 0, 1},
      {"0.1+0.2==0.3", 0, 1},
      {"1<2&&3<4", 0, 1},
      {"x>1?10:20", 2, 10},
      {"x>1?10:20", 0, 20},
      {"1?5:0?7:9", 0, 7},  // (1?5:0)?7:9; to the right it would be 5
      {"PI", 0, 3.141592653589793},
      {"Sin(0)", 0, 0},
      {"MAX(1,2)", 0, 2},
      {"E*ln2*SQRT2", 0, e * 0.6931471805599453 * 1.4142135623730951},
      {"X*2", 4, 8},
      {"foo+1", 0, 1},  // unknown names are 0
      {"(1+2", 0, 3},   // a missing ")" is accepted
      {"2*(3", 0, 6},
      {"2)", 0, 2},
      {"1e+5", 0, 100000},
      {"1E-3", 0, 0.001},
      {"1.5.7", 0, 1.5},  // the number's text ends at its second point
      {" 2 +\t3\n* 4\r", 0, 14},
      {"\x01" "7\x1F", 0, 7},
  };
  for (const Case& c : cases) ExpectValue(Eval(c.text, c.x), c.expected, c.text);
}

// Each table entry that makes a node, with its guards and its unguarded IEEE results.
TEST_F(YExpressionTest, EveryOperatorAndFunction) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double log1000 = std::log(1000.0);
  const Case cases[] = {
      {"-(3)", 0, -3},
      {"!(1e-11)", 0, 1},
      {"!(1e-10)", 0, 0},
      {"!(0-2)", 0, 0},
      {"2+3", 0, 5},
      {"7-2", 0, 5},
      {"3*4", 0, 12},
      {"1/4", 0, 0.25},
      {"1/1e-11", 0, 1e10},        // a tiny divisor becomes 1e-10 ...
      {"1/(0-1e-11)", 0, -1e10},   // ... keeping its sign
      {"1/(0-1e-9)", 0, -1e9},
      {"2^10", 0, 1024},
      {"7.5%2", 0, 1.5},
      {"5%(0-1)", 0, std::fmod(5.0, 1e-10)},
      {"max(3,-2)", 0, 3},
      {"min(3,-2)", 0, -2},
      {"limit(-1,0,1)", 0, 0},
      {"limit(0.5,1,0)", 0, 1},  // lo wins over hi
      {"to01(20,0,10)", 0, 1},
      {"to01(1,1,1)", 0, nan},
      {"from01(0.25,10,20)", 0, 12.5},
      {"from01(2,10,20)", 0, 20},
      {"tom11(7.5,5,10)", 0, 0},
      {"tom11(0,5,10)", 0, -1},
      {"fromm11(0,10,20)", 0, 15},
      {"fromm11(-3,10,20)", 0, 10},
      {"sqrt(16)", 0, 4},
      {"sqrt(-4)", 0, 0},
      {"sqr(-3)", 0, 9},
      {"abs(-2.5)", 0, 2.5},
      {"exp(1)", 0, std::exp(1.0)},
      {"sin(0.5)", 0, std::sin(0.5)},
      {"cos(0.5)", 0, std::cos(0.5)},
      {"tan(0.5)", 0, std::tan(0.5)},
      {"sinh(0.5)", 0, std::sinh(0.5)},
      {"cosh(0.5)", 0, std::cosh(0.5)},
      {"tanh(0.5)", 0, std::tanh(0.5)},
      {"inv(4)", 0, 0.25},
      {"inv(0)", 0, inf},
      {"asin(0.5)", 0, std::asin(0.5)},
      {"asin(2)", 0, nan},
      {"acos(0.5)", 0, std::acos(0.5)},
      {"atan(2)", 0, std::atan(2.0)},
      {"ln(e)", 0, 1},
      {"ln(0)", 0, std::log(1e-10)},
      {"ln(-5)", 0, std::log(1e-10)},
      {"log10(1000)", 0, 3},
      {"log10(0)", 0, -10},
      {"log(8,2)", 0, 3},
      {"log(0,10)", 0, -10},
      {"log(8,1)", 0, inf},
      {"sgn(0)", 0, 0},
      {"sgn(-3)", 0, -1},
      {"sgn(2)", 0, 1},
      {"floor(-1.5)", 0, -2},
      {"ceil(-1.5)", 0, -1},
      {"round(2.5)", 0, 3},
      {"round(-2.5)", 0, -2},
      {"rand(0)", 0, 0},
      {"f01(200)", 0, std::log(10.0) / log1000},  // log base 1000 of x / 20
      {"f01(20000)", 0, 1},
      {"f01(1)", 0, 0},
      {"ffrom01(0.5)", 0, 20 * std::sqrt(1000.0)},
      {"ffrom01(1)", 0, 20000},
      {"ffrom01(2)", 0, 20000},
      {"ffrom01(-1)", 0, 20},
      {"todb(10)", 0, 20},
      {"todb(-1)", 0, -200},
      {"fromdb(20)", 0, 10},
      {"fromdb(-6)", 0, std::pow(10.0, -0.3)},
      {"1==1.0000000002", 0, 0},
      {"1!=1.00000000001", 0, 0},
      {"1!=1.0000000002", 0, 1},
      {"1<1.00000000001", 0, 0},
      {"1<1.0000000002", 0, 1},
      {"1.00000000001<=1", 0, 1},
      {"1.0000000002<=1", 0, 0},
      {"1.00000000001>1", 0, 0},
      {"1.0000000002>1", 0, 1},
      {"1>=1.00000000001", 0, 1},
      {"1>=1.0000000002", 0, 0},
      {"1&&1e-11", 0, 0},
      {"2&&-3", 0, 1},
      {"0||1e-11", 0, 0},
      {"0||-1", 0, 1},
      {"1^^1", 0, 0},
      {"1^^0", 0, 1},
      {"0?1:2", 0, 2},
      {"1e-11?1:2", 0, 2},
      {"-1?1:2", 0, 1},
  };
  for (const Case& c : cases) ExpectValue(Eval(c.text, c.x), c.expected, c.text);

  // The table itself: 52 entries, the named functions exactly 8 to 40.
  for (int32_t i = 0; i < kExpressionOperatorCount; ++i) {
    EXPECT_EQ(ExpressionOperators[i].isFunction, i >= 8 && i <= 40) << ExpressionOperators[i].name;
  }
  EXPECT_STREQ(ExpressionOperators[50].name, "?");
  EXPECT_EQ(ExpressionOperators[50].arity, 0);
}

// The operand that comes first in the text becomes first; "2*-3" holds a negative number, "-2^2" a
// one-operand minus under the power.
TEST_F(YExpressionTest, TreeShape) {
  std::unique_ptr<YExpression> product = CompileExpression(YString("2*-3"), variables_);
  auto* binary = dynamic_cast<YExpressionBinary*>(product.get());
  ASSERT_NE(binary, nullptr);
  EXPECT_STREQ(binary->op->name, "*");
  auto* constant = dynamic_cast<YExpressionConstant*>(binary->second.get());
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->value, -3);

  std::unique_ptr<YExpression> power = CompileExpression(YString("-2^2"), variables_);
  binary = dynamic_cast<YExpressionBinary*>(power.get());
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(binary->op, &ExpressionOperators[6]);
  auto* unary = dynamic_cast<YExpressionUnary*>(binary->first.get());
  ASSERT_NE(unary, nullptr);
  EXPECT_EQ(unary->op, &ExpressionOperators[0]);
  EXPECT_EQ(power->Height(), 3);

  std::unique_ptr<YExpression> variable = CompileExpression(YString("Y"), variables_);
  auto* y = dynamic_cast<YExpressionVariable*>(variable.get());
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->index, 1);
}

TEST_F(YExpressionTest, Errors) {
  struct ErrorCase {
    const char* text;
    const char* message;
  };
  const ErrorCase cases[] = {
      {"1e5", "Invalid floating point number."},
      {"2*1e", "Invalid floating point number."},
      {"sin+1", "Invalid function in 'sin+1'."},
      {"1+sqrt", "Invalid function in '1+sqrt'."},
      {"2+", "Not enough arguments for '+' in '2+'."},
      {"*2", "Not enough arguments for '*' in '*2'."},
      {"-", "Not enough arguments for '-' in '-'."},
      {"1:2:3", "Not enough arguments for ':' in '1:2:3'."},
      {"", "Expression '' is empty."},
      {" \t ", "Expression '' is empty."},
      {"()", "Expression '()' is empty."},
      {"max(1)", "Expression 'max(1)' is empty."},
      {"2x", "Expression '2x' could not be completely parsed."},
      {"2 x", "Expression '2x' could not be completely parsed."},  // the text without its blanks
      {"(1,2)", "Expression '(1,2)' could not be completely parsed."},
      {"x{0}", "Expression 'x{0}' could not be completely parsed."},
      {"2#", "Expression '2#' could not be completely parsed."},
      {"1,2", "Expression '1,2' terminated before ending."},
      {"(1+2)*(3+4)*max(5,6)-sin(7)+2)3", "Expression '(1+2)*(3+4)*max(5,6)-sin(7)+2)3' terminated before ending."},
      {"(1+2)*(3+4)*max(5,6)-sin+7", "Invalid function in '(1+2)*(3+4)*max(5,6)-sin+7'."},
      {"(1+2)*(3+4)*max(5,sqr(6)-,1)", "Not enough arguments for '-' in '(1+2)*(3+4)*max(5,sqr(6)-,1)'."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectThrows([&] { (void)CompileExpression(Text(c.text), variables_); }, c.message, 0);
  }
}

// Parentheses and function arguments nest 256 deep; the tree may be 1024 nodes high. Beyond either,
// the text is refused before the parser or an evaluation could run out of stack.
TEST_F(YExpressionTest, NestingLimits) {
  const std::string deepest = std::string(256, '(') + "1" + std::string(256, ')');
  EXPECT_EQ(Eval(deepest), 1);
  // The messages quote the 64 units around where the parse stood.
  const std::string tooDeep = std::string(257, '(') + "1";
  ExpectThrows([&] { (void)CompileExpression(Text(tooDeep), variables_); },
               "Expression '..." + std::string(63, '(') + "1' is nested too deeply.", 0);
  std::string functions;
  for (int i = 0; i < 300; ++i) functions += "sqr(";
  functions += "1";
  std::string sixteenCalls;
  for (int i = 0; i < 16; ++i) sixteenCalls += "sqr(";
  ExpectThrows([&] { (void)CompileExpression(Text(functions), variables_); },
               "Expression '..." + sixteenCalls + "...' is nested too deeply.", 0);

  std::string sum = "1";
  for (int i = 0; i < 1023; ++i) sum += "+1";
  EXPECT_EQ(Eval(sum), 1024);
  sum += "+1";
  std::string lastTerms;
  for (int i = 0; i < 32; ++i) lastTerms += "+1";
  ExpectThrows([&] { (void)CompileExpression(Text(sum), variables_); },
               "Expression '..." + lastTerms + "' is nested too deeply.", 0);
  const std::string signs = std::string(5000, '-') + "1";
  ExpectThrows([&] { (void)CompileExpression(Text(signs), variables_); },
               "Expression '..." + std::string(63, '-') + "1' is nested too deeply.", 0);
}

// A long text (a state may hold a megabyte of it) is quoted as the 64 units around the error, cut
// marks on the cut sides, never half a surrogate pair; texts up to 64 units are quoted whole.
TEST_F(YExpressionTest, ErrorsQuoteAnExcerpt) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  std::string emojis;
  for (int i = 0; i < 40; ++i) emojis += emoji;
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += emoji;
  struct ExcerptCase {
    std::string text;
    std::string quote;
  };
  const ExcerptCase cases[] = {
      {std::string(500000, 'x') + ")" + std::string(500000, 'y'),
       "..." + std::string(31, 'x') + ")" + std::string(32, 'y') + "..."},
      {std::string(1000000, 'x') + ")2", "..." + std::string(62, 'x') + ")2"},
      {"2)" + std::string(1000000, 'y'), "2)" + std::string(62, 'y') + "..."},
      {std::string(100, 'x') + ")y" + emojis, "..." + std::string(31, 'x') + ")y" + fifteen + "..."},
      {std::string(62, 'x') + ")y", std::string(62, 'x') + ")y"},
  };
  for (const ExcerptCase& c : cases) {
    SCOPED_TRACE(c.quote);
    ExpectThrows([&] { (void)CompileExpression(Text(c.text), variables_); },
                 "Expression '" + c.quote + "' terminated before ending.", 0);
  }
  // Every message of the parser is bounded the same way.
  const std::string longName(1000000, 'x');
  ExpectThrows([&] { (void)CompileExpression(Text(longName + "+"), variables_); },
               "Not enough arguments for '+' in '..." + std::string(63, 'x') + "+'.", 0);
  ExpectThrows([&] { (void)CompileExpression(Text(longName + "+sin"), variables_); },
               "Invalid function in '..." + std::string(60, 'x') + "+sin'.", 0);
}

// ParseExpression consumes its closing "," or ")" and leaves the position behind it.
TEST_F(YExpressionTest, ParseStopsBehindSeparators) {
  const YString text("1+2,x*4)5");
  int32_t position = 0;
  EXPECT_EQ(ParseExpression(text, variables_, position)->Evaluate(variables_), 3);
  EXPECT_EQ(position, 4);
  x_ = 2;
  EXPECT_EQ(ParseExpression(text, variables_, position)->Evaluate(variables_), 8);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(ParseExpression(text, variables_, position)->Evaluate(variables_), 5);
  EXPECT_EQ(position, 9);
}

TEST(YExpressionVariablesTest, NamesAndValues) {
  double values[12] = {};
  YExpressionVariables variables;
  for (int i = 0; i < 12; ++i) {
    values[i] = i * 10.0;
    EXPECT_EQ(variables.Add(Text("v" + std::to_string(i)), &values[i]), i);
  }
  double first = 1;
  double second = 2;
  double symbol = 3;
  variables.Add(YString("Gain"), &first);
  variables.Add(YString("GAIN"), &second);
  variables.Add(YString("$"), &symbol);
  EXPECT_EQ(variables.Count(), 15);
  EXPECT_EQ(variables.GetValue(11), 110);
  EXPECT_EQ(variables.GetValue(15), 0);
  EXPECT_EQ(variables.GetValue(-1), 0);

  // The first of equal names (case ignored) wins. A run of symbols can name a variable too, where
  // it ends before a letter, digit, "!", "(", "-" or "," (so "+$" would be one unknown token).
  std::unique_ptr<YExpression> tree = CompileExpression(YString("$-1+gain*100+v11"), variables);
  EXPECT_EQ(tree->Evaluate(variables), 100 + 110 + 3 - 1);
  values[11] = 7;
  first = 0.5;
  EXPECT_EQ(tree->Evaluate(variables), 50 + 7 + 3 - 1);
}

TEST(YExpressionVariablesTest, NamedValuesResizeAndClear) {
  YExpressionVariables variables;
  double bound = 4;
  variables.Resize(3);
  EXPECT_EQ(variables.SlotCapacity(), 3);  // inline, exactly as asked
  variables.AddVariable(YString("x"), &bound);
  YNamedValueSlot* sr = variables.AddNamedValue(YString("SR"), 48000);
  EXPECT_EQ(sr->bound, 0);
  std::unique_ptr<YExpression> tree = CompileExpression(YString("x*sr"), variables);
  EXPECT_EQ(tree->Evaluate(variables), 192000);
  bound = 0.5;
  EXPECT_EQ(tree->Evaluate(variables), 24000);

  // Past 16 slots the table moves to the heap and grows to powers of two; the values stay.
  for (int i = 0; i < 20; ++i) variables.AddNamedValue(Text("n" + std::to_string(i)), i);
  EXPECT_EQ(variables.Count(), 22);
  EXPECT_EQ(variables.SlotCapacity(), 32);
  EXPECT_EQ(variables.GetValue(1), 48000);
  EXPECT_EQ(variables.GetValue(21), 19);
  EXPECT_EQ(tree->Evaluate(variables), 24000);
  variables.Resize(2);  // never below the count
  EXPECT_EQ(variables.Count(), 22);

  variables.Clear();
  EXPECT_EQ(variables.Count(), 0);
  EXPECT_EQ(variables.SlotCapacity(), 0);
  EXPECT_EQ(variables.GetValue(0), 0);
  variables.AddNamedValue(YString("y"), 2);
  EXPECT_EQ(variables.GetValue(0), 2);
}

// The operands of a node are evaluated last first; each "rand" takes the next draw of the shared
// state, and the draw whose 32 bits are all set gives 0.
TEST_F(YExpressionTest, RandomDraws) {
  const auto unit = [](uint64_t& state) {
    state = (state * 0x5DEECE66DULL + 11) & ((uint64_t{1} << 48) - 1);
    const uint32_t v = static_cast<uint32_t>(state >> 16);
    return v == 0xFFFFFFFFu ? 0.0 : v * 2.3283064370807974e-10;
  };
  std::unique_ptr<YExpression> difference = CompileExpression(YString("rand(1)-rand(10)"), variables_);
  std::unique_ptr<YExpression> clamp = CompileExpression(YString("limit(rand(1),rand(10)-10,rand(100)+100)"), variables_);
  uint64_t state = 0x5EED;
  YRandom::Seed(state);
  for (int i = 0; i < 100; ++i) {
    const double u1 = unit(state);
    const double u2 = unit(state);
    ASSERT_EQ(difference->Evaluate(variables_), u2 - 10 * u1);
    unit(state);
    unit(state);
    const double u3 = unit(state);
    ASSERT_EQ(clamp->Evaluate(variables_), u3);  // the first operand drew last
  }

  // A state whose successor carries 0xFFFFFFFF in bits 16 to 47: the step run backwards with the
  // multiplier's inverse modulo 2^64 (Newton's iteration doubles the correct bits each round).
  uint64_t inverse = 0x5DEECE66DULL;
  for (int i = 0; i < 6; ++i) inverse *= 2 - 0x5DEECE66DULL * inverse;
  const uint64_t before = ((0xFFFFFFFF1234ULL - 11) * inverse) & ((uint64_t{1} << 48) - 1);
  YRandom::Seed(before);
  EXPECT_EQ(Eval("rand(5)"), 0.0);
  EXPECT_EQ(YRandom::State(), 0xFFFFFFFF1234ULL);
  EXPECT_GT(Eval("rand(5)"), 0.0);
}

// A 20-node tree evaluated on the audio path: no allocation.
TEST_F(YExpressionTest, EvaluationAllocatesNothing) {
  std::unique_ptr<YExpression> tree = CompileExpression(YString("limit(x*2+y*3-sin(x)/(1+y^2),-10,10)+max(x,y)*0.5"), variables_);
  double sum = 0;
  EXPECT_EQ(event_test::CountAllocations([&] {
              for (int i = 0; i < 1000; ++i) {
                x_ = i * 0.01;
                y_ = 1 - x_;
                sum += tree->Evaluate(variables_);
              }
            }),
            0);
  EXPECT_TRUE(std::isfinite(sum));
}

// One tree, eight threads, each with its own variable table laid out like the compiling one: every
// thread gets the results the single thread got.
TEST_F(YExpressionTest, EvaluationFromThreadsMatchesOneThread) {
  std::unique_ptr<YExpression> tree =
      CompileExpression(YString("x>0.5 ? todb(x)*y : ffrom01(x)-sqrt(y)+limit(x*y,0.1,0.9)^2 % 0.3"), variables_);
  constexpr int kPoints = 2000;
  std::vector<double> expected(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    x_ = i / static_cast<double>(kPoints);
    y_ = std::cos(i * 0.01);
    expected[static_cast<size_t>(i)] = tree->Evaluate(variables_);
  }
  constexpr int kThreads = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      double x = 0;
      double y = 0;
      YExpressionVariables own;
      own.Add(YString("x"), &x);
      own.Add(YString("y"), &y);
      start.arrive_and_wait();
      for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kPoints; ++i) {
          x = i / static_cast<double>(kPoints);
          y = std::cos(i * 0.01);
          const double value = tree->Evaluate(own);
          if (std::memcmp(&value, &expected[static_cast<size_t>(i)], sizeof value) != 0) ++mismatches[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << t;
}

}  // namespace
