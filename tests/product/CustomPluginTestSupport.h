#pragma once
// What the product tests share: product data compiled the way the build compiles the product's
// own (text XML read into a settings tree, saved as compressed YBX), so a test can hand a
// description or a signal chain of its own to a CustomPlugin.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"

inline std::vector<uint8_t> CompileProductData(const std::string& xml) {
  YMemoryStream text;
  text.AttachMemory(const_cast<char*>(xml.data()), static_cast<int64_t>(xml.size()));
  YXMLItem root;
  EXPECT_TRUE(root.ParseText(text).IsComplete());
  YMemoryStream packed;
  root.SaveToStream(packed, YXMLCompression::Zlib);
  return std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.Size());
}
