// YEqualizerBand: one band of an equalizer, and YEqualizerBandList, the owned bands with the
// frequency and gain limits a loaded band is brought into. One class serves both equalizers; the
// band's kind (YBandKind) says which: the side-chain equalizer's band (ten types, Order 0) or the
// dynamic-band equalizer's (fifteen types, Order 5, with its dynamics record reset).
//
// A band is at once a point of the equalizer's graph (X is log10 of the frequency in Hz, Y the gain
// in dB) and the description its filter sections are designed from. The editable values (X, Y, Q,
// Enabled ...) are what the editor, the band parameters and the stored form change; the applied
// copies (AppliedX, AppliedY, AppliedQ, AppliedDepth) are what the equalizer designs from,
// refreshed by TakeOverSettings whenever the settings are replaced wholesale.
//
//   YEqualizerBand band;                  // a side-chain band
//   band.X = 3.0;                         // 1 kHz
//   band.TakeOverSettings();              // the design now sees it
//   band.Store(YStoreContext{YStoreContext::kSaving, &pointItem});   // writes "X" = 3
//   YEqualizerBand dynamic(YBandKind::DynamicBand);                   // Order 5, dynamics reset
//
// Stored form: one "point" item per band; each setting an attribute written only when it differs
// from its default ("X", "Y", "Enabled", "q", "type", "Order", "Harmonics.Depth",
// "Harmonics.MaxCount", "Harmonics.Semitones", "Harmonics.Linear", "L", "R", "Mute"), then a child
// "Harmonics" holding "Item0" ... "Item15" = 0 for the harmonics switched off (removed when empty).
// "type" is the name of the kind's type code and "Order" is compared with the kind's default; a
// dynamic band then stores its dynamics record (YBandDynamics::Store).
// A number that is not finite loads as the field's default, so no NaN reaches a design.
//
// Threads: the band parameters write the fields from the GUI and automation threads while the
// audio thread's equalizer update reads them. Every such access goes through a relaxed
// std::atomic_ref (the helpers below), so the two never race; a reader may see a mix of an old and
// a new setting for one update, and the next update, which the writer always asks for, sees both.
// Loading and saving run on the state thread while no update reads the band (the plug-in's store
// lock and the owner's order of calls).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YKeywordSet.h"
#include "core/threads/YRelaxedCell.h"
#include "dsp/filters/YEqualizerSection.h"
#include "model/equalizer/YBandDynamics.h"
#include "model/equalizer/YEqShapeGraph.h"
#include "model/graph/YGraphMapping.h"
#include "model/parameters/YSetting.h"

// Relaxed access to a band field shared with the audio thread.
template <class T>
inline T LoadBandField(const T& field) noexcept {
  return LoadRelaxed(field);
}
template <class T>
inline void StoreBandField(T& field, T value) noexcept {
  StoreRelaxed(field, value);
}

// Which equalizer a band belongs to: its type names, its default order and whether its dynamics
// record is in use.
enum class YBandKind : uint8_t {
  SideChain,    // the side-chain equalizer: 10 types, Order 0, no dynamics
  DynamicBand,  // the dynamic-band equalizer: 15 types, Order 5, dynamics
};

class YBitmap;

class YEqualizerBand {
 public:
  static constexpr int32_t kTypeCount = 10;  // the side-chain kind's
  static constexpr int32_t kDynamicTypeCount = 15;
  static constexpr int32_t kHarmonicCount = 16;
  static constexpr double kDefaultQ = 0.8746168546108438;  // Q 0.7071
  static constexpr int32_t kDefaultOrder = 0;  // the side-chain kind's
  static constexpr int32_t kDynamicDefaultOrder = 5;

  // Every default below, the applied copies taken over. A dynamic band also resets its dynamics
  // record (which allocates its gain-shape points: std::bad_alloc propagates, nothing leaks).
  explicit YEqualizerBand(YBandKind kind = YBandKind::SideChain);
  virtual ~YEqualizerBand() = default;
  YEqualizerBand(const YEqualizerBand&) = delete;
  YEqualizerBand& operator=(const YEqualizerBand&) = delete;

  // The side-chain type names, as stored and shown: "Peak", "PeakAnalog", "LowShelf", "HighShelf",
  // "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch" (index = type code).
  static const YKeywordSet<kTypeCount>& TypeNames() noexcept;
  // The dynamic-band type names: "Peak", "PeakAnalog", "BandShelfHO", "BandShelfOrderHO",
  // "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf", "LowSlope", "HighSlope", "BandPass",
  // "Notch", "LowPass", "HighPass", "AllPass".
  static const YKeywordSet<kDynamicTypeCount>& DynamicTypeNames() noexcept;
  // Per kind: the number of type codes, the name of a code (null outside 0 ... count - 1), the
  // code of a name (ignoring case; -1 when it is none) and the default order.
  static int32_t TypeCountOf(YBandKind kind) noexcept;
  static const char* TypeNameOf(YBandKind kind, int32_t type) noexcept;
  static int32_t FindTypeOf(YBandKind kind, const YString& name) noexcept;
  static int32_t DefaultOrderOf(YBandKind kind) noexcept;
  // The quality shown for a position: 20 - 19.95 x position^(1/4).
  static double QualityOf(double position) noexcept;

  YBandKind Kind() const noexcept { return kind_; }

  // Applied copies := the editable values, AppliedDepth := Dynamics.Depth (relaxed stores: the
  // audio thread may read them).
  void TakeOverSettings() noexcept;
  // The band a double-click in the editor brings into use: every setting back to its default except
  // X, Y, Enabled and Selected (a dynamic band's dynamics record reset as well), then the applied
  // copies taken over. Throws as the constructor does.
  void ResetForEditor();
  // The design record DesignBand reads, filled from the applied copies and the settings that the
  // update takes over (relaxed loads). Called by the equalizer's update under its lock.
  const YEqualizerBandDesign& RefreshDesign() noexcept;
  const YEqualizerBandDesign& GetDesign() const noexcept { return design_; }

  // "X", "Y" and "Enabled": the first step of every band store.
  void StorePosition(const YStoreContext& context);
  // The whole band (see the head of this file). Loading ends with TakeOverSettings. A harmonic
  // flag child ("Item3" inside "Harmonics") without its "value" throws "Could not find required
  // attribute (value)." with the settings before it loaded.
  void Store(const YStoreContext& context);

  bool Selected = false;  // editor state, never stored
  double X = 0.0;
  double Y = 0.0;
  bool Enabled = true;  // in use
  double Q = kDefaultQ;  // quality position 0..1
  int32_t Type = 0;
  int32_t Order = kDefaultOrder;
  bool Left = true;
  bool Right = true;
  bool Mute = false;
  double AppliedX = 0.0;
  double AppliedY = 0.0;
  double AppliedQ = kDefaultQ;
  double AppliedDepth = 0.0;  // the side chain never moves Dynamics.Depth: always 0 there
  double HarmonicsDepth = 0.0;
  int32_t HarmonicsMaxCount = kHarmonicCount;
  double HarmonicsSemitones = 12.0;
  bool HarmonicEnabled[kHarmonicCount] = {true, true, true, true, true, true, true, true,
                                          true, true, true, true, true, true, true, true};
  bool HarmonicsLinear = false;
  YBandDynamics Dynamics;  // reset in a dynamic band; left as constructed in a side-chain band
  YEqShapeGraph shapeGraph{0, 0.3f, this};  // the editor's snapshot of this band alone
  // Drawn by the editor in place of the band's point while it has a size (not owned: the owner's
  // picture of the band); null or an image of no width or height: the point.
  const YBitmap* HandleImage = nullptr;

 private:
  YBandKind kind_;
  YEqualizerBandDesign design_;  // written only by the update, under the equalizer's lock
};

// 16 flags as the attributes prefix + (first + i). Saving writes a flag as 8-bit 0 or 1 only where it
// differs from byDefault. Loading takes the "value" of a child of that name (required: a child
// without it throws), else the attribute's text, else byDefault; a taken text is off when it is
// empty or starts with '0', on otherwise.
void StoreFlagArray(const YStoreContext& context, bool (&flags)[YEqualizerBand::kHarmonicCount], const char* prefix,
                    int32_t first, bool byDefault);

class YEqualizerBandList;

// Saving appends one child named name per band (existing children stay). Loading with clearFirst
// deletes every band, then makes one band of the list's kind per child of that name, in order; a
// band whose load throws is destroyed, the bands before it stay and the exception propagates.
void StoreBandList(const YStoreContext& context, YEqualizerBandList& list, const char* name, bool clearFirst);

// The owned bands of one kind, with the limits of X (log10 Hz) and Y (dB) a loaded band is brought
// into.
class YEqualizerBandList {
 public:
  static constexpr double kMinimumX = 1.3010299956639813;  // 20 Hz
  static constexpr double kMaximumX = 4.301029995663981;   // 20 kHz
  static constexpr double kMinimumY = -24.0;
  static constexpr double kMaximumY = 24.0;

  explicit YEqualizerBandList(YBandKind kind = YBandKind::SideChain) noexcept : kind_(kind) {}
  YEqualizerBandList(const YEqualizerBandList&) = delete;
  YEqualizerBandList& operator=(const YEqualizerBandList&) = delete;

  // The kind of every band in the list, and of the bands a load makes.
  YBandKind Kind() const noexcept { return kind_; }
  int32_t Count() const noexcept { return bands_.Count(); }
  int32_t Capacity() const noexcept { return bands_.Capacity(); }
  YEqualizerBand& operator[](int32_t i) const noexcept { return *bands_[i]; }
  // Takes the band over (deleted on failure); the storage grows to the next power of two when full.
  // A band of another kind is deleted and refused: "The band belongs to another kind of equalizer."
  void Add(YEqualizerBand* band);
  // Deletes the bands from count on.
  void Truncate(int32_t count) { bands_.Truncate(count, YKeep::Destroy); }
  void Clear() noexcept { bands_.Clear(YKeep::Destroy, YFreeStorage::Yes); }

  // Every band's X and Y into the limits (the applied copies are left as they are).
  void ClampToLimits() noexcept;

  // The editor's value-to-pixel mapping of the bands: the limits onto the editor's plot rectangle,
  // each axis following the editor's zoom with its YGraphObject::kFollowsZoomX / Y bit in flags.
  // False, the previous mapping kept, when the limits or the rectangle leave no usable scale.
  bool UpdateMapping(const YGraphSurface& surface, uint8_t flags) noexcept;

  // The list as "point" children: StoreBandList with clear first, then, after a load, the clamp.
  void Store(const YStoreContext& context);
  // The existing bands as "point" children. Saving removes every child of the item, then appends
  // one "point" per band. Loading reads band i from the i-th "point" until either runs out, clears
  // the in-use flag of the bands no point reached and clamps every band. Returns the points handled.
  int32_t StorePoints(const YStoreContext& context);

  double MinimumX = kMinimumX;
  double MaximumX = kMaximumX;
  double MinimumY = kMinimumY;
  double MaximumY = kMaximumY;
  YGraphMapping mapping;  // of the last UpdateMapping

 private:
  YBandKind kind_;
  YPointerArray<YEqualizerBand> bands_;
};
