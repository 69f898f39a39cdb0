#include "editor/window/YPluginWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/files/YFile.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "editor/manual/YManualWriter.h"
#include "gui/controls/entry/YMultiParameterPanelFactory.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"
#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

constexpr std::align_val_t kPlacementAlignment{32};

int32_t RoundToInt(double value) noexcept {
  // Halves to even, as every placement rounds, so that a zoom by an integer factor stays exact.
  const double rounded = std::nearbyint(value);
  if (!(rounded > -2147483648.0)) return INT32_MIN;
  if (rounded > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

YSize ClientSizeOf(const YControl& control) noexcept {
  const YRect& client = control.GetClientArea();
  if (!client.IsEmpty()) return {static_cast<int32_t>(client.Width()), static_cast<int32_t>(client.Height())};
  return control.GetSize();
}

}  // namespace

YPluginWindow::YPluginWindow(YControl* parent, const YString& title, YAudioPlugin* plugin, bool embedded)
    : YPluginWindowBase(parent, title, plugin), audioPlugin_(plugin), embedded_(embedded) {
  SetCaptionType(0);
  // The caption panel's Ctrl+Shift click and the controls' sub-window export reach the manual.
  InstallManualWriterHooks();
  // The MultiParameters' rich captions and the input panels of their typed values (a time's
  // tempo sync, a frequency's piano) are the GUI's to make.
  InstallMultiParameterPanels();
  // Not embedded, the settings menu and the GUI-variant switch join the menu callbacks and
  // guiSwitchEvent here (the commands' sources add them).
  if (!embedded_) {
    guiSwitchEvent.AddCallback(this, &YPluginWindow::SwitchGUI);
    // A right click on the editor's own background asks for the menu.
    ContextMenuRequested.AddCallback(this, &YPluginWindow::ShowSettingsMenu);
  }
}

YPluginWindow::~YPluginWindow() {
  // The plug-in's parameters call the window from any thread (the bypass from the audio thread's
  // block): they let go of it, and any such call has ended, before its members go.
  DisconnectAll();
  if (audioPlugin_ != nullptr) {
    const int32_t count = audioPlugin_->GetMultiParameterCount();
    for (int32_t i = 0; i < count; ++i) {
      if (YMultiParameter* multiParameter = audioPlugin_->GetMultiParameter(i)) multiParameter->ReleaseGUI();
    }
  }
  ::operator delete(placements_, kPlacementAlignment);
  placements_ = nullptr;
  placementCount_ = 0;
  background.Clear();
}

void YPluginWindow::GrowPlacements() {
  const int32_t capacity = placementCapacity_ + 1;
  auto* grown = static_cast<YControlPlacement*>(
      ::operator new(sizeof(YControlPlacement) * static_cast<size_t>(capacity), kPlacementAlignment));
  if (placementCount_ > 0) std::memcpy(grown, placements_, sizeof(YControlPlacement) * static_cast<size_t>(placementCount_));
  ::operator delete(placements_, kPlacementAlignment);
  placements_ = grown;
  placementCapacity_ = capacity;
}

void YPluginWindow::ReleasePlacements() noexcept {
  ::operator delete(placements_, kPlacementAlignment);
  placements_ = nullptr;
  placementCount_ = 0;
  placementCapacity_ = 0;
}

void YPluginWindow::AddPlacement(YControl* control, YPointF* lookScale, const YRect& rectangle) {
  if (placementCount_ == placementCapacity_) GrowPlacements();
  placements_[placementCount_++] =
      YControlPlacement{control, lookScale, rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
}

YSize YPluginWindow::GetBackgroundSize() const noexcept {
  if (background.Count() == 0) return {0, 0};
  const YBitmap& full = background[background.Count() - 1]->bitmap;
  return {full.Width(), full.Height()};
}

double YPluginWindow::GetGUIScale() {
  YStyle* style = GetStyle();
  YControl* window = GetWindow();
  if (style == nullptr || window == nullptr) return 1.0;
  YStyle* forWindow = style->GetStyleForWindow(*window);
  const double scale = forWindow != nullptr ? forWindow->GetScale() : style->GetScale();
  return scale > 0.0 ? scale : 1.0;
}

bool YPluginWindow::EnsureScale() {
  if (scale_.x != 0.0 || scale_.y != 0.0) return false;
  double factor = 1.0;
  if (YWindowSystem* system = GetWindowSystem()) factor = system->GetScaleFactor(*this);
  scale_ = {factor / 2.0, factor / 2.0};
  return true;
}

void YPluginWindow::ApplyInitialSize() {
  const YSize full = GetBackgroundSize();
  const YSize natural{RoundToInt(full.width * scale_.x), RoundToInt(full.height * scale_.y)};
  YSize size = natural;
  if (audioPlugin_ != nullptr) {
    YSize stored{audioPlugin_->GetStoredEditorWidth(), audioPlugin_->GetStoredEditorHeight()};
    // A size from host state or a preset with no height would give an empty window: it counts as
    // none, as it does when the plug-in applies a stored size.
    if (stored.width > 0 && stored.height > 0) {
      const YSize work = GetWorkAreaSize();
      if (work.width > 0) stored.width = std::min(stored.width, work.width);
      if (work.height > 0) stored.height = std::min(stored.height, work.height);
      stored = AdjustWindowSize(stored);
      if (stored.width > 0 && stored.height > 0) {
        audioPlugin_->SetStoredEditorSize(stored.width, stored.height);
        const double g = GetGUIScale();
        size = {RoundToInt(stored.width * g), RoundToInt(stored.height * g)};
      }
    }
  }
  SetFixedSize(size);
  SetFlag(YControlFlag::ResizableX, true);
  SetFlag(YControlFlag::ResizableY, true);
  SetMinimumSize({natural.width / 2, natural.height / 2});
}

YSize YPluginWindow::FitHostSize(YSize offered) {
  const YSize full = GetBackgroundSize();
  if (full.width <= 0 || full.height <= 0 || offered.width <= 0 || offered.height <= 0) return offered;
  // In integers, so that an offer of the background's own shape comes back exactly.
  if (int64_t{offered.width} * full.height <= int64_t{offered.height} * full.width) {
    return {offered.width, static_cast<int32_t>(int64_t{offered.width} * full.height / full.width)};
  }
  return {static_cast<int32_t>(int64_t{offered.height} * full.width / full.height), offered.height};
}

YColor YPluginWindow::GetMarginColor() {
  if ((bottomFill >> 24) != 0) return bottomFill;
  if (background.Count() == 0) return 0xFF000000u;
  // The picture's own chassis: its left edge half way down, opaque, read from the variant the
  // content is painted with (the only one decoded for it).
  const YBitmap* variant =
      SelectImageVariant(background, static_cast<int32_t>(contentRect_.Width()), YHalfVariant::Allow);
  if (variant == nullptr || variant->Width() <= 0 || variant->Height() <= 0) return 0xFF000000u;
  return variant->Pixel(0, variant->Height() / 2) | 0xFF000000u;
}

YSize YPluginWindow::AdjustWindowSize(YSize proposed) {
  const YSize full = GetBackgroundSize();
  if (full.width <= 0 || full.height <= 0) return proposed;
  if (full.width < full.height) {
    return {static_cast<int32_t>(int64_t{full.width} * proposed.height / full.height), proposed.height};
  }
  return {proposed.width, static_cast<int32_t>(int64_t{proposed.width} * full.height / full.width)};
}

int32_t YPluginWindow::GetResizingBorderSize() const {
  return RoundToInt(YPluginWindowBase::GetResizingBorderSize() * contentScale_.x);
}

void YPluginWindow::PerformLayout() noexcept {
  YPluginWindowBase::PerformLayout();
  if (!embedded_) return;
  double factor = 1.0;
  if (YWindowSystem* system = GetWindowSystem()) factor = system->GetScaleFactor(*this);
  scale_ = {factor / 2.0, factor / 2.0};
  SetFixedSize({0, 0});
}

void YPluginWindow::UpdateAppearance() {
  const double g = GetGUIScale();
  // The size the layout just gave the window (its areas are recomputed by the update below).
  const YSize current = GetSize();
  // A window not sized yet has nothing to tell: it would wipe a stored size it has not applied.
  if (audioPlugin_ != nullptr && current.width > 0 && current.height > 0) {
    audioPlugin_->SetStoredEditorSize(RoundToInt(current.width / g), RoundToInt(current.height / g));
  }
  const YSize full = GetBackgroundSize();
  const bool hasBackground = full.width > 0 && full.height > 0;
  int32_t cw = current.width;
  int32_t ch = current.height;
  if (embedded_) {
    // The fit below sizes this window; with its window's automatic re-layout on, that size change
    // would lay the window out again from inside this update, and a host frame that sizes the
    // editor as its client would run this update again, without end. Off for the step, then back.
    YControl* host = GetWindow();
    const bool relayout = host != nullptr && host->HasFlag(YControlFlag::WindowShown);
    struct RelayoutScope {
      YControl* window;
      bool on;
      ~RelayoutScope() {
        if (window != nullptr) window->SetFlag(YControlFlag::WindowShown, on);
      }
    } scope{host, relayout};
    if (host != nullptr) host->SetFlag(YControlFlag::WindowShown, false);
    if (!hasBackground) {
      scale_ = {1.0, 1.0};
    } else {
      if (current.width > 0) {
        double s = static_cast<double>(current.width) / full.width;
        if (!allowEnlarging) s = std::min(s, static_cast<double>(current.height) / full.height);
        scale_ = {s, s};
      }
      cw = static_cast<int32_t>(full.width * scale_.x);
      ch = static_cast<int32_t>(full.height * scale_.y);
      const int32_t sizingHeight = height > 0 ? RoundToInt(height * scale_.y) : ch;
      if (bottomStretch > 0 || (bottomFill >> 24) != 0) {
        SizeFromContent();
        SetFlag(YControlFlag::ResizableFromContent, true);
      } else if (GetSize().width != cw || GetSize().height != sizingHeight) {
        SetFixedSize({cw, sizingHeight});
      }
      SetMinimumSize({full.width / 8, full.height / 8});
    }
  } else if (audioPlugin_ != nullptr && !audioPlugin_->resizableEditor) {
    const YSize fixed = hasBackground ? YSize{RoundToInt(full.width * scale_.x), RoundToInt(full.height * scale_.y)}
                                      : YSize{0, 0};
    if (GetSize().width != fixed.width || GetSize().height != fixed.height) SetFixedSize(fixed);
    cw = fixed.width;
    ch = fixed.height;
  } else if (hasBackground && current.width > 0 && current.height > 0) {
    // A size of another shape (a host's): the whole picture inside both sides, the rest margin.
    // Stretched bottom rows take the extra height instead.
    const YSize fitted = FitHostSize(current);
    cw = fitted.width;
    ch = bottomStretch > 0 ? current.height : fitted.height;
  }
  YPluginWindowBase::UpdateAppearance();
  const YSize now = ClientSizeOf(*this);
  if (!embedded_) {
    // Centred in the whole window (the picture covers its frame too, as it always has); a window
    // of the picture's shape has no margin.
    const YSize size = GetSize();
    const int32_t offsetX = std::max((size.width - cw) / 2, 0);
    const int32_t offsetY = std::max((size.height - ch) / 2, 0);
    contentRect_ = {offsetX, offsetY, cw + offsetX - 1, ch + offsetY - 1};
  } else {
    const bool centreX = now.width > cw && !allowEnlarging && bottomStretch == 0;
    const bool centreY = now.height > ch && bottomStretch == 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (allowCentering && (centreX || centreY)) {
      offsetX = std::max((now.width - cw) / 2, 0);
      offsetY = std::max((now.height - ch) / 2, 0);
    }
    contentRect_ = {offsetX, offsetY, cw + offsetX - 1, ch + offsetY - 1};
  }
  const double s = hasBackground ? static_cast<double>(cw) / full.width : 1.0;
  contentScale_ = {s, s};
  for (int32_t i = 0; i < placementCount_; ++i) {
    const YControlPlacement& placement = placements_[i];
    if (placement.control != nullptr) {
      placement.control->SetPosition({contentRect_.left + RoundToInt(placement.left * s),
                                      contentRect_.top + RoundToInt(placement.top * s)});
      placement.control->SetSize({RoundToInt((int64_t{placement.right} - placement.left + 1) * s),
                                  RoundToInt((int64_t{placement.bottom} - placement.top + 1) * s)});
    }
    if (placement.lookScale != nullptr) *placement.lookScale = contentScale_;
  }
}

void YPluginWindow::PaintContent(YDrawer& drawer) {
  const YSize size = GetSize();
  const YRect whole{0, 0, size.width - 1, size.height - 1};
  if (background.Count() == 0) {
    drawer.FillRectangle(whole, 0xFF000000u, kDrawAlphaBlend);
    return;
  }
  bool filled = false;
  const bool margin = contentRect_.Width() < whole.Width() || contentRect_.Height() < whole.Height();
  if (!embedded_ && margin) {
    // Only the strips around the picture: it covers the rest itself.
    const YColor colour = GetMarginColor();
    const YRect& c = contentRect_;
    const YRect strips[] = {{0, 0, whole.right, c.top - 1},
                            {0, c.bottom + 1, whole.right, whole.bottom},
                            {0, c.top, c.left - 1, c.bottom},
                            {c.right + 1, c.top, whole.right, c.bottom}};
    for (const YRect& strip : strips) {
      if (!strip.IsEmpty()) drawer.FillRectangle(strip, colour, kDrawAlphaBlend);
    }
    filled = bottomStretch == 0;
  } else if ((bottomFill >> 24) != 0 && bottomStretch == 0 && margin) {
    drawer.FillRectangle(whole, bottomFill, kDrawAlphaBlend);
    filled = true;
  }
  const YBitmap* variant =
      SelectImageVariant(background, static_cast<int32_t>(contentRect_.Width()), YHalfVariant::Allow);
  if (variant == nullptr || variant->Width() <= 0 || variant->Height() <= 0) return;
  int32_t rows = 0;
  if (bottomStretch != 0) {
    const int32_t fullHeight = std::max(GetBackgroundSize().height, 1);
    rows = std::max(static_cast<int32_t>(int64_t{bottomStretch} * variant->Height() / fullHeight), 1);
  }
  if (filled) {
    drawer.StretchBlt(contentRect_, variant, {0, 0, variant->Width() - 1, variant->Height() - 1}, 255, kDrawCopy);
  } else {
    drawer.DrawBackgroundBitmap(contentRect_, variant, rows, bottomFill, 255, kDrawCopy);
  }
}

void YPluginWindow::OpenWebPage() {
  const YXMLItem* root = audioPlugin_ != nullptr ? audioPlugin_->GetSettingsBlock() : nullptr;
  YFile::ExecuteWWW(root != nullptr ? ToWebAddress(ReadTextAttribute(*root, "www")) : YString());
}
