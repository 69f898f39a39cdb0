/*
 * Draws a line from a numbered word list by random byte position, and joins two such words into a
 * capitalised preset name.
 */
#include "model/presets/YRandomPresetName.h"

#include "core/streams/YFileStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YRandom.h"
#include "core/text/YFormat.h"
#include "model/presets/YPresetManager.h"

YString PickRandomWord(int32_t list) {
  YFormat leafFormat{YString("WORDLIST{0}.txt")};
  leafFormat.AddInteger(list);
  const YString leaf = leafFormat.GetResult();
  const YModule* module = YPresetManager::GetDataModule();
  // Without a data module the path comes from the overload that takes none.
  const YString path = module != nullptr ? YModule::GetDataPath_File_User(*module, leaf, false)
                                         : YModule::GetDataPath_File_User(leaf, false);
  YFileStream file(path, YFileStream::kOpenRead);
  const int64_t size = file.Size();
  // The size must be positive before the modulo below, which would otherwise divide by zero.
  if (size <= 0) {
    YFormat message{YString("Word list {0} is empty.")};
    message.AddString(leaf);
    throw YException(message.GetResult(), kErrorInvalidData);
  }
  uint32_t r = YRandom::Draw();
  // Folds the draw into the file: with 1000 bytes, 4294967295 becomes byte 295.
  if (r >= static_cast<uint64_t>(size)) r = static_cast<uint32_t>(r % static_cast<uint64_t>(size));
  file.Seek(r, kSeekStart);
  YString word;
  file.TryReadLine(word);  // the rest of the line r fell in
  // No line follows the last one: the list is taken as a ring, so its first line is next.
  if (!file.TryReadLine(word)) {
    file.Seek(0, kSeekStart);
    word = file.ReadLine();
  }
  word.TrimLeft();
  word.TrimRight();
  return word;
}

YString RandomPresetName() {
  // Fixed draw order: swapping these lines would give other names for the same random state.
  const YString second = PickRandomWord(2);
  const YString first = PickRandomWord(1);
  YString name(first);
  name += u' ';
  name += second;
  name.MakeLower();
  // A name that starts otherwise, such as with a digit or an accented letter, stays as it is.
  if (!name.IsEmpty() && name.At(0) >= u'a' && name.At(0) <= u'z') {
    const char16_t upper = static_cast<char16_t>(name.At(0) - u'a' + u'A');
    YString capitalised = YString::FromUnits(&upper, 1);
    capitalised += name.Substring(1, name.Length() - 1);
    name = std::move(capitalised);
  }
  return name;
}
