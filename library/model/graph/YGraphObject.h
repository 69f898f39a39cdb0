// YGraphObject: one object shown and edited by a graph editor (envelopes, curves, marks, analyzer
// views), and YGraphMarker, the kind of object that marks one value on an axis.
//
// The editor owns no drawing or editing logic of its own content: it asks its objects, in list
// order, through the operations below (GetRange to LoadState), handing each itself as a
// YGraphSurface. The model's bodies never draw; the painting halves live with the GUI.
//
//   YGraphMarker mark;                                          // flags 0x73: shown, editable, zoomed
//   editor.AddGraphObject(mark, YGraphRangeSource::Editor);                         // the editor becomes its owner
//   double y = mark.ValueToGraph(0.25);                         // 0.25
//   YString text = mark.FormatValue({&FormatPercentText, nullptr}, 0.25);
//
// Lifetimes: the editor does not own its objects, and either may go first. An object destroyed
// while attached tells its owner (YGraphSurface::DetachObject), which forgets its entry and deletes
// its panel; an editor destroyed first clears owner and panel of every object that names it.
// Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YString.h"
#include "model/presets/YPresetableObject.h"

class YControl;
class YDrawer;
class YGraphSurface;
class YManualWriter;
class YXMLItem;
struct YInputEvent;
class YStyleCursor;

// The caller's way of writing a value as text; context is passed through untouched.
struct YGraphValueFormatter {
  YString (*format)(double value, const void* context) = nullptr;
  const void* context = nullptr;
};

// FormatPercent (core/text/YValueText.h) as a formatter: the graph editors' default.
YString FormatPercentText(double value, const void* context);

class YGraphObject : public YPresetableObject {
 public:
  // The flag byte. Visible objects are painted and helped; visible and editable ones also get
  // input and cursor queries. Own panel: the editor gives the object a child panel of its own (only
  // while GPU drawing is off). On top: painted in a second pass. Bit 0x10, set by default, asks a
  // marker for its name label (YGraphMarker::kShowsLabel); bit 7 belongs to the derived classes.
  static constexpr uint8_t kEditable = 0x01;
  static constexpr uint8_t kVisible = 0x02;
  static constexpr uint8_t kOwnPanel = 0x04;
  static constexpr uint8_t kOnTop = 0x08;
  static constexpr uint8_t kFollowsZoomX = 0x20;
  static constexpr uint8_t kFollowsZoomY = 0x40;
  static constexpr uint8_t kDefaultFlags = 0x73;
  // The attached object's tag: deleted with the graph object.
  static constexpr uint8_t kAttachedOwned = 2;

  YGraphObject() = default;
  // Tells the owner (which removes the entry and the panel), then deletes an owned attached object.
  ~YGraphObject() override;

  // The graph coordinates the object spans along each axis.
  struct YRange {
    double min;
    double max;
  };

  [[nodiscard]] const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }

  // Own colour 0xRRGGBB plus alpha byte; it replaces the style colour only while its alpha is not 0.
  [[nodiscard]] uint32_t GetColor() const noexcept { return color_; }
  void SetColor(uint32_t color) noexcept { color_ = color; }
  // The opacity, multiplying the alpha of the drawing colour (1; a marker starts at 0.9).
  [[nodiscard]] float GetAlphaFactor() const noexcept { return alphaFactor_; }
  void SetAlphaFactor(float factor) noexcept { alphaFactor_ = factor; }
  // The number of the style colour the object is drawn in.
  [[nodiscard]] int32_t GetColorIndex() const noexcept { return colorIndex_; }
  void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }
  [[nodiscard]] uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }

  // How the graph editor draws and moves the object (1 for a new object; marks of a detector
  // graph use 2).
  [[nodiscard]] int32_t GetGraphMode() const noexcept { return graphMode_; }
  void SetGraphMode(int32_t mode) noexcept { graphMode_ = mode; }

  // The editor that shows the object (not owned; null while none does), set by AddGraphObject.
  [[nodiscard]] YGraphSurface* GetOwner() const noexcept { return owner_; }
  void SetOwner(YGraphSurface* owner) noexcept { owner_ = owner; }
  // The object's own child panel in the editor (made and deleted by the editor; null without one).
  [[nodiscard]] YControl* GetPanel() const noexcept { return panel_; }
  void SetPanel(YControl* panel) noexcept { panel_ = panel; }
  // The value the object stands for (a marker's position, a curve's level); 0 until set.
  [[nodiscard]] double GetValue() const noexcept { return value_; }
  void SetValue(double value) noexcept { value_ = value; }

  [[nodiscard]] uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }
  [[nodiscard]] bool IsVisible() const noexcept { return (flags_ & kVisible) != 0; }
  // Visible and editable: the object takes input.
  [[nodiscard]] bool TakesInput() const noexcept { return (flags_ & (kVisible | kEditable)) == (kVisible | kEditable); }

  // An object tied to this one. Tag kAttachedOwned: deleted with it (destroy is called on it then),
  // any other tag: only remembered.
  using YAttachedDestroy = void (*)(void* object) noexcept;
  void SetAttached(void* object, uint8_t tag, YAttachedDestroy destroy = nullptr) noexcept;
  [[nodiscard]] void* GetAttached() const noexcept { return attached_; }
  [[nodiscard]] uint8_t GetAttachedTag() const noexcept { return attachedTag_; }

  // ---- the editor's operations, in their order ----
  // The data range the first object gives the editor when added with takeRange; 0..1 on both axes.
  virtual void GetRange(double& minX, double& maxX, double& minY, double& maxY);
  // Paints the object (in the editor's coordinates). Nothing in the base; the GUI's painters.
  virtual void Paint(YGraphSurface& editor, YDrawer& drawer);
  // The least size the object needs; 0 by 0.
  virtual void GetMinimumSize(YSize& size, YGraphSurface& editor);
  // An input event (window coordinates); non-zero: handled, ending the editor's handling.
  virtual int32_t HandleEvent(YGraphSurface& editor, YInputEvent& event);
  // The cursor kind wanted at point (editor coordinates), or -1 for no preference.
  virtual int32_t GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor);
  // Fills item with "controlname", "control" and "controlitem" children for the editor's help.
  virtual void GetHelp(YXMLItem& item);
  virtual void Reset(YGraphSurface& editor);
  // Documents the object's sub-windows in the manual being written.
  virtual void ExportSubWindows(YGraphSurface& editor, YManualWriter* writer);
  // After adding and after every change of the view range or the layout.
  virtual void ViewChanged(YGraphSurface& editor);
  // item is the editor's child for this object; true when anything was written.
  virtual bool SaveState(YXMLItem& item);
  virtual void LoadState(YXMLItem& item);

 private:
  YControl* panel_ = nullptr;
  YGraphSurface* owner_ = nullptr;
  YString name_;
  uint32_t color_ = 0xFFFFFF;
  float alphaFactor_ = 1.0f;
  int32_t colorIndex_ = 1;
  uint8_t options_ = 0;
  int32_t graphMode_ = 1;
  double value_ = 0.0;
  void* attached_ = nullptr;
  YAttachedDestroy attachedDestroy_ = nullptr;
  uint8_t attachedTag_ = 0;
  uint8_t flags_ = kDefaultFlags;
};

// The colour an object is drawn in, given the style colour of its colour number (GetColorIndex):
// its own colour while that has a non-zero alpha (the alpha then (own alpha x alpha factor, at most
// 255, + 1) x style alpha / 256), else the style colour with its alpha times the alpha factor
// (clamped to 0 ... 255, truncated). The alpha is at least 1, so a drawn object never vanishes
// through rounding; a NaN factor counts as 0.
[[nodiscard]] YColor ResolveGraphObjectColor(const YGraphObject& object, YColor styleColor) noexcept;
