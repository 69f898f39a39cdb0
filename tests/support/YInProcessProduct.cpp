// Programs that build adapters in their own process (the VST2 tests' fixture, the VST2 process
// benchmark), not only inside the CorvaneTest module, supply the one product fact the adapter reads
// itself: the vendor name.
#include "plugin/core/YProductIdentity.h"

const char ProductCompanyName[] = "Corvane Audio";
