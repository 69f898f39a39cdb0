// YGraphExpressionDialog: the envelope graph's formula dialog ("GraphExpression"): a one-line text
// of one variable, x, and a "Count" knob (2 to 256 points, 16 at first). Every change of the text,
// every confirmation and every turn of the knob samples the formula evenly across the envelope's x
// range and replaces the points, so the graph follows the formula while the dialog is open; what
// the last good text gave stays when it closes.
//
//   YGraphExpressionDialog dialog(&menu, graph);
//   dialog.GetEditor().SetText(YString("sin(x*pi)"));
//   dialog.GeneratePoints();                       // 16 points on the curve
//
// A text that does not compile changes nothing (its YException leaves GeneratePoints; from an event
// it ends there). A result that is no number puts the point at MinY; infinities are clamped.
// GUI thread only. The graph and its envelope must outlive the dialog.
#pragma once

#include <cstdint>

#include "core/threads/YEditResult.h"
#include "gui/dialogs/YEditDialog.h"
#include "model/parameters/YSetting.h"

class YEnvelopeGraph;
class YKnob;
struct YControlArgs;

class YGraphExpressionDialog final : public YEditDialog {
 public:
  static constexpr int32_t kDefaultCount = 16;
  static constexpr int32_t kMinimumCount = 2;
  static constexpr int32_t kMaximumCount = 256;

  YGraphExpressionDialog(YControl* owner, YEnvelopeGraph& target);
  ~YGraphExpressionDialog() override;

  // Compiles the text with the variable x and writes count points of it into the target's
  // envelope in one step (no change event: the graph sees the moved stamp when it paints).
  void GeneratePoints();

  YIntSetting& GetCountSetting() noexcept { return countSetting_; }
  YKnob* GetCountKnob() const noexcept { return countKnob_; }

 private:
  void OnChanged(const YControlArgs& args);
  void OnConfirmed(const YEditResult& result);

  int32_t count_ = kDefaultCount;
  YIntSetting countSetting_{&count_, kMinimumCount, kMaximumCount};
  YEnvelopeGraph* target_;
  YKnob* countKnob_ = nullptr;
};
