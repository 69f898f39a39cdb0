// YBitmap::LoadJPEG on any bytes: it either loads a picture of opaque pixels or throws "Error loading
// JPEG file - ..." with the decoder's text; never a crash, a hang, a leak or a stray access (the
// decoder's memory is released on every path, exceptions included).
//
// Input: the JPEG file. The readers' pixel limit is lowered so the target explores parsing rather
// than allocation.
#include <cstddef>
#include <cstdint>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

using yfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap::SetReaderPixelLimit(uint64_t{1} << 24);
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadJPEG(stream);
  } catch (const YException& e) {
    Check(e.GetMessage().ToUTF8().rfind("Error loading JPEG file - ", 0) == 0);
    Check(e.GetCode() == kErrorGeneral);
    return 0;
  }
  Check(bitmap.Width() > 0 && bitmap.Height() > 0 && !bitmap.IsPaletted());
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i) Check(bitmap.Pixels()[i] >> 24 == 255);
  return 0;
}
