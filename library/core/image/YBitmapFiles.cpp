// YBitmap's image files: loading a file of any supported kind by its name, and saving PNG files.
#include "core/containers/YStringMap.h"
#include "core/files/YFile.h"
#include "core/image/YBitmap.h"
#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"

YString YBitmap::GetFileExtension(const YString& path) { return YFile::GetExtension(path); }

namespace {

bool IsExtension(const YString& extension, const char* name) {
  return CompareStringMapKeys(extension, YString::FromStaticText(name)) == 0;
}

// One attempt: the file opened anew, read by the reader, closed again (also when it throws). True
// when the picture loaded; a failure of the file or the reader only ends the attempt.
template <class Reader>
bool TryLoad(const YString& path, Reader read) {
  try {
    YFileStream file(path, YFileStream::kOpenRead);
    read(file);
    return true;
  } catch (const YException&) {
    return false;
  }
}

}  // namespace

void YBitmap::LoadFile(const YString& path) {
  SetChanged(true);
  const YString extension = GetFileExtension(path);
  if (IsExtension(extension, "png") && TryLoad(path, [this](YStream& s) { LoadPNG(s); })) return;
  if (IsExtension(extension, "yimg") && TryLoad(path, [this](YStream& s) { LoadYIMG(s); })) return;
  if ((IsExtension(extension, "jpg") || IsExtension(extension, "jpeg")) &&
      TryLoad(path, [this](YStream& s) { LoadJPEG(s); })) {
    return;
  }
  // Whatever the name says, a TGA has no signature to recognise it by, so it is the last resort.
  if (TryLoad(path, [this](YStream& s) { LoadTGA(s); })) return;
  throw YException::FromFormat(YString(), YFormat("Could not load image \"{0}\".").AddString(path), kErrorGeneral);
}

void YBitmap::SavePNGFile(const YString& path) const {
  YFileStream file(path, YFileStream::kOpenWrite | YFileStream::kOpenCreate);
  // The stream's destructor closes the file, also when encoding throws.
  SavePNG(file);
}
