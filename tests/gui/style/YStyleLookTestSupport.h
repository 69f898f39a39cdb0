// The style-look tests' common ground: an element parsed from XML text and a base style whose
// resources are a library of the given pictures (no definition read: the look readers need only
// the resources, the main colours, InvertColors and the size factor).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"
#include "core/image/YImageCodecTestSupport.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include <gtest/gtest.h>
#include "gui/style/YStyle.h"

namespace style_look_test {

inline std::unique_ptr<YXMLItem> Element(const std::string& xml) {
  auto item = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  stream.AttachMemory(const_cast<char*>(xml.data()), static_cast<int64_t>(xml.size()));
  if (!item->ParseText(stream)) ADD_FAILURE() << "unreadable test XML: " << xml;
  return item;
}

// A 32-bit top-down TGA of the pixels (0xAARRGGBB, rows top-down).
inline std::string TGA(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  image_test::TGAHeader header;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  image_test::Bytes rest;
  for (uint32_t p : pixels) image_test::AppendPixel32(rest, p);
  const image_test::Bytes bytes = image_test::MakeTGA(header, rest);
  return std::string(bytes.begin(), bytes.end());
}

inline std::shared_ptr<YResourceLibrary> Library(const std::vector<core_test::TestResource>& resources) {
  std::vector<uint8_t> block = core_test::MakeLibrary(resources);
  YMemoryStream stream;
  stream.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

}  // namespace style_look_test
