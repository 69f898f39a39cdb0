// Expressions typed by users and stored in presets: any text either compiles or throws a YException
// with one of the evaluator's messages (code 0, no context), and nothing leaks either way. A tree
// stays within the height limit and evaluates without fault; blanks and control units anywhere in
// the text change nothing (the same value, or the same message); and ParseExpression on the raw text
// leaves its position within the text. No message quotes more of the text than an excerpt.
//
// Input: one flag byte (bit 0: 16-bit storage; bits 1 to 3: where blanks go into the copy), then
// the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "core/text/YExpression.h"
#include "core/text/YString.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

struct Outcome {
  bool compiled = false;
  std::u16string message;
  double values[3] = {};
};

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool KnownMessage(const std::u16string& m) {
  return m == u"Invalid floating point number." || StartsWith(m, u"Invalid function in '") ||
         StartsWith(m, u"Not enough arguments for '") || StartsWith(m, u"Expression '");
}

class Variables {
 public:
  Variables() {
    table.Add(YString("x"), &x);
    table.Add(YString("y"), &y);
    table.Add(YString("$"), &symbol);
  }
  double x = 0;
  double y = 0;
  double symbol = 0;
  YExpressionVariables table;
};

Outcome Run(const YString& text, Variables& variables) {
  Outcome outcome;
  std::unique_ptr<YExpression> tree;
  try {
    tree = CompileExpression(text, variables.table);
  } catch (const YException& e) {
    Check(e.GetCode() == 0 && e.GetContext().IsEmpty());
    outcome.message = yfuzz::Units(e.GetMessage());
    Check(KnownMessage(outcome.message));
    // A long text is quoted only around the error.
    Check(outcome.message.size() <= static_cast<size_t>(kExpressionQuoteUnits) + 64);
    return outcome;
  }
  Check(tree != nullptr && tree->Height() >= 1 && tree->Height() <= kExpressionMaxHeight);
  outcome.compiled = true;
  const double points[3][3] = {{0, 0, 0}, {0.75, -2, 3}, {1e300, -1e-300, -0.0}};
  for (int i = 0; i < 3; ++i) {
    variables.x = points[i][0];
    variables.y = points[i][1];
    variables.symbol = points[i][2];
    YRandom::Seed(0x1234567 + static_cast<uint64_t>(i));
    outcome.values[i] = tree->Evaluate(variables.table);
  }
  return outcome;
}

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const YString text = yfuzz::MakeText(input.Rest(), input.RestSize(), (flags & 1) != 0);
  Variables variables;
  const Outcome plain = Run(text, variables);

  // The same text with blanks and control units spread into it.
  std::u16string spread;
  const std::u16string units = yfuzz::Units(text);
  const uint32_t every = 1 + ((flags >> 1) & 7);
  for (size_t i = 0; i < units.size(); ++i) {
    if (i % every == 0) spread.push_back(i % 2 == 0 ? u' ' : u'\t');
    spread.push_back(units[i]);
  }
  spread.push_back(u'\n');
  const Outcome blanked = Run(YString::FromUnits(spread), variables);
  Check(plain.compiled == blanked.compiled);
  if (plain.compiled) {
    for (int i = 0; i < 3; ++i) Check(SameValue(plain.values[i], blanked.values[i]));
  } else {
    Check(plain.message == blanked.message);
  }

  // The parser on the raw text, blanks and all.
  int32_t position = 0;
  try {
    std::unique_ptr<YExpression> tree = ParseExpression(text, variables.table, position);
    Check(tree != nullptr);
    Check(position >= 1 && position <= text.Length());
  } catch (const YException& e) {
    Check(KnownMessage(yfuzz::Units(e.GetMessage())));
  }
  return 0;
}
