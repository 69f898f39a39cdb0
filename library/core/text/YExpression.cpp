/*
 * Compiles formula text into a tree of nodes and keeps the table of names that formulas may use.
 * CompileExpression strips whitespace, then Parser walks the text once with two stacks, one for
 * finished operands and one for operators still waiting. ReduceOperators joins them into nodes by
 * precedence, where a lower number binds tighter. Parentheses and function arguments recurse with
 * stacks of their own while sharing one text position. Errors are thrown as YException, and the
 * stacks then free the nodes they hold.
 */
#include "core/text/YExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/system/YDecibels.h"
#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "core/text/YFormat.h"
#include "core/text/YTextUnits.h"
#include "core/text/YUTF8.h"

// ---- The variable table ----

YNamedValueSlot* YExpressionVariables::Append(const YString& name, const YNamedValueSlot& slot) {
  // Names and slots are parallel lists: a name and its slot share one index, so both must grow
  // together.
  const int32_t count = slots_.Count();
  // Room for the slot first, so that a failing name copy leaves both lists as they were.
  if (count == slots_.Capacity()) {
    // Doubling starts from the inline count whatever capacity Resize left behind, and runs until
    // the capacity is strictly above count, so that slots_[count] exists.
    int32_t capacity = YNamedValueSlots::kInlineCount;
    while (capacity <= count) capacity *= 2;
    ReserveSmallArray24(slots_, capacity);
  }
  names_.Add(name);
  slots_[count] = slot;
  slots_.SetCount(count + 1);
  return &slots_[count];
}

// The slot keeps the caller's address, not a copy of the number, so the double must live as long
// as the slot is used.
int32_t YExpressionVariables::AddVariable(const YString& name, const double* value) {
  Append(name, YNamedValueSlot{value, 0.0, 1});
  return slots_.Count() - 1;
}

// Here the slot holds the number itself and a null address. The returned pointer leads into the
// slot list, so don't keep it across later additions, which may move the storage.
YNamedValueSlot* YExpressionVariables::AddNamedValue(const YString& name, double value) {
  return Append(name, YNamedValueSlot{nullptr, value, 0});
}

void YExpressionVariables::Resize(int32_t count) {
  // A smaller count is raised to the present one, so this call makes room but never drops an
  // entry.
  if (count < slots_.Count()) count = slots_.Count();
  if (count > slots_.Capacity()) ReserveSmallArray24(slots_, count);
  names_.Reserve(count);
}

// Indices taken from the table before this call, including those inside parsed trees, no longer
// name anything in it.
void YExpressionVariables::Clear() noexcept {
  names_.Clear();
  slots_.SetCount(0);
  ReserveSmallArray24(slots_, 0);
}

// Linear search ignoring letter case. Comparing lengths first keeps 'gain' from matching 'gain2';
// with duplicate names the earliest index wins, and -1 means no match.
int32_t YExpressionVariables::Find(const YString& text, int32_t start, int32_t length) const noexcept {
  for (int32_t i = 0; i < names_.Count(); ++i) {
    if (names_[i].Length() == length && text.CompareRangeNoCase(start, names_[i], 0, length) == 0) return i;
  }
  return -1;
}

// ---- Nodes ----

void YExpressionUnary::SetOperands(YExpression* a) noexcept {
  // The node becomes the owner of the operand, so the caller must give up its own claim without
  // deleting it, as ReduceOperators does with YKeep::Keep.
  first.reset(a);
  height_ = 1 + a->Height();
}

void YExpressionBinary::SetOperands(YExpression* a, YExpression* b) noexcept {
  first.reset(a);
  second.reset(b);
  // The height is fixed at this moment from the operands, so they must be complete already:
  // heights 3 and 1 give 4.
  height_ = 1 + std::max(a->Height(), b->Height());
}

void YExpressionTernary::SetOperands(YExpression* a, YExpression* b, YExpression* c) noexcept {
  first.reset(a);
  second.reset(b);
  third.reset(c);
  height_ = 1 + std::max({a->Height(), b->Height(), c->Height()});
}

// ---- The operator table ----

namespace {

// Magnitudes below this count as zero: for truth, equality, and the floors of the guarded divisor
// and logarithms.
constexpr double kTiny = 1e-10;

// min(v, hi) first, then max(., lo): lo wins when lo > hi.
inline double Clamp(double v, double lo, double hi) noexcept { return std::max(std::min(v, hi), lo); }
// The sign plays no part, so -1 is true. NaN fails the comparison and counts as false.
inline bool IsTrue(double x) noexcept { return std::fabs(x) >= kTiny; }
inline double Truth(bool b) noexcept { return b ? 1.0 : 0.0; }
// Zero and negative input yield ln 1e-10, about -23.03, instead of minus infinity or NaN.
inline double LogFloored(double x) noexcept { return std::log(std::max(x, kTiny)); }

// The double nearest to (2^32 + 1) / 2^64: v times it stays below 1 for every v but the last.
constexpr double kRandomScale = 2.3283064370807974e-10;

double RandomUnit() noexcept {
  const uint32_t v = YRandom::Draw();
  // The largest draw would give (2^64 - 1) / 2^64, which rounds to 1.0 as a double; turning it
  // into 0 keeps the result below 1.
  return v == 0xFFFFFFFFu ? 0.0 : v * kRandomScale;
}

using One = double (*)(double);
using Two = double (*)(double, double);
using Three = double (*)(double, double, double);

// Each of these three helpers sets the one function pointer that fits its arity and leaves the
// other two null, so code that calls an entry must pick the pointer by arity.
constexpr YExpressionOperator Unary(const char* name, int32_t precedence, bool isFunction, One f) {
  return YExpressionOperator{1, precedence, isFunction, name, f, nullptr, nullptr};
}
constexpr YExpressionOperator Binary(const char* name, int32_t precedence, bool isFunction, Two f) {
  return YExpressionOperator{2, precedence, isFunction, name, nullptr, f, nullptr};
}
constexpr YExpressionOperator Ternary(const char* name, int32_t precedence, bool isFunction, Three f) {
  return YExpressionOperator{3, precedence, isFunction, name, nullptr, nullptr, f};
}
// This flag decides in ApplyOperator whether a parenthesised argument list must follow the name at
// once.
constexpr bool kOperator = false;
constexpr bool kFunction = true;

}  // namespace

// The order of entries matters: FindOperator takes the first match and skips the first two entries
// where no operand is expected, so the one-operand '-' and '!' must stay in front. Their
// precedence 0 binds tightest, which makes '-2^2' come to 4.
const YExpressionOperator ExpressionOperators[kExpressionOperatorCount] = {
    Unary("-", 0, kOperator, [](double x) { return -x; }),
    Unary("!", 0, kOperator, [](double x) { return Truth(!IsTrue(x)); }),
    Binary("+", 40, kOperator, [](double a, double b) { return a + b; }),
    Binary("-", 40, kOperator, [](double a, double b) { return a - b; }),
    Binary("*", 30, kOperator, [](double a, double b) { return a * b; }),
    Binary("/", 30, kOperator,
           [](double a, double b) { return a / (std::fabs(b) < kTiny ? (b < 0.0 ? -kTiny : kTiny) : b); }),
    Binary("^", 20, kOperator, [](double a, double b) { return std::pow(a, b); }),
    Binary("%", 20, kOperator, [](double a, double b) { return std::fmod(a, std::max(b, kTiny)); }),
    Binary("max", 10, kFunction, [](double a, double b) { return std::max(a, b); }),
    Binary("min", 10, kFunction, [](double a, double b) { return std::min(a, b); }),
    Ternary("limit", 10, kFunction, [](double x, double lo, double hi) { return Clamp(x, lo, hi); }),
    Ternary("to01", 10, kFunction, [](double x, double lo, double hi) { return Clamp((x - lo) / (hi - lo), 0.0, 1.0); }),
    Ternary("from01", 10, kFunction, [](double x, double lo, double hi) { return Clamp(lo + (hi - lo) * x, lo, hi); }),
    Ternary("tom11", 10, kFunction,
            [](double x, double lo, double hi) { return 2.0 * Clamp((x - lo) / (hi - lo), 0.0, 1.0) - 1.0; }),
    Ternary("fromm11", 10, kFunction,
            [](double x, double lo, double hi) { return Clamp(lo + (hi - lo) * (0.5 * x + 0.5), lo, hi); }),
    Unary("sqrt", 10, kFunction, [](double x) { return std::sqrt(std::max(x, 0.0)); }),
    Unary("sqr", 10, kFunction, [](double x) { return x * x; }),
    Unary("abs", 10, kFunction, [](double x) { return std::fabs(x); }),
    Unary("exp", 10, kFunction, [](double x) { return std::exp(x); }),
    Unary("sin", 10, kFunction, [](double x) { return std::sin(x); }),
    Unary("cos", 10, kFunction, [](double x) { return std::cos(x); }),
    Unary("tan", 10, kFunction, [](double x) { return std::tan(x); }),
    Unary("sinh", 10, kFunction, [](double x) { return std::sinh(x); }),
    Unary("cosh", 10, kFunction, [](double x) { return std::cosh(x); }),
    Unary("tanh", 10, kFunction, [](double x) { return std::tanh(x); }),
    Unary("inv", 10, kFunction, [](double x) { return 1.0 / x; }),
    Unary("asin", 10, kFunction, [](double x) { return std::asin(x); }),
    Unary("acos", 10, kFunction, [](double x) { return std::acos(x); }),
    Unary("atan", 10, kFunction, [](double x) { return std::atan(x); }),
    Unary("ln", 10, kFunction, [](double x) { return LogFloored(x); }),
    Unary("log10", 10, kFunction, [](double x) { return std::log10(std::max(x, kTiny)); }),
    Binary("log", 10, kFunction, [](double x, double base) { return LogFloored(x) / LogFloored(base); }),
    Unary("sgn", 10, kFunction, [](double x) { return x == 0.0 ? 0.0 : (x < 0.0 ? -1.0 : 1.0); }),
    Unary("floor", 10, kFunction, [](double x) { return std::floor(x); }),
    Unary("ceil", 10, kFunction, [](double x) { return std::ceil(x); }),
    Unary("round", 10, kFunction, [](double x) { return std::floor(x + 0.5); }),
    Unary("rand", 10, kFunction, [](double x) { return RandomUnit() * x; }),
    // log base 1000 of x / 20: 20 Hz ... 20 kHz onto 0 ... 1.
    Unary("f01", 10, kFunction,
          [](double x) { return Clamp(LogFloored(x) * 0.14476482730108395 - 0.4336766652213271, 0.0, 1.0); }),
    // 20 * 1000^x, kept within 20 ... 20000 (the bounds are ln 20 and ln 20000).
    Unary("ffrom01", 10, kFunction,
          [](double x) {
            // The exponent is limited before exp is taken: x = 0.5 gives exp(6.4496), about 632.5,
            // and x above 1 gives 20000.
            return std::exp(Clamp(x * 6.907755278982137 + 2.995732273553991, 2.995732273553991, 9.903487552536127));
          }),
    Unary("todb", 10, kFunction, [](double x) { return LogFloored(x) * YDecibels::kFromNepers; }),   // 20 log10 x
    Unary("fromdb", 10, kFunction, [](double x) { return YDecibels::ToGain(x); }),  // 10^(x / 20)
    Binary("==", 50, kOperator, [](double a, double b) { return Truth(std::fabs(a - b) < kTiny); }),
    Binary("!=", 50, kOperator, [](double a, double b) { return Truth(std::fabs(a - b) >= kTiny); }),
    Binary("<", 50, kOperator, [](double a, double b) { return Truth(a < b - kTiny); }),
    Binary("<=", 50, kOperator, [](double a, double b) { return Truth(a <= b + kTiny); }),
    Binary(">", 50, kOperator, [](double a, double b) { return Truth(b < a - kTiny); }),
    Binary(">=", 50, kOperator, [](double a, double b) { return Truth(b <= a + kTiny); }),
    Binary("&&", 60, kOperator, [](double a, double b) { return Truth(IsTrue(a) && IsTrue(b)); }),
    Binary("||", 60, kOperator, [](double a, double b) { return Truth(IsTrue(a) || IsTrue(b)); }),
    Binary("^^", 60, kOperator, [](double a, double b) { return Truth(IsTrue(a) != IsTrue(b)); }),
    // "?" makes no node: it only closes the condition by reducing everything pending.
    YExpressionOperator{0, 100, kOperator, "?", nullptr, nullptr, nullptr},
    Ternary(":", 100, kOperator, [](double c, double a, double b) { return IsTrue(c) ? a : b; }),
};

// ---- The parser ----

using ytext_detail::IsDigit;

namespace {

// Lies above the highest precedence in the table, 100, so a reduction with this limit does not
// stop at an operator for its precedence.
constexpr int32_t kReduceAll = 0xFFFF;

inline bool IsLetter(char16_t u) noexcept { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
// The units that end an operator token: those that can begin an operand, and the separators.
inline bool EndsOperatorToken(char16_t u) noexcept {
  // '-' and '!' are listed so that '2*-3' splits into '*' and '-3', and 'a&&!b' into 'a', '&&',
  // '!' and 'b'. Parse does not test the first unit of a token here, which keeps '!=' whole.
  return IsLetter(u) || IsDigit(u) || u == u'!' || u == u'(' || u == u'-' || u == u',';
}

// The message needs a '{0}', where the quoted part of the text around position goes.
[[noreturn]] void ThrowWithText(const YString& message, const YString& text, int32_t position) {
  throw YException::FromFormat(YString(), YFormat(message).AddString(QuotedExpression(text, position)));
}
// Serves two limits: the recursion depth in ParseNested and the tree height in ReduceOperators.
[[noreturn]] void ThrowNestedTooDeeply(const YString& text, int32_t position) {
  ThrowWithText(YString("Expression '{0}' is nested too deeply."), text, position);
}

// Whether the length units of text at start equal name, accents and letter case ignored.
bool NameEquals(const YString& text, int32_t start, int32_t length, const char* name) noexcept {
  // Without the length test, 'sin' would match the first three letters of 'sinh'.
  return static_cast<int32_t>(std::strlen(name)) == length &&
         text.CompareRangeNoCase(start, YString::FromStaticText(name), 0, length) == 0;
}

// The first table entry named like the token; the one-operand "-" and "!" only where an operand is
// expected.
const YExpressionOperator* FindOperator(const YString& text, int32_t start, int32_t length, bool operandExpected) noexcept {
  // Where an operand is expected, '-' finds entry 0, the negation; elsewhere the search begins at
  // 2 and finds the subtraction.
  for (int32_t i = operandExpected ? 0 : 2; i < kExpressionOperatorCount; ++i) {
    if (NameEquals(text, start, length, ExpressionOperators[i].name)) return &ExpressionOperators[i];
  }
  return nullptr;
}

struct NamedConstant {
  const char* name;
  double value;
};
// Looked up through NameEquals, so 'PI' works as well as 'pi'.
constexpr NamedConstant kNamedConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

// The stacks own what they hold until a node moves on, so an error anywhere frees every node; a
// node is handed to a stack only once the stack has taken it.
template <class T, class U>
void Push(YPointerArray<T>& stack, std::unique_ptr<U> node) {
  stack.Add(node.get());
  node.release();
}

// Keeps references to the text and the table, so both must outlive the parser. What changes during
// parsing lives in the locals of Parse and in the position passed by reference.
class Parser {
 public:
  Parser(const YString& text, const YExpressionVariables& variables) noexcept : text_(text), variables_(variables) {}

  // One level: up to the end of the text, a "," or a ")". depth counts the enclosing parentheses and
  // function arguments.
  std::unique_ptr<YExpression> Parse(int32_t& position, int32_t depth) {
    // Fresh stacks for each level keep an operator inside parentheses from taking operands outside
    // them.
    YPointerArray<YExpression> operands;
    YPointerArray<YExpressionOperation> operators;
    // True right after an operator. At the start of a level it is false, and ReadToken reads the
    // empty operand stack as the same sign.
    bool expectOperand = false;
    const int32_t length = text_.Length();

    while (position < length) {
      const char16_t u = text_.At(position);
      if (u == u'(') {
        ++position;
        // The inner level also consumes the ')' that ends it, so this level goes on right behind
        // it.
        Push(operands, ParseNested(position, depth));
        expectOperand = false;
      } else if (u == u')' || u == u',') {
        // At the outermost level this stop leaves position short of the end if more text follows,
        // which is how CompileExpression notices '1)+2'.
        ++position;
        break;
      } else if (IsDigit(u) || (u == u'-' && expectOperand && position + 1 < length && IsDigit(text_.At(position + 1)))) {
        // A '-' is part of the number only right after an operator: '3*-2' reads the constant -2,
        // while '3-2' subtracts.
        Push(operands, ReadNumber(position));
        expectOperand = false;
      } else if (IsLetter(u)) {
        // Digits may follow the first letter, so 'log10' and 'ln2' are single names.
        const int32_t start = position;
        while (position < length && (IsLetter(text_.At(position)) || IsDigit(text_.At(position)))) ++position;
        ReadName(start, position, depth, operands, operators, expectOperand);
      } else {
        // The first unit is taken untested, so every pass of the outer loop moves forward even
        // when that unit would end a token.
        const int32_t start = position++;
        while (position < length && !EndsOperatorToken(text_.At(position))) ++position;
        ReadToken(start, position, depth, operands, operators, expectOperand);
      }
    }

    // No more operands can come at this level, so partial is false and '2+' throws for its missing
    // argument.
    ReduceOperators(text_, position, operands, operators, false, kReduceAll);
    if (operands.Count() == 0) ThrowWithText(YString("Expression '{0}' is empty."), text_, position);
    // Values with no operator between them end up here: '2x' leaves the operands 2 and x.
    if (operands.Count() > 1) ThrowWithText(YString("Expression '{0}' could not be completely parsed."), text_, position);
    std::unique_ptr<YExpression> result(operands[0]);
    // The result already owns the tree; Keep empties the stack without deleting the node, which
    // would otherwise be freed when the stack goes out of scope.
    operands.Clear(YKeep::Keep, YFreeStorage::Yes);
    return result;
  }

 private:
  std::unique_ptr<YExpression> ParseNested(int32_t& position, int32_t depth) {
    // Tested before recursing, so the depth of the call stack has a fixed bound however many
    // parentheses the text opens.
    if (depth >= kExpressionMaxNesting) ThrowNestedTooDeeply(text_, position);
    return Parse(position, depth + 1);
  }

  // Digits and points, then an exponent that must carry its sign.
  std::unique_ptr<YExpression> ReadNumber(int32_t& position) {
    const int32_t length = text_.Length();
    const int32_t start = position;
    // Parse has already seen a digit behind this '-'.
    if (text_.At(position) == u'-') ++position;
    while (position < length && (IsDigit(text_.At(position)) || text_.At(position) == u'.')) ++position;
    if (position < length && (text_.At(position) == u'e' || text_.At(position) == u'E')) {
      // '1e+3' and '1e-3' are read, while '1e3' throws. At the end of the text the zero unit
      // stands in for the sign and throws too.
      const char16_t sign = position + 1 < length ? text_.At(position + 1) : u'\0';
      if (sign != u'+' && sign != u'-') throw YException(YString("Invalid floating point number."));
      position += 2;
      while (position < length && IsDigit(text_.At(position))) ++position;
    }
    return std::make_unique<YExpressionConstant>(text_.Substring(start, position - start).ToDouble());
  }

  // A name of letters and digits: a constant, an operator or function, a variable, or 0.
  void ReadName(int32_t start, int32_t& position, int32_t depth, YPointerArray<YExpression>& operands,
                YPointerArray<YExpressionOperation>& operators, bool& expectOperand) {
    const int32_t length = position - start;
    // Constants are tried before operators and variables, so a variable named 'e' or 'pi' is never
    // reached from a formula.
    for (const NamedConstant& constant : kNamedConstants) {
      if (NameEquals(text_, start, length, constant.name)) {
        Push(operands, std::make_unique<YExpressionConstant>(constant.value));
        expectOperand = false;
        return;
      }
    }
    ReadToken(start, position, depth, operands, operators, expectOperand);
  }

  // A token of either kind: an operator or function, a variable, or 0.
  void ReadToken(int32_t start, int32_t& position, int32_t depth, YPointerArray<YExpression>& operands,
                 YPointerArray<YExpressionOperation>& operators, bool& expectOperand) {
    const int32_t length = position - start;
    // An operand is due when this level has none yet or an operator has just been read.
    const YExpressionOperator* entry = FindOperator(text_, start, length, operands.Count() == 0 || expectOperand);
    if (entry != nullptr) {
      ApplyOperator(*entry, position, depth, operands, operators, expectOperand);
      return;
    }
    // Operators and functions have been tried by now, so a variable named 'max' is hidden by the
    // function.
    const int32_t variable = variables_.Find(text_, start, length);
    if (variable >= 0) {
      Push(operands, std::make_unique<YExpressionVariable>(variable));
    } else {
      // An unknown name is no error but counts as 0, so 'foo+1' gives 1 when 'foo' is not in the
      // table.
      Push(operands, std::make_unique<YExpressionConstant>(0.0));
    }
    expectOperand = false;
  }

  void ApplyOperator(const YExpressionOperator& entry, int32_t& position, int32_t depth,
                     YPointerArray<YExpression>& operands, YPointerArray<YExpressionOperation>& operators,
                     bool& expectOperand) {
    // Pending operators that bind at least as tightly are finished before the new one is stacked.
    // In '2*3+4' the '+' (40) first reduces '*' (30) to 6; in '2+3*4' the '*' leaves the '+'
    // waiting.
    ReduceOperators(text_, position, operands, operators, true, entry.precedence);
    switch (entry.arity) {
      case 1: Push(operators, std::make_unique<YExpressionUnary>(&entry)); break;
      case 2: Push(operators, std::make_unique<YExpressionBinary>(&entry)); break;
      case 3: Push(operators, std::make_unique<YExpressionTernary>(&entry)); break;
      default: break;  // "?"
    }
    // This also holds for '?': it stacks nothing, but the first branch of the choice must follow
    // it.
    if (!entry.isFunction) {
      expectOperand = true;
      return;
    }
    if (position >= text_.Length() || text_.At(position) != u'(') {
      ThrowWithText(YString("Invalid function in '{0}'."), text_, position);
    }
    ++position;
    // One nested level is read per argument, each ended by ',' or ')'. 'max(1)' fails because the
    // second level finds no text and reports an empty expression. The function node itself stays
    // on the operator stack until a later reduction collects these operands.
    for (int32_t i = 0; i < entry.arity; ++i) Push(operands, ParseNested(position, depth));
    expectOperand = false;
  }

  const YString& text_;
  const YExpressionVariables& variables_;
};

}  // namespace

YString QuotedExpression(const YString& text, int32_t position) {
  const int32_t length = text.Length();
  if (length <= kExpressionQuoteUnits) return text;
  position = std::clamp(position, 0, length);
  // Centres the window on position, then shifts it to stay inside the text. Were the limit 40,
  // position 90 in 100 units would give start 60 and end 100. The early return above keeps the
  // upper bound positive, as std::clamp needs.
  int32_t start = std::clamp(position - kExpressionQuoteUnits / 2, 0, length - kExpressionQuoteUnits);
  int32_t end = start + kExpressionQuoteUnits;
  // Half a pair would make the message invalid UTF-16 (8-bit text holds no pairs).
  if (const char16_t* units = text.Data16()) {
    // A low half at start has lost its partner to the cut, and a low half at end means its partner
    // is the last unit inside. Both moves shorten the quote, so it stays within the limit.
    if (start > 0 && YUTF8::IsLowSurrogate(units[start])) ++start;
    if (end < length && YUTF8::IsLowSurrogate(units[end])) --end;
  }
  YString quote;
  if (start > 0) quote += YString("...");
  quote += text.Substring(start, end - start);
  if (end < length) quote += YString("...");
  return quote;
}

// Builds nodes from the top of the operator stack downwards until an operator binds more loosely
// than limit. With partial set, a one-operand operator may still lack its operand; otherwise a
// shortage throws.
void ReduceOperators(const YString& text, int32_t position, YPointerArray<YExpression>& operands,
                     YPointerArray<YExpressionOperation>& operators, bool partial, int32_t limit) {
  while (operators.Count() > 0) {
    YExpressionOperation* top = operators[operators.Count() - 1];
    // Equal precedence is reduced too, which groups from left to right: '8-3-2' is 3 and '2^3^2'
    // is 64.
    if (top->op->precedence > limit) break;
    const int32_t arity = top->op->arity;
    const int32_t count = operands.Count();
    if (count < arity) {
      if (partial && arity < 2) break;  // a prefix operator still waiting for its operand
      throw YException::FromFormat(YString(), YFormat(YString("Not enough arguments for '{0}' in '{1}'."))
                                                  .AddString(YString::FromStaticText(top->op->name))
                                                  .AddString(QuotedExpression(text, position)));
    }
    // The last arity operands, in reading order, so args[0] is the left one and '8-3' does not
    // turn into '3-8'.
    YExpression* const* args = operands.Items() + (count - arity);
    int32_t height = 0;
    for (int32_t i = 0; i < arity; ++i) height = std::max(height, args[i]->Height());
    // Needed beside the nesting limit because '1+1+1+...' grows one level per operator without any
    // parentheses. It comes before SetOperands, while the stacks are still the sole owners.
    if (height + 1 > kExpressionMaxHeight) ThrowNestedTooDeeply(text, position);

    // From here nothing throws until the node is on the operand stack.
    switch (arity) {
      case 1: static_cast<YExpressionUnary*>(top)->SetOperands(args[0]); break;
      case 2: static_cast<YExpressionBinary*>(top)->SetOperands(args[0], args[1]); break;
      // Arity is 3 here: '?' with arity 0 is never pushed as an operator.
      default: static_cast<YExpressionTernary*>(top)->SetOperands(args[0], args[1], args[2]); break;
    }
    // Keep, because the new node owns these operands now and deleting them would leave it with
    // dangling pointers. Not shrinking retains the room that the Push below uses.
    for (int32_t i = 0; i < arity; ++i) operands.DeleteAt(operands.Count() - 1, YKeep::Keep, YShrink::No);
    operators.DeleteAt(operators.Count() - 1, YKeep::Keep, YShrink::No);
    Push(operands, std::unique_ptr<YExpression>(top));
  }
}

// Starts at position and leaves it behind the last unit consumed. The text must come without
// whitespace, since the parser has no case for blanks and would read them as parts of tokens.
std::unique_ptr<YExpression> ParseExpression(const YString& text, const YExpressionVariables& variables,
                                             int32_t& position) {
  return Parser(text, variables).Parse(position, 0);
}

// The text is taken by value because stripping changes it; error messages quote the stripped form.
std::unique_ptr<YExpression> CompileExpression(YString text, const YExpressionVariables& variables) {
  text.RemoveWhitespace();
  int32_t position = 0;
  std::unique_ptr<YExpression> tree = ParseExpression(text, variables, position);
  // Parse returned early at a ',' or ')' that no open level accounts for, and text remains behind
  // it.
  if (position < text.Length()) ThrowWithText(YString("Expression '{0}' terminated before ending."), text, position);
  return tree;
}
