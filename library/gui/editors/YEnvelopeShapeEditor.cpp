#include "gui/editors/YEnvelopeShapeEditor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/system/YWindowsModule.h"

namespace {

int32_t ShapeScalePercent(double value) noexcept {
  if (!std::isfinite(value)) return 0;
  const double percent = std::round(100.0 * value);
  return static_cast<int32_t>(std::fmax(std::fmin(percent, 1.0e8), -1.0e8));
}

// The windows module's root: where every window of the module hangs.
YControl* ModuleRoot(YControl* owner) noexcept {
  if (owner == nullptr) return nullptr;
  YWindowsModule* module = owner->GetModule();
  return module != nullptr ? &module->GetRootControl() : owner;
}

// The window owning this one: the owner's, none when the owner is the module's root.
YControl* OwningWindow(YControl* owner) noexcept {
  if (owner == nullptr) return nullptr;
  YWindowsModule* module = owner->GetModule();
  if (module != nullptr && owner == &module->GetRootControl()) return nullptr;
  return owner->GetWindow();
}

// The exclusive hold of an envelope's lock, when it has one.
class YEnvelopeHold {
 public:
  explicit YEnvelopeHold(YLockable* lock) : lock_(lock) {
    if (lock_ != nullptr) lock_->Lock(true, 1);
  }
  ~YEnvelopeHold() {
    if (lock_ != nullptr) lock_->Unlock(1);
  }
  YEnvelopeHold(const YEnvelopeHold&) = delete;
  YEnvelopeHold& operator=(const YEnvelopeHold&) = delete;

 private:
  YLockable* lock_;
};

}  // namespace

YEnvelopeShapeEditor::YEnvelopeShapeEditor(YControl* owner, const YString& name, const YString& title,
                                           YEnvelope& target)
    : YControl(ModuleRoot(owner), name), target_(target) {
  try {
    // The window takes the size its parts ask for, from a start that holds them.
    SizeFromContent();
    SetSize({kGraphMinimumSize + 40, kGraphMinimumSize + 80});
    if (GetModule() != nullptr) InitWindow(OwningWindow(owner), title, false, {}, {}, false);
    xScale_.BuildPercentScale(ShapeScalePercent(target.MinX), ShapeScalePercent(target.MaxX), 20);
    yScale_.BuildPercentScale(ShapeScalePercent(target.MinY), ShapeScalePercent(target.MaxY), 20);
    graph_.SetEnvelope(&target_, false);
    BuildContents();
  } catch (...) {
    DisconnectAll();
    throw;
  }
}

YEnvelopeShapeEditor::~YEnvelopeShapeEditor() { DisconnectAll(); }

void YEnvelopeShapeEditor::BuildContents() {
  SetFlag(YControlFlag::SaveSubControlState, false);
  SetCaptionType(kCaptionType);
  // Of the help flags only the help button: the window's page is its own (not its owner's, not
  // listed on another page, no detached page) and names no sub-controls, only the graph's own help.
  SetTitleButtons(static_cast<uint8_t>(GetTitleButtons() | kTitleButtonHelp));
  for (YControlFlag flag : {YControlFlag::UseParentHelp, YControlFlag::InParentHelpPage, YControlFlag::HelpRoot,
                            YControlFlag::ShowSubControlHelp})
    SetFlag(flag, false);

  {
    // Read under the lock: the audio side may be loading the envelope.
    YEnvelopeHold hold(target_.OwnerLock);
    backup_.Assign(target_);
  }
  target_.PointsChanged.AddUniqueCallback(this, &YEnvelopeShapeEditor::OnTargetChanged);

  editor_ = new YGraphEditor(this, YString("EnvelopeEditorGraph"));
  editor_->SetHelp(YString("<name>Graph editor</name> lets you edit the envelope graph."));
  editor_->AddGraphObject(graph_, YGraphRangeSource::Object);
  editor_->SetMinimumClientSize({kGraphMinimumSize, kGraphMinimumSize});
  editor_->SetScale(YGraphEditor::YAxis::X, &xScale_);
  editor_->SetScale(YGraphEditor::YAxis::Y, &yScale_);
  SetClientControl(editor_);
  target_.PointEdited.AddUniqueCallback(this, &YEnvelopeShapeEditor::OnPointEdited);

  YButton* cancel = AddOkCancelButtons(0, nullptr, YCaptionRef(), YCaptionRef());
  cancel->ButtonClicked.AddCallback(this, &YEnvelopeShapeEditor::OnCancelClicked);

  SetEnvelopePresetTarget(presets_, graph_, nullptr);
  presetBar_.Add(presets_, *this, 1, false, true, true);
  presetBar_.AddClipboardButtons(presets_, *this);

  // Every part measures itself: the button row gets the room its buttons need and the graph takes
  // the rest.
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

void YEnvelopeShapeEditor::RestoreEnvelope(YEnvelope& target, const YEnvelope& source) {
  if (&target == &source) return;
  YEnvelopeHold hold(target.OwnerLock);
  target.CopyPoints(source);
  target.MinX = source.MinX;
  target.MaxX = source.MaxX;
  target.MinY = source.MinY;
  target.MaxY = source.MaxY;
  target.BaselineY = source.BaselineY;
  target.OverrideUnitsX = source.OverrideUnitsX;
  target.OverrideUnitsY = source.OverrideUnitsY;
  target.DrawingMode = source.DrawingMode;
  target.SnapToGridX = source.SnapToGridX;
  target.SnapToGridY = source.SnapToGridY;
  std::copy(std::begin(source.Snapshot), std::end(source.Snapshot), std::begin(target.Snapshot));
  target.Changed();
}

void YEnvelopeShapeEditor::OnCancel() {
  RestoreEnvelope(target_, backup_);
  // Told after letting go of the lock; the window hears it through its forwarding, once.
  target_.PointsChanged.ExecuteImmediately({nullptr, this, -1, 0});
  if (editor_ != nullptr) editor_->InvalidateSelf();
}

void YEnvelopeShapeEditor::OnTargetChanged(const YEnvelopePointsChangedArgs& args) {
  YControlArgs record{nullptr, this, 0};
  if (args.queue != nullptr)
    Changed.PostPendingEvent(static_cast<YDeferredCallQueue*>(args.queue), record);
  else
    Changed.ExecuteImmediately(record);
}

void YEnvelopeShapeEditor::OnPointEdited(const YEnvelopePointEditedArgs&) {
  if (editor_ != nullptr) editor_->InvalidateSelf();
}

void YEnvelopeShapeEditor::OnCancelClicked(const YControlClickArgs&) { OnCancel(); }
