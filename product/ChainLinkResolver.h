// ChainLinkResolver: finds the host-table row a chain link's target address names, inside an engine
// built from the signal chain, so that a chain's links are written from addresses and never from
// typed host keys or normalized positions.
//
//   ChainLinkResolver resolver(plugin);                       // table built, chain loaded
//   ChainTarget target = resolver.Resolve(YString("EQ/param:HPF"));
//   double position = ChainLinkResolver::ParsePosition(target, YString("160 Hz"));
//
// Addresses, pieces joined by "/" (slot names are the slots' FullName, ignoring case and accents):
//   Slot/param:ID            the parameter with stored id ID of the slot's module
//   Slot/Inner/.../param:ID  the same inside a module that is a modular engine itself
//   Slot/bypass              the module's "Bypass"
//   Slot/band:n/Enable | Frequency | Gain | Q | Type         band n (1-based) of an equalizer module
//   Slot/follower:n/sceq:b/Enable | Frequency | Gain | Q | Type   band b of follower n's side-chain
//                            equalizer of a multi-follower compressor (rows only while exposed)
//   Slot/meter:In dB | meter:Out dB | meter:Gain reduction   the slot's meters
//   mp:N/Visible | mp:N/Enabled                              MultiParameter N's (1-based) switches
//   lfo:N/ID                 modulator N's (1-based) parameter ID: its name as registered after
//                            "Modulators - Mod N - " ("Frequency", "Envelope - Trigger")
// Host thread only; the engine must outlive the resolver and keep its table while it is used.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YAudioPluginModular;
class YParameterInterface;

// What an address resolved to: the parameter object, its row and key in the root's host table, the
// slot path (slot names joined by "/", empty outside the slots) and the parameter's stored id (or
// the name the address used for an object stored under no id).
struct ChainTarget {
  YParameterInterface* Parameter = nullptr;
  int32_t Row = -1;
  YString Key;
  YString SlotPath;
  YString ParameterId;
};

class ChainLinkResolver {
 public:
  explicit ChainLinkResolver(YAudioPluginModular& root) noexcept : root_(&root) {}

  // The address's target; "no target '<address>'" (code 0) when any piece finds nothing, or when
  // the object found has no row in the host table; "'<address>' shares its key '<key>' with row
  // <n>, …" when the key a link would store finds another row.
  ChainTarget Resolve(const YString& address) const;

  // The normalized position of text in the target's units, read by the target's own text parser;
  // the target's own text at 0 or at 1 ("Off", "On" of a switch) is that end.
  // The parser answers 0 for a text it does not take and clamps a value beyond the range to an end,
  // so a 0 or a 1 is taken only when the text reads as the target's text there (ignoring case and
  // blanks) or as the same number with the same unit; otherwise "'<text>' is not a value of
  // '<key>'" (code 0).
  static double ParsePosition(const ChainTarget& target, const YString& text);

 private:
  YAudioPluginModular* root_;
};
