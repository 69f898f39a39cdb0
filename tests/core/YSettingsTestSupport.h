// Helpers shared by the tests of the settings-tree readers and writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YMemoryStream.h"
#include "core/YSettingsFile.h"
#include "core/YString.h"
#include "core/YXMLItem.h"
#include "core/YZLIBStream.h"

namespace settings_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline std::string Utf8(const YString& text) { return text.ToUTF8(); }
inline std::string MessageOf(const YException& e) { return e.GetMessage().ToUTF8(); }

// A memory stream holding the bytes, rewound.
inline void Fill(YMemoryStream& stream, const Bytes& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
}

inline Bytes Contents(YMemoryStream& stream) {
  return Bytes(stream.GetData(), stream.GetData() + stream.Size());
}

inline Bytes Inflate(const Bytes& compressed) {
  YMemoryStream source;
  Fill(source, compressed);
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

// Runs body and returns the exception it throws; fails the test when it throws none.
template <typename Body>
YException CatchYException(Body&& body) {
  try {
    body();
  } catch (const YException& e) {
    return e;
  }
  ADD_FAILURE() << "no YException thrown";
  return YException(YString());
}

// Reads text XML into item.
inline void ParseInto(YXMLItem& item, const std::string& text) {
  YMemoryStream stream;
  Fill(stream, ToBytes(text));
  item.ParseText(stream);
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
