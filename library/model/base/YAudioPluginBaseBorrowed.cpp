// Borrowed rows of YAudioPluginBase: a nested plug-in's rows taken into its owner's table.
#include "model/base/YAudioPluginBase.h"

YAudioPluginBase::Parameter& YAudioPluginBase::AddSettingsParameter(const Parameter& source, const YString& prefix) {
  // The key goes into the pool before the row exists, so a failing pool leaves no half row behind.
  const char* key = names_.StoreText(YString::JoinWithDash(prefix, YString(source.GetKey())));
  auto* row = new Parameter(source.GetParameter(), this);
  try {
    rows_.Add(row);
  } catch (...) {
    delete row;
    throw;
  }
  row->key_ = key;
  row->SetBorrowed(true);
  return *row;
}
