// YBitmap::LoadJPEG through libjpeg-turbo's decompressor, fed from a YStream.
//
// The library's fatal errors leave it as YException thrown from the error exit, straight through the
// library's frames (it is built with unwind tables); the stream's own exceptions take the same way
// out of the fill callback. The decompressor is destroyed by a guard on the way.
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YFreeOnFailure.h"
#include "core/image/YGrowingPixels.h"

namespace {

constexpr size_t kInputBufferSize = 4096;

// The source manager, allocated from the decompressor's permanent pool with its buffer.
struct YJPEGSource {
  jpeg_source_mgr library;
  YStream* stream;
  JOCTET* buffer;
  bool startOfFile;
};

[[noreturn]] void ThrowJPEGError(const char* text) {
  YString message("Error loading JPEG file - ");
  message += YString(text);
  throw YException(message, kErrorGeneral);
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  ThrowJPEGError(text);
}

// Warnings (a stream cut short) are counted by the library but never printed.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr info) { reinterpret_cast<YJPEGSource*>(info->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<YJPEGSource*>(info->src);
  int64_t got = source->stream->Read(source->buffer, static_cast<int64_t>(kInputBufferSize));
  if (got < 1) {
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    // An end-of-image marker: the library finishes the picture with what it has.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->library.next_input_byte = source->buffer;
  source->library.bytes_in_buffer = static_cast<size_t>(got);
  source->startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count < 1) return;
  jpeg_source_mgr* source = info->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Owns the decompressor from creation on; destroying it releases every pool.
class YDecompressor {
 public:
  YDecompressor() {
    std::memset(&info_, 0, sizeof(info_));
    std::memset(&errors_, 0, sizeof(errors_));
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = ErrorExit;
    errors_.output_message = OutputMessage;
    jpeg_create_decompress(&info_);
  }
  ~YDecompressor() { jpeg_destroy_decompress(&info_); }
  YDecompressor(const YDecompressor&) = delete;
  YDecompressor& operator=(const YDecompressor&) = delete;

  jpeg_decompress_struct* operator->() noexcept { return &info_; }
  jpeg_decompress_struct* Get() noexcept { return &info_; }

 private:
  jpeg_decompress_struct info_;
  jpeg_error_mgr errors_;
};

}  // namespace

void YBitmap::LoadJPEG(YStream& stream) {
  // A failure before the rows begin leaves the bitmap empty; after it, the rows decoded so far.
  YFreeOnFailure beforeRows(*this);
  YDecompressor decompressor;
  j_decompress_ptr info = decompressor.Get();
  if (info->src == nullptr) {
    auto* source = static_cast<YJPEGSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(YJPEGSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kInputBufferSize));
    info->src = &source->library;
  }
  auto* source = reinterpret_cast<YJPEGSource*>(info->src);
  source->library.init_source = InitSource;
  source->library.fill_input_buffer = FillInputBuffer;
  source->library.skip_input_data = SkipInputData;
  source->library.resync_to_restart = jpeg_resync_to_restart;
  source->library.term_source = TermSource;
  source->library.next_input_byte = nullptr;
  source->library.bytes_in_buffer = 0;
  source->stream = &stream;
  source->startOfFile = true;

  jpeg_read_header(info, TRUE);
  // Rows arrive as blue, green, red, 255: the bitmap's own layout. Greyscale is widened by the
  // library; CMYK and YCCK have no such conversion and end in the library's own error.
  info->out_color_space = JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(info);
  if (!FitsReaderLimit(info->output_width, info->output_height, false)) ThrowJPEGError("Image too large");
  jpeg_start_decompress(info);
  const int64_t width = info->output_width;
  YGrowingPixels rows;
  rows.BeginInto(*this, YSize{static_cast<int32_t>(width), static_cast<int32_t>(info->output_height)}, nullptr);
  beforeRows.Done();
  try {
    while (info->output_scanline < info->output_height) {
      const int64_t y = info->output_scanline;
      JSAMPROW row = reinterpret_cast<JSAMPROW>(rows.PixelsUpTo((y + 1) * width) + y * width);
      jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
  } catch (...) {
    // A picture that fails half-way keeps the rows decoded so far, white below them (also over the
    // old pixels of a reused block, so none of them survives).
    try {
      rows.FillFrom(int64_t{info->output_scanline} * width, 0xFFFFFFFFu);
      rows.HandTo(*this);
    } catch (...) {
      // Without memory for the rest the bitmap stays empty; the decoder's failure is still what
      // the caller hears.
    }
    throw;
  }
  rows.HandTo(*this);
}
