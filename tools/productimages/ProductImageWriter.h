// ProductImageWriter: YIMG containers of the product's pictures. Kinds: zlib pixels (type 0), a
// JPEG (type 1) and a JPEG with a zlib alpha plane whose frames past the first are stored as
// differences from it (type 2), which is what the readers expect of film strips.
//
//   std::vector<uint8_t> bytes = EncodeYIMG(canvas.ToPixels(), 154, 7854, 154, YIMGKind::kJPEGAlpha);
#pragma once

#include <cstdint>
#include <vector>

enum class YIMGKind { kZlib, kJPEG, kJPEGAlpha };

// pixels: width x height, blue, green, red, alpha per uint32_t; frameHeight 0 for a single picture.
std::vector<uint8_t> EncodeYIMG(const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                                int32_t frameHeight, YIMGKind kind);
