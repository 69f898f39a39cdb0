// The fixture builds adapters in this test program, not only inside the CorvaneTest module, so the
// program supplies the one product fact the adapter reads itself: the vendor name.
#include "plugin/YProductIdentity.h"

const char ProductCompanyName[] = "Corvane Audio";
