// The Corvane product the Corvane targets load: the product class itself, with its own description
// and signal chain, made as the module's CreateProductInstance makes it (the catalogue registered
// first). It runs under the test identity of YFuzzProduct.cpp, since the replay program holds one
// identity for every target; no state depends on the identity. The documents and data folders
// answer from a scratch folder of the process, so no preset folder of the user's is read or made.
#include <cmath>
#include <filesystem>

#include "YFuzzAdapterSupport.h"
#include "YFuzzFolderSupport.h"
#include "core/files/YFile.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YProductIdentity.h"
#include "product/CustomPlugin.h"

namespace yfuzz {

YAudioPlugin* NewCorvane() {
  // Removed with everything in it at exit.
  static const ScratchFolder scratch("corvane-product-fuzz");
  static const bool overridden = [] {
    std::filesystem::create_directories(scratch.Path("docs"));
    scratch.OverrideSpecialFolders({{YFile::kFolderDocuments, "docs"},
                                    {YFile::kFolderCommonDocuments, "docs"},
                                    {YFile::kFolderUserData, "user"},
                                    {YFile::kFolderPrivateTemp, "user/!temp"}});
    return true;
  }();
  (void)overridden;
  const YPluginCreateInfo info{&FuzzModule(), YString("Corvane"), YString()};
  RegisterCatalogueModules();
  return CreateProductWith(info, [&] { return new CustomPlugin(info); });
}

CorvaneShape ShapeOf(YAudioPlugin& plugin) {
  auto& product = dynamic_cast<CustomPlugin&>(plugin);
  return CorvaneShape{product.GetSlotCount(), product.GetMultiParameterCount(), product.GetModulatorCount(),
                      product.GetHostParameterCount()};
}

void CheckCorvaneValues(YAudioPlugin& plugin) {
  for (int32_t i = 0; i < plugin.GetMultiParameterCount(); ++i) {
    const double value = plugin.GetMultiParameter(i)->GetValueParameter().GetNormalized();
    Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
  }
  for (int32_t row = 0; row < plugin.GetHostParameterCount(); ++row) {
    const double value = plugin.GetHostParameter(row)->GetNormalized();
    Check(std::isfinite(value) && value >= 0.0 && value <= 1.0);
  }
}

}  // namespace yfuzz
