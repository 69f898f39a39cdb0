// The generator's settings store against any settings tree: the input loads as a tree (any form),
// the tree loads into a generator, or something throws YException. Whatever loaded renders a
// finite table with every count inside its array, and saves again.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "YFuzzSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/parameters/YSetting.h"
#include "model/generator/YSignalGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YXMLItem item;
  if (!yfuzz::LoadSettingsTree(data, size, item)) return 0;
  static YSignalGenerator* generator = new YSignalGenerator();  // one for the process: its tables are large
  try {
    generator->Store(YStoreContext{0, &item});
  } catch (const YException&) {
    return 0;
  }
  for (int32_t i = -1; i < YSignalGenerator::kTableSize + 2; ++i) yfuzz::Check(std::isfinite(generator->Wavetable[i]));
  yfuzz::Check(generator->StepItemCount >= 1 && generator->StepItemCount <= YSignalGenerator::kMaxSteps);
  yfuzz::Check(generator->HarmonicCount >= 0 && generator->HarmonicCount <= YSignalGenerator::kMaxHarmonics);
  for (int32_t type : generator->StepTypes) yfuzz::Check(type >= 0 && type <= 36);
  YXMLItem saved;
  generator->Store(YStoreContext{YStoreContext::kSaving, &saved});
  return 0;
}
