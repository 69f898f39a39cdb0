#include "core/settings/YResourceEntry.h"

#include "core/settings/YSettingsFile.h"

YStream* YResourceEntry::OpenStream() {
  data_.Seek(0, kSeekStart);
  if (compressed_ == 0) return &data_;
  // The inflater may stand anywhere in a previous read: start it afresh.
  inflater_.Close();
  inflater_.Open(&data_, false, YSettingsFile::kCompressionQuality);
  return &inflater_;
}
