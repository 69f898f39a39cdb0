/*
 * Packs a product's four-character code into an integer id, shows a failed plug-in creation as a
 * warning and hands a plug-in the address of its identity record.
 */
#include "plugin/core/YProductIdentity.h"

#include <cstring>

#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "plugin/core/YAudioPlugin.h"

int32_t YProductIdentity::UniqueId() const noexcept {
  if (code == nullptr || std::strlen(code) != 4) return 0;
  uint32_t value = 0;
  // The cast to uint8_t keeps a character above 127 from sign-extending over the bytes already
  // shifted in.
  for (int32_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(code[i]);
  return static_cast<int32_t>(value);
}

void ShowProductCreationFailure(const YPluginCreateInfo& info, const YException& error) {
  YFormat text("Could not create plugin {0}.\n\nError: {1}");
  text.AddString(info.name);
  text.AddString(error.GetMessage());
  // The user reads it; the host's thread never waits for a box.
  ShowWarningMessage(nullptr, text.GetResult());
}

void RecordProductIdentity(YAudioPlugin& plugin, const YProductIdentity& identity) noexcept {
  plugin.SetProductIdentity(&identity);
}
