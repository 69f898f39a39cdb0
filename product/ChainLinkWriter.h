// ChainLinkWriter: turns a signal chain source into the stored signal chain. The source is the
// chain's own settings tree (text XML, root "YQRSsettings") whose link items name their targets by
// address and their values in the targets' units; the writer builds the engine the source describes
// inside a CustomPlugin (the product description, the modules with their stored settings), resolves
// every address against that engine's host table (ChainLinkResolver) and writes the stored keys in
// place of the authoring ones, so that no host key and no normalized position is typed by hand.
//
//   ChainLinkWriter::Result result = ChainLinkWriter::Write(sourceText);   // throws on any fault
//   // result.Chain: the stored chain as text XML; result.SideTable: one row per resolved link
//
// Authoring attributes of a link item "Parameter" (of "MultiParameters" and of "LFOs"), each
// replaced by stored keys; every other attribute and subitem stays as written:
//   Target="<address>"   "ParameterName": the target row's key (required on every link); a
//                        MultiParameter's switches by name: "mp[Group/Name]/Visible"
//   From="…" To="…"      "FullRange" 4 with "Value" and "MaxValue" as positions (either may be alone)
//   Banks="u0;u1;…"      the bank values as the item's binary value (little-endian doubles) and
//                        "ExtRes" 1; as many as the MultiParameter has banks (MultiParameters only)
//   Expr="…"             "ParameterExpression" and "ParameterExpressionEnabled" 1 (checked to compile);
//                        a term "mp[Group/Name]" is stored as that MultiParameter's "mpN"
// Names are the source's own MultiParameter items' "Group" and "Name" (MultiParameterNames), so the
// stored chain holds the same numbers as one written with them.
//   Interp="0"|"1"       "Interpolate"
// Units are read by the target's own text parser (ChainLinkResolver::ParsePosition).
// The source's MultiParameter items may be unnumbered, "MultiParameter", each then stored as
// "MultiParameter"+N by its place (all or none; MultiParameterNames::NumberItems).
// Authoring attribute of a "MultiParameter"+N item, replaced by "DefaultValue" and "Value":
//   Default="…"          a bank's name (Banks), "On" or "Off" (Switch), "n %" (value mode Percents),
//                        else a value in the first link's units within its From-To range; with 3 or
//                        more steps ("StepCount") the nearest step's exact position, refused more
//                        than a hundredth of a step away from every step
//
// The written chain is then loaded as the product loads it, and every link must have found the
// row of the key it stores ("… link M: the written chain's link does not reach '<key>'").
//
// Errors are YExceptions (code 0) naming the place: "MultiParameter 12 link 1: no target '…'",
// "Modulator 1 link 2: …" (1-based numbers). The source must load without a warning or a load
// report ("the chain does not load: Module not found: …"). Host thread; builds and destroys its own engine.
#pragma once

#include <string>

class ChainLinkWriter {
 public:
  struct Result {
    // The stored chain as indented text XML (what productdata-compile reads).
    std::string Chain;
    // A header line, then per link, tab-separated: owner ("mp" or "lfo"), owner number, link
    // number, address, resolved key, slot path, parameter id.
    std::string SideTable;
  };

  // The source's text in; the same bytes always give the same result.
  static Result Write(const std::string& source);
};
