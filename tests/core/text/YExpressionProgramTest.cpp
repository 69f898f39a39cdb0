// The flattened expression: the tree's value for every kind of node, operand order and nesting,
// unknown names and variables the values do not reach, and its stack depth.
#include "core/text/YExpressionProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(YExpressionProgramTest, GivesTheTreesValueForEveryKindOfNode) {
  double x = 0.0, y = 0.0;
  YExpressionVariables names;
  names.Add(YString("x"), &x);
  names.Add(YString("y"), &y);
  const char* const texts[] = {"x",          "-x",          "!x",           "x - y",         "x / y - y / x",
                               "2^3^2",      "x ? y : 2",   "x > y ? x : y", "max(x, y) + min(x, 3)",
                               "sin(x * pi) + cos(y) * sqrt2", "((x + 1) * (y - 2)) % 3", "unknown + x",
                               "1e+3 * x - ln2", "-(-(-x))", "x && y || !y"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::unique_ptr<YExpression> tree = CompileExpression(YString(text), names);
    YExpressionProgram program(*tree);
    for (double a : {-1.5, 0.0, 0.25, 2.0}) {
      for (double b : {-0.5, 0.0, 3.0}) {
        // The tree reads x and y through the pointers held in names, the program reads values by
        // index in the order of Add, so both must carry the same pair.
        x = a;
        y = b;
        const double values[2] = {a, b};
        const double expected = tree->Evaluate(names);
        const double actual = program.Evaluate(values, 2);
        // NaN never equals itself, so EXPECT_EQ would fail even where both agree.
        if (std::isnan(expected)) {
          EXPECT_TRUE(std::isnan(actual));
        } else {
          EXPECT_EQ(actual, expected) << a << ", " << b;
        }
      }
    }
  }
}

TEST(YExpressionProgramTest, VariablesBeyondTheValuesReadAsZeroAndTheStackIsAsDeepAsNeeded) {
  YExpressionVariables names;
  names.AddNamedValue(YString("a"), 0.0);
  names.AddNamedValue(YString("b"), 0.0);
  // The tree is a temporary and dies at the end of this statement, so the program must not refer
  // to it later.
  YExpressionProgram program(*CompileExpression(YString("a + b * 2"), names));
  const double one[1] = {5.0};
  // b has no value and reads as 0: 5 + 0 * 2.
  EXPECT_EQ(program.Evaluate(one, 1), 5.0);
  // Three pushes, for a, b and 2, and two operators. Pushing a first would raise the depth below
  // to 3.
  EXPECT_EQ(program.GetStepCount(), 5);
  EXPECT_EQ(program.GetStackDepth(), 2);  // "b * 2" is reduced before "a" is pushed
  YExpressionProgram constant(*CompileExpression(YString("7"), names));
  EXPECT_EQ(constant.Evaluate(nullptr, 0), 7.0);
}

}  // namespace
