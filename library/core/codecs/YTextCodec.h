// Text codecs: conversion between YString text (UTF-16) and bytes in one encoding, for whole buffers
// (Decode, Encode) and line by line over a buffered text input or a YTextWriter.
//
// Three fixed codecs live in the codec registry ("ascii", "utf8", "utf16"); 28 single-byte code-page
// codecs are static objects. All are shared by every thread and never owned by their callers; find
// them with YTextCodec::FindByName.
//
// Malformed input never throws: UTF-8 decoding drops stray bytes and marks each broken sequence
// with U+0001, UTF-8 encoding drops unpaired surrogates, code-page encoding drops units that the
// code page cannot express.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/text/YString.h"
#include "core/text/YUTF8.h"

class YStream;
class YTextWriter;
class YCodePage;

// A codec's view of a buffered text input. The owner supplies the buffer (the XML reader uses 1024
// bytes); position and fill describe what is still waiting in it.
struct YTextInput {
  YStream* source = nullptr;
  uint8_t* buffer = nullptr;
  int64_t capacity = 0;
  int32_t fill = 0;      // bytes held in the buffer
  int32_t position = 0;  // next byte to read

  YTextInput() noexcept = default;
  YTextInput(YStream* source, uint8_t* buffer, int64_t capacity) noexcept
      : source(source), buffer(buffer), capacity(capacity) {}

  // Refills the buffer from the source; false, with the buffer empty, when the source has ended
  // (its Read gave 0 bytes). The end of the data is never an exception: whatever the source throws
  // is a failing medium and passes to the caller.
  [[nodiscard]] bool Refill();
  // As Refill, keeping a leftover odd byte at the start (for two-byte units); false at the end of
  // the source, with that byte still kept.
  [[nodiscard]] bool RefillKeepingPartial();
};

class YTextCodec {
 public:
  YTextCodec() noexcept = default;
  YTextCodec(const YTextCodec&) = delete;
  YTextCodec& operator=(const YTextCodec&) = delete;
  virtual ~YTextCodec() = default;

  virtual YString GetName() const = 0;
  // The bytes (up to the buffer's size or the first terminating zero) as text.
  virtual YString Decode(const YByteBuffer& bytes) const = 0;
  // A new owned buffer; with terminate a zero (one byte, or one unit for UTF-16) is added and counted.
  virtual YByteBuffer Encode(const YString& text, bool terminate) const = 0;
  // Reads / writes a byte-order mark when the encoding has one.
  virtual void ReadHeader(YStream& stream) const;
  virtual void WriteHeader(YStream& stream) const;
  // One line without its CR and LF. False when the input was exhausted with nothing read. Only the
  // end of the source (a Read of 0 bytes) ends the input; an exception of the source passes to the
  // caller, so a failing medium is never taken for the end of the text.
  virtual bool ReadLine(YTextInput& input, YString& line) const = 0;
  virtual void Write(YTextWriter& writer, const YString& text) const = 0;
  // Write, then one LF (no CR).
  virtual void WriteLine(YTextWriter& writer, const YString& text) const;

  // '' gives the ASCII codec; "utf8"/"utf-8" and "utf16"/"utf-16" the fixed ones; anything else a
  // code-page name or alias (ASCII case and accents ignored). Throws "No codec found for encoding
  // {0}." (code 0) for a name that no codec has.
  static YTextCodec& FindByName(const YString& name);
};

// Latin-1: one byte per unit.
class YASCIICodec final : public YTextCodec {
 public:
  YString GetName() const override { return YString("ascii"); }
  YString Decode(const YByteBuffer& bytes) const override;
  // Units from 256 up give the low byte of their unaccented base letter.
  YByteBuffer Encode(const YString& text, bool terminate) const override;
  bool ReadLine(YTextInput& input, YString& line) const override;
  // The low byte of each unit, without folding.
  void Write(YTextWriter& writer, const YString& text) const override;
};

class YUTF8Codec final : public YTextCodec {
 public:
  YString GetName() const override { return YString("utf8"); }
  YString Decode(const YByteBuffer& bytes) const override;
  YByteBuffer Encode(const YString& text, bool terminate) const override;
  bool ReadLine(YTextInput& input, YString& line) const override;
  void Write(YTextWriter& writer, const YString& text) const override;

  // The shared encoder, without a codec object: UTF-8 of a text, no byte-order mark.
  static YByteBuffer Encode(const YString& text) { return EncodeText(text, false); }
  static YByteBuffer EncodeText(const YString& text, bool terminate);
  static YString DecodeBytes(const uint8_t* bytes, int64_t size);
};

// UTF-16, little-endian, with the mark FF FE.
class YUTF16Codec final : public YTextCodec {
 public:
  YString GetName() const override { return YString("utf16"); }
  YString Decode(const YByteBuffer& bytes) const override;
  YByteBuffer Encode(const YString& text, bool terminate) const override;
  // Reads two bytes; anything but FF FE throws "Invalid UTF8 header." (code 0).
  void ReadHeader(YStream& stream) const override;
  void WriteHeader(YStream& stream) const override;
  bool ReadLine(YTextInput& input, YString& line) const override;
  void Write(YTextWriter& writer, const YString& text) const override;
};

// One of the 28 single-byte code pages; named by the code page's own name.
class YCodePageCodec final : public YTextCodec {
 public:
  explicit YCodePageCodec(YCodePage* page) noexcept : page_(page) {}

  YString GetName() const override;
  YString Decode(const YByteBuffer& bytes) const override;
  YByteBuffer Encode(const YString& text, bool terminate) const override;
  bool ReadLine(YTextInput& input, YString& line) const override;
  void Write(YTextWriter& writer, const YString& text) const override;

  YCodePage* GetCodePage() const noexcept { return page_; }

 private:
  YCodePage* page_;
};

// The code-page codecs, in registration order (kCodePageCount of them).
YCodePageCodec& GetCodePageCodec(int32_t index);
