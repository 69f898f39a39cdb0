// YParameterModulation: the modulation a range parameter may own. A matrix of up to four rows of up
// to four slots reads sources of the plug-in's YModulationSourceList; each slot can invert its
// source and pass it through its own transformation curve, then weights it by its amount. A row's
// first slot starts the row's value, the later ones combine into it (Mul, Add, Sub, Max, Min); the
// rows are summed, optionally shaped by the output transformation, scaled by Depth, and an analog
// drift wanders on top. The result moves the parameter's knob position (in the linear-frequency
// domain when asked) and is clamped into 0 ... 1 or, when circular, wrapped.
//
//   parameter.CreateModulation(sources);                 // Depth, Analog drift, A1 ... D4 registered
//   YParameterModulation& m = *parameter.GetModulation();
//   m.SetRowCount(1);
//   m.SetSourceCount(0, 1);
//   m.GetSlot(0, 0).SetSource(lfoIndex);
//   m.GetMatrix().Depth.SetNormalized(0.75);             // depth 0.5
//   ... per block, on the audio thread:
//   parameter.PrepareModulationBlock();
//   parameter.RenderValueBlock(context, n, values);      // or GetModulatedValue for a constant block
//
// Ownership: the parameter owns its modulation; the modulation owns its matrix, parameters,
// envelopes and segment tables; sources, their list and the plug-in are borrowed.
// Threads: evaluation (GetValue, Apply, RenderBlock, ApplyBlock) runs on the audio thread. The
// transformation envelopes are edited and loaded on other threads under their locks (the
// modulation's GetLock() for GetTransformation(), each slot's GetLock() for its own): evaluation
// takes them too, so an edit waits for at most one block's evaluation. Flags, counts, sources and
// operators are atomics written without a lock; parameter values follow YParameter.h.
// Failure: a lock that refuses throws YException "Could not acquire lock." (a YLock never refuses).
// Allocation: none on the audio thread once warm, apart from a source buffer growing, a drift
// record appended, a slot's segment table created once and a table growing after its envelope did.
// Scratch memory is three 1,024-float stack buffers whatever the block length.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/presets/YPresetableObject.h"
#include "model/parameters/YModulationParameters.h"

class YAudioPluginBase;
class YModulatableParameter;
class YModulationSourceList;
struct YProcessContext;
struct YStoreContext;

// How a later slot combines into its row; the stored keywords are the names.
enum class YModulationOperator : int32_t { Mul = 0, Add = 1, Sub = 2, Max = 3, Min = 4 };

class YModulationSourceSlot {
 public:
  YModulationSourceSlot();
  YModulationSourceSlot(const YModulationSourceSlot&) = delete;
  YModulationSourceSlot& operator=(const YModulationSourceSlot&) = delete;
  ~YModulationSourceSlot();

  // Invert (1 - v), then the transformation when on (under the slot's lock).
  double ShapeSourceValue(double v);
  // The same over a block: dst may be src.
  void ShapeSourceBlock(float* dst, const float* src, int32_t n);
  // A transformation envelope (the line (0, 0)-(1, 1), y range -1 ... 1) when there is none.
  void EnsureTransformation();
  // No source, not inverted, Mul, amount 1, no transformation.
  void Reset();

  // Index in the source list; -1: none.
  int32_t GetSource() const noexcept { return source_.load(std::memory_order_relaxed); }
  void SetSource(int32_t index) noexcept { source_.store(index, std::memory_order_relaxed); }
  bool GetInvert() const noexcept { return invert_.load(std::memory_order_relaxed); }
  void SetInvert(bool on) noexcept { invert_.store(on, std::memory_order_relaxed); }
  int32_t GetOperator() const noexcept { return operator_.load(std::memory_order_relaxed); }
  void SetOperator(YModulationOperator op) noexcept { operator_.store(static_cast<int32_t>(op), std::memory_order_relaxed); }
  void SetOperatorIndex(int32_t op) noexcept { operator_.store(op, std::memory_order_relaxed); }
  bool IsTransformationEnabled() const noexcept { return transformationEnabled_.load(std::memory_order_relaxed); }
  void SetTransformationEnabled(bool on) noexcept { transformationEnabled_.store(on, std::memory_order_relaxed); }
  // Guards the transformation and its table; also the envelope's owner lock.
  YLock& GetLock() noexcept { return lock_; }
  // Null when the slot has none; hold GetLock() while using it from another thread.
  YEnvelope* GetTransformation() const noexcept { return transformation_.get(); }
  YEnvelopeSegmentTable* GetSegmentTable() const noexcept { return segmentTable_.get(); }
  // Drops the transformation and its table (under the lock).
  void RemoveTransformation();

  YModulationAmountParameter Amount;

 private:
  std::atomic<int32_t> source_{-1};
  std::atomic<bool> invert_{false};
  std::atomic<int32_t> operator_{0};
  std::atomic<bool> transformationEnabled_{false};
  YLock lock_;
  std::unique_ptr<YEnvelope> transformation_;
  std::unique_ptr<YEnvelopeSegmentTable> segmentTable_;
};

// Rows A to D of slots 1 to 4, and the modulation's own parameters. Destroyed in reverse: the
// drift, the depth, then the slots from D4 to A1.
class YModulationSourceMatrix {
 public:
  static constexpr int32_t kRows = 4;
  static constexpr int32_t kSlots = 4;

  YModulationSourceMatrix();
  YModulationSourceMatrix(const YModulationSourceMatrix&) = delete;
  YModulationSourceMatrix& operator=(const YModulationSourceMatrix&) = delete;

  YModulationSourceSlot Slots[kRows][kSlots];
  // The row's first value v becomes 2v - 1 before it is weighted.
  std::atomic<bool> UpAndDown[kRows] = {false, false, false, false};
  YModulationDepthParameter Depth;
  YModulationDriftParameter AnalogDrift;
};

class YParameterModulation : public YPresetableObject {
 public:
  // Registers Depth, Analog drift and the sixteen amounts with owner (the target's owner), named
  // after the target ("Gain mod  - Depth", "Gain mod  - A1" ...).
  YParameterModulation(YModulationSourceList& sources, YModulatableParameter& target, YPluginComponentHost* owner);
  ~YParameterModulation() override;

  // Adds Depth, Analog drift and A1 ... D4 to the plug-in's host list, each with a copy of prefix,
  // whatever RowCount says.
  void AddToHost(YAudioPluginBase& plugin, const YString& prefix);

  // ---- evaluation (audio thread) ----
  // The modulation of one block.
  double GetValue(YProcessContext& context, int32_t n);
  // The position x modulated by one block's value, in the modulation's domain, clamped or wrapped.
  double Apply(double x, YProcessContext& context, int32_t n);
  // The modulation of each sample.
  void RenderBlock(YProcessContext& context, float* out, int32_t n);
  // Modulates n positions in place.
  void ApplyBlock(YProcessContext& context, float* positions, int32_t n);
  bool IsDriftActive() const noexcept;
  // No source runs and no drift is active.
  bool IsIdle() const noexcept;
  // x becomes the drift's default and, clamped, its stored and current value.
  void SetDriftDefault(double x);

  // The settings under the parameter's "MOD" item: saves when the context says so, else loads.
  void Store(const YStoreContext& context);

  // x moved by g in the domain, then wrapped (circular) or clamped into 0 ... 1.
  static double ApplyTo(double x, double g, int32_t domain, bool circular) noexcept;

  // ---- fields ----
  bool IsEnabled() const noexcept { return enabled_.load(std::memory_order_relaxed); }
  void SetEnabled(bool on) noexcept { enabled_.store(on, std::memory_order_relaxed); }
  bool IsCircular() const noexcept { return circular_.load(std::memory_order_relaxed); }
  void SetCircular(bool on) noexcept { circular_.store(on, std::memory_order_relaxed); }
  // 0 "Off", 1 "Linear frequency".
  int32_t GetDomain() const noexcept { return domain_.load(std::memory_order_relaxed); }
  void SetDomain(int32_t domain) noexcept { domain_.store(domain, std::memory_order_relaxed); }
  // Rows in use, 0 ... 4 (a count outside is clamped).
  int32_t GetRowCount() const noexcept { return rowCount_.load(std::memory_order_relaxed); }
  void SetRowCount(int32_t count) noexcept;
  // Slots in use in a row, 0 ... 4.
  int32_t GetSourceCount(int32_t row) const noexcept { return sourceCount_[row].load(std::memory_order_relaxed); }
  void SetSourceCount(int32_t row, int32_t count) noexcept;
  bool IsTransformationEnabled() const noexcept { return transformationEnabled_.load(std::memory_order_relaxed); }
  void SetTransformationEnabled(bool on) noexcept { transformationEnabled_.store(on, std::memory_order_relaxed); }
  // Guards GetTransformation() and its table; the envelope's owner lock.
  YLock& GetLock() noexcept { return lock_; }
  YEnvelope& GetTransformation() noexcept { return transformation_; }
  YModulationSourceMatrix& GetMatrix() noexcept { return *matrix_; }
  YModulationSourceSlot& GetSlot(int32_t row, int32_t slot) noexcept { return matrix_->Slots[row][slot]; }
  YModulationSourceList& GetSourceList() const noexcept { return *sources_; }
  YModulatableParameter& GetTarget() const noexcept { return *target_; }

 private:
  struct Plan;
  // Asks the sources for the block (in row and slot order) and writes the plan of the arithmetic.
  // False: a row's first slot has no source, so the block is 0 without drift.
  bool PlanBlock(YProcessContext& context, int32_t n, Plan& plan);
  // The modulation of samples [offset, offset + m) into out (m <= 1,024).
  void RenderChunk(const Plan& plan, float* out, int32_t offset, int32_t m, float* rowScratch, float* shapeScratch);
  // Runs the block in chunks: into out when positions is null, else applied to the positions.
  void RenderOrApply(YProcessContext& context, float* out, float* positions, int32_t n);
  void ApplyChunk(float* positions, const float* modulation, int32_t m) const;
  void ResetTransformationToLine();

  YModulationSourceList* sources_;
  YModulatableParameter* target_;
  std::unique_ptr<YModulationSourceMatrix> matrix_;
  std::atomic<bool> enabled_{true};
  std::atomic<bool> circular_{false};
  std::atomic<int32_t> rowCount_{0};
  std::atomic<int32_t> sourceCount_[YModulationSourceMatrix::kRows] = {0, 0, 0, 0};
  std::atomic<bool> transformationEnabled_{false};
  YLock lock_;
  YEnvelope transformation_;
  YEnvelopeSegmentTable segmentTable_;
  std::atomic<int32_t> domain_{0};
};
