// YEnvelopeGraph as a preset target: envelope presets save and load the shown envelope with its
// range, and their caption in a preset list is a small picture of the preset's shape. Everything
// reaches the envelope through YEnvelopeAccess, so a graph bound to another owner's envelope works
// on that envelope and its lock.
#include <cmath>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeThumbnail.h"
#include "gui/style/YStyle.h"
#include "model/presets/YPresetManager.h"

namespace {

constexpr int32_t kEnvelopePresetPictureSide = 48;
constexpr int32_t kEnvelopePictureColour = 4;

const YHashedName& EnvelopeRangeKey(int32_t i) {
  static const YHashedName keys[4] = {YHashedName(YString("minx")), YHashedName(YString("maxx")),
                                      YHashedName(YString("miny")), YHashedName(YString("maxy"))};
  return keys[i];
}

YXMLItem& EnvelopeRootOf(YXMLItem& item) noexcept {
  YXMLItem* root = &item;
  while (root->GetParent() != nullptr) root = root->GetParent();
  return *root;
}

}  // namespace

bool YEnvelopeGraph::GetPresetName(YXMLItem& element, YCaptionRef& caption, YControl& control) {
  YEnvelope* shown = GetEnvelope();
  const YScopedLock lock = YScopedLock::AcquireOptional(GetEnvelopeLock(), true, 0);
  YEnvelope preset;
  if (shown != nullptr) {
    preset.MinX = shown->MinX;
    preset.MaxX = shown->MaxX;
    preset.MinY = shown->MinY;
    preset.MaxY = shown->MaxY;
  }
  // The mark makes Store read the range saved with the preset; preset loading sets it too.
  YXMLItem& root = EnvelopeRootOf(element);
  root.SetFlags(static_cast<uint8_t>(root.GetFlags() | YXMLItem::kFlagPresetTree));
  preset.Store(YStoreContext{0, &element});

  YStyle* style = control.GetStyle();
  const int32_t side = style != nullptr ? style->ScaleX(kEnvelopePresetPictureSide) : kEnvelopePresetPictureSide;
  const YColor base = control.GetStyleColor(kEnvelopePictureColour);
  auto bitmap = std::make_shared<YBitmap>(YSize{side, side});
  bitmap->Fill(base & 0x00FFFFFFu);
  const uint32_t frameAlpha = (((base >> 24) + 1) / 8) & 0x3F;
  bitmap->OutlineRectWithColor({0, 0, side - 1, side - 1}, (base & 0x00FFFFFFu) | (frameAlpha << 24));
  {
    YDrawerToYBitmap drawer(*bitmap);
    drawer.SetStyle(style);
    drawer.SetPaintedControl(&control);
    PaintEnvelopeThumbnail(preset, drawer, kDrawOverlay);
  }
  YCaption& own = caption.Edit();
  own.SetBitmap(bitmap.get());
  own.SetOwnedObject(std::move(bitmap));
  return true;
}

bool YEnvelopeGraph::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                                const YString& proposedName) {
  (void)presetCount, (void)parent, (void)skipAsking, (void)proposedName;
  YEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return false;
  const YScopedLock lock = YScopedLock::AcquireOptional(GetEnvelopeLock(), true, 0);
  envelope->Store(YStoreContext{YStoreContext::kSaving, &element});
  const double range[4] = {envelope->MinX, envelope->MaxX, envelope->MinY, envelope->MaxY};
  for (int32_t i = 0; i < 4; ++i) element.SetAttribute(EnvelopeRangeKey(i), YVariant(range[i]));
  return true;
}

bool YEnvelopeGraph::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  YEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return false;
  {
    const YScopedLock lock = YScopedLock::AcquireOptional(GetEnvelopeLock(), true, 1);
    envelope->Store(YStoreContext{0, &element});
  }
  // After letting go: listeners may take the lock themselves.
  NotifyEnvelopeChanged();
  return true;
}

void SetEnvelopePresetTarget(YPresetManager& store, YEnvelopeGraph& graph, YPresetControlView* owner) {
  store.SetTarget(&graph, YString("yenvelope"), owner, YString());
}
