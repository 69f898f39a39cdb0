#include "gui/system/YDescriptionCreators.h"

#include "model/parameters/YSetting.h"

void YPendingElementCreator::Create(YControl&, YXMLItem&, bool) {}
