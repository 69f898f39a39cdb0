// The mark-up the formatted-text benchmarks read: a help page of about 2 KB written as the help
// texts are (the standard tag sets in front), and a popup menu row.
#pragma once

#include <string>

#include "gui/text/YFormattedText.h"

namespace bench_text {

// The help page without the tag sets: paragraphs, tags of the sets, a table and a list.
inline std::string HelpBody() {
  std::string body = "<name>Input gain</name><p>Sets the level of the signal before it reaches the <reference>"
                     "equalizer</reference> and the <reference>compressor</reference>.";
  const char* paragraph =
      "<p>Drag the knob or type a value. <shortcut>Double-click</shortcut> resets it to "
      "<value>0 dB</value>; <shortcutnop>Ctrl+drag</shortcutnop> moves it in fine steps. The range is "
      "<range>-24 dB to +24 dB</range>. See also <module>Output</module> and <symbol>dB</symbol>.";
  while (body.size() < 1500) body += paragraph;
  body += "<p><tr cellspaces=4><td width=30%><b>Mode</b></td><td>What it does</td></tr>"
          "<tr cellspaces=4><td width=30%>Stereo</td><td>Both channels alike</td></tr>"
          "<li>Keeps the balance</li><li size=1>Follows the <example>side chain</example></li>"
          "<p><ci>Note</ci> Changes are smoothed over 20 ms.";
  return body;
}

inline YString HelpPage() { return YString(kFormattedTextHelpTagSets) + YString(HelpBody().c_str()); }

// The row the popup menu builds for an item with an icon, a name and a description.
inline YString MenuRow() {
  return YString(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>"
      "<center><img icon=help align=center valign=center></center></td><td valign=center autosize=1><left>"
      "<b>Reset to default</b><p><alpha value=128>Sets every parameter of the module back</td></tr>");
}

}  // namespace bench_text
