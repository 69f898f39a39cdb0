/*
 * Gives graph objects neutral default behaviour, so a derived class overrides only the operations
 * it needs, and works out the colour an object is drawn in. An object shares its owner and panel
 * fields with the editor showing it, and the destructor uses the owner to leave that editor before
 * any owned attachment is destroyed.
 */
#include "model/graph/YGraphObject.h"

#include <algorithm>
#include <cmath>

#include "core/text/YValueText.h"
#include "model/graph/YGraphSurface.h"

YString FormatPercentText(double value, const void* context) {
  (void)context;
  return FormatPercent(value);
}

// Derived parts are already gone here, so DetachObject can rely only on the base's members, and
// virtual calls on the object reach the base bodies.
YGraphObject::~YGraphObject() {
  // The owner deletes the panel and forgets the entry; it clears both fields on the way.
  if (owner_ != nullptr) owner_->DetachObject(*this);
  owner_ = nullptr;
  panel_ = nullptr;
  if (attachedTag_ == kAttachedOwned && attached_ != nullptr && attachedDestroy_ != nullptr) attachedDestroy_(attached_);
}

void YGraphObject::SetAttached(void* object, uint8_t tag, YAttachedDestroy destroy) noexcept {
  attached_ = object;
  attachedTag_ = tag;
  attachedDestroy_ = destroy;
}

void YGraphObject::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = 0.0;
  maxX = 1.0;
  minY = 0.0;
  maxY = 1.0;
}

void YGraphObject::Paint(YGraphSurface& editor, YDrawer& drawer) {
  (void)editor;
  (void)drawer;
}

void YGraphObject::GetMinimumSize(YSize& size, YGraphSurface& editor) {
  (void)editor;
  size = {0, 0};
}

int32_t YGraphObject::HandleEvent(YGraphSurface& editor, YInputEvent& event) {
  (void)editor;
  (void)event;
  return 0;
}

int32_t YGraphObject::GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) {
  (void)editor;
  (void)point;
  (void)cursor;
  return YGraphSurface::kCursorNone;
}

void YGraphObject::GetHelp(YXMLItem& item) { (void)item; }
void YGraphObject::Reset(YGraphSurface& editor) { (void)editor; }

void YGraphObject::ExportSubWindows(YGraphSurface& editor, YManualWriter* writer) {
  (void)editor;
  (void)writer;
}

void YGraphObject::ViewChanged(YGraphSurface& editor) { (void)editor; }

bool YGraphObject::SaveState(YXMLItem& item) {
  (void)item;
  return false;
}

void YGraphObject::LoadState(YXMLItem& item) { (void)item; }

YColor ResolveGraphObjectColor(const YGraphObject& object, YColor styleColor) noexcept {
  // std::clamp passes NaN through, and converting NaN to an integer is undefined, so it is
  // replaced first.
  const double factor = std::isnan(object.GetAlphaFactor()) ? 0.0 : object.GetAlphaFactor();
  const YColor own = object.GetColor();
  const uint32_t ownAlpha = own >> 24;
  const uint32_t styleAlpha = styleColor >> 24;
  uint32_t alpha = 0;
  YColor rgb = 0;
  if (ownAlpha != 0) {
    const auto scaled = static_cast<uint32_t>(std::clamp(ownAlpha * factor, 0.0, 255.0)) & 0xFFu;
    // The + 1 lets a full alpha of 255 keep the style alpha exactly: 256 x 128 >> 8 = 128. With
    // own alpha 128 and factor 0.5, scaled is 64, and style alpha 255 gives 65 x 255 >> 8 = 64.
    alpha = ((scaled + 1) * styleAlpha) >> 8;
    rgb = own & 0xFFFFFFu;
  } else {
    alpha = static_cast<uint32_t>(std::clamp(styleAlpha * factor, 0.0, 255.0));
    rgb = styleColor & 0xFFFFFFu;
  }
  return rgb | (std::max(alpha, 1u) << 24);
}
