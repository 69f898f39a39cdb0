#include "gui/controls/captions/YNotifyingBarButton.h"

#include "gui/controls/buttons/YButton.h"

YNotifyingBarButton::~YNotifyingBarButton() {
  try {
    const YControlArgs record{nullptr, GetControl(), 0};
    Destroyed.ExecuteImmediately(record, "YNotifyingBarButton::~YNotifyingBarButton");
  } catch (...) {
    // A destructor lets nothing out: the entry goes whatever its owner's callback did.
  }
}
