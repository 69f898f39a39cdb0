#include "core/system/YClipboard.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YSystemError.h"
#include "core/text/YUTF8.h"
#include "platform/YPlatformClipboard.h"
#include "platform/YPlatformError.h"

namespace {

// The message and the system's text; read the text right after the failing call, before closing
// the clipboard can replace it.
[[noreturn]] void ThrowClipboardError(const char* prefix, const YString& reason) {
  YString message = YString::FromStaticText(prefix);
  message.Append(reason);
  throw YException(message);
}

// Closes the clipboard once, early on a failure path (after its error text was taken) or
// however the scope ends.
class OpenClipboard {
 public:
  explicit OpenClipboard(yplatform::YPlatformClipboard& clipboard) noexcept : clipboard_(&clipboard) {}
  ~OpenClipboard() { Close(); }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  void Close() noexcept {
    if (clipboard_ != nullptr) clipboard_->Close();
    clipboard_ = nullptr;
  }

 private:
  yplatform::YPlatformClipboard* clipboard_;
};

// The clipboard's text, and whether it came as UTF-16 (else as 8-bit bytes, widened).
YString ReadText(bool& wide) {
  YBuffer block;
  wide = true;
  try {
    ClipboardGetText(kClipboardUnicodeText, block);
  } catch (const YException&) {
    wide = false;
    ClipboardGetText(kClipboardText, block);
  }
  YString text;
  if (wide) {
    const int64_t units = block.Size() / 2;
    std::u16string copy(static_cast<size_t>(units), u'\0');
    if (units > 0) std::memcpy(copy.data(), block.Data(), static_cast<size_t>(units) * 2);
    copy.resize(std::char_traits<char16_t>::length(copy.c_str()));
    text = YString::FromUnits(copy);
  } else {
    const auto* bytes = reinterpret_cast<const char*>(block.Data());
    const void* zero = block.Size() > 0 ? std::memchr(bytes, 0, static_cast<size_t>(block.Size())) : nullptr;
    const int64_t length = zero != nullptr ? static_cast<const char*>(zero) - bytes : block.Size();
    if (length > INT32_MAX) throw std::bad_alloc();
    text = YString::FromBytes(bytes, static_cast<int32_t>(length));
  }
  text.ReplaceChar(u'\r', u'\n');
  text.RemoveControlCharacters();
  return text;
}

YBuffer WideTextBlock(const YString& text) {
  const std::u16string units = text.ToU16();
  YBuffer block;
  block.Resize(static_cast<int64_t>(units.size() + 1) * 2);  // the terminating zero unit too
  std::memcpy(block.Data(), units.c_str(), (units.size() + 1) * 2);
  return block;
}

}  // namespace

void ClipboardSetText(int32_t format, YBuffer block) {
  if (block.Size() < 1) return;
  yplatform::YPlatformClipboard& clipboard = yplatform::GetClipboard();
  // The block is ours until the call returns and is freed with it on every path; the clipboard
  // keeps a copy of its own.
  if (!clipboard.Open()) ThrowClipboardError("Error opening system clipboard. ", GetLastErrorText());
  OpenClipboard opened(clipboard);
  static_cast<void>(clipboard.Empty());
  if (!clipboard.SetData(format, block.Data(), static_cast<size_t>(block.Size()))) {
    const YString reason = GetLastErrorText();
    opened.Close();
    ThrowClipboardError("Error accessing system clipboard. ", reason);
  }
}

void ClipboardGetText(int32_t format, YBuffer& block) {
  yplatform::YPlatformClipboard& clipboard = yplatform::GetClipboard();
  if (!clipboard.Open()) ThrowClipboardError("Error accessing system clipboard. ", GetLastErrorText());
  OpenClipboard opened(clipboard);
  size_t size = 0;
  const void* data = clipboard.GetData(format, size);
  if (data == nullptr) {
    const YString reason = GetLastErrorText();
    opened.Close();
    ThrowClipboardError("No data present in clipboard. ", reason);
  }
  try {
    block.Resize(static_cast<int64_t>(size));
  } catch (const std::bad_alloc&) {
    yplatform::SetLastErrorCode(ENOMEM);
    const YString reason = GetLastErrorText();
    opened.Close();
    ThrowClipboardError("System memory error occurred. ", reason);
  }
  if (size > 0) std::memcpy(block.Data(), data, size);
}

YString ReadClipboardText() {
  bool wide = false;
  return ReadText(wide);
}

void YString::CopyToClipboard() const { ClipboardSetText(kClipboardUnicodeText, WideTextBlock(*this)); }

void CopyXMLToClipboard(const YXMLItem& item, YClipboardTreeForm form) {
  if (form == YClipboardTreeForm::kEncoded) {
    item.SaveToEncodedText().CopyToClipboard();
    return;
  }
  YMemoryStream document;
  item.SaveAsText(document, false, false);
  const std::string_view bytes(reinterpret_cast<const char*>(document.GetData()), static_cast<size_t>(document.Size()));
  YString::FromUTF8(bytes).CopyToClipboard();
}

YLoadResult PasteXMLFromClipboard(YXMLItem& item) {
  bool wide = false;
  const YString text = ReadText(wide);
  if (text.IsEmpty()) {
    item.Clear();
    return YLoadResult::kNoForm;
  }
  YMemoryStream source;
  if (wide) {
    YUTF8::EncodeInPieces(text, [&](const uint8_t* bytes, int64_t count) { source.Write(bytes, count); });
  } else {
    // 8-bit clipboard text goes to the reader as the bytes it was: a UTF-8 document stays one.
    std::string bytes(static_cast<size_t>(text.Length()), '\0');
    for (int32_t i = 0; i < text.Length(); ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(text.At(i));
    source.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  source.Seek(0, kSeekStart);
  return item.LoadFromStream(source);
}
