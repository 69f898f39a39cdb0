#include "core/settings/YResourceEntry.h"

#include "core/settings/YSettingsFile.h"
#include "core/system/YException.h"

YStream* YResourceEntry::OpenStream() {
  data_.Seek(0, kSeekStart);
  if (compressed_ == 0) return &data_;
  // The inflater may stand anywhere in a previous read: start it afresh.
  inflater_.Close();
  inflater_.Open(&data_, false, YSettingsFile::kCompressionQuality);
  return &inflater_;
}

YMemoryStream* YResourceEntry::GetMemoryStream() {
  if (compressed_ != 0) throw YException(YString("Attempt to attach compressed resource using memory-stream."));
  data_.Seek(0, kSeekStart);
  return &data_;
}
