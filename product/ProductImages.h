// The product editor's pictures, drawn by tools/productimages at build time and embedded as YIMG
// containers: the table lists each one's name, bytes, size and frames in registration order, and a
// second table every text painted into them, so that its size and contrast can be checked.
//
//   RegisterProductImages();   // once per process; later calls do nothing
//
// GUI thread (or load time) only, as every image registration.
#pragma once

#include <cstdint>

struct ProductImageInfo {
  const char* name;
  const uint8_t* bytes;
  int32_t size;    // bytes of the container
  int32_t width;   // pixels
  int32_t height;  // pixels, all frames
  int32_t frames;  // 1 for a single picture
};

inline constexpr int32_t kProductImageCount = 41;
extern const ProductImageInfo kProductImages[kProductImageCount];

// A text painted into a picture, in that picture's pixels (two per editor pixel at 100 %; a strip's
// frames one under the other): the top-left of its capitals, their width and height between the
// strokes' centres, the stroke's thickness and the ink as 0xRRGGBB.
struct ProductImageLabel {
  const char* image;
  const char* text;
  float left, top, width, height, stroke;
  uint32_t ink;
};
extern const ProductImageLabel kProductImageLabels[];
extern const int32_t kProductImageLabelCount;

// Every picture into the system's image registry under its name; only the headers are read.
void RegisterProductImages();
