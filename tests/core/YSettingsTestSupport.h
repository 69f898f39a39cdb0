// Helpers shared by the tests of the settings-tree readers and writers (the core test helpers
// come along).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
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

// The forms a settings tree is stored in.
enum class Form { kText, kCompressedText, kYBX, kCompressedYBX, kEncodedLine };

struct FormCase {
  const char* name;
  Form form;
};

inline constexpr FormCase kForms[] = {
    {"text", Form::kText},
    {"compressed text", Form::kCompressedText},
    {"YBX", Form::kYBX},
    {"compressed YBX", Form::kCompressedYBX},
    {"$ line", Form::kEncodedLine},
};

// The tree saved in the form, with YBX allowed; the $ line comes with its line break.
inline Bytes SavedAs(const YXMLItem& tree, Form form) {
  DisableYBXGuard ybx(false);
  YMemoryStream stream;
  switch (form) {
    case Form::kText: tree.SaveAsText(stream, false, false); break;
    case Form::kCompressedText: tree.SaveAsText(stream, true, false); break;
    case Form::kYBX:
      tree.SaveToStream(stream, YXMLCompression::None);
      break;
    case Form::kCompressedYBX:
      tree.SaveToStream(stream, YXMLCompression::Zlib);
      break;
    case Form::kEncodedLine: return ToBytes(Utf8(tree.SaveToEncodedText()) + "\n");
  }
  return Contents(stream);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace settings_test
