/*
 * Sets, resizes and stores one band's dynamics record. Store is a single routine for both
 * directions: the context decides whether each field is written to the band's item or read from
 * it, so a key and its default are named once for saving and loading. The gain shape and the link
 * grid are optional groups, each handled only when its flag is set. A load fills the link grid at
 * the size it already has, so the grid must be fitted to the channel count beforehand.
 */
#include "model/equalizer/YBandDynamics.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSet.h"
#include "core/text/YNumberText.h"
#include "model/parameters/YValueStore.h"

namespace {

// The position in the table is the stored code. StoreCode writes from the table and reads through
// the keyword set built on it, so reordering the names would change the meaning of saved items.
constexpr const char* kModeKeys[3] = {"Filtered compensated", "Filtered", "Entire spectrum"};
constinit YKeywordSet<3> gDetectorModeKeywords(kModeKeys);
constexpr const char* kShapeKeys[3] = {"Linear", "Squared", "Logarithmic"};
constinit YKeywordSet<3> gLevelShapeKeywords(kShapeKeys);

constexpr double kLowestDetectorFrequency = 1.3010299956639813;   // 20 Hz
constexpr double kHighestDetectorFrequency = 4.301029995663981;   // 20 kHz
// Up to this many channels a cell's key is "LinkGrid" + row + column, which is unique only while
// both are single digits; larger grids put "_" between them.
constexpr int32_t kPlainGridKeyChannels = 11;

YHashedName DynamicsKey(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// A code stored as its name. A present but empty or unknown name gives unknown; an absent one 0.
void StoreCode(const YStoreContext& context, const char* key, int32_t& code, const YKeywordSet<3>& names,
               const char* const (&table)[3], int32_t unknown) {
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    // Code 0 is left out because an absent key loads as 0. Shape's default of 1 is therefore
    // written, as "Squared".
    if (code != 0) {
      const bool known = code > 0 && code < 3;
      // A code outside the table is written as its number, so 7 becomes "7" and the table is never
      // indexed out of bounds.
      const YString name = known ? YString::FromStaticText(table[code]) : IntegerToString(code);
      item.SetAttribute(DynamicsKey(key), YVariant(name));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(item, key);
  if (stored == nullptr) {
    code = 0;
    return;
  }
  const YString text = stored->ToString();
  // An empty text skips the lookup and takes the unknown code: for Shape an empty name gives 1,
  // while a missing key gives 0.
  const int32_t found = text.IsEmpty() ? -1 : names.Find(text);
  code = found >= 0 ? found : unknown;
}

YString GridKey(int32_t rows, int32_t row, int32_t column) {
  YString key = YString::FromStaticText("LinkGrid");
  key += IntegerToString(row);
  // With 12 rows, row 1 column 11 and row 11 column 1 would both read "LinkGrid111"; the separator
  // makes them "LinkGrid1_11" and "LinkGrid11_1".
  if (rows > kPlainGridKeyChannels) key += u'_';
  key += IntegerToString(column);
  return key;
}

void StoreLinkGrid(const YStoreContext& context, YFloatGrid& grid) {
  YXMLItem& item = *context.item;
  const int32_t rows = grid.RowCount();
  for (int32_t r = 0; r < rows; ++r) {
    YFloatRow& row = grid.Row(r);
    for (int32_t c = 0; c < row.Count(); ++c) {
      const YHashedName key(GridKey(rows, r, c));
      if (context.IsSaving()) {
        // The negated comparison also lets a NaN through to be written. The tolerance is finer
        // than the spacing of floats near 1, so in effect only an exact 1 is left out.
        if (!(std::fabs(row[c] - 1.0f) < 1e-10f)) item.SetAttribute(key, YVariant(row[c]));
        continue;
      }
      const YXMLAttribute* attribute = item.FindAttribute(key);
      // A missing key sets the cell to 1 instead of keeping its old weight, which matches the save
      // leaving out cells of 1.
      const float value = attribute != nullptr ? attribute->GetValue().ToFloat() : 1.0f;
      // A weight that is not finite would reach every channel's link sum.
      row[c] = std::isfinite(value) ? value : 1.0f;
    }
  }
}

}  // namespace

void YBandDynamics::Reset(double qDefault) {
  Enabled = true;
  // The link to the owning band is dropped too, so it has to be set again after a reset.
  Band = nullptr;
  Depth = 0.0;
  Attack = 0.0;
  Release = 0.0;
  RMSLength = 0.002;
  PeakHold = 0.002;
  Threshold = 0.0;
  LevelGain = 0.0;
  LinkChannels = 1.0;
  Mode = 0;
  Shape = 1;
  DetectorDelay = 0.0;
  Transient = 0.0;
  InputMeasurement = false;
  SideChain = false;
  HighPass = 1.3010299956639813;
  HighPassQ = qDefault;
  LowPass = 4.301029995663981;
  LowPassQ = qDefault;
  BandPassEnabled = false;
  GainShape.DeletePoints();
  GainShape.ClearToPoint(0.0, 1.0);
  GainShapeEnabled = false;
  GainShapeShift = 0.0;
  GainShapeScale = 1.0;
  LinkGridEnabled = false;
  // Each of the four cells is written after the resize, so no earlier weight survives.
  LinkGrid.Resize(2, 2);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) LinkGrid.At(r, c) = 1.0f;
  HarmonicsByFundamental = false;
}

void YBandDynamics::FitLinkGrid(int32_t channels) {
  // A mono layout still gets a 2 x 2 grid, the same size Reset leaves.
  const int32_t n = std::max(2, channels);
  LinkGrid.ResizeFilled(n, n, 1.0f);
}

const YKeywordSet<3>& YBandDynamics::ModeNames() noexcept { return gDetectorModeKeywords; }
const YKeywordSet<3>& YBandDynamics::ShapeNames() noexcept { return gLevelShapeKeywords; }

void YBandDynamics::Store(const YStoreContext& context, double qDefault) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  StoreFlag(context, "Dynamics.Enabled", Enabled, true);
  StoreDouble(context, "Dynamics.Depth", Depth, 0.0);
  StoreDouble(context, "Dynamics.Attack", Attack, 0.0);
  StoreDouble(context, "Dynamics.Release", Release, 0.0);
  StoreDouble(context, "Dynamics.RMSLength", RMSLength, 0.002);
  StoreDouble(context, "Dynamics.PeakHold", PeakHold, 0.002);
  StoreDouble(context, "Dynamics.Threshold", Threshold, 0.0);
  StoreDouble(context, "Dynamics.LevelGain", LevelGain, 0.0);
  StoreDouble(context, "Dynamics.LinkChannels", LinkChannels, 1.0);
  StoreDouble(context, "Dynamics.DetectorDelay", DetectorDelay, 0.0);
  StoreDouble(context, "Dynamics.Transient", Transient, 0.0);
  StoreCode(context, "Dynamics.Mode", Mode, gDetectorModeKeywords, kModeKeys, 0);
  StoreCode(context, "Dynamics.Shape", Shape, gLevelShapeKeywords, kShapeKeys, 1);
  StoreFlag(context, "Dynamics.InputMeasurement", InputMeasurement, false);
  StoreFlag(context, "Dynamics.SideChain", SideChain, false);
  StoreFlag(context, "Dynamics.BandPassEnabled", BandPassEnabled, false);
  StoreDouble(context, "Dynamics.HighPass", HighPass, kLowestDetectorFrequency);
  // A value equal to qDefault is not written, so saving and loading must pass the same qDefault or
  // the omitted Q comes back different.
  StoreDouble(context, "Dynamics.HighPassQ", HighPassQ, qDefault);
  StoreDouble(context, "Dynamics.LowPass", LowPass, kHighestDetectorFrequency);
  StoreDouble(context, "Dynamics.LowPassQ", LowPassQ, qDefault);
  // The flag goes first because on a load the value just read decides whether the group below is
  // read at all.
  StoreFlag(context, "Dynamics.GainShapeEnabled", GainShapeEnabled, false);
  if (GainShapeEnabled) {
    StoreDouble(context, "Dynamics.GainShapeShift", GainShapeShift, 0.0);
    StoreDouble(context, "Dynamics.GainShapeScale", GainShapeScale, 1.0);
    YXMLItem& shape = item.GetSubitem(YString::FromStaticText("DynamicGainShape"));
    GainShape.Store(context.NestedFor(&shape), true);
    if (!context.IsSaving() && GainShape.GetPointCount() == 0) GainShape.ClearToPoint(0.0, 1.0);
  }
  StoreFlag(context, "Dynamics.LinkGridEnabled", LinkGridEnabled, false);
  if (LinkGridEnabled) StoreLinkGrid(context, LinkGrid);
  StoreFlag(context, "Dynamics.HarmonicsByFundamental", HarmonicsByFundamental, false);
}
