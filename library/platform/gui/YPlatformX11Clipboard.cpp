/*
 * Puts an open, change, close protocol over the display's clipboard text. Between Open and Close,
 * Empty and SetData change a staged UTF-8 copy, which Close hands to the display if anything
 * changed. GetData reads that copy after a change and otherwise asks the display, then converts
 * the text to the requested format.
 */
#include "platform/gui/YPlatformX11Clipboard.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/YPlatformError.h"

namespace {

// UTF-16 units (up to a zero) to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* units, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && units[i] != 0; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // The ++i consumes the low half as well. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-8 to UTF-16 units; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes. A stray
    // continuation byte such as 0x80 gets 0, which counts as malformed.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool valid = length != 0 && i + length <= text.size();
    if (valid) {
      c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        c = (c << 6) | (next & 0x3F);
      }
    }
    if (!valid) {
      c = 0xFFFD;
      // Only the lead byte is skipped, so decoding resumes right behind it: E2 41 42 becomes
      // U+FFFD, A, B.
      length = 1;
    }
    // Beyond 16 bits a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D give D83D and lower ten bits 0x200 give DE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
    i += length;
  }
  return out;
}

}  // namespace

bool YPlatformX11Clipboard::Open() noexcept {
  if (open_) {
    yplatform::SetLastErrorCode(EBUSY);
    return false;
  }
  open_ = true;
  // staged_ may still hold text from an earlier round; the cleared flag keeps GetData and Close
  // from using it.
  changed_ = false;
  return true;
}

bool YPlatformX11Clipboard::Empty() noexcept {
  if (!open_) {
    yplatform::SetLastErrorCode(EPERM);
    return false;
  }
  staged_.clear();
  // Emptying counts as a change, so Open, Empty, Close sets an empty text.
  changed_ = true;
  return true;
}

bool YPlatformX11Clipboard::SetData(int format, const void* bytes, size_t size) noexcept {
  if (!open_) {
    yplatform::SetLastErrorCode(EPERM);
    return false;
  }
  try {
    if (format == yplatform::kClipboardFormatUnicodeText) {
      // The size is in bytes: 5 bytes give 2 units, and the odd one is dropped.
      staged_ = Utf16ToUtf8(static_cast<const char16_t*>(bytes), size / sizeof(char16_t));
    } else if (format == yplatform::kClipboardFormatText) {
      const char* text = static_cast<const char*>(bytes);
      // strnlen stops at size when the bytes carry no terminating zero.
      staged_.assign(text, strnlen(text, size));
    } else {
      yplatform::SetLastErrorCode(EINVAL);
      return false;
    }
  } catch (const std::bad_alloc&) {
    yplatform::SetLastErrorCode(ENOMEM);
    return false;
  }
  changed_ = true;
  return true;
}

const void* YPlatformX11Clipboard::GetData(int format, size_t& size) noexcept {
  size = 0;
  if (!open_) {
    yplatform::SetLastErrorCode(EPERM);
    return nullptr;
  }
  try {
    std::string text;
    // The caller sees its own change before Close has published it.
    if (changed_) {
      text = staged_;
    } else if (!display_.GetClipboardText(text, kReadTimeoutMs)) {
      return nullptr;
    }
    if (format == yplatform::kClipboardFormatUnicodeText) {
      const std::u16string units = Utf8ToUtf16(text);
      // The extra unit is the terminating zero, which size includes: "hi" answers 6 bytes.
      answer_.resize((units.size() + 1) * sizeof(char16_t));
      std::memcpy(answer_.data(), units.c_str(), answer_.size());
    } else if (format == yplatform::kClipboardFormatText) {
      answer_.assign(text.begin(), text.end());
      answer_.push_back(0);
    } else {
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    yplatform::SetLastErrorCode(ENOMEM);
    return nullptr;
  }
  size = answer_.size();
  // Points into answer_, so it holds only until a later GetData refills the buffer or Close clears
  // it.
  return answer_.data();
}

void YPlatformX11Clipboard::Close() noexcept {
  if (!open_) return;
  open_ = false;
  if (changed_) {
    // Close is noexcept, so an exception let out here would end the program.
    try {
      display_.SetClipboardText(staged_);
    } catch (...) {
    }
  }
  changed_ = false;
  answer_.clear();
}
