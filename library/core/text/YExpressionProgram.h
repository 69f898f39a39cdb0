// YExpressionProgram: an expression tree flattened into a postfix program, for callers that
// evaluate one formula per sample. Operands are pushed and operators applied in exactly the order
// the tree evaluates its nodes (the last operand of a node first), so every result, the draws of
// "rand" included, is the tree's; but a step costs a switch and at most one call instead of a
// virtual call per node.
//
//   std::unique_ptr<YExpression> tree = CompileExpression(YString("0.5*x + 0.5*x1"), names);
//   YExpressionProgram program(*tree);               // the tree may go now
//   double values[2] = {0.3, 0.1};                   // the names' values, by their index
//   double y = program.Evaluate(values, 2);          // 0.2
//
// A variable the values do not reach reads as 0, as in the tree. Building allocates (the steps and
// the stack); Evaluate allocates nothing and throws nothing. The program owns its stack, so one
// thread at a time evaluates it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YExpression.h"

class YExpressionProgram {
 public:
  explicit YExpressionProgram(const YExpression& tree);

  double Evaluate(const double* values, int32_t count) noexcept;

  int32_t GetStepCount() const noexcept { return static_cast<int32_t>(steps_.size()); }
  int32_t GetStackDepth() const noexcept { return static_cast<int32_t>(stack_.size()); }

 private:
  enum class Kind : uint8_t { Constant, Variable, Unary, Binary, Ternary };
  struct Step {
    Kind kind;
    int32_t index;
    double value;
    const YExpressionOperator* op;
  };

  void Emit(const YExpression& node, int32_t& depth, int32_t& deepest);

  std::vector<Step> steps_;
  std::vector<double> stack_;
};
