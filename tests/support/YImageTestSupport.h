// Comparing a bitmap with the expected one in tests. Expected images come from a naive reference
// the test writes itself (or a hand table), never from library code.
//
//   YBitmap expected(YSize{5, 5});
//   ... fill expected pixel by pixel from the formula ...
//   ExpectSameImage(actual, expected, 0);
//
// On a mismatch the test fails with the first differing pixel and the number of differing pixels,
// and the actual, expected and difference images are written as PNG files (named after the test) to
// the folder that the environment variable CORVANE_TEST_OUTPUT names, by default test-output in the
// build folder.
#pragma once

#include <cstdint>
#include <string>

class YBitmap;

// Fails the current test unless both bitmaps have the same size and every channel (alpha included)
// of every pixel differs by at most tolerance. Paletted bitmaps are compared through their palettes.
void ExpectSameImage(const YBitmap& actual, const YBitmap& expected, int32_t tolerance);

// The same with up to maxDiff pixels allowed beyond the tolerance; the files written on a mismatch
// carry label after the test's name, and a picture of another size is written as well.
void ExpectSimilarImage(const YBitmap& actual, const YBitmap& expected, int32_t tolerance, int64_t maxDiff,
                        const std::string& label);

// The bitmap as a PNG file (its alpha kept); a failure fails the test.
void WriteImagePNG(const YBitmap& bitmap, const std::string& path);
