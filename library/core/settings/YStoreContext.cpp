/*
 * Writes or reads the mark that tells which key form a settings item uses.
 */
#include "core/settings/YStoreContext.h"

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

void YStoreContext::MarkKeyForm() {
  if (item == nullptr) return;
  const YHashedName key{YString("#")};
  if (IsSaving()) {
    item->SetAttribute(key, YVariant(true));
    return;
  }
  const YXMLAttribute* mark = item->FindAttribute(key);
  // A mark that reads as false counts like no mark.
  const bool current = mark != nullptr && mark->GetValue().ToBool();
  flags = static_cast<uint8_t>(current ? (flags | kCurrentKeyForm) : (flags & ~kCurrentKeyForm));
}
