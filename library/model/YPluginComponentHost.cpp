#include "model/YPluginComponentHost.h"

#include "model/YParameter.h"

// The parameters are not the list's: keep them when the storage goes.
YPluginComponentHost::~YPluginComponentHost() { parameters_.Clear(YKeep::Keep, YFreeStorage::Yes); }

void YPluginComponentHost::AppendParameter(YParameter* parameter) { parameters_.Add(parameter); }
