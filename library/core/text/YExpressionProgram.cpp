/*
 * Building flattens the tree once: Emit appends a node's step after the steps of its operands and
 * tracks how many stack entries are in use, and the constructor sizes stack_ to the peak. Evaluate
 * then runs the steps over that stack without bounds checks. So each kind must move depth in Emit
 * exactly as it moves top in Evaluate.
 */
#include "core/text/YExpressionProgram.h"

#include <algorithm>

YExpressionProgram::YExpressionProgram(const YExpression& tree) {
  int32_t depth = 0;
  int32_t deepest = 0;
  Emit(tree, depth, deepest);
  stack_.assign(static_cast<size_t>(std::max(deepest, 1)), 0.0);
}

// Leaves depth one higher than it found it, whatever the node. For a-b-c the pushes run c, b, a,
// so deepest is 3.
void YExpressionProgram::Emit(const YExpression& node, int32_t& depth, int32_t& deepest) {
  const auto push = [&](Step step) {
    steps_.push_back(step);
    deepest = std::max(deepest, depth);
  };
  if (const auto* constant = dynamic_cast<const YExpressionConstant*>(&node)) {
    ++depth;
    push(Step{Kind::Constant, 0, constant->value, nullptr});
  } else if (const auto* variable = dynamic_cast<const YExpressionVariable*>(&node)) {
    ++depth;
    push(Step{Kind::Variable, variable->index, 0.0, nullptr});
  } else if (const auto* unary = dynamic_cast<const YExpressionUnary*>(&node)) {
    Emit(*unary->first, depth, deepest);
    push(Step{Kind::Unary, 0, 0.0, unary->op});
  } else if (const auto* binary = dynamic_cast<const YExpressionBinary*>(&node)) {
    // The tree evaluates the second operand first: it goes below the first on the stack.
    Emit(*binary->second, depth, deepest);
    Emit(*binary->first, depth, deepest);
    push(Step{Kind::Binary, 0, 0.0, binary->op});
    --depth;
  } else if (const auto* ternary = dynamic_cast<const YExpressionTernary*>(&node)) {
    Emit(*ternary->third, depth, deepest);
    Emit(*ternary->second, depth, deepest);
    Emit(*ternary->first, depth, deepest);
    push(Step{Kind::Ternary, 0, 0.0, ternary->op});
    depth -= 2;
  } else {
    // A node kind of its own evaluates to what the tree would give for an unknown name.
    ++depth;
    push(Step{Kind::Constant, 0, 0.0, nullptr});
  }
}

double YExpressionProgram::Evaluate(const double* values, int32_t count) noexcept {
  double* top = stack_.data();  // the next free entry
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Kind::Constant:
        *top++ = step.value;
        break;
      // The unsigned comparison also turns a negative index into 0.0.
      case Kind::Variable:
        *top++ = static_cast<uint32_t>(step.index) < static_cast<uint32_t>(count) ? values[step.index] : 0.0;
        break;
      case Kind::Unary:
        top[-1] = step.op->oneOperandFunction(top[-1]);
        break;
      case Kind::Binary:
        // The first operand was pushed last: 5-2 has 5 at top[-1] and 2 at top[-2], which the
        // result 3 overwrites.
        top[-2] = step.op->twoOperandFunction(top[-1], top[-2]);
        --top;
        break;
      case Kind::Ternary:
        top[-3] = step.op->threeOperandFunction(top[-1], top[-2], top[-3]);
        top -= 2;
        break;
    }
  }
  // One entry remains, the root's result.
  return top[-1];
}
