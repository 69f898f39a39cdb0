// YShapeParameters: a modulator's YSignalGenerator settings as parameters, so that the host,
// MultiParameters and per-parameter modulation drive them like any other. Four base parameters
// always exist ("Shape", "Custom morph", "Step sequencer", "Smoothness"); the transformation block
// (YShapeTransformParameters: step values and shapes, phase, skews, invert, custom sample, custom
// shape points, shape harmonics, scale, offset and the generator's harmonic transformations) exists
// only while the generator is "Assignable" or "ACM" is on, because it is large.
//
//   YShapeParameters shape;
//   shape.Version = std::max(5, modulatorVersion);
//   shape.Groups &= ~(kGroupGenerator | kGroupPointsAutomatable | kGroupHarmonicsAutomatable);
//   shape.Attach(&plugin, &generator, YString(), YProviderJoin::No);
//   changed |= shape.UpdateTransformParameters();       // from the link-parameter update
//   shape.ReleaseUnusedTransformParameters(rootPlugin);  // after the links are synchronised
//   shape.RegisterParameters(plugin);                    // when the host list is collected
//
// Every parameter views one generator setting: stored value = the generator's edit copy, current
// value = its active copy; none is stored by itself (the generator stores its settings). The
// generator and the plug-in outlive the object.
// Threads: Attach, UpdateTransformParameters, ReleaseUnusedTransformParameters and
// RegisterParameters run where the owner builds its parameters, while no value changes; the object
// takes no lock of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YShapeParameterSet.h"
#include "model/parameters/YShapeTransformParameters.h"

class YAudioPluginBase;

class YShapeParameters : public YEventReceiver, public YParameterProvider {
 public:
  // Bits of Groups.
  static constexpr uint8_t kGroupGenerator = 0x01;             // the generator group and the 64 harmonics exist
  static constexpr uint8_t kGroupPointsRegistered = 0x02;      // the custom-shape point sets go to the host
  static constexpr uint8_t kGroupPointsAutomatable = 0x04;
  static constexpr uint8_t kGroupHarmonicsAutomatable = 0x08;  // shape harmonics, "Scale" and "Offset"
  // The automation-target option bytes Attach reads (the product's first five).
  static constexpr int32_t kTargetOptions = 5;

  // Shape 0 ... 15 (default 5, steps 0.01 and 0.1), the other three 0 ... 1; all four groups on.
  YShapeParameters();
  YShapeParameters(const YShapeParameters&) = delete;
  YShapeParameters& operator=(const YShapeParameters&) = delete;
  // The block first, then the base parameters.
  ~YShapeParameters() override;

  // Binds the object and the base parameters; appends it to providers when given; copies the five
  // option bytes (the owner plug-in's; all off without an owner); then UpdateTransformParameters.
  void Attach(YAudioPluginBase* owner, YSignalGenerator* generator, const YString& name, YProviderJoin join);
  // Creates the block while the generator is "Assignable" or "ACM" is on, deletes it otherwise.
  // True when the block exists after the call or was deleted by it.
  bool UpdateTransformParameters();
  // With a block and an "Assignable" generator: asks plugin whether each block parameter is
  // modulated, in a fixed order, stopping at the first yes; when none is, "Assignable" goes off
  // (the next UpdateTransformParameters deletes the block).
  void ReleaseUnusedTransformParameters(const YAudioPluginBase& plugin);
  // Tells the generator about this object, then adds the parameters to the host list in named
  // sections under Name.
  void RegisterParameters(YAudioPluginBase& plugin) override;

  YShapeTransformParameters* GetBlock() const noexcept { return block_.get(); }
  YSignalGenerator* GetGenerator() const noexcept { return generator_; }
  YAudioPluginBase* GetOwner() const noexcept { return owner_; }

  int32_t Version = 0;
  uint8_t StepSequencerOption = 0;
  uint8_t CustomShapeOption = 0;
  uint8_t TransformOption = 0;
  uint8_t ShapeHarmonicsOption = 0;
  uint8_t HarmonicsOption = 0;
  uint8_t BaseAutomatable = 0;
  uint8_t TransformAutomatable = 0;
  YString Name;
  uint8_t Groups = kGroupGenerator | kGroupPointsRegistered | kGroupPointsAutomatable | kGroupHarmonicsAutomatable;
  YGeneratorRangeParameter Shape;
  YGeneratorRangeParameter CustomMorph;
  YGeneratorRangeParameter StepSequencer;
  YGeneratorRangeParameter Smoothness;

 private:
  void BuildBlock(YShapeTransformParameters& block);
  template <YGeneratorList List>
  void OnListChanged(const YGeneratorListEventArgs& args);

  YAudioPluginBase* owner_ = nullptr;
  YSignalGenerator* generator_ = nullptr;
  std::unique_ptr<YShapeTransformParameters> block_;
};
