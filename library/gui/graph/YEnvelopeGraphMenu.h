// YEnvelopeGraphMenu: the envelope graph's context menu, a popup editor panel ("EnvelopeMenu") that
// shows the properties of a point set (check items, the curvature selector, the smoothing toggles)
// and the commands that act on the envelope (insert, step sequencer, clear, distribute, randomize,
// mirror, CSV, expression, audio), with the preset and clipboard buttons of the envelope editors.
//
//   std::vector<YEnvelopePoint*> points;
//   graph.CollectPointSet(points);                  // the selected points, or all of them
//   YEnvelopeGraphMenu menu(editor, graph, position, points, true);
//   menu.ExecuteMenu();                             // modal; "Insert points" / "Clear points" after
//
// A menu lives for one right click. Its handlers change the envelope at once (lock held exclusively,
// change event fired after letting go, editor repainted) and keep the menu open; "Insert points" and
// "Clear points" act after it closed, and the step sequencer closes it itself.
//
// The point set holds pointers into the envelope's own records. Anything that runs while the menu is
// open may replace them (a pasted preset, an import, an editor elsewhere), so the menu keeps the
// envelope's stamp with the set and collects the set again, under the lock, before a command when the
// stamp moved since: no command ever writes through a record the envelope has freed.
//
// GUI thread only. The owner, the graph, its envelope and the point array must outlive the menu.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/presets/YPresetButtons.h"
#include "model/presets/YPresetManager.h"

class YBarButton;
class YButton;
class YCheckBox;
class YEnvelope;
class YEnvelopeGraph;
class YPanel;
class YSelector;
class YSideLayout;
struct YBarButtonArgs;
struct YControlArgs;
struct YControlClickArgs;
struct YEnvelopePoint;
struct YPresetChangedArgs;

// A button under parent whose caption is a bold title paragraph over a description paragraph.
YButton* CreateTitledButton(YControl* parent, const YString& name, const YString& title, const YString& description);

class YEnvelopeGraphMenu : public YEditorPanel {
 public:
  static constexpr int32_t kTypeCount = 13;
  static constexpr int32_t kIconSize = 48;
  // Modal results of the menu.
  static constexpr int32_t kResultInsert = 10;
  static constexpr int32_t kResultClear = 12;
  static constexpr int32_t kResultStepSequencer = 1;
  // Standard icons of the snap buttons and of the snap-units rows.
  static constexpr int32_t kSnapXIcon = 56;
  static constexpr int32_t kSnapYIcon = 57;
  static constexpr int32_t kCurrentRowIcon = 93;
  static constexpr int32_t kOtherRowIcon = 92;

  // Builds the window over owner (the graph editor) and every control for points (not owned; the
  // caller keeps the array alive as long as the menu). A failure part-way is ended by the guard and
  // leaves the controls built so far.
  YEnvelopeGraphMenu(YControl& owner, YEnvelopeGraph& graph, YPoint position, std::vector<YEnvelopePoint*>& points,
                     bool offerInsert);
  ~YEnvelopeGraphMenu() override;
  YEnvelopeGraphMenu(const YEnvelopeGraphMenu&) = delete;
  YEnvelopeGraphMenu& operator=(const YEnvelopeGraphMenu&) = delete;

  // Shows the menu modally, then carries out "Insert points" (10) or "Clear points" (12).
  void ExecuteMenu();

  // The curvature types' names in index order ("Mode 1" ... "Sines"); null outside 0 to 12.
  static const char* GetTypeName(int32_t type) noexcept;
  // Draws type's 48 x 48 icon into mask (created and cleared first); nothing for an unknown type.
  static void DrawCurvatureIcon(YAlphaMask& mask, int32_t type);

  // ---- handlers ----
  void OnGlobalChange();
  void OnLockChange();
  void OnSnapButton(const YControlClickArgs& args);
  void OnStepSequencer();
  void OnDistribute();
  void OnRandomize();
  void OnInvertX();
  void OnInvertY();
  void OnExportCSV();
  void OnImportCSV();
  void OnExpressionEvaluator();
  void OnAnalyseAudio();
  void OnCurvatureChange();
  void OnClearCurvature();
  void OnIntegralCurvature();
  void OnLockSidesChange();
  void OnProportionalChange();
  void OnSmoothnessCheckChange();
  void OnClearSmoothing();

  // ---- what the menu shows ----
  YEnvelopeGraph& GetGraph() const noexcept { return *graph_; }
  const std::vector<YEnvelopePoint*>& GetPointSet() const noexcept { return *points_; }
  int32_t GetLockedCount() const noexcept { return lockedCount_; }
  YCheckBox* GetDrawingModeCheck() const noexcept { return drawingMode_; }
  YCheckBox* GetSnapXCheck() const noexcept { return snapX_; }
  YCheckBox* GetSnapYCheck() const noexcept { return snapY_; }
  YCheckBox* GetLockedCheck() const noexcept { return locked_; }
  YButton* GetSnapXButton() const noexcept { return snapXButton_; }
  YButton* GetSnapYButton() const noexcept { return snapYButton_; }
  YSelector* GetCurvatureSelector() const noexcept { return selector_; }
  YBarButton* GetIntegralCurvatureToggle() const noexcept { return integral_.get(); }
  YBarButton* GetProportionalToggle() const noexcept { return proportional_.get(); }
  YBarButton* GetLockSidesToggle() const noexcept { return lockSides_.get(); }
  YBarButton* GetFasterSmoothingToggle() const noexcept { return faster_.get(); }
  const YAlphaMask& GetIcon(int32_t type) const noexcept { return icons_[static_cast<size_t>(type)].mask; }
  YPresetManager& GetPresetManager() noexcept { return presets_; }
  YPresetButtons& GetPresetBar() noexcept { return presetBar_; }
  // The message of the last YException a guard ended (empty while none); the guards end them
  // quietly, so this is where a caller can read why a command did nothing.
  const YString& GetLastError() const noexcept { return lastError_; }

 private:
  struct Icon {
    YAlphaMask mask;
  };

  void Build(bool offerInsert);
  void BuildPanels();
  YCheckBox* AddCheck(YSideLayout& row, const char* name, const char* title, const char* description, int8_t& state,
                      bool on);
  YButton* AddCommand(YSideLayout& row, const char* name, const char* text, bool large, const char* help);
  std::unique_ptr<YBarButton> MakeToggle(YPanel& panel, const char* name, const char* text, bool& value,
                                         const char* help);
  void OnPresetApplied(const YPresetChangedArgs& args);
  void OnCheckChanged(const YControlArgs& args);
  void OnLockChanged(const YControlArgs& args);
  void OnSelectorChanged(const YControlArgs& args);
  void OnToggleClicked(const YBarButtonArgs& args);
  void OnCommandClicked(const YControlClickArgs& args);

  // The set again when the envelope's stamp moved since it was collected. Call under the lock.
  void RefreshPointSet();
  // Records the envelope's stamp as the one the set belongs to.
  void StampPointSet() noexcept;
  // The command frame: change under the envelope's lock (with the set refreshed first), then, when
  // the change went through, the notification and the repaint, each part in its own guard.
  template <typename Change, typename AfterUnlock>
  void RunCommand(const char* context, Change&& change, AfterUnlock&& afterUnlock);
  template <typename Change>
  void RunCommand(const char* context, Change&& change) {
    RunCommand(context, static_cast<Change&&>(change), [] {});
  }
  template <typename Write>
  void ForEachSetPoint(const char* context, Write&& write);
  void NotifyAndRepaint(const char* context);
  void Repaint();
  void ClearPoints();
  void InsertPoint();
  void RememberError(const YException& error);

  YControl* owner_;
  YEnvelopeGraph* graph_;
  YEnvelope* envelope_;
  std::vector<YEnvelopePoint*>* points_;
  YPoint position_;
  int32_t lockedCount_ = 0;
  // The envelope's stamp when the set was last collected or changed by the menu itself.
  int32_t setStamp_ = 0;
  // The check items' states (their value links bind these).
  int8_t drawingModeState_ = 0;
  int8_t snapXState_ = 0;
  int8_t snapYState_ = 0;
  int8_t lockedState_ = 0;
  YCheckBox* drawingMode_ = nullptr;
  YCheckBox* snapX_ = nullptr;
  YCheckBox* snapY_ = nullptr;
  YCheckBox* locked_ = nullptr;
  YButton* snapXButton_ = nullptr;
  YButton* snapYButton_ = nullptr;
  // Command buttons by the handler they run.
  std::vector<std::pair<YButton*, void (YEnvelopeGraphMenu::*)()>> commands_;
  YSelector* selector_ = nullptr;
  bool integralValue_ = false;
  bool proportionalValue_ = false;
  bool lockSidesValue_ = false;
  bool fasterValue_ = false;
  // The icons are shared through the selector's captions while the menu exists.
  std::array<Icon, kTypeCount> icons_;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  std::unique_ptr<YBarButton> integral_;
  std::unique_ptr<YBarButton> lockSides_;
  std::unique_ptr<YBarButton> proportional_;
  std::unique_ptr<YBarButton> faster_;
  YString lastError_;
};
