/*
 * Works out how far a target parameter is moved from its set position and applies that offset.
 * Each row starts from its first slot's source and folds the later slots in from left to right;
 * the rows are summed, passed through an optional curve and scaled by Depth, and analog drift is
 * added last. GetValue walks this path for one value, while RenderOrApply first plans a block and
 * then renders it in chunks, so a change to the arithmetic of one path must be repeated in the
 * other. Curves are read and replaced under the lock of the slot or modulation that holds them.
 */
#include "model/parameters/YParameterModulation.h"

#include <algorithm>
#include <cmath>

#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YProcessContext.h"

namespace {

// The per-sample arithmetic runs in chunks of this many samples, so that the scratch memory on the
// audio thread's stack is fixed (3 x 4 KiB) whatever block length the host sends.
constexpr int32_t kChunk = 1024;

// ln(20000 / 20) and ln(20) / ln(1000) in the frequency domain: the position of f is
// ln(f) / ln(1000) - ln(20) / ln(1000).
constexpr double kInverseLog1000 = 0.14476482730108395;
constexpr double kLog20OverLog1000 = 0.4336766652213271;

// Indexed by row when the amounts are named, so it needs at least one letter for every row of the
// matrix.
const char* const kRowLetters = "ABCD";

const YTinyString kDepthHelp(
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.");
const YTinyString kDriftHelp(
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. This feature randomly "
    "modulates the target parameter, each voice differently, making things unpredictable and moving, the same way "
    "the analog devices work. It's controlled mainly by the global amount available directly from the main plugin, "
    "but each parameter has it's own depth as well. Note that this feature will require additional CPU power.");

// Null both when the cache has no record for the index and when the record carries no voice data;
// the callers hand that null on to the source.
void* VoiceDataOf(YProcessContext& context, int32_t index) noexcept {
  YModulationSourceBuffer* record = context.SourceCache.GetBuffer(index);
  return record != nullptr && record->HasVoiceData ? record->VoiceData : nullptr;
}

// The source a slot reads, or null when it has none to read: an index past the list (a list that
// shrank after the settings were loaded) counts as a disabled source.
YModulationSource* EnabledSource(const YModulationSourceList& list, int32_t index) noexcept {
  YModulationSource* source = list.GetSource(index);
  return source != nullptr && source->IsEnabled() ? source : nullptr;
}

// The amount a blends from the untouched o (a = 0) towards the operator's full result (a = 1).
// With o = 0.8, b = 0.5 and a = 0.5, operator 0 gives 0.8 + 0.5 * (0.4 - 0.8) = 0.6. An unknown
// operator leaves o as it is. RenderChunk switches on the same numbers, so both must stay in step.
double CombineValue(int32_t op, double o, double b, double a) noexcept {
  switch (op) {
    case 0: return o + a * (b * o - o);
    case 1: return o + a * b;
    case 2: return o - a * b;
    case 3: return o + a * (std::max(b, o) - o);
    case 4: return o + a * (std::min(b, o) - o);
    default: return o;
  }
}

// Catmull-Rom between p1 and p2 at t.
double DriftCurve(const YDriftState& s, double t) noexcept {
  // Gives p1 at t = 0 and p2 at t = 1, so consecutive segments join. Between them it can leave the
  // range of its points: 0, 1, 1, 0 gives 1.125 at t = 0.5, which is why the caller clamps the
  // result.
  const double p0 = s.p0, p1 = s.p1, p2 = s.p2, p3 = s.p3;
  return p1 + t * (0.5 * (p2 - p0) + t * ((p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) + t * (0.5 * (p3 - p0) + 1.5 * (p1 - p2))));
}

}  // namespace

// ---- YModulationSourceSlot ----

YModulationSourceSlot::YModulationSourceSlot() {
  // Only a starting state: YParameterModulation's constructor gives the amounts of its matrix
  // their own range and a value of 1.
  YValueSetting* setting = Amount.GetSetting();
  setting->SetRange(0.0, 1.0);
  setting->SetDefault(0.0);
  setting->SetValue(0.0);
}

YModulationSourceSlot::~YModulationSourceSlot() {
  segmentTable_.reset();
  transformation_.reset();
}

// Inverts first (0.3 becomes 0.7), then looks the result up in the curve. The enabled flag is read
// without the lock, so the envelope is tested again under it; when there is none, the value passes
// on uncurved.
double YModulationSourceSlot::ShapeSourceValue(double v) {
  if (GetInvert()) v = 1.0 - v;
  if (IsTransformationEnabled()) {
    YScopedLock hold(lock_, true, 0);
    if (transformation_ != nullptr) {
      if (segmentTable_ == nullptr) segmentTable_ = std::make_unique<YEnvelopeSegmentTable>();
      segmentTable_->Build(*transformation_, false, false);
      v = segmentTable_->ValueAt(v);
    }
  }
  return v;
}

// Block form of ShapeSourceValue, with the same order of invert and curve. dst may be src itself,
// in which case the copy is skipped; otherwise src is left unchanged.
void YModulationSourceSlot::ShapeSourceBlock(float* dst, const float* src, int32_t n) {
  if (n <= 0) return;
  if (GetInvert()) {
    YVectorKernelTable::SubtractFromConstant(dst, src, n, 1.0f);
  } else if (dst != src) {
    YSignalKit::Copy(dst, src, n);
  }
  if (!IsTransformationEnabled()) return;
  YScopedLock hold(lock_, true, 0);
  if (transformation_ == nullptr) return;
  if (segmentTable_ == nullptr) segmentTable_ = std::make_unique<YEnvelopeSegmentTable>();
  segmentTable_->Build(*transformation_, false, false);
  segmentTable_->Evaluate(dst, dst, n);
}

// An envelope that already exists is kept with its points. A new one is allocated before the lock
// is taken, which keeps the allocation out of the locked section, and is stored only once it is
// set up. It points at this slot's lock, so the slot must not move in memory while the envelope is
// in use.
void YModulationSourceSlot::EnsureTransformation() {
  if (transformation_ != nullptr) return;
  auto envelope = std::make_unique<YEnvelope>();
  YScopedLock hold(lock_, true, 1);
  envelope->OwnerLock = &lock_;
  envelope->SetYRange(-1.0, 1.0);
  envelope->ClearToPoint(0.0, 1.0);
  transformation_ = std::move(envelope);
}

// Leaves the enabled flag alone: with the flag still on, the shaping methods find no envelope and
// apply only the invert.
void YModulationSourceSlot::RemoveTransformation() {
  YScopedLock hold(lock_, true, 1);
  segmentTable_.reset();
  transformation_.reset();
}

// Source -1 means no source chosen, which is not the same as a disabled one: if a row counts this
// slot as its first, GetValue and PlanBlock silence the whole modulation.
void YModulationSourceSlot::Reset() {
  SetSource(-1);
  SetInvert(false);
  SetOperatorIndex(0);
  Amount.WriteLoaded(1.0);
  SetTransformationEnabled(false);
  RemoveTransformation();
}

// ---- YModulationSourceMatrix ----

YModulationSourceMatrix::YModulationSourceMatrix() {
  // Depth is bipolar, so a negative value turns the summed rows upside down. The reference
  // fraction 0.5 is where 0 lies in the range -1 to 1.
  YValueSetting* depth = Depth.GetSetting();
  depth->SetRange(-1.0, 1.0);
  depth->SetDefault(0.0);
  depth->SetValue(0.0);
  depth->SetReferenceFraction(0.5);
}

// ---- YParameterModulation ----

YParameterModulation::YParameterModulation(YModulationSourceList& sources, YModulatableParameter& target,
                                           YPluginComponentHost* owner)
    : sources_(&sources), target_(&target), matrix_(std::make_unique<YModulationSourceMatrix>()) {
  // The prefix goes in front of every name below; a target displayed as "Cutoff" gets a first
  // amount called "Cutoff mod  - A1".
  YString prefix = target.GetDisplayName(YNameForm::Full);
  prefix.Append(YString(" mod  - "));

  YModulationDepthParameter& depth = matrix_->Depth;
  // The setting keeps plain pointers to the target and to this object, so both must stay at their
  // addresses for as long as the setting uses them.
  depth.GetSetting()->Target = &target;
  depth.GetSetting()->Modulation = this;
  DefineRangeParameterWide(depth, owner, YString("Depth"), YString("Depth"), kDepthHelp);
  depth.PrefixDisplayName(prefix);
  depth.SetFlag(YParameterFlag::HasShortName, true);
  depth.SetFlag(YParameterFlag::Storable, false);
  depth.SetFlag(YParameterFlag::Automatable, false);

  YModulationDriftParameter& drift = matrix_->AnalogDrift;
  DefineRangeParameter(drift, owner, YString("Analog drift"), YString("Analog"), kDriftHelp);
  drift.PrefixDisplayName(prefix);
  drift.SetFlag(YParameterFlag::HasShortName, true);
  drift.SetFlag(YParameterFlag::Storable, false);
  drift.SetFlag(YParameterFlag::Automatable, false);

  for (int32_t r = 0; r < YModulationSourceMatrix::kRows; ++r) {
    for (int32_t k = 0; k < YModulationSourceMatrix::kSlots; ++k) {
      YModulationAmountParameter& amount = matrix_->Slots[r][k].Amount;
      YValueSetting* setting = amount.GetSetting();
      // The first amount scales the row's starting value and may flip its sign; the later ones are
      // blend factors for CombineValue and stay within 0 to 1. The reference fraction follows the
      // position of 0 in each range: 0.5 or 0.
      setting->SetRange(k == 0 ? -1.0 : 0.0, 1.0);
      setting->SetDefault(1.0);
      setting->SetValue(1.0);
      setting->SetReferenceFraction(k == 0 ? 0.5 : 0.0);
      YString name(prefix);
      name.AppendChar(static_cast<char16_t>(kRowLetters[r]));
      name.AppendChar(static_cast<char16_t>(u'1' + k));
      DefineRangeParameter(amount, owner, name, YString("~"), YTinyString());
      amount.SetFlag(YParameterFlag::Automatable, false);
    }
  }

  transformation_.SetYRange(-1.0, 1.0);
  transformation_.ClearToPoint(0.0, 1.0);
  transformation_.OwnerLock = &lock_;
}

// Releases the matrix while the other members still exist, because the Depth setting in it points
// back to this object.
YParameterModulation::~YParameterModulation() { matrix_.reset(); }

// Registers every amount of the matrix, whatever the current row and source counts are, so
// changing those counts later needs no new registration. Each call gets its own copy of the
// prefix, so a change made to one name cannot reach the next.
void YParameterModulation::AddToHost(YAudioPluginBase& plugin, const YString& prefix) {
  const auto add = [&](YParameterInterface* parameter) {
    YString name(prefix);
    plugin.AddParameter(parameter, name);
  };
  add(&matrix_->Depth);
  add(&matrix_->AnalogDrift);
  for (auto& row : matrix_->Slots) {
    for (YModulationSourceSlot& slot : row) add(&slot.Amount);
  }
}

// The clamp is what lets the loops over rows index the matrix without a check of their own.
void YParameterModulation::SetRowCount(int32_t count) noexcept {
  rowCount_.store(std::clamp(count, 0, YModulationSourceMatrix::kRows), std::memory_order_relaxed);
}

// Only the count is clamped; row itself must already lie between 0 and kRows - 1.
void YParameterModulation::SetSourceCount(int32_t row, int32_t count) noexcept {
  sourceCount_[row].store(std::clamp(count, 0, YModulationSourceMatrix::kSlots), std::memory_order_relaxed);
}

bool YParameterModulation::IsDriftActive() const noexcept {
  return sources_->GetSharedSettings().AnalogDriftEnabled && !sources_->IsDriftSuppressed() &&
         matrix_->AnalogDrift.GetCurrentValue() > 1e-8;
}

// Drift alone keeps the modulation busy, even with no rows. A slot with a negative source index
// also answers false, while a disabled source or an index past the list is passed over.
bool YParameterModulation::IsIdle() const noexcept {
  if (IsDriftActive()) return false;
  const int32_t rows = GetRowCount();
  if (rows < 1) return true;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t count = GetSourceCount(r);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t index = matrix_->Slots[r][k].GetSource();
      if (index < 0) return false;
      YModulationSource* source = EnabledSource(*sources_, index);
      if (source != nullptr && !source->IsIdle()) return false;
    }
  }
  return true;
}

// Moves the value and the default together, so the parameter sits at its default afterwards.
void YParameterModulation::SetDriftDefault(double x) {
  YModulationDriftParameter& drift = matrix_->AnalogDrift;
  drift.WriteLoaded(x);
  drift.GetSetting()->SetDefault(x);
}

double YParameterModulation::ApplyTo(double x, double g, int32_t domain, bool circular) noexcept {
  double result;
  if (domain == 1) {
    double f = 20.0 * std::pow(1000.0, x);
    f = std::min(f + 10000.0 * g, 20000.0);
    result = std::log(std::max(f, 20.0)) * kInverseLog1000 - kLog20OverLog1000;
  } else {
    result = x + g;
  }
  if (circular) return (result + 10.0) - std::floor(result + 10.0);
  return std::clamp(result, 0.0, 1.0);
}

double YParameterModulation::GetValue(YProcessContext& context, int32_t n) {
  const bool drift = IsDriftActive();
  double g = 0.0;
  const int32_t rows = GetRowCount();
  if (IsEnabled() && rows >= 1) {
    YParameter* target = target_;
    for (int32_t r = 0; r < rows; ++r) {
      YModulationSourceSlot* slots = matrix_->Slots[r];
      const int32_t count = GetSourceCount(r);
      if (count < 1) continue;
      const int32_t first = slots[0].GetSource();
      // An unset first slot cancels everything, including rows already summed and the drift. A
      // disabled source only drops its own row.
      if (first < 0) return 0.0;
      YModulationSource* source = EnabledSource(*sources_, first);
      if (source == nullptr) continue;
      double o = slots[0].ShapeSourceValue(source->GetValue(context, VoiceDataOf(context, first), target, n, true));
      // Maps 0..1 to -1..1 after shaping and before the amount, so the amount scales around zero:
      // 0.25 becomes -0.5, and with amount 0.5 it is -0.25.
      if (matrix_->UpAndDown[r].load(std::memory_order_relaxed)) o = 2.0 * o - 1.0;
      o *= slots[0].Amount.GetCurrentValue();
      for (int32_t k = 1; k < count; ++k) {
        YModulationSourceSlot& slot = slots[k];
        const int32_t index = slot.GetSource();
        if (index < 0) return 0.0;
        YModulationSource* later = EnabledSource(*sources_, index);
        if (later == nullptr) continue;
        const double b = slot.ShapeSourceValue(later->GetValue(context, VoiceDataOf(context, index), target, n, true));
        o = CombineValue(slot.GetOperator(), o, b, slot.Amount.GetCurrentValue());
      }
      g += o;
    }
    // The curve sees the sum of all rows, before Depth; swapping the two would make Depth move the
    // lookup position instead of the strength.
    if (IsTransformationEnabled()) {
      YScopedLock hold(lock_, true, 0);
      segmentTable_.Build(transformation_, false, false);
      g = segmentTable_.ValueAt(g);
    }
    g *= matrix_->Depth.GetCurrentValue();
  } else if (!drift) {
    return 0.0;
  }
  if (drift) {
    // Centred on zero and added after Depth, so Depth does not scale it. With amount 0.5, global
    // amount 0.2 and u = 0.75 it adds 0.05. Each call draws a new number and keeps no state,
    // unlike the gliding curve of the block path.
    const double u = context.NextRandom();
    g += 2.0 * matrix_->AnalogDrift.GetCurrentValue() * sources_->GetSharedSettings().AnalogDriftAmount * (u - 0.5);
  }
  return g;
}

double YParameterModulation::Apply(double x, YProcessContext& context, int32_t n) {
  return ApplyTo(x, GetValue(context, n), GetDomain(), IsCircular());
}

// ---- block rendering ----

struct YParameterModulation::Plan {
  // Amount, operator and steady value are taken once for the block, so all its chunks use the same
  // ones even if a parameter moves meanwhile.
  struct Slot {
    YModulationSourceSlot* slot;
    const float* block;  // null: steady
    float value;         // steady: the shaped value (first slot: times the amount)
    float amount;
    int32_t op;
    bool shaped;  // a rendered block that must go through the slot's invert or transformation
  };
  struct Row {
    Slot slots[YModulationSourceMatrix::kSlots];
    int32_t count;  // planned slots; 0: the row adds nothing
    bool upAndDown;
  };
  Row rows[YModulationSourceMatrix::kRows];
  int32_t rowCount;  // 0: drift only (or nothing)
  bool transformed;
  float depth;
  // The blocks rendered for this plan. All slots are read chunk by chunk after planning, so a source
  // that renders per target is rendered once per plan: a second render would overwrite the block
  // an earlier slot still has to read.
  int32_t renderedIndices[YModulationSourceMatrix::kRows * YModulationSourceMatrix::kSlots];
  const float* renderedBlocks[YModulationSourceMatrix::kRows * YModulationSourceMatrix::kSlots];
  int32_t renderedCount;

  // A null result is remembered too, so a failed render is not tried again. Each slot asks at most
  // once per plan, so the arrays, one entry per slot of the matrix, cannot overflow. The index
  // alone is the key because target and n stay the same throughout a plan.
  const float* Rendered(YModulationSourceList& sources, YProcessContext& context, YParameter* target, int32_t index,
                        int32_t n) {
    for (int32_t i = 0; i < renderedCount; ++i) {
      if (renderedIndices[i] == index) return renderedBlocks[i];
    }
    const float* block = sources.RenderSource(context, target, index, n);
    renderedIndices[renderedCount] = index;
    renderedBlocks[renderedCount++] = block;
    return block;
  }
};

// Returns false when a counted row has no source in its first slot; the caller must then treat the
// block as silent. In that case transformed and depth are not filled in, so RenderChunk must not
// run on the plan's rows.
bool YParameterModulation::PlanBlock(YProcessContext& context, int32_t n, Plan& plan) {
  plan.rowCount = IsEnabled() ? GetRowCount() : 0;
  // The caller's plan starts uninitialized, so this must be zeroed before the first call of
  // Rendered.
  plan.renderedCount = 0;
  for (int32_t r = 0; r < plan.rowCount; ++r) {
    Plan::Row& row = plan.rows[r];
    row.count = 0;
    row.upAndDown = matrix_->UpAndDown[r].load(std::memory_order_relaxed);
    YModulationSourceSlot* slots = matrix_->Slots[r];
    const int32_t count = GetSourceCount(r);
    if (count < 1) continue;
    const int32_t first = slots[0].GetSource();
    if (first < 0) return false;
    YModulationSource* source = EnabledSource(*sources_, first);
    if (source == nullptr) continue;
    const float* block = nullptr;
    void* voice = VoiceDataOf(context, first);
    Plan::Slot& lead = row.slots[row.count];
    // Operator and shaped flag are placeholders here: RenderChunk reads neither for the first
    // slot, whose block always goes through the shaping.
    lead = Plan::Slot{&slots[0], nullptr, 0.0f, static_cast<float>(slots[0].Amount.GetCurrentValue()), 0, true};
    // A steady source is evaluated once for the block, with shaping, up-and-down mapping and
    // amount already folded in, which leaves RenderChunk a plain fill.
    if (source->IsSteady(context, voice, n)) {
      double v = slots[0].ShapeSourceValue(source->GetValue(context, voice, target_, n, true));
      if (row.upAndDown) v = 2.0 * v - 1.0;
      lead.value = static_cast<float>(v * slots[0].Amount.GetCurrentValue());
    } else if ((block = plan.Rendered(*sources_, context, target_, first, n)) != nullptr) {
      lead.block = block;
    } else {
      // The count stays 0, so the row adds nothing and its later slots are not looked at: they
      // have no starting value to work on.
      continue;
    }
    ++row.count;
    for (int32_t k = 1; k < count; ++k) {
      YModulationSourceSlot& slot = slots[k];
      const int32_t index = slot.GetSource();
      if (index < 0) break;
      YModulationSource* later = EnabledSource(*sources_, index);
      if (later == nullptr) continue;
      // Written before it is known to be usable. The count rises only at the end, so a slot that
      // turns out to have no block is overwritten by the next one and leaves no gap.
      Plan::Slot& planned = row.slots[row.count];
      planned = Plan::Slot{&slot, nullptr, 0.0f, static_cast<float>(slot.Amount.GetCurrentValue()), slot.GetOperator(),
                           slot.GetInvert() || slot.IsTransformationEnabled()};
      void* laterVoice = VoiceDataOf(context, index);
      if (later->IsSteady(context, laterVoice, n)) {
        planned.value = static_cast<float>(slot.ShapeSourceValue(later->GetValue(context, laterVoice, target_, n, true)));
      } else if ((planned.block = plan.Rendered(*sources_, context, target_, index, n)) == nullptr) {
        continue;
      }
      ++row.count;
    }
  }
  plan.transformed = IsTransformationEnabled();
  plan.depth = static_cast<float>(matrix_->Depth.GetCurrentValue());
  return true;
}

// Needs at least one planned row, because row 0 is what initializes out. Row 0 is built directly
// in out; each later row is built in rowScratch and added.
void YParameterModulation::RenderChunk(const Plan& plan, float* out, int32_t offset, int32_t m, float* rowScratch,
                                       float* shapeScratch) {
  for (int32_t r = 0; r < plan.rowCount; ++r) {
    const Plan::Row& row = plan.rows[r];
    if (row.count == 0) {
      // Later rows add to out and the last steps read it, so an empty first row still has to clear
      // it.
      if (r == 0) YSignalKit::Zero(out, m);
      continue;
    }
    float* t = r == 0 ? out : rowScratch;
    const Plan::Slot& lead = row.slots[0];
    if (lead.block == nullptr) {
      YSignalKit::Set(t, lead.value, m);
    } else {
      lead.slot->ShapeSourceBlock(t, lead.block + offset, m);
      const float a = lead.amount;
      if (row.upAndDown) {
        // Folds (2t - 1) * a into one step, 2a * t - a: t = 0.25 with a = 0.5 gives -0.25, as in
        // GetValue.
        YVectorKernelTable::ScaleAndOffset(t, t, m, 2.0f * a, -a);
      } else if (std::fabs(static_cast<double>(a) - 1.0) >= 1e-10) {
        YSignalKit::MultiplyByConstantInPlace(t, a, m);
      }
    }
    for (int32_t k = 1; k < row.count; ++k) {
      const Plan::Slot& s = row.slots[k];
      const float a = s.amount;
      if (s.block == nullptr) {
        const float v = s.value;
        switch (s.op) {
          // Operator 0 with a constant is a single gain. With v = 0.5 and a = 0.5 the gain is
          // 0.75, so 0.8 becomes 0.6 as in CombineValue; the two agree because these amounts are
          // not negative.
          case 0: YSignalKit::MultiplyByConstantInPlace(t, v * a + 1.0f - std::fabs(a), m); break;
          case 1: YVectorKernelTable::CombineAddConstant(t, m, v, a); break;
          case 2: YVectorKernelTable::CombineSubtractConstant(t, m, v, a); break;
          case 3: YVectorKernelTable::CombineMaxConstant(t, m, v, a); break;
          case 4: YVectorKernelTable::CombineMinConstant(t, m, v, a); break;
          default: break;
        }
        continue;
      }
      const float* y = s.block + offset;
      if (s.shaped) {
        // Shaped into scratch, not in place: another slot of the plan may read the same rendered
        // block.
        s.slot->ShapeSourceBlock(shapeScratch, y, m);
        y = shapeScratch;
      }
      switch (s.op) {
        case 0: YVectorKernelTable::CombineMultiply(t, y, m, a); break;
        case 1: YVectorKernelTable::CombineAdd(t, y, m, a); break;
        case 2: YVectorKernelTable::CombineSubtract(t, y, m, a); break;
        case 3: YVectorKernelTable::CombineMax(t, y, m, a); break;
        case 4: YVectorKernelTable::CombineMin(t, y, m, a); break;
        default: break;
      }
    }
    if (r > 0) YVectorKernelTable::AddArray(out, rowScratch, m);
  }
  if (plan.transformed) {
    // Taken anew for each chunk, so a curve edit can take effect between two chunks of one block.
    YScopedLock hold(lock_, true, 0);
    segmentTable_.Build(transformation_, false, false);
    segmentTable_.Evaluate(out, out, m);
  }
  YSignalKit::MultiplyByConstantInPlace(out, plan.depth, m);
}

// Block form of ApplyTo, working in place; a change to the mapping or the limits belongs in both.
// The frequency branch computes in double and narrows only the result.
void YParameterModulation::ApplyChunk(float* positions, const float* modulation, int32_t m) const {
  if (GetDomain() == 1) {
    for (int32_t i = 0; i < m; ++i) {
      double f = 20.0 * std::pow(1000.0, static_cast<double>(positions[i]));
      f = std::min(f + 10000.0 * static_cast<double>(modulation[i]), 20000.0);
      positions[i] = static_cast<float>(std::log(std::max(f, 20.0)) * kInverseLog1000 - kLog20OverLog1000);
    }
  } else {
    YVectorKernelTable::AddArray(positions, modulation, m);
  }
  if (IsCircular()) {
    // Adds 10 * 1 to every position before the wrap, which lifts small negative sums above zero:
    // -0.3 becomes 9.7 and wraps to 0.7.
    YVectorKernelTable::CombineAddConstant(positions, m, 10.0f, 1.0f);
    YVectorKernelTable::WrapToUnitInterval(positions, positions, m);
  } else {
    YVectorKernelTable::ClampArray(positions, positions, m, 0.0f, 1.0f);
  }
}

// Exactly one of out and positions is used: with positions null the modulation itself is written
// to out, otherwise it is applied to positions in place.
void YParameterModulation::RenderOrApply(YProcessContext& context, float* out, float* positions, int32_t n) {
  if (n <= 0) return;
  const bool drift = IsDriftActive();
  Plan plan;
  const bool audible = PlanBlock(context, n, plan);
  if (!audible) plan.rowCount = 0;

  // The wander of this parameter in this context, carried from chunk to chunk.
  YDriftState* wander = nullptr;
  float reach = 0.0f;
  double step = 0.0;
  double phase = 0.0;
  if (audible && drift) {
    wander = &context.SourceCache.NextDriftState(context);
    const YSharedProcessSettings& settings = sources_->GetSharedSettings();
    reach = static_cast<float>(matrix_->AnalogDrift.GetCurrentValue() * settings.AnalogDriftAmount);
    // The drift rate sets 2^(4 * rate) curve segments per second. At rate 0.5 and 48000 Hz that is
    // 4 / 48000 per sample, a new random point every 12000 samples.
    const double rate = sources_->GetSampleRate();
    // Without a positive sample rate the step would be infinite (and the phase NaN): the wander
    // holds where it is until the rate is set.
    step = rate > 0.0 ? std::exp2(4.0 * settings.AnalogDriftRate) / rate : 0.0;
    if (!std::isfinite(step)) step = 0.0;
    // Repairs a stored phase that is NaN or out of range before it reaches the curve. A phase of
    // exactly 1 is valid and makes the first sample start a new segment.
    phase = std::isnan(wander->Phase) ? 0.0 : std::clamp(wander->Phase, 0.0, 1.0);
  }

  alignas(32) float rowScratch[kChunk];
  alignas(32) float shapeScratch[kChunk];
  alignas(32) float chunk[kChunk];
  for (int32_t offset = 0; offset < n; offset += kChunk) {
    const int32_t m = std::min(kChunk, n - offset);
    // When applying, positions still holds the input that ApplyChunk needs, so the modulation is
    // built in a separate chunk.
    float* target = positions != nullptr ? chunk : out + offset;
    if (plan.rowCount > 0) {
      RenderChunk(plan, target, offset, m, rowScratch, shapeScratch);
    } else {
      YSignalKit::Zero(target, m);
    }
    if (wander != nullptr) {
      for (int32_t i = 0; i < m; ++i) {
        // The finished segment ended at p2, which now becomes p1, the start of the next, so the
        // curve does not jump. The fraction past 1 is kept to hold the pace.
        if (phase >= 1.0) {
          phase -= std::floor(phase);
          wander->p0 = wander->p1;
          wander->p1 = wander->p2;
          wander->p2 = wander->p3;
          wander->p3 = static_cast<float>(context.NextRandom());
        }
        const double y = std::clamp(DriftCurve(*wander, phase), 0.0, 1.0);
        // Maps the clamped curve to -reach..reach: y = 0.75 with reach 0.1 adds 0.05.
        target[i] += static_cast<float>(y - 0.5) * 2.0f * reach;
        phase += step;
      }
    }
    if (positions != nullptr) ApplyChunk(positions + offset, chunk, m);
  }
  // Stored so that the next block that gets this state continues the curve where this one stopped.
  if (wander != nullptr) wander->Phase = phase;
}

// Writes all n samples even when no row is active: zeros, or the drift alone.
void YParameterModulation::RenderBlock(YProcessContext& context, float* out, int32_t n) {
  RenderOrApply(context, out, nullptr, n);
}

void YParameterModulation::ApplyBlock(YProcessContext& context, float* positions, int32_t n) {
  // Returning early leaves the positions exactly as they came in, without the clamp or wrap of
  // ApplyChunk; while disabled, no drift is applied here either.
  if (!IsEnabled()) return;
  if (GetRowCount() < 1 && !IsDriftActive()) return;
  RenderOrApply(context, nullptr, positions, n);
}

void YParameterModulation::ResetTransformationToLine() {
  // The render paths build their table from this envelope under the same lock, so they never see
  // it half cleared.
  YScopedLock hold(lock_, true, 1);
  transformation_.ClearToPoint(0.0, 1.0);
}
