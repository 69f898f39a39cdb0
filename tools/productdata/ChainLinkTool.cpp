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
#include <fstream>
#include <iterator>
#include <string>

#include "ProductDataTool.h"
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
  return RunProductDataTool(input, [&] {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: error: cannot be read\n", input.c_str());
      return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ChainLinkWriter::Result result = ChainLinkWriter::Write(source);
    WriteWholeText(argv[2], result.Chain);
    WriteWholeText(argv[3], result.SideTable);
    return 0;
  });
}
