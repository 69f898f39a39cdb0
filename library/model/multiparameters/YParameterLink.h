// YParameterLink: carries one source value (0 ... 1) of a MultiParameter, modulator, MIDI controller
// or the parameter lock to one target row of the plug-in's host parameter table. The transfer runs
// the optional shape, an optional expression (before or after the range), the inversion and one of
// five range mappings; the meter mapping reads a target's value back into the source's range.
//
//   YParameterLink link(&plugin);
//   link.SetParameterName(YString("Band 1 - Gain"));
//   link.ResolveTarget();                         // TargetIndex: the row, -1 when none
//   link.SetExpression(YString("x^2"));
//   link.SetExpressionEnabled(true);
//   link.UpdateExpression(false);                 // throws YException on a bad text
//   double target = link.Transfer(0.7, nullptr);  // the target's new normalized value
//
// No target is TargetIndex -1 (never row 0), so every reader that checks the table range finds
// none. Every clamp of the transfer maps NaN (asin(2) in an expression) to 0.
// Ownership: the component that holds the link owns it; the link owns its parameters, shape,
// table and prepared expression. The owner plug-in outlives its links.
// Threads: Transfer runs on the audio thread and allocates nothing; it takes LinkLock only around
// the expression's evaluation. UpdateExpression compiles outside LinkLock and swaps the result in
// under it. Settings (base, range, mode) are plain fields written by one editing thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YExpression.h"
#include "core/text/YString.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/multiparameters/YLinkValueParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "platform/YPlatformLock.h"

class YAudioPluginBase;
struct YStoreContext;

// Whether RegisterDependencies enters or withdraws a reader.
enum class YDependency : uint8_t { Add, Remove };
// Whether a shape look-up may move the table's cursor (the audio thread's) or must only read it
// (value texts on other threads).
enum class YShapeRead : uint8_t { MoveCursor, NoCursor };

// One "p" or "mp" token of a link expression: its place in the lower-cased text, the 0-based
// number it carries (-1 without one), whether it names a MultiParameter, and the value the
// expression reads for it (filled by the propagation).
struct YLinkToken {
  int32_t start;
  int32_t length;
  int32_t index;
  int32_t isMulti;
  double value;
};

// A link's prepared expression. Tokens and X never move once prepared: the variable table points
// at them.
class YLinkExpression {
 public:
  YLinkExpression() = default;
  YLinkExpression(const YLinkExpression&) = delete;
  YLinkExpression& operator=(const YLinkExpression&) = delete;

  // Prepares from the link's text (see UpdateExpression); throws YException when it does not
  // compile, leaving this object unusable.
  void Prepare(const YString& expression);

  bool IsIdentity() const noexcept { return isIdentity_; }
  const YString& GetPreparedText() const noexcept { return preparedText_; }
  bool HasTree() const noexcept { return tree_ != nullptr; }
  void DropTree() noexcept { tree_.reset(); }
  int32_t GetTokenCount() const noexcept { return static_cast<int32_t>(tokens_.size()); }
  YLinkToken& GetToken(int32_t i) noexcept { return tokens_[static_cast<size_t>(i)]; }
  const YExpressionVariables& GetVariables() const noexcept { return variables_; }
  // X := x; the tree's value (x when there is no tree).
  double Evaluate(double x) noexcept {
    if (tree_ == nullptr) return x;
    x_ = x;
    return tree_->Evaluate(variables_);
  }

 private:
  YExpressionVariables variables_;
  std::vector<YLinkToken> tokens_;
  double x_ = 0.0;
  YString preparedText_;
  std::unique_ptr<YExpression> tree_;
  bool isIdentity_ = false;
};

class YParameterLink {
 public:
  static constexpr int32_t kBankCount = 129;

  explicit YParameterLink(YAudioPluginBase* owner);
  YParameterLink(const YParameterLink&) = delete;
  YParameterLink& operator=(const YParameterLink&) = delete;
  virtual ~YParameterLink();

  // Empty name: Enabled false, TargetIndex -1, false. Otherwise TargetIndex := the owner's row of
  // that name (-1 when none or without owner); true.
  bool ResolveTarget();
  // Brings the prepared expression up to date with Expression (a text equal to the prepared one,
  // accent-folded and case-insensitive, is not prepared again). Compiles outside LinkLock; takes
  // LinkLock for the swap unless callerHoldsLock. On a YException the link keeps no tree and the
  // old PreparedText, and the exception passes on.
  void UpdateExpression(bool callerHoldsLock);

  // The target's new normalized value for the source value x. first: the holder's first link (the
  // range of UseFirstRange), or null.
  double Transfer(double x, const YParameterLink* first) noexcept;
  // The shape, inversion and range mapping only (value texts).
  double TransferWithoutExpression(double x, const YParameterLink* first, YShapeRead read = YShapeRead::MoveCursor) noexcept;
  // The source value a target's normalized value t stands for (Meter MultiParameters).
  double MeterValue(double t) noexcept;

  // Enters (or withdraws) the reader, the MultiParameter at readerPosition, in the dependant list
  // of every MultiParameter this link's prepared expression reads ("mp" tokens), and of the
  // MultiParameter whose position equals the row of this link's target name. Nothing without a
  // prepared, non-identity expression. LinkLock is held only while the positions are gathered.
  void RegisterDependencies(int32_t readerPosition, YDependency change);

  // Rebuilds ShapeTable after Shape was edited.
  void UpdateShape();

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  void SetOwner(YAudioPluginBase* owner) noexcept;
  int32_t GetTargetIndex() const noexcept { return targetIndex_; }
  const int32_t* GetTargetIndexPointer() const noexcept { return &targetIndex_; }
  const YString& GetParameterName() const noexcept { return parameterName_; }
  void SetParameterName(const YString& name) { parameterName_ = name; }
  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  YLinkValueParameter& GetValueParameter() noexcept { return valueParameter_; }
  YLinkValueParameter& GetMaxValueParameter() noexcept { return maxValueParameter_; }
  YPercentParameter& GetRangeParameter() noexcept { return rangeParameter_; }
  double GetBaseValue() const noexcept { return valueParameter_.GetSetting()->GetValue(); }
  double GetMaxValue() const noexcept { return maxValueParameter_.GetSetting()->GetValue(); }
  double GetRange() const noexcept { return rangeParameter_.GetSetting()->GetValue(); }
  void SetBaseValue(double value) { valueParameter_.GetSetting()->SetValue(value); }
  void SetMaxValue(double value) { maxValueParameter_.GetSetting()->SetValue(value); }
  void SetRange(double value) { rangeParameter_.GetSetting()->SetValue(value); }
  int32_t GetRangeMode() const noexcept { return rangeMode_; }
  void SetRangeMode(int32_t mode) noexcept { rangeMode_ = mode; }
  bool GetInvert() const noexcept { return invert_; }
  void SetInvert(bool invert) noexcept { invert_ = invert; }
  bool GetUseFirstRange() const noexcept { return useFirstRange_; }
  void SetUseFirstRange(bool use) noexcept { useFirstRange_ = use; }
  bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
  bool IsShapeEnabled() const noexcept { return shapeEnabled_; }
  // Enabling makes the shape first (so the audio thread always finds it behind the flag).
  void SetShapeEnabled(bool enabled) {
    if (enabled) (void)Shape();
    shapeEnabled_ = enabled;
  }
  // The shape and its table are made on first use (a flat curve at 1), not with every link: they
  // are half a link's size, and most links never have one. Never on the audio thread unless the
  // shape is enabled (then they exist).
  YEnvelope& GetShape() { return Shape().curve; }
  YEnvelopeSegmentTable& GetShapeTable() { return Shape().table; }
  bool HasShape() const noexcept { return shape_ != nullptr; }
  double GetBackupValue() const noexcept { return backupValue_; }
  void SetBackupValue(double value) noexcept { backupValue_ = value; }
  const YString& GetExpression() const noexcept { return expression_; }
  void SetExpression(const YString& text) { expression_ = text; }
  bool IsExpressionEnabled() const noexcept { return expressionEnabled_; }
  void SetExpressionEnabled(bool enabled) noexcept { expressionEnabled_ = enabled; }
  bool IsExpressionPostProcess() const noexcept { return expressionPostProcess_; }
  void SetExpressionPostProcess(bool post) noexcept { expressionPostProcess_ = post; }
  // The prepared expression, or null; read it under LinkLock while others may update it.
  YLinkExpression* GetCompiledExpression() const noexcept { return compiled_.get(); }
  YPlatformSlimLock& GetLinkLock() noexcept { return linkLock_; }
  double* GetBankValues() noexcept { return bankValues_; }
  bool GetInterpolate() const noexcept { return interpolate_; }
  void SetInterpolate(bool interpolate) noexcept { interpolate_ = interpolate; }

 private:
  struct LinkShape {
    YEnvelope curve;
    YEnvelopeSegmentTable table;
  };
  LinkShape& Shape();
  double ApplyExpression(double x) noexcept;
  double RangeOf(double x, const YParameterLink* first) noexcept;

  YAudioPluginBase* owner_;
  int32_t targetIndex_ = -1;
  // What a Meter MultiParameter's block reads of its link, beside the target's index in the line
  // the block reads anyway (ahead of the large members below).
  bool enabled_ = true;
  bool expressionEnabled_ = false;
  bool expressionPostProcess_ = false;
  YString parameterName_;
  YString name_;
  YLinkValueParameter valueParameter_;
  YLinkValueParameter maxValueParameter_;
  YPercentParameter rangeParameter_;
  int32_t rangeMode_ = 4;
  bool invert_ = false;
  bool useFirstRange_ = false;
  bool shapeEnabled_ = false;
  std::unique_ptr<LinkShape> shape_;
  double backupValue_ = -1.0;
  std::unique_ptr<YLinkExpression> compiled_;
  YString expression_;
  YPlatformSlimLock linkLock_;
  double bankValues_[kBankCount];
  bool interpolate_ = true;
};

// Saves or loads one link in the context's item (direction from the context).
void StoreParameterLink(YParameterLink& link, const YStoreContext& context);
// StoreParameterLink, then "ValueBackup" (written when the backup is not -1; missing loads -1).
void StoreParameterLinkWithBackup(YParameterLink& link, const YStoreContext& context);
