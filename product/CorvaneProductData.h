// The product's compiled data: zlib streams of YBX trees that productdata-compile makes from the
// text XML in product/data/ at build time (a generated source of the library).
//
//   plugin.LoadDescription(kProductDescription, kProductDescriptionSize);
#pragma once

#include <cstdint>

// product/data/description.xml: the product description, root "plugin".
extern const unsigned char kProductDescription[];
extern const int64_t kProductDescriptionSize;
// product/data/factory-presets.xml: the factory bank, root "FactoryPresets", one "preset" child per
// preset (its "name", its "info" and the MultiParameters' positions by number).
extern const unsigned char kProductFactoryPresets[];
extern const int64_t kProductFactoryPresetsSize;
// The signal chain the modular engine loads at initialisation, root "YQRSsettings": chain.xml of
// the build folder, which chain-link writes from product/data/chain.src.xml.
extern const unsigned char kProductChain[];
extern const int64_t kProductChainSize;
