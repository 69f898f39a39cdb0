// chain-link: writes the stored signal chain from its source, whose links name their targets by
// address and their values in the targets' units (ChainLinkWriter), and a side table of what every
// address resolved to.
//
//   chain-link chain.src.xml chain.xml chain-links.tsv
//
// An error prints "<source>: error: <message>" ("MultiParameter 12 link 1: no target '…'") and exits
// with 1, which fails the build; the outputs are written only when everything before succeeded and
// each whole or not at all (WriteFileReplacing), so a failed run leaves no half file behind.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "product/ChainLinkWriter.h"
#include "product/CorvaneProductData.h"

// The tool makes the product's signal chain, so it cannot link the compiled one: the engine it
// builds loads the source instead, and the product's default chain is left empty here.
alignas(16) const unsigned char kProductChain[] = {0};
const int64_t kProductChainSize = 0;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: chain-link <chain.src.xml> <chain.xml> <side-table.tsv>\n");
    return 2;
  }
  const std::string input = argv[1];
  try {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: error: cannot be read\n", input.c_str());
      return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ChainLinkWriter::Result result = ChainLinkWriter::Write(source);
    for (const auto& [path, data] : {std::pair<const char*, const std::string&>(argv[2], result.Chain),
                                     std::pair<const char*, const std::string&>(argv[3], result.SideTable)}) {
      YMemoryStream staged;
      staged.Write(data.data(), static_cast<int64_t>(data.size()));
      WriteFileReplacing(YString::FromUTF8(path), staged);
    }
  } catch (const YException& error) {
    std::fprintf(stderr, "%s: error: %s\n", input.c_str(), error.GetMessage().ToUTF8().c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: error: %s\n", input.c_str(), error.what());
    return 1;
  }
  return 0;
}
