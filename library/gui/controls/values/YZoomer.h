// YZoomer: the zoom bar, a scroll bar with up to four small buttons that shows and edits which part
// of an enlargeable view is visible ("zoomer" in a description). Its model is a page of a given size
// at a given position inside a continuous range of doubles; the scroll bar moves the page, the
// buttons zoom in, zoom out, go back to the default zoom (the whole range) and lock the zoom.
//
//   auto* bar = new YZoomer(view, YString("ZoomerX"), YZoomer::kHorizontal, 0.0, 1000.0,
//                           YZoomer::kAllButtons, 1.0);
//   bar->PositionLink().Receive(YValueLink<double>::Bind(view->firstSample));  // shared with the view
//   bar->Changed.AddCallback(view, &YView::OnZoomed);                          // after every notified change
//   bar->ZoomInAt(250.0, true, false);                                         // 250 stays where it is
//
// Position, page and lock are value links, so the owning view may share its own variables with the
// bar. After ApplyRange: minimum page <= page <= maximum - minimum while the range is at least the
// minimum page, and minimum <= position <= maximum - page. The scroll bar's integer range is always
// 0 to kScrollUnits. An owner that decides the zoom steps itself sets the zoom delegation: the zoom
// operations then fire ZoomInEvent or ZoomOutEvent at once ({null, the bar, 0}) instead of scaling
// the page. Ranges, positions and pages that are not finite numbers are refused (SetRange) or ignored
// (descriptions and window states): the bar keeps what it shows. GUI thread only; the zoom events
// run their callbacks inside the zoom operation.
#pragma once

#include <cstdint>

#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YValueLink.h"

class YButton;
class YScrollBar;

class YZoomer : public YControl {
 public:
  static constexpr int32_t kControlType = 0;  // "empty": the style paints nothing for it
  // The constructor's orientation of a horizontal bar; any other value makes a vertical one.
  static constexpr int32_t kHorizontal = 1;
  // The button set.
  static constexpr uint8_t kZoomInButton = 1;
  static constexpr uint8_t kZoomOutButton = 2;
  static constexpr uint8_t kZoomDefaultButton = 4;
  static constexpr uint8_t kZoomLockButton = 8;
  static constexpr uint8_t kAllButtons = 15;
  // Standard icons: "zoomin", "zoomout", "zoomdefault", "lock".
  static constexpr int32_t kZoomInIcon = 82;
  static constexpr int32_t kZoomOutIcon = 83;
  static constexpr int32_t kZoomDefaultIcon = 84;
  static constexpr int32_t kLockIcon = 61;
  // The buttons' caption border along the bar, in pixels.
  static constexpr int32_t kButtonBorder = 4;
  // The scroll bar's maximum: its range is 0 to kScrollUnits.
  static constexpr int32_t kScrollUnits = 1073741823;
  static constexpr double kDefaultZoomFactor = 0.8;

  // Position at the minimum, the page the whole range, lock off; the scroll bar, then the buttons
  // of buttonSet in the order zoom default, zoom out, zoom in, lock (zoom default at the far end);
  // ApplyRange without notification.
  YZoomer(YControl* parent, const YString& name, int32_t orientation, double minimum, double maximum, uint8_t buttonSet,
          double minimumPage);
  ~YZoomer() override;

  // ---- model ----
  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  double GetMinimumPage() const noexcept { return minimumPage_; }
  void SetMinimumPage(double page) noexcept { minimumPage_ = page; }
  double GetPosition() const noexcept { return position_.Get(); }
  double GetPage() const noexcept { return page_.Get(); }
  // The links an owner shares its own variables through (YValueLink::Receive); ApplyRange follows.
  YValueLink<double>& PositionLink() noexcept { return position_; }
  YValueLink<double>& PageLink() noexcept { return page_; }
  // Stores the four values and runs ApplyRange(notify); non-finite arguments change nothing.
  void SetRange(double minimum, double maximum, double position, double page, bool notify);
  // Clamps page and position, publishes them to the scroll bar, enables the buttons; with notify
  // Changed runs at once.
  void ApplyRange(bool notify);
  // The page or the position from a value link (YValueLink::Receive): a value of its own is copied
  // into the variable in force and the range applied (ApplyRange(notify)) only when the number
  // changed; a bound one rebinds the bar to its variable and always applies the range.
  void SetPageValue(const YValueLink<double>& value, bool notify);
  void SetPositionValue(const YValueLink<double>& value, bool notify);

  // ---- zooming ----
  double GetZoomFactor() const noexcept { return zoomFactor_; }
  bool IsZoomDelegated() const noexcept { return delegated_; }
  void SetZoomDelegation(bool delegated) noexcept { delegated_ = delegated; }
  bool IsLocked() const noexcept { return lock_.Get(); }
  const YBoolRef& GetLockLink() const noexcept { return lock_; }
  // Shares the lock by the value-link rule (ApplyRange(notify) when that changed anything); the lock
  // button shows the lock variable in force.
  void BindLock(const YBoolRef& link, bool notify);
  // About the page's centre: the page shrinks to the zoom factor (grows by its inverse). Nothing while
  // locked unless forced.
  void ZoomIn(bool notify, bool force);
  void ZoomOut(bool notify, bool force);
  // About position x of the range, which stays at its place on the bar. Under delegation only the
  // event fires.
  void ZoomInAt(double x, bool notify, bool force);
  void ZoomOutAt(double x, bool notify, bool force);
  // Moves the scroll bar by count small steps (page / 16, at least 1): a negative count towards the
  // maximum, a positive one towards the minimum. With notify each step runs the bar's change.
  void ScrollSteps(int32_t count, bool notify);

  // ---- parts (null for a button not made) ----
  bool IsHorizontal() const noexcept;
  YScrollBar* GetScrollBar() const noexcept { return bar_; }
  YButton* GetZoomInButton() const noexcept { return zoomIn_; }
  YButton* GetZoomOutButton() const noexcept { return zoomOut_; }
  YButton* GetZoomDefaultButton() const noexcept { return zoomDefault_; }
  YButton* GetZoomLockButton() const noexcept { return zoomLock_; }

  // ---- YControl ----
  // The base's attributes, then "vertical" (default true), "mmin", "mmax", "minpagesize", "pagesize",
  // "position"; the scroll bar turned to the orientation and every button not made yet made; then
  // ApplyRange without notification.
  void ReadProperties(YXMLItem& element) override;
  void GetHelp(YXMLItem& item) override;
  void PaintContent(YDrawer& drawer) override { (void)drawer; }
  // "mmin", "mmax", "pos", "pagesize" as doubles; loading keeps what is missing or not finite, then
  // ApplyRange without notification.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

  YEvent<YControlArgs> ZoomInEvent;
  YEvent<YControlArgs> ZoomOutEvent;

 private:
  void MakeScrollBar(bool horizontal);
  void MakeButtons(uint8_t buttonSet);
  YButton* MakeButton(const char* name, int32_t icon, void (YZoomer::*click)(const YControlClickArgs&));
  void OnScrolled(const YControlArgs& args);
  void OnZoomInClicked(const YControlClickArgs& args);
  void OnZoomOutClicked(const YControlClickArgs& args);
  void OnZoomDefaultClicked(const YControlClickArgs& args);
  void OnZoomLockClicked(const YControlClickArgs& args);
  void FireZoomEvent(YEvent<YControlArgs>& event);
  // Under delegation: the listener sets the new page, which keeps the old one's centre.
  void DelegateZoom(YEvent<YControlArgs>& event);
  void ZoomAbout(YEvent<YControlArgs>& event, double x, double scale, bool notify);

  YScrollBar* bar_ = nullptr;
  YButton* zoomIn_ = nullptr;
  YButton* zoomOut_ = nullptr;
  YButton* zoomDefault_ = nullptr;
  YButton* zoomLock_ = nullptr;
  double minimum_;
  double maximum_;
  double minimumPage_;
  YValueLink<double> position_;
  YValueLink<double> page_;
  YBoolRef lock_;
  double zoomFactor_ = kDefaultZoomFactor;
  bool delegated_ = false;
};
