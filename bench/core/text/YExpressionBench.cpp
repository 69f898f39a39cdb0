// Evaluating a 20-node expression tree next to the same formula written in C++, and compiling it.
// Evaluation allocates nothing (YExpressionTest proves it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/text/YExpression.h"

namespace {

// 20 nodes: 10 in the first bracket, 5 for the product with limit, 4 for todb(x+1), 1 for the sum.
constexpr char kFormula[] = "(x*0.5+y*0.25-sin(x))*limit(y,0,1)+todb(x+1)";

// Counts a tree recursively: one for the node plus the counts of its one, two or three children.
// Whatever is none of these types counts as a leaf, and so does a null pointer, since dynamic_cast
// of null gives null.
int32_t Nodes(const YExpression* node) {
  if (auto* unary = dynamic_cast<const YExpressionUnary*>(node)) return 1 + Nodes(unary->first.get());
  if (auto* binary = dynamic_cast<const YExpressionBinary*>(node)) return 1 + Nodes(binary->first.get()) + Nodes(binary->second.get());
  if (auto* ternary = dynamic_cast<const YExpressionTernary*>(node)) {
    return 1 + Nodes(ternary->first.get()) + Nodes(ternary->second.get()) + Nodes(ternary->third.get());
  }
  return 1;
}

// 256 values from 0 to 255/256 in steps of 1/256, all exact in a double. Both evaluation
// benchmarks use them, so their times compare like with like.
std::vector<double> Inputs() {
  std::vector<double> inputs(256);
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i] = static_cast<double>(i) / 256.0;
  return inputs;
}

void BM_ExpressionEvaluate20Nodes(benchmark::State& state) {
  double x = 0;
  double y = 0;
  YExpressionVariables variables;
  variables.Add(YString("x"), &x);
  variables.Add(YString("y"), &y);
  const std::unique_ptr<YExpression> tree = CompileExpression(YString(kFormula), variables);
  // Keeps the benchmark's name true if the formula or the compiler changes. After SkipWithError
  // the timed loop runs no iterations, so a null tree, which counts as 1, is never evaluated.
  if (Nodes(tree.get()) != 20) state.SkipWithError("the formula is not 20 nodes");
  const std::vector<double> inputs = Inputs();
  size_t i = 0;
  for (auto _ : state) {
    // The variables were registered by address, so these assignments are all it takes to change
    // the inputs of the next evaluation.
    x = inputs[i];
    y = 1.0 - inputs[i];
    benchmark::DoNotOptimize(tree->Evaluate(variables));
    // Wraps 255 to 0; the mask works only because there are 256 inputs, a power of two.
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_ExpressionEvaluate20Nodes);

void BM_ExpressionNativeFormula(benchmark::State& state) {
  const std::vector<double> inputs = Inputs();
  size_t i = 0;
  for (auto _ : state) {
    const double x = inputs[i];
    const double y = 1.0 - inputs[i];
    // The factor is 20/ln(10), which turns a natural logarithm into decibels; the 1e-10 floor
    // keeps the logarithm finite. With these inputs y runs from 1 down to 1/256 and x + 1 is at
    // least 1, so the clamps cost time but never change the value.
    const double value = (x * 0.5 + y * 0.25 - std::sin(x)) * std::max(std::min(y, 1.0), 0.0) +
                         std::log(std::max(x + 1.0, 1e-10)) * 8.685889638065037;
    benchmark::DoNotOptimize(value);
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_ExpressionNativeFormula);

void BM_CompileExpression20Nodes(benchmark::State& state) {
  double x = 0;
  double y = 0;
  YExpressionVariables variables;
  variables.Add(YString("x"), &x);
  variables.Add(YString("y"), &y);
  // Building the formula's string and freeing the finished tree are both inside the timed
  // expression.
  for (auto _ : state) benchmark::DoNotOptimize(CompileExpression(YString(kFormula), variables));
}
BENCHMARK(BM_CompileExpression20Nodes);

}  // namespace
