/*
 * Moves a band's settings between the editable fields, the applied copies, the design record and
 * the stored item. A load fills the editable fields, then the applied copies; RefreshDesign later
 * builds the record from the applied copies plus the settings that have none. The Store functions
 * serve both directions, and the context decides whether they write or read. The list's two store
 * methods run each band's own Store and clamp positions after a load. The kind given at
 * construction selects the type names, the default order and whether the dynamics record takes
 * part.
 */
#include "model/equalizer/YEqualizerBand.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/parameters/YValueStore.h"

namespace {

// The index in this table is the type code, while the stored form holds the name. Reordering
// entries changes the meaning of every code held in a Type field; renaming one makes items saved
// under the old name load as type 0.
constexpr const char* kTypeKeys[YEqualizerBand::kTypeCount] = {
    "Peak", "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};
constinit YKeywordSet<YEqualizerBand::kTypeCount> gBandTypeKeywords(kTypeKeys);
constexpr const char* kDynamicTypeKeys[YEqualizerBand::kDynamicTypeCount] = {
    "Peak",     "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf",
    "LowSlope", "HighSlope",  "BandPass",    "Notch",            "LowPass",    "HighPass",    "AllPass"};
constinit YKeywordSet<YEqualizerBand::kDynamicTypeCount> gDynamicBandTypeKeywords(kDynamicTypeKeys);

bool IsDynamic(YBandKind kind) noexcept { return kind == YBandKind::DynamicBand; }

// The quality 1/sqrt(2) of the default position: a Q within 1e-5 of it is not written.
constexpr double kDefaultQuality = 0.7071067811865476;

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }


// A stored flag text: off when empty or starting with the digit 0.
bool FlagFromText(const YString& text) noexcept { return !(text.IsEmpty() || text[0] == u'0'); }

// "q" holds the quality itself; the position is ((q - 20) / -19.95)^4, clamped to 0..1.
void StoreQuality(const YStoreContext& context, double& position) {
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    // t is 20 minus the quality, so the test below compares the quality itself with the default.
    // Position 0.5 gives t = 16.776 and is written as q = 3.224.
    const double t = 19.95 * std::pow(position, 0.25);
    if (std::fabs((20.0 - kDefaultQuality) - t) > 1e-5) item.SetAttribute(Key("q"), YVariant(20.0 - t));
    return;
  }
  const YVariant* stored = FindStoredValue(item, "q");
  // NaN stands for a missing attribute, so one finiteness test sends both a missing and an
  // unusable value to the default position.
  const double v = stored != nullptr ? stored->ToDouble() : std::nan("");
  if (!std::isfinite(v)) {
    position = YEqualizerBand::kDefaultQ;
    return;
  }
  // The factors are 1 / 19.95 and 20 / 19.95, which makes r equal to (q - 20) / 19.95. Its sign
  // vanishes in the fourth power: q = 3.224 gives r = -0.841 and position 0.5 again. A q of 0
  // gives about 1.01, which the clamp brings to 1.
  const double r = v * 0.050125313283208024 - 1.0025062656641606;
  position = std::min(1.0, std::max(0.0, (r * r) * (r * r)));
}

void StoreType(const YStoreContext& context, YBandKind kind, int32_t& type) {
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    // Code 0 is left out because a load without the attribute yields 0. A code outside the kind's
    // table is written as an empty text, which also loads as 0.
    if (type != 0) {
      const char* name = YEqualizerBand::TypeNameOf(kind, type);
      item.SetAttribute(Key("type"), YVariant(name != nullptr ? YString::FromStaticText(name) : YString()));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(item, "type");
  const YString text = stored != nullptr ? stored->ToString() : YString();
  if (text.IsEmpty()) {
    type = 0;
    return;
  }
  // An unknown name is found as -1 and becomes type 0, so a name that only the other kind has
  // falls back to the first type.
  type = std::max(0, YEqualizerBand::FindTypeOf(kind, text));
}

}  // namespace

// ---- YEqualizerBand ----

YEqualizerBand::YEqualizerBand(YBandKind kind) : Order(DefaultOrderOf(kind)), kind_(kind) {
  // The reset must come before the take-over, which copies Dynamics.Depth into AppliedDepth.
  if (IsDynamic(kind)) Dynamics.Reset(kDefaultQ);
  TakeOverSettings();
}

const YKeywordSet<YEqualizerBand::kTypeCount>& YEqualizerBand::TypeNames() noexcept { return gBandTypeKeywords; }
const YKeywordSet<YEqualizerBand::kDynamicTypeCount>& YEqualizerBand::DynamicTypeNames() noexcept {
  return gDynamicBandTypeKeywords;
}

int32_t YEqualizerBand::TypeCountOf(YBandKind kind) noexcept { return IsDynamic(kind) ? kDynamicTypeCount : kTypeCount; }

const char* YEqualizerBand::TypeNameOf(YBandKind kind, int32_t type) noexcept {
  // The bound depends on the kind: code 12 names a type for a dynamic band but gives null for a
  // side-chain band.
  if (type < 0 || type >= TypeCountOf(kind)) return nullptr;
  return IsDynamic(kind) ? kDynamicTypeKeys[type] : kTypeKeys[type];
}

int32_t YEqualizerBand::FindTypeOf(YBandKind kind, const YString& name) noexcept {
  return IsDynamic(kind) ? gDynamicBandTypeKeywords.Find(name) : gBandTypeKeywords.Find(name);
}

int32_t YEqualizerBand::DefaultOrderOf(YBandKind kind) noexcept {
  return IsDynamic(kind) ? kDynamicDefaultOrder : kDefaultOrder;
}

double YEqualizerBand::QualityOf(double position) noexcept { return 20.0 - 19.95 * std::pow(position, 0.25); }

void YEqualizerBand::TakeOverSettings() noexcept {
  StoreBandField(AppliedX, LoadBandField(X));
  StoreBandField(AppliedY, LoadBandField(Y));
  StoreBandField(AppliedQ, LoadBandField(Q));
  StoreBandField(AppliedDepth, LoadBandField(Dynamics.Depth));
}

void YEqualizerBand::ResetForEditor() {
  // The dynamics first: the one step that can fail, before any setting has changed.
  if (IsDynamic(kind_)) Dynamics.Reset(kDefaultQ);
  StoreBandField(Q, kDefaultQ);
  StoreBandField(Type, 0);
  StoreBandField(Order, DefaultOrderOf(kind_));
  StoreBandField(HarmonicsDepth, 0.0);
  StoreBandField(HarmonicsMaxCount, kHarmonicCount);
  StoreBandField(HarmonicsSemitones, 12.0);
  for (bool& on : HarmonicEnabled) StoreBandField(on, true);
  StoreBandField(HarmonicsLinear, false);
  StoreBandField(Left, true);
  StoreBandField(Right, true);
  StoreBandField(Mute, false);
  TakeOverSettings();
}

// Only frequency, gain and width come from applied copies. Type, order, channels and harmonics are
// read from the editable fields, so a change to them reaches the next design without
// TakeOverSettings, whereas a changed X, Y or Q does not. Enabled and Mute are not part of the
// record. The returned reference is to the band's single record, which the next call overwrites.
const YEqualizerBandDesign& YEqualizerBand::RefreshDesign() noexcept {
  YEqualizerBandDesign& d = design_;
  d.Type = LoadBandField(Type);
  d.Order = LoadBandField(Order);
  d.Channels[0] = LoadBandField(Left);
  d.Channels[1] = LoadBandField(Right);
  d.LogFrequency = LoadBandField(AppliedX);
  d.Gain = LoadBandField(AppliedY);
  d.Width = LoadBandField(AppliedQ);
  d.HarmonicsDepth = LoadBandField(HarmonicsDepth);
  d.HarmonicsMaxCount = LoadBandField(HarmonicsMaxCount);
  d.HarmonicsSemitones = LoadBandField(HarmonicsSemitones);
  d.HarmonicsLinear = LoadBandField(HarmonicsLinear);
  for (int32_t i = 0; i < kHarmonicCount; ++i) d.HarmonicSwitches[i] = LoadBandField(HarmonicEnabled[i]);
  return d;
}

void YEqualizerBand::StorePosition(const YStoreContext& context) {
  if (context.item == nullptr) return;
  StoreDouble(context, "X", X, 0.0);
  StoreDouble(context, "Y", Y, 0.0);
  StoreFlag(context, "Enabled", Enabled, true);
}

void YEqualizerBand::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  StorePosition(context);
  StoreQuality(context, Q);
  StoreType(context, kind_, Type);
  StoreInt(context, "Order", Order, DefaultOrderOf(kind_));
  StoreDouble(context, "Harmonics.Depth", HarmonicsDepth, 0.0);
  StoreInt(context, "Harmonics.MaxCount", HarmonicsMaxCount, kHarmonicCount);
  StoreDouble(context, "Harmonics.Semitones", HarmonicsSemitones, 12.0);
  StoreFlag(context, "Harmonics.Linear", HarmonicsLinear, false);
  StoreFlag(context, "L", Left, true);
  StoreFlag(context, "R", Right, true);
  StoreFlag(context, "Mute", Mute, false);
  // A load without "Harmonics" keeps the flags; otherwise the item is taken (made when saving) and
  // dropped again when it ends up empty, in either direction.
  if (context.IsSaving() || item.FindSubitem(YString::FromStaticText("Harmonics")) != nullptr) {
    YSectionItem harmonics(item, "Harmonics");
    StoreFlagArray(context.NestedFor(&harmonics.Get()), HarmonicEnabled, "Item", 0, true);
  }
  if (IsDynamic(kind_)) Dynamics.Store(context, kDefaultQ);
  // Taking over comes last so that AppliedDepth receives the depth just loaded with the dynamics.
  // Saving changes no setting and needs no take-over.
  if (!context.IsSaving()) TakeOverSettings();
}

void StoreFlagArray(const YStoreContext& context, bool (&flags)[YEqualizerBand::kHarmonicCount], const char* prefix,
                    int32_t first, bool byDefault) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < YEqualizerBand::kHarmonicCount; ++i) {
    // first shifts only the stored number, not the array index: with first = 1, flags[0] is kept
    // under the prefix followed by 1.
    const YString name = NumberedKey(prefix, first + i);
    if (context.IsSaving()) {
      if (flags[i] != byDefault) item.SetAttribute(YHashedName(name), YVariant(static_cast<int8_t>(flags[i] ? 1 : 0)));
      continue;
    }
    // A child takes precedence over an attribute of the same name. If its value is missing, the
    // exception leaves the flags before this one already loaded.
    if (YXMLItem* child = item.FindSubitem(name)) {
      flags[i] = FlagFromText(child->GetRequiredAttribute(Key("value")).ToString());
    } else if (const YXMLAttribute* attribute = item.FindAttribute(YHashedName(name))) {
      flags[i] = FlagFromText(attribute->GetValue().ToString());
    } else {
      flags[i] = byDefault;
    }
  }
}

// ---- YEqualizerBandList ----

void YEqualizerBandList::Add(YEqualizerBand* band) {
  // The try covers the kind check as well as the growth of the storage, so the caller gives up
  // ownership as soon as it calls and must not delete the band after an exception. The band must
  // not be null, since its kind is read first.
  try {
    if (band->Kind() != kind_) {
      throw YException("The band belongs to another kind of equalizer.", kErrorInvalidArgument);
    }
    bands_.Add(band);
  } catch (...) {
    delete band;
    throw;
  }
}

void YEqualizerBandList::ClampToLimits() noexcept {
  for (int32_t i = 0; i < bands_.Count(); ++i) {
    YEqualizerBand& band = *bands_[i];
    // An X of 0, which is 1 Hz, becomes 1.301, or 20 Hz. Band loads take over their settings
    // before this runs, so the applied copies show a limited value only after the next
    // TakeOverSettings.
    StoreBandField(band.X, std::max(MinimumX, std::min(MaximumX, LoadBandField(band.X))));
    StoreBandField(band.Y, std::max(MinimumY, std::min(MaximumY, LoadBandField(band.Y))));
  }
}

void StoreBandList(const YStoreContext& context, YEqualizerBandList& list, const char* name, bool clearFirst) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const YString childName = YString::FromStaticText(name);
  if (context.IsSaving()) {
    for (int32_t i = 0; i < list.Count(); ++i) list[i].Store(context.NestedFor(&item.AppendSubitem(childName)));
    return;
  }
  // Without the clear, the loaded bands are added behind those already in the list.
  if (clearFirst) list.Clear();
  YXMLSubitemIterator points(item, childName);
  while (points.Next()) {
    auto* band = new YEqualizerBand(list.Kind());
    try {
      band->Store(context.NestedFor(points.GetCurrent()));
    } catch (...) {
      // The list does not own the band yet, so it is freed here. Add stays outside this try
      // because it deletes the band itself on failure, and a second delete would follow otherwise.
      delete band;
      throw;
    }
    list.Add(band);
  }
}

void YEqualizerBandList::Store(const YStoreContext& context) {
  StoreBandList(context, *this, "point", true);
  if (!context.IsSaving()) ClampToLimits();
}

int32_t YEqualizerBandList::StorePoints(const YStoreContext& context) {
  if (context.item == nullptr) return 0;
  YXMLItem& item = *context.item;
  const YString point = YString::FromStaticText("point");
  if (context.IsSaving()) {
    // Clearing first keeps repeated saves into one item from piling up points, which StoreBandList
    // would do by appending.
    item.RemoveAllSubitems();
    for (int32_t i = 0; i < Count(); ++i) (*this)[i].Store(context.NestedFor(&item.AppendSubitem(point)));
    return Count();
  }
  int32_t read = 0;
  YXMLSubitemIterator points(item, point);
  // The count is tested before the iterator advances, and surplus points are ignored. With 6 bands
  // and 4 points, bands 0 to 3 are loaded, 4 and 5 are switched off and 4 is returned; with 8
  // points, 6 are read.
  while (read < Count() && points.Next()) {
    (*this)[read].Store(context.NestedFor(points.GetCurrent()));
    ++read;
  }
  // Bands are switched off rather than removed, so the count stays the same and their other
  // settings survive, apart from the clamp of X and Y.
  for (int32_t i = read; i < Count(); ++i) (*this)[i].Enabled = false;
  ClampToLimits();
  return read;
}

bool YEqualizerBandList::UpdateMapping(const YGraphSurface& surface, uint8_t flags) noexcept {
  // The leading :: is needed because the member of the same name hides the free function.
  return ::UpdateMapping(mapping, {MinimumX, MaximumX}, {MinimumY, MaximumY}, flags, surface.GetView());
}
