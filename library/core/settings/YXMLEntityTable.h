// YXMLEntityTable: the six character entities of the framework's text XML, decoded by the reader and
// escaped by the writer.
//
//   38 &  "amp"    60 <  "lt"    62 >  "gt"    39 '  "apos"    34 "  "quot"    10 LF  "#10"
//
// Only these six are known; every other reference (numeric ones included) stays as written.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text/YString.h"

struct YXMLEntity {
  char16_t code;
  const char* name;
  int32_t nameLength;
};

class YXMLEntityTable {
 public:
  static constexpr int32_t kEntityCount = 6;

  // Points at the shared list of entities, without a look-up.
  YXMLEntityTable() noexcept;
  YXMLEntityTable(const YXMLEntityTable&) = delete;
  YXMLEntityTable& operator=(const YXMLEntityTable&) = delete;
  ~YXMLEntityTable();

  // The shared list, built once on first use.
  static const YXMLEntity* Entities() noexcept;

  // Replaces any previous look-up by a new one: a flag and a replacement text per unit below 256.
  void BuildLookup();
  bool HasLookup() const noexcept { return lookup_ != nullptr; }

  // Every entity character replaced by "&" + name + ";". The same text with or without the look-up.
  YString Escape(const YString& text) const;
  // Entity references replaced by their characters. A reference is "&", a name of the list (accents
  // and ASCII case ignored) and one further unit that is not examined (normally ";"); scanning goes
  // on after the inserted character, so "&amp;lt;" decodes once, to "&lt;". A reference cut short by
  // the end of the text loses only what is there.
  YString Decode(const YString& text) const;

 private:
  struct Lookup {
    bool flags[256] = {};
    YString replacements[256];
  };
  static YString EscapeWithLookup(const Lookup& lookup, const YString& text);

  const YXMLEntity* entities_;
  int32_t count_;
  std::unique_ptr<Lookup> lookup_;
};

// Escapes a single value with a process-wide table (no look-up), for writers of single values.
YString EscapeXMLText(const YString& text);
