// Helpers shared by the tests of the settings-tree readers and writers (the core test helpers
// come along).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/settings/YSettingsFile.h"
#include "core/text/YString.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YZLIBStream.h"

namespace settings_test {

using namespace core_test;

inline Bytes Inflate(const Bytes& compressed) {
  YMemoryStream source;
  Load(source, compressed);
  YZLIBStream zlib;
  zlib.Open(&source, false, 100);
  Bytes out;
  uint8_t piece[4096];
  for (;;) {
    const int64_t n = zlib.Read(piece, sizeof(piece));
    out.insert(out.end(), piece, piece + n);
    if (n < static_cast<int64_t>(sizeof(piece))) break;
  }
  return out;
}

// Reads text XML into item; whether the root element closed is left to the tests of cut text.
inline void ParseInto(YXMLItem& item, const std::string& text) {
  YMemoryStream stream;
  Load(stream, ToBytes(text));
  static_cast<void>(item.ParseText(stream));
}

// Sets "DisableYBX" for the life of the guard.
class DisableYBXGuard {
 public:
  explicit DisableYBXGuard(bool disabled) : saved_(YSettingsFile::IsYBXDisabled()) {
    YSettingsFile::SetYBXDisabled(disabled);
  }
  ~DisableYBXGuard() { YSettingsFile::SetYBXDisabled(saved_); }
  DisableYBXGuard(const DisableYBXGuard&) = delete;
  DisableYBXGuard& operator=(const DisableYBXGuard&) = delete;

 private:
  bool saved_;
};

}  // namespace settings_test
