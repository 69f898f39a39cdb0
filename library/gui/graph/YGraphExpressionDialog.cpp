/*
 * Turns a typed formula in x into the points of an envelope. A change of the text, a confirmation
 * and a turn of the count knob all end in GeneratePoints, which compiles the text afresh, samples
 * it into a local array and hands that over in one call. Whatever throws before that call leaves
 * the envelope as it was.
 */
#include "gui/graph/YGraphExpressionDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YExpression.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeCSV.h"

YGraphExpressionDialog::YGraphExpressionDialog(YControl* owner, YEnvelopeGraph& target)
    : YEditDialog(owner, YString("GraphExpression"), YString("Expression evaluator"), YString(), false, nullptr,
                  false, kFormOneLine, false),
      target_(&target) {
  Changed.AddCallback(this, &YGraphExpressionDialog::OnChanged);
  Confirmed.AddCallback(this, &YGraphExpressionDialog::OnConfirmed);
  // The knob works on countSetting_, the same setting GeneratePoints reads, so no value has to be
  // passed along.
  countKnob_ = GetPanel().AddKnob(YCaptionRef(YString("Number of points"), 24), YString("Count"), &countSetting_,
                                  false);
  countKnob_->Changed.AddCallback(this, &YGraphExpressionDialog::OnChanged);
}

YGraphExpressionDialog::~YGraphExpressionDialog() = default;

void YGraphExpressionDialog::OnChanged(const YControlArgs&) { GeneratePoints(); }
void YGraphExpressionDialog::OnConfirmed(const YEditResult&) { GeneratePoints(); }

void YGraphExpressionDialog::GeneratePoints() {
  YEnvelope* envelope = target_->GetEnvelope();
  if (envelope == nullptr) return;
  YExpressionVariables variables;
  YNamedValueSlot* const x = variables.AddNamedValue(YString("x"), 0.0);
  const std::unique_ptr<YExpression> expression = CompileExpression(GetEditor().GetText(), variables);
  if (expression == nullptr)
    throw YException(YString(), YString("Expression couldn't be parsed. Please check your syntax."), 0);
  const int32_t n = std::clamp(countSetting_.GetValue(), kMinimumCount, kMaximumCount);
  // The range is read once; the values are computed before the lock is taken.
  const double minX = envelope->MinX, maxX = envelope->MaxX, minY = envelope->MinY, maxY = envelope->MaxY;
  // The count is at least 2, so the divisor is never 0. With 16 points over 0 to 1 the step is
  // 1/15, which puts the first point at minX and the last at maxX, up to rounding.
  const double step = (maxX - minX) * (1.0 / (n - 1));
  std::vector<YEnvelopeXY> points(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    x->value = i * step + minX;
    double y = expression->Evaluate(variables);
    // Tested apart, since a NaN would pass through both the min and the max below unchanged.
    if (std::isnan(y)) {
      y = minY;
    } else {
      y = std::min(y, maxY);
      y = std::max(y, minY);
    }
    points[static_cast<size_t>(i)] = {x->value, y};
  }
  ReplaceEnvelopePoints(*envelope, points, true);
}
