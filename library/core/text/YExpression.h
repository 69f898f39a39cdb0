// The expression evaluator: small formulas typed by users (parameter links, MultiParameter value
// modes, the utility module, graphs computed from a formula) compiled once into a tree of nodes and
// then evaluated as often as needed against the current values of named variables.
//
//   double gain = 0.5;
//   YExpressionVariables variables;
//   variables.Add(YString("gain"), &gain);
//   std::unique_ptr<YExpression> tree = CompileExpression(YString("todb(gain) > -6 ? 1 : 0"), variables);
//   gain = 0.7;
//   double value = tree->Evaluate(variables);      // 1
//
// Grammar, in short: numbers ("1.5", "1e+5"; an exponent needs its sign), the constants pi, e, ln2
// and sqrt2, variables, the operators and functions of ExpressionOperators, parentheses, and
// "c ? a : b". Letter case and accents are ignored in names; a name nobody knows reads as 0. Every
// operator associates to the left (2^3^2 is 64), and one-operand "-" and "!" bind tightest (-2^2 is
// 4). A missing ")" at the end is accepted.
//
// Ownership: the tree returned by CompileExpression belongs to the caller; each node owns its
// operands. Compiling throws YException (code 0, empty context) on bad text and frees everything it
// built. Evaluation throws nothing and allocates nothing: one virtual call per node, fit for the audio
// thread. A tree is only read while it is evaluated, so several threads may evaluate one tree at
// once. The only shared state is the random state behind "rand" (core/system/YRandom.h).
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/containers/YSmallArrays.h"
#include "core/containers/YStringArray.h"
#include "core/text/YString.h"

// The variables an expression is compiled and evaluated against: names and, index for index, a value
// slot. A slot is bound to an outside double (the owner writes it before evaluating) or holds a
// value of its own. Slots live inline up to 16, then in a heap block that grows to powers of two;
// the name list grows by exact count.
class YExpressionVariables {
 public:
  YExpressionVariables() noexcept = default;
  YExpressionVariables(const YExpressionVariables&) = delete;
  YExpressionVariables& operator=(const YExpressionVariables&) = delete;

  // Appends a variable read through value (which must stay valid while trees are evaluated against
  // this table); returns its index.
  int32_t Add(const YString& name, const double* value) { return AddVariable(name, value); }
  int32_t AddVariable(const YString& name, const double* value);
  // Appends a variable holding its own value; returns its slot (valid until the next addition or
  // Resize).
  YNamedValueSlot* AddNamedValue(const YString& name, double value);
  // Makes room for count variables in both lists (never below the current count).
  void Resize(int32_t count);
  // Frees every name and slot.
  void Clear() noexcept;

  int32_t Count() const noexcept { return names_.Count(); }
  int32_t SlotCapacity() const noexcept { return slots_.Capacity(); }
  const YString& GetName(int32_t index) const noexcept { return names_[index]; }
  // The current value of variable index; 0 for an index the table does not hold.
  double GetValue(int32_t index) const noexcept {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(slots_.Count())) return 0.0;
    const YNamedValueSlot& slot = slots_[index];
    return slot.bound != 0 ? *slot.pointer : slot.value;
  }
  // The index of the first variable whose name equals the length units of text at start (accents
  // and letter case ignored), or -1.
  int32_t Find(const YString& text, int32_t start, int32_t length) const noexcept;

 private:
  YNamedValueSlot* Append(const YString& name, const YNamedValueSlot& slot);

  YStringArray names_;
  YNamedValueSlots slots_;
};

// A node of an expression tree.
class YExpression {
 public:
  virtual ~YExpression() = default;
  YExpression(const YExpression&) = delete;
  YExpression& operator=(const YExpression&) = delete;

  [[nodiscard]] virtual double Evaluate(const YExpressionVariables& variables) const noexcept = 0;

  // Nodes on the longest path down from this one, this one included (a leaf is 1).
  int32_t Height() const noexcept { return height_; }

 protected:
  explicit YExpression(int32_t height) noexcept : height_(height) {}
  int32_t height_;
};

// An entry of the operator and function table.
struct YExpressionOperator {
  int32_t arity;       // operands taken: 0 ("?" only), 1, 2 or 3
  int32_t precedence;  // binding level; the lower, the tighter
  bool isFunction;     // a named function, written with its arguments in parentheses
  const char* name;
  double (*oneOperandFunction)(double x);
  double (*twoOperandFunction)(double a, double b);
  double (*threeOperandFunction)(double a, double b, double c);
};

inline constexpr int32_t kExpressionOperatorCount = 52;
// The table in look-up order: one-operand "-" and "!" first, then the two-operand operators, the
// named functions (entries 8 to 40), the comparisons and logic, "?" and ":".
extern const YExpressionOperator ExpressionOperators[kExpressionOperatorCount];

class YExpressionConstant final : public YExpression {
 public:
  explicit YExpressionConstant(double v) noexcept : YExpression(1), value(v) {}
  double Evaluate(const YExpressionVariables&) const noexcept override { return value; }

  double value;
};

class YExpressionVariable final : public YExpression {
 public:
  explicit YExpressionVariable(int32_t i) noexcept : YExpression(1), index(i) {}
  double Evaluate(const YExpressionVariables& variables) const noexcept override { return variables.GetValue(index); }

  int32_t index;
};

// A node that applies a table entry to its operands. Every operand is evaluated, the last one first
// (which shows only in the draws of "rand"); there is no short cut for "&&", "||" or "?:".
class YExpressionOperation : public YExpression {
 public:
  const YExpressionOperator* op;

 protected:
  explicit YExpressionOperation(const YExpressionOperator* entry) noexcept : YExpression(1), op(entry) {}
};

class YExpressionUnary final : public YExpressionOperation {
 public:
  explicit YExpressionUnary(const YExpressionOperator* entry) noexcept : YExpressionOperation(entry) {}
  double Evaluate(const YExpressionVariables& variables) const noexcept override {
    return op->oneOperandFunction(first->Evaluate(variables));
  }
  // Takes over the operand and sets the height.
  void SetOperands(YExpression* a) noexcept;

  std::unique_ptr<YExpression> first;
};

class YExpressionBinary final : public YExpressionOperation {
 public:
  explicit YExpressionBinary(const YExpressionOperator* entry) noexcept : YExpressionOperation(entry) {}
  double Evaluate(const YExpressionVariables& variables) const noexcept override {
    const double b = second->Evaluate(variables);
    const double a = first->Evaluate(variables);
    return op->twoOperandFunction(a, b);
  }
  void SetOperands(YExpression* a, YExpression* b) noexcept;

  std::unique_ptr<YExpression> first;
  std::unique_ptr<YExpression> second;
};

class YExpressionTernary final : public YExpressionOperation {
 public:
  explicit YExpressionTernary(const YExpressionOperator* entry) noexcept : YExpressionOperation(entry) {}
  double Evaluate(const YExpressionVariables& variables) const noexcept override {
    const double c = third->Evaluate(variables);
    const double b = second->Evaluate(variables);
    const double a = first->Evaluate(variables);
    return op->threeOperandFunction(a, b, c);
  }
  void SetOperands(YExpression* a, YExpression* b, YExpression* c) noexcept;

  std::unique_ptr<YExpression> first;
  std::unique_ptr<YExpression> second;
  std::unique_ptr<YExpression> third;
};

// Parentheses and function arguments nested deeper than this, or a tree higher than
// kExpressionMaxHeight, throw "Expression '{0}' is nested too deeply.": the parser recurses per
// level, and evaluation and destruction per node on the path.
inline constexpr int32_t kExpressionMaxNesting = 256;
inline constexpr int32_t kExpressionMaxHeight = 1024;

// Error messages quote the text whole up to kExpressionQuoteUnits units; a longer text (a state may
// carry a megabyte) is quoted as that many units around the error position, "..." marking each cut.
inline constexpr int32_t kExpressionQuoteUnits = 64;
// The quote of text for an error found at position (clamped to the text); a cut never splits a
// surrogate pair.
YString QuotedExpression(const YString& text, int32_t position);

// Removes every unit up to 32 from (its copy of) text, parses it and rejects text left over behind
// the parse with "Expression '{0}' terminated before ending.". The tree belongs to the caller.
[[nodiscard]] std::unique_ptr<YExpression> CompileExpression(YString text, const YExpressionVariables& variables);

// Parses from position up to the end of the text, a "," or a ")" (which is consumed), and leaves
// position behind what it consumed. The text holds no blanks or control units. Throws YException:
// "Invalid floating point number.", "Invalid function in '{0}'.", "Not enough arguments for '{0}' in
// '{1}'.", "Expression '{0}' is empty.", "Expression '{0}' could not be completely parsed." and the
// nesting error above.
[[nodiscard]] std::unique_ptr<YExpression> ParseExpression(const YString& text, const YExpressionVariables& variables,
                                                           int32_t& position);

// Combines pending operators (top first) with the operands on the stack while the top operator's
// precedence is at most limit. An operator short of operands throws "Not enough arguments ...",
// except that with partial set a one-operand prefix operator still waiting for its operand ends the
// walk. position is where the parse stands, for the quote of the message.
void ReduceOperators(const YString& text, int32_t position, YPointerArray<YExpression>& operands,
                     YPointerArray<YExpressionOperation>& operators, bool partial, int32_t limit);
