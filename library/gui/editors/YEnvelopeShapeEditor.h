// YEnvelopeShapeEditor: a window of its own in which the user edits one envelope in a graph editor
// (child "EnvelopeEditorGraph", at least 400 x 400), with "Ok" and "Cancel", the preset bar
// (presets with the preset's name, random, arrows) and the clipboard's "Copy" and "Paste".
//
//   YEnvelopeShapeEditor editor(owner, YString("CustomShape"), YString("Custom shape"), shape);
//   editor.Changed.AddCallback(owner, &YOwner::OnShapeChanged);   // every edit, and the Cancel
//   editor.ShowModal();                                           // 1 "Ok", 2 "Cancel"
//
// Edits go into the envelope at once, so whatever renders it follows them; the window keeps a copy
// taken when it was built, and "Cancel" puts it back: points, range and stored fields, under the
// envelope's lock held exclusively, the envelope keeping its own options and lock, then one change
// (the envelope's PointsChanged, which is also the window's Changed). Every PointsChanged of the
// envelope is a change of the window. The envelope must outlive the window. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/presets/YPresetButtons.h"
#include "model/envelope/YEnvelope.h"
#include "model/presets/YPresetManager.h"

class YGraphEditor;
struct YControlClickArgs;

class YEnvelopeShapeEditor : public YControl {
 public:
  static constexpr int32_t kGraphMinimumSize = 400;
  static constexpr int32_t kCaptionType = 2;  // "normal"

  // The window belongs to the owner's module and, unless the owner is the module's root, to the
  // owner's window; target is shown and edited in place.
  YEnvelopeShapeEditor(YControl* owner, const YString& name, const YString& title, YEnvelope& target);
  ~YEnvelopeShapeEditor() override;

  // The envelope back as it was when the window was built, then one change.
  void OnCancel();

  [[nodiscard]] YEnvelope& GetTarget() const noexcept { return target_; }
  [[nodiscard]] const YEnvelope& GetBackup() const noexcept { return backup_; }
  [[nodiscard]] YEnvelopeGraph& GetEnvelopeGraph() noexcept { return graph_; }
  [[nodiscard]] YGraphEditor* GetGraphEditor() const noexcept { return editor_; }
  [[nodiscard]] YPresetManager& GetPresetManager() noexcept { return presets_; }
  [[nodiscard]] const YPresetButtons& GetPresetBar() const noexcept { return presetBar_; }
  [[nodiscard]] const YValueList& GetXScale() const noexcept { return xScale_; }
  [[nodiscard]] const YValueList& GetYScale() const noexcept { return yScale_; }

  // Copies source's points, range, baseline, unit overrides, drawing mode, snap settings and
  // snapshot into target under target's lock held exclusively; target keeps its options, lock,
  // assignability and events. Then Changed (normalized, stamp advanced), still under the lock.
  static void RestoreEnvelope(YEnvelope& target, const YEnvelope& source);

 protected:
  // The window's parts; the constructor's last step (a derived window adds its own after it).
  void BuildContents();

 private:
  void OnTargetChanged(const YEnvelopePointsChangedArgs& args);
  void OnPointEdited(const YEnvelopePointEditedArgs& args);
  void OnCancelClicked(const YControlClickArgs& args);

  YEnvelope& target_;
  YEnvelope backup_;
  YValueList xScale_;
  YValueList yScale_;
  YEnvelopeGraph graph_;
  YGraphEditor* editor_ = nullptr;
  YPresetManager presets_;
  YPresetButtons presetBar_;
};
