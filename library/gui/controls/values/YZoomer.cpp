#include "gui/controls/values/YZoomer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/layout/YSideLayout.h"

namespace {

// The margins that keep a button enabled only while a step is still possible.
constexpr double kEnableMargin = 2.3e-308;
// The style colour the lock button's alternate caption is drawn in.
constexpr int32_t kLockAlternateColor = 2;

// The scroll bar's integers from doubles: truncated, and a value out of the 32-bit range or no
// number at all becomes the most negative integer, which the clamps after it turn into a bound.
int32_t ToScrollUnits(double value) noexcept {
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void StoreSet(YValueLink<double>& link, double value) noexcept { link.Receive(YValueLink<double>::Assign(value)); }

// The double attribute under name, or fallback when it is missing or not a finite number.
double FiniteAttribute(const YXMLItem& item, const char* name, double fallback) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(name)));
  double value = fallback;
  if (attribute != nullptr) attribute->GetValue().ToFiniteDouble(value);
  return value;
}

}  // namespace

YZoomer::YZoomer(YControl* parent, const YString& name, int32_t orientation, double minimum, double maximum,
                 uint8_t buttonSet, double minimumPage)
    : YControl(parent, name),
      minimum_(minimum),
      maximum_(maximum),
      minimumPage_(minimumPage),
      position_(minimum, true),
      page_(maximum - minimum, true) {
  SetControlType(kControlType);
  // As thick as its buttons.
  SizeFromContent();
  MakeScrollBar(orientation == kHorizontal);
  MakeButtons(buttonSet);
  ApplyRange(false);
}

YZoomer::~YZoomer() {
  // The buttons and the bar go with the base, after this part: none may call back or keep a pointer
  // to the lock here.
  DisconnectAll();
  // A parent's DestroyChildren destroys the buttons before this destructor runs: only a lock
  // button that is still a child is unbound.
  const std::vector<YControl*>& children = GetChildren();
  if (zoomLock_ != nullptr && std::find(children.begin(), children.end(), zoomLock_) != children.end()) {
    zoomLock_->SetSwitchValue(YBoolRef::Unbind());
  }
}

bool YZoomer::IsHorizontal() const noexcept { return bar_ != nullptr && bar_->IsHorizontal(); }

// ---- parts ----

void YZoomer::MakeScrollBar(bool horizontal) {
  bar_ = new YScrollBar(this, YString("ScrollBar"), horizontal ? YScrollBar::kHorizontal : 2, 0, 100, 0, 10);
  SetClientControl(bar_);
  bar_->Changed.AddCallback(this, &YZoomer::OnScrolled);
}

YButton* YZoomer::MakeButton(const char* name, int32_t icon, void (YZoomer::*click)(const YControlClickArgs&)) {
  const bool horizontal = IsHorizontal();
  YCaptionRef caption = YCaptionRef::FromIcon(icon, 0);
  if (horizontal)
    caption.Edit().SetBorderX(kButtonBorder);
  else
    caption.Edit().SetBorderY(kButtonBorder);
  auto* button = new YButton(this, YString(name), caption);
  button->SetFramed(false);
  button->ButtonClicked.AddCallback(this, click);
  // As large as its icon, measured now: its strip may be arranged before a size pass reaches it.
  button->SizeFromContent();
  button->UpdateLayoutTree();
  (new YSideLayout(*this, horizontal ? YSideLayout::kRight : YSideLayout::kBottom))->AddControlNoSpace(*button);
  return button;
}

void YZoomer::MakeButtons(uint8_t buttonSet) {
  if ((buttonSet & kZoomDefaultButton) != 0 && zoomDefault_ == nullptr)
    zoomDefault_ = MakeButton("ZoomDefault", kZoomDefaultIcon, &YZoomer::OnZoomDefaultClicked);
  if ((buttonSet & kZoomOutButton) != 0 && zoomOut_ == nullptr)
    zoomOut_ = MakeButton("ZoomOut", kZoomOutIcon, &YZoomer::OnZoomOutClicked);
  if ((buttonSet & kZoomInButton) != 0 && zoomIn_ == nullptr)
    zoomIn_ = MakeButton("ZoomIn", kZoomInIcon, &YZoomer::OnZoomInClicked);
  if ((buttonSet & kZoomLockButton) != 0 && zoomLock_ == nullptr) {
    zoomLock_ = MakeButton("ZoomLock", kLockIcon, &YZoomer::OnZoomLockClicked);
    YCaptionRef alternate = zoomLock_->GetCaptionRef();
    YCaption& look = alternate.Edit();
    look.SetColorIndex(kLockAlternateColor);
    look.SetPictureColorIndex(kLockAlternateColor);
    zoomLock_->SetAlternateCaption(alternate);
    zoomLock_->SetSwitchable(true);
    zoomLock_->SetSwitchValue(YBoolRef::BindTo(lock_));
  }
}

// ---- model ----

void YZoomer::SetRange(double minimum, double maximum, double position, double page, bool notify) {
  // A range made of non-numbers has no meaning: the bar keeps the one it shows.
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(position) || !std::isfinite(page)) return;
  minimum_ = minimum;
  maximum_ = maximum;
  position_.Set(position);
  page_.Set(page);
  ApplyRange(notify);
}

void YZoomer::ApplyRange(bool notify) {
  const double range = maximum_ - minimum_;
  const double page = std::max(std::min(range, page_.Get()), minimumPage_);
  StoreSet(page_, page);
  const double position = std::max(std::min(maximum_ - page, position_.Get()), minimum_);
  StoreSet(position_, position);
  const double units = std::fabs(range) < 1e-10 ? static_cast<double>(kScrollUnits) : kScrollUnits / range;
  int32_t p = ToScrollUnits(std::floor(std::max(page * units, 1.0) + 0.5));
  p = std::max(std::min(p, kScrollUnits + 1), 1);
  const int32_t q = ToScrollUnits((position - minimum_) * units);
  if (bar_ != nullptr) {
    bar_->StoreFields(0, kScrollUnits, std::max(0, std::min(kScrollUnits + 1 - p, q)), p);
    // The whole range maps to kScrollUnits: a page that short of the bar's kScrollUnits + 1 units
    // still shows everything, so the bar is idle from there on.
    const bool usable = p < kScrollUnits;
    if ((bar_->GetFlags() & YScrollBar::kHideWhenIdle) != 0)
      bar_->SetVisible(usable);
    else
      bar_->SetEnabled(usable);
    bar_->InvalidateSelf();
  }
  const bool unlocked = !lock_.Get();
  if (zoomIn_ != nullptr) zoomIn_->SetEnabled(page > minimumPage_ + kEnableMargin && unlocked);
  const bool canGrow = page < (maximum_ - kEnableMargin) - minimum_ && unlocked;
  if (zoomOut_ != nullptr) zoomOut_->SetEnabled(canGrow);
  if (zoomDefault_ != nullptr) zoomDefault_->SetEnabled(canGrow);
  if (notify) ExecuteOnChange(*this);
}

void YZoomer::OnScrolled(const YControlArgs&) {
  StoreSet(position_, bar_->GetScrollPosition() * (1.0 / kScrollUnits) * (maximum_ - minimum_) + minimum_);
  ApplyRange(true);
}

// ---- zooming ----

void YZoomer::FireZoomEvent(YEvent<YControlArgs>& event) { event.ExecuteImmediately({nullptr, this, 0}); }

void YZoomer::ZoomIn(bool notify, bool force) {
  if (lock_.Get() && !force) return;
  if (!delegated_) {
    const double page = page_.Get();
    StoreSet(position_, position_.Get() + (0.5 - 0.5 * zoomFactor_) * page);
    StoreSet(page_, page * zoomFactor_);
  } else {
    DelegateZoom(ZoomInEvent);
  }
  ApplyRange(notify);
}

void YZoomer::ZoomOut(bool notify, bool force) {
  if (lock_.Get() && !force) return;
  if (!delegated_) {
    const double page = page_.Get() / zoomFactor_;
    StoreSet(page_, page);
    StoreSet(position_, position_.Get() - 0.5 * (1.0 - zoomFactor_) * page);
  } else {
    DelegateZoom(ZoomOutEvent);
  }
  ApplyRange(notify);
}

// Under delegation: the listener sets the new page; the page keeps its centre.
void YZoomer::DelegateZoom(YEvent<YControlArgs>& event) {
  const double position = position_.Get();
  const double page = page_.Get();
  FireZoomEvent(event);
  StoreSet(position_, position + (page - page_.Get()) * 0.5);
}

void YZoomer::ZoomAbout(YEvent<YControlArgs>& event, double x, double scale, bool notify) {
  if (delegated_) {
    FireZoomEvent(event);
    return;
  }
  StoreSet(position_, (position_.Get() - x) * scale + x);
  StoreSet(page_, page_.Get() * scale);
  ApplyRange(notify);
}

void YZoomer::ZoomInAt(double x, bool notify, bool force) {
  if (lock_.Get() && !force) return;
  ZoomAbout(ZoomInEvent, x, zoomFactor_, notify);
}

void YZoomer::ZoomOutAt(double x, bool notify, bool force) {
  if (lock_.Get() && !force) return;
  ZoomAbout(ZoomOutEvent, x, 1.0 / zoomFactor_, notify);
}

void YZoomer::ScrollSteps(int32_t count, bool notify) {
  if (bar_ == nullptr) return;
  const int64_t steps = count < 0 ? -int64_t{count} : int64_t{count};
  for (int64_t i = 0; i < steps; ++i) {
    const int64_t step = std::max(bar_->GetPage() / 16, 1);
    const int64_t wanted = int64_t{bar_->GetScrollPosition()} + (count < 0 ? step : -step);
    // The bar's clamp: below the minimum the minimum, past the end the last full page.
    bar_->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, INT32_MAX)), notify);
  }
}

void YZoomer::SetPageValue(const YValueLink<double>& value, bool notify) {
  const bool rebinds = value.IsBound();
  if (page_.Receive(value) || rebinds) ApplyRange(notify);
}

void YZoomer::SetPositionValue(const YValueLink<double>& value, bool notify) {
  const bool rebinds = value.IsBound();
  if (position_.Receive(value) || rebinds) ApplyRange(notify);
}

void YZoomer::BindLock(const YBoolRef& link, bool notify) {
  if (lock_.Receive(link)) ApplyRange(notify);
  if (zoomLock_ != nullptr) {
    zoomLock_->SetSwitchable(true);
    zoomLock_->SetSwitchValue(YBoolRef::BindTo(lock_));
  }
}

// ---- buttons ----

void YZoomer::OnZoomInClicked(const YControlClickArgs&) { ZoomIn(true, false); }
void YZoomer::OnZoomOutClicked(const YControlClickArgs&) { ZoomOut(true, false); }

void YZoomer::OnZoomDefaultClicked(const YControlClickArgs&) {
  if (lock_.Get()) return;
  StoreSet(page_, maximum_ - minimum_);
  StoreSet(position_, minimum_);
  ApplyRange(true);
}

// The button switched the lock itself (its switched state is the lock variable): only which buttons
// are enabled changes.
void YZoomer::OnZoomLockClicked(const YControlClickArgs&) { ApplyRange(false); }

// ---- YControl ----

void YZoomer::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kVertical(YString::FromStaticText("vertical"));
  const bool vertical = !element.HasAttribute(kVertical) || element.GetAttribute().ToBool();
  minimum_ = FiniteAttribute(element, "mmin", minimum_);
  maximum_ = FiniteAttribute(element, "mmax", maximum_);
  minimumPage_ = FiniteAttribute(element, "minpagesize", minimumPage_);
  page_.Set(FiniteAttribute(element, "pagesize", page_.Get()));
  position_.Set(FiniteAttribute(element, "position", position_.Get()));
  if (bar_ == nullptr)
    MakeScrollBar(!vertical);
  else
    bar_->SetVertical(vertical);
  MakeButtons(kAllButtons);
  ApplyRange(false);
}

void YZoomer::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(YString("Zoomer")));
  item.SetAttribute(YHashedName(YString::FromStaticText("control")),
                    YVariant(YString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control><img icon=zoomin> Plus button</control> zooms-in.");
  line("<control><img icon=zoomout> Minus button</control> zooms-out.");
  line("<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, which typically "
       "means full zoom-out.");
  line("<control><img icon=lock> Lock button</control> locks the zoom ratio.");
}

bool YZoomer::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  item.SetAttribute(YHashedName(YString("mmin")), YVariant(minimum_));
  item.SetAttribute(YHashedName(YString("mmax")), YVariant(maximum_));
  item.SetAttribute(YHashedName(YString("pos")), YVariant(position_.Get()));
  item.SetAttribute(YHashedName(YString("pagesize")), YVariant(page_.Get()));
  return true;
}

void YZoomer::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  // A damaged state file must not spread non-numbers into the bar's integer conversions: such values
  // are ignored, as SetRange refuses them.
  const double page = FiniteAttribute(item, "pagesize", page_.Get());
  const double position = FiniteAttribute(item, "pos", position_.Get());
  const double maximum = FiniteAttribute(item, "mmax", maximum_);
  const double minimum = FiniteAttribute(item, "mmin", minimum_);
  StoreSet(page_, page);
  StoreSet(position_, position);
  maximum_ = maximum;
  minimum_ = minimum;
  ApplyRange(false);
}
