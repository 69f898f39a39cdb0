// What the build-time product-data tools share: an output written whole or not at all, and one
// error line "<input>: error: <message>" with exit code 1 for anything that goes wrong, so the
// build stops and names the file.
//
//   return RunProductDataTool(input, [&] { WriteWholeText(output, source); return 0; });
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YString.h"

inline void WriteWholeText(const std::string& path, const std::string& text) {
  YMemoryStream staged;
  staged.Write(text.data(), static_cast<int64_t>(text.size()));
  WriteFileReplacing(YString::FromUTF8(path), staged);
}

// work answers the exit code; an exception it lets out becomes the error line and 1.
template <class Work>
int RunProductDataTool(const std::string& input, Work&& work) {
  try {
    return work();
  } catch (const YException& error) {
    std::fprintf(stderr, "%s: error: %s\n", input.c_str(), error.GetMessage().ToUTF8().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: error: %s\n", input.c_str(), error.what());
  }
  return 1;
}
