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
    if (source != nullptr || halfOf != nullptr) {
      throw YException(YString("Error loading image from a copy."), kErrorGeneral);
    }
    if (data != nullptr) throw YException(YString("Error loading image from a data storage."), kErrorGeneral);
    throw YException::FromFormat(YString(), YFormat("Error loading image {0}.").AddString(path), kErrorGeneral);
  }
  // Bled first, so the colours that fill the transparent pixels are adjusted with the rest.
  if (bleedTransparent) bitmap.BleedIntoTransparent();
  bitmap.ApplyColorAdjustment(adjustment);
  return &bitmap;
}

const YBitmap* YImageEntry::DecodeOrigin(YImageEntry& origin, bool& releaseAfter) {
  releaseAfter = !origin.loaded && origin.CanDecodeAgain();
  return origin.GetBitmap();
}

void YImageEntry::Decode() {
  if (halfOf != nullptr || source != nullptr) {
    YImageEntry& origin = halfOf != nullptr ? *halfOf : *source;
    bool releaseAfter = false;
    const YBitmap* picture = DecodeOrigin(origin, releaseAfter);
    bitmap.Free();
    if (halfOf != nullptr) {
      bitmap.HalveFrom(*picture);
    } else {
      bitmap.CopyFrom(*picture);
    }
    // Nobody used the origin's pixels before this copy needed them, so nobody holds them now.
    if (releaseAfter) {
      const YSize size = origin.bitmap.Size();
      origin.bitmap.SetSizeWithoutPixels(size);
      origin.loaded = false;
    }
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

YImageEntry* YImageEntry::GetHalf() {
  if (half_ == nullptr) {
    auto half = std::make_unique<YImageEntry>();
    half->halfOf = this;
    half->bitmap.SetSizeWithoutPixels(YSize{bitmap.Width() / 2, bitmap.Height() / 2});
    half_ = std::move(half);
  }
  return half_.get();
}

bool YImageEntry::CanDecodeAgain() const noexcept {
  if (halfOf != nullptr || source != nullptr || data != nullptr) return true;
  // Only a YIMG file is read lazily; any other file was loaded at once and has nothing to go back to.
  static constexpr char16_t kSuffix[] = u".yimg";
  const int32_t start = path.Length() - 5;
  if (start < 0) return false;
  for (int32_t i = 0; i < 5; ++i) {
    char16_t c = path[start + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

void YImageEntry::Release() noexcept {
  if (half_ != nullptr) half_->Release();
  if (!loaded || !CanDecodeAgain()) return;
  const YSize size = bitmap.Size();
  bitmap.SetSizeWithoutPixels(size);
  loaded = false;
}
