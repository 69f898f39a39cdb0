// YFactoryBank: the presets a product carries inside its module for the whole plug-in (preset group
// 0). It owns the bank's settings tree and, when the bank did not read, the reason; the plug-in's
// preset files list its presets before the user's files as "Factory/<name>.preset" and load them like
// files, and nothing ever writes them, so an update of the module brings its bank along and no user
// can spoil it. A bank is a settings tree whose "preset" children each hold a "name" (and an optional
// "info", what it is for) and the MultiParameters' positions by their 1-based numbers, as a ".preset"
// file does.
//
//   YFactoryBank bank;
//   bank.Load(kProductFactoryPresets, kProductFactoryPresetsSize);
//   const int32_t index = bank.Find(YString("warm tape"));   // ASCII case and accents ignored
//   YXMLItem item;
//   bank.CopyPreset(bank.GetName(index), item, plugin.GetMultiParameterCount());
//
// Owned by the plug-in (YAudioPlugin), which forwards its look-ups. Threads: the GUI thread or the
// host's state thread, one at a time; no locks. Look-ups are const and keep no hidden state.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text/YString.h"

class YXMLItem;

class YFactoryBank {
 public:
  YFactoryBank() noexcept;
  ~YFactoryBank();
  YFactoryBank(const YFactoryBank&) = delete;
  YFactoryBank& operator=(const YFactoryBank&) = delete;

  // Reads the bank from data in any stored form (the product's compressed YBX), replacing the one
  // held. A bank that does not read whole leaves none and keeps the reason for GetError; never throws.
  void Load(const void* data, int64_t size);
  // Why the last Load did not read ("" when it did, or before any).
  const YString& GetError() const noexcept { return error_; }

  // "Factory": the folder name under which the bank is listed and held current.
  static const YString& FolderName();
  // Whether folder names the bank (ASCII case and accents ignored).
  static bool IsFolder(const YString& folder) noexcept;

  [[nodiscard]] int32_t GetCount() const noexcept;
  // The index-th preset's name, or its "info" text; empty outside the bank.
  YString GetName(int32_t index) const;
  YString GetInfo(int32_t index) const;
  // The index of the preset named name (ASCII case and accents ignored), or -1; an empty name is none.
  [[nodiscard]] int32_t Find(const YString& name) const;

  // A copy of the preset named name into item, checked whole first against a plug-in with
  // multiParameterCount MultiParameters: "There is no factory preset "{0}"." or "The factory preset
  // "{0}" is damaged: {1}" (a number outside 1 ... count, a position outside 0 ... 1) before item
  // changes.
  void CopyPreset(const YString& name, YXMLItem& item, int32_t multiParameterCount) const;

 private:
  std::unique_ptr<YXMLItem> bank_;
  YString error_;
};
