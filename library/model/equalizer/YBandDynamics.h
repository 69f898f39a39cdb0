// YBandDynamics: the dynamics record every equalizer band embeds. Only the dynamic-band equalizer
// uses it: there each band carries a level detector that moves the band's gain by Depth dB as the
// detected level passes Threshold, with its own times, detector filters, channel links and gain
// shape. The side-chain equalizer's bands never reset, store or read it.
//
//   YBandDynamics& d = band.Dynamics;
//   d.Reset(YEqualizerBand::kDefaultQ);   // the defaults below, a 2 x 2 link grid of 1.0 and the
//                                         // gain shape's two end points 0 and 1
//   d.FitLinkGrid(channels);              // n x n, n = max(2, channels); new cells 1.0
//
// A freshly constructed record holds the scalar defaults of Reset but an empty link grid and gain
// shape (no allocation), which is all the side chain needs. Frequencies are log10 of Hz; the two
// detector Q values are normalized positions as the band's Q (20 - 19.95 x q^(1/4)).
//
// Threads: as the band (YEqualizerBand.h). Reset and FitLinkGrid allocate: set-up and editor work.
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"
#include "model/envelope/YEnvelope.h"
#include "model/equalizer/YFloatGrid.h"

class YEqualizerBand;
struct YStoreContext;

class YBandDynamics {
 public:
  YBandDynamics() noexcept = default;
  YBandDynamics(const YBandDynamics&) = delete;
  YBandDynamics& operator=(const YBandDynamics&) = delete;

  // Every field to its default, HighPassQ and LowPassQ to qDefault; the gain shape emptied and
  // left with its two end points (value 0 and 1), the link grid 2 x 2 of 1.0. Throws
  // std::bad_alloc (points, grid) with the scalars already reset.
  void Reset(double qDefault);
  // The link grid becomes n x n with n = max(2, channels); the values it had stay in place and
  // the cells the resize adds start at 1.
  void FitLinkGrid(int32_t channels);
  // The record in its band's item: "Dynamics." keys, each written only when it differs from its
  // stored default (the defaults above, except Shape's 0 and the two detector Q values' qDefault)
  // and loaded as that default when absent or not a finite number. Mode and Shape are stored by
  // name (ModeNames, ShapeNames; an unknown or empty name loads as 0 and 1). With GainShapeEnabled
  // the shift, scale and the child "DynamicGainShape" (made when missing, also by a load; a load
  // that finds no points gives the line 0 to 1); with LinkGridEnabled the grid's cells as
  // "LinkGrid" + row + column (from 12 rows "LinkGrid" + row + "_" + column, so that no two cells
  // share a key), floats written when they differ from 1, the grid neither resized nor cleared.
  // Skipped groups are left as they are by a load. Throws what the envelope store throws.
  void Store(const YStoreContext& context, double qDefault);
  // "Filtered compensated", "Filtered", "Entire spectrum" (index = Mode).
  static const YKeywordSet<3>& ModeNames() noexcept;
  // "Linear", "Squared", "Logarithmic" (index = Shape).
  static const YKeywordSet<3>& ShapeNames() noexcept;

  bool Enabled = true;             // "Dynamics.Enabled"
  YEqualizerBand* Band = nullptr;  // the owning band, set by the dynamic processing; not owned
  double Depth = 0.0;              // "Dynamics.Depth", dB
  double Attack = 0.0;             // "Dynamics.Attack"
  double Release = 0.0;            // "Dynamics.Release"
  double RMSLength = 0.002;        // "Dynamics.RMSLength", s
  double PeakHold = 0.002;         // "Dynamics.PeakHold", s
  double Threshold = 0.0;          // "Dynamics.Threshold"
  double LevelGain = 0.0;          // "Dynamics.LevelGain"
  double LinkChannels = 1.0;       // "Dynamics.LinkChannels"
  double DetectorDelay = 0.0;      // "Dynamics.DetectorDelay", s
  double Transient = 0.0;          // "Dynamics.Transient"
  YFloatGrid LinkGrid;             // "LinkGrid" + row + column
  bool LinkGridEnabled = false;    // "Dynamics.LinkGridEnabled"
  int32_t Mode = 0;                // "Dynamics.Mode"
  int32_t Shape = 1;               // "Dynamics.Shape"
  bool InputMeasurement = false;   // "Dynamics.InputMeasurement"
  bool SideChain = false;          // "Dynamics.SideChain"
  double HighPass = 1.3010299956639813;  // "Dynamics.HighPass", 20 Hz
  double HighPassQ = 0.8746168546108438; // "Dynamics.HighPassQ"
  double LowPass = 4.301029995663981;    // "Dynamics.LowPass", 20 kHz
  double LowPassQ = 0.8746168546108438;  // "Dynamics.LowPassQ"
  bool BandPassEnabled = false;    // "Dynamics.BandPassEnabled"
  YEnvelope GainShape;             // "DynamicGainShape"
  bool GainShapeEnabled = false;   // "Dynamics.GainShapeEnabled"
  double GainShapeShift = 0.0;     // "Dynamics.GainShapeShift"
  double GainShapeScale = 1.0;     // "Dynamics.GainShapeScale"
  bool HarmonicsByFundamental = false;  // "Dynamics.HarmonicsByFundamental"
};
