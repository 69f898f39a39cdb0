// The text XML writer of settings trees: UTF-8 without a byte-order mark, LF line ends, the
// declaration line first. The indented form puts every element on lines of its own, one tab per
// level (at most 32), with values wrapped at spaces into lines of at least 60 units; the compact
// form ends a line only after elements of depth 0 and 1. Values are escaped with the six entities.
//
// Names are written as they are, so a name the reader would split or misread is refused instead:
// an element or attribute name holding a blank (a unit up to 32) or one of ! " / < = >, an element
// name starting with "?" (read back as a processing instruction), and an empty or "?" attribute
// name. The compact form also refuses an empty element name.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YTextWriter;
class YXMLEntityTable;
class YXMLItem;

// Indentation stops growing at this depth.
inline constexpr int32_t kXMLMaxIndent = 32;
// Values are wrapped at the first space this many units or more into a line.
inline constexpr int32_t kXMLValueLine = 60;

// The indented form of item and its subtree, item at the given depth. The table needs its look-up.
void WriteXMLElement(const YXMLItem& item, YTextWriter& writer, const YXMLEntityTable& entities, int32_t depth);
// The compact form; "XML entity cannot have empty name." for an element without a name.
void WriteXMLElementCompact(const YXMLItem& item, YTextWriter& writer, const YXMLEntityTable& entities,
                            int32_t depth);
