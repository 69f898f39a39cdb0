#include "aax/YAAXGUI.h"

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"

YAAXGUI* YAAXGUI::Create(const char* productName) {
  YString name;
  name.AssignASCII(productName != nullptr ? productName : "");
  YModuleOpen(name);
  YAAXGUI* view = nullptr;
  YGuarded("YAAXGUI::Create", [&] { view = new YAAXGUI(); });
  return view;
}

YAAXGUI::~YAAXGUI() {
  if (adapter_ != nullptr && adapter_->GetView() == this) adapter_->SetView(nullptr);
}

aax::Result YAAXGUI::GetViewSize(aax::Point* size) const {
  if (adapter_ == nullptr || size == nullptr) return aax::kErrorNullObject;
  // The editor's size comes with the editor; until then the view has none.
  size->vertical = 0.0f;
  size->horizontal = 0.0f;
  return aax::kSuccess;
}
