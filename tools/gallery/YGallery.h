// YGallery: every standard control kind painted by the default style, one row per kind and one
// column per state (normal, hovered, pressed, focused, selected, disabled), in one window at one
// size factor; each row is named at its left and each column at its head, so the picture says
// what each cell shows. It is the picture people look at to judge the look, and the tests probe the same
// window.
//
//   YWindowSystemModel system;                       // headless, or over an X11 back end
//   YGallery gallery(system, YGallery::DefaultStyleFile(), 1.5);
//   YBitmap picture = gallery.Paint();               // every row's focused cell holds the focus once
//   YRect knob = gallery.CellRect(gallery.FindRow("knob"), YGallery::kHovered);
//
// The cell grid is laid out in unscaled units and scaled by the style: a factor-f window is the
// factor-1 window with every position and size times f. The gallery sets up a windows module of
// its own for its life: one gallery at a time, on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"

class YControl;
class YTexturedStyle;
class YWindowSystemModel;
class YX11WindowBackEnd;
class YWindowsModule;
class YValueSettingBase;

class YGallery {
 public:
  enum State : int32_t { kNormal = 0, kHovered, kPressed, kFocused, kSelected, kDisabled, kStateCount };
  // Unscaled cell size and the margin around each control.
  static constexpr int32_t kCellWidth = 150;
  static constexpr int32_t kMargin = 6;
  // Unscaled width of the row names' column and height of the state names' row.
  static constexpr int32_t kNameWidth = 96;
  static constexpr int32_t kHeadHeight = 24;

  // The default style the build writes (ystyle.yrf).
  static std::string DefaultStyleFile();
  static const char* StateName(int32_t state) noexcept;

  // Loads styleFile at factor and shows the gallery window through system (whose back end must
  // outlive the gallery). A file that is missing or no style throws its YException.
  YGallery(YWindowSystemModel& system, const std::string& styleFile, double factor);
  ~YGallery();
  YGallery(const YGallery&) = delete;
  YGallery& operator=(const YGallery&) = delete;

  double Factor() const noexcept { return factor_; }
  YTexturedStyle& Style() noexcept { return *style_; }
  YControl& Window() noexcept { return *window_; }
  YSize WindowSize() const noexcept { return size_; }

  int32_t RowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  const std::string& RowName(int32_t row) const { return rows_[static_cast<size_t>(row)].name; }
  // -1 when no row has that name.
  int32_t FindRow(const std::string& name) const noexcept;
  YControl& Cell(int32_t row, int32_t state) const { return *rows_[static_cast<size_t>(row)].cells[state]; }
  // The cell's control's extent in window coordinates (right and bottom inclusive).
  YRect CellRect(int32_t row, int32_t state) const;
  // A point given in the factor-1 window's coordinates, scaled to this window.
  YPoint Scaled(YPoint unscaled) const noexcept;

  // One full paint of the window with row's focused cell holding the focus; the presented pixels.
  YBitmap PaintOnce(int32_t focusedRow);
  // The gallery picture: the full paint, and every focused cell taken from the paint in which it
  // held the focus. readBack, when given, answers what the screen shows after each paint (an X
  // server's pixels) in place of the presented picture.
  YBitmap Paint(const std::function<YBitmap()>& readBack = {});
  // Paint on the X11 back end the window lives on: what the X server shows of the window, read back
  // on a connection of its own after each row's paint (the events it answers drained first), so
  // that every row's focused cell is the server's. Throws a YException when the display cannot be
  // opened or the window read.
  YBitmap PaintOnServer(YX11WindowBackEnd& backEnd);

 private:
  struct Row {
    std::string name;
    int32_t height = 0;  // unscaled
    YControl* cells[kStateCount] = {};
  };
  void AddRow(const std::string& name, int32_t height);
  YControl* Make(const std::string& name, int32_t state);
  void ApplyState(YControl& control, int32_t state);
  YBitmap Presented() const;
  // Events of a back end that has its own (an X server's) taken in, so that the window's
  // activation has arrived before anything is painted.
  void PumpUntilActive();

  // The font engine, started for the style's faces before anything else and released last.
  struct YFontEngineUse {
    YFontEngineUse();
    ~YFontEngineUse();
    YFontEngineUse(const YFontEngineUse&) = delete;
    YFontEngineUse& operator=(const YFontEngineUse&) = delete;
  };

  YWindowSystemModel& system_;
  double factor_;
  YFontEngineUse engine_;
  std::unique_ptr<YWindowsModule> module_;
  std::unique_ptr<YTexturedStyle> style_;
  // What the controls show; they outlive the window, which goes first.
  std::vector<std::unique_ptr<double>> numbers_;
  std::vector<std::unique_ptr<int32_t>> indices_;
  std::vector<std::unique_ptr<YValueSettingBase>> values_;
  std::vector<std::unique_ptr<bool>> toggles_;
  std::unique_ptr<YControl> window_;
  std::vector<Row> rows_;
  // The row and column names: each label and its unscaled place.
  struct Name {
    YControl* label;
    int32_t left, top, width, height;
  };
  std::vector<Name> names_;
  YSize size_;
  int32_t unscaledHeight_ = 0;
};
