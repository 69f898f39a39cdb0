// Loading one style image entry of 88 x 88 pixels with a contrast change, a saturation change and
// two main-colour colourisations (the load-time preparation every knob strip of a style gets), next
// to the colour adjustment of the same pixels alone, in microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleState.h"

namespace {

constexpr int32_t kImageSide = 88;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 255));
}

// An 88 x 88 32-bit TGA of a coloured ramp, the only resource of a library ("knob").
std::shared_ptr<YResourceLibrary> ImageLibrary() {
  std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLittleEndian(tga, kImageSide, 2);
  PutLittleEndian(tga, kImageSide, 2);
  tga.push_back(32);
  tga.push_back(0x28);
  for (int32_t y = 0; y < kImageSide; ++y)
    for (int32_t x = 0; x < kImageSide; ++x)
      PutLittleEndian(tga, 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x40u, 4);
  const std::string definition =
      "<library><resources><resource id=\"knob\" size=\"" + std::to_string(tga.size()) + "\" offset=\"0\"/></resources></library>";
  std::string block;
  PutLittleEndian(block, 0, 4);
  PutLittleEndian(block, static_cast<uint32_t>(definition.size()), 4);
  PutLittleEndian(block, static_cast<uint32_t>(tga.size()), 4);
  block += definition + tga;
  YMemoryStream stream;
  stream.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromStream(stream);
  return library;
}

std::unique_ptr<YXMLItem> ImageElement() {
  const std::string xml =
      "<image id=\"knob\" changecontrast=\"1.3\" changebrightness=\"0.05\" changesaturation=\"-20\""
      " multiplysaturation=\"0.8\" changecolortomain0=\"200\" changecolortomain1=\"90\"/>";
  auto element = std::make_unique<YXMLItem>();
  YMemoryStream stream;
  stream.AttachMemory(const_cast<char*>(xml.data()), static_cast<int64_t>(xml.size()));
  (void)element->ParseText(stream);
  return element;
}

void BM_LoadStyleImageEntry(benchmark::State& state) {
  YStyle style;
  style.AdoptResources(ImageLibrary());
  style.SetMainColor(0, 0xFF2060E0);
  style.SetMainColor(1, 0xC0E08020);
  const std::unique_ptr<YXMLItem> element = ImageElement();
  YStyleState styleState;
  for (auto _ : state) {
    YStyleImageEntry entry;
    LoadStyleImageEntry(entry, *element, style, styleState);
    benchmark::DoNotOptimize(entry.bitmap.Pixels());
  }
}
BENCHMARK(BM_LoadStyleImageEntry)->Unit(benchmark::kMicrosecond);

// The reference: one colour adjustment (colourisation, contrast and brightness, saturation) of the
// same 88 x 88 pixels, on a fresh copy each time as the load makes a fresh bitmap.
void BM_ApplyColorAdjustment(benchmark::State& state) {
  YBitmap source(YSize{kImageSide, kImageSide});
  for (int32_t i = 0; i < kImageSide * kImageSide; ++i)
    source.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>((i % kImageSide) * 2) << 16 | static_cast<uint32_t>((i / kImageSide) * 2) << 8 | 0x40u;
  YColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.Colorize = 0xC82060E0;
  adjustment.AdjustContrast = 1.3;
  adjustment.AdjustBrightness = 0.05;
  adjustment.AdjustSaturation = -0.2;
  for (auto _ : state) {
    YBitmap bitmap(source);
    bitmap.ApplyColorAdjustment(adjustment);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}
BENCHMARK(BM_ApplyColorAdjustment)->Unit(benchmark::kMicrosecond);

}  // namespace
