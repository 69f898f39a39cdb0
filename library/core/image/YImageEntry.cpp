#include "core/image/YImageEntry.h"

#include <new>

#include "core/containers/YStringMap.h"
#include "core/files/YFile.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"

YBitmap* YImageEntry::GetBitmap() {
  if (loaded) return &bitmap;
  // Loaded before decoding: whatever happens now happens once.
  loaded = true;
  bitmap.Free();
  decodeCount_.fetch_add(1, std::memory_order_relaxed);
  try {
    Decode();
  } catch (const YException&) {
    if (source != nullptr) throw YException(YString("Error loading image from a copy."), kErrorGeneral);
    if (data != nullptr) throw YException(YString("Error loading image from a data storage."), kErrorGeneral);
    throw YException::FromFormat(YString(), YFormat("Error loading image {0}.").AddString(path), kErrorGeneral);
  }
  // Bled first, so the colours that fill the transparent pixels are adjusted with the rest.
  if (bleedTransparent) bitmap.BleedIntoTransparent();
  bitmap.ApplyColorAdjustment(adjustment);
  return &bitmap;
}

void YImageEntry::Decode() {
  if (source != nullptr) {
    const YBitmap* picture = source->GetBitmap();
    bitmap.Free();
    bitmap.CopyFrom(*picture);
  } else if (data != nullptr) {
    YMemoryStream stream;
    // Borrowed and only read: the bytes are the program's own.
    stream.AttachMemory(const_cast<uint8_t*>(data), size);
    bitmap.LoadYIMG(stream);
  } else {
    YFileStream file(path, YFileStream::kOpenRead);
    bitmap.LoadYIMG(file);
  }
}

void YImageEntry::LoadFromFile(const YString& filePath) {
  const YString extension = YBitmap::GetFileExtension(filePath);
  const bool isYIMG = CompareStringMapKeys(extension, YString("yimg")) == 0;
  if (!extension.IsEmpty() && !isYIMG) {
    path = filePath;
    bitmap.LoadFile(filePath);
    loaded = true;
    return;
  }
  loaded = false;
  path = extension.IsEmpty() ? filePath + YString(".yimg") : filePath;
  if (YFile::Exists(path)) {
    YFileStream file(path, YFileStream::kOpenRead);
    bitmap.ReadYIMGSize(file);
    return;
  }
  // No YIMG: the PNG of the same name, at once.
  const int32_t stem = extension.IsEmpty() ? filePath.Length() : filePath.Length() - extension.Length() - 1;
  path = filePath.Substring(0, stem) + YString(".png");
  bitmap.LoadFile(path);
  loaded = true;
}
