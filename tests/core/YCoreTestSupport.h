// Helpers shared by the core tests: byte vectors and memory streams, exception checks, sample
// data, and round trips through the compressing streams.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/text/YString.h"

namespace core_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline Bytes BytesOf(const YByteBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Size()); }

inline YString Text(const std::string& utf8) { return YString::FromUTF8(utf8); }
inline std::string Utf8(const YString& text) { return text.ToUTF8(); }
inline std::string MessageOf(const YException& e) { return e.GetMessage().ToUTF8(); }

// Limits the size of the files this process writes, for as long as it lives: a write beyond the
// limit fails with "File too large" as a write to a full disk fails, without a full disk. The signal
// such a write raises is ignored meanwhile, so the failure shows as the call's error.
class YFileSizeLimit {
 public:
  explicit YFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~YFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  YFileSizeLimit(const YFileSizeLimit&) = delete;
  YFileSizeLimit& operator=(const YFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// Makes a folder read-only for as long as it lives, whoever runs the test: its write bits are
// cleared, and since root passes permission bits by CAP_DAC_OVERRIDE, the calling thread (each
// thread has capabilities of its own) also leaves that capability out of its effective set
// meanwhile. Both come back when it goes.
class YReadOnlyFolder {
 public:
  explicit YReadOnlyFolder(const std::string& path) : path_(path) {
    namespace fs = std::filesystem;
    fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (geteuid() != 0) return;
    if (syscall(SYS_capget, &header_, saved_) != 0) {
      ADD_FAILURE() << "capget failed";
      return;
    }
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    EXPECT_TRUE(lowered_) << "capset failed";
  }
  ~YReadOnlyFolder() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
  }
  YReadOnlyFolder(const YReadOnlyFolder&) = delete;
  YReadOnlyFolder& operator=(const YReadOnlyFolder&) = delete;

 private:
  std::string path_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Makes the memory stream hold exactly the bytes, rewound.
inline void Load(YMemoryStream& stream, const Bytes& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
}

inline Bytes Contents(YMemoryStream& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.Size()); }

// Runs body and returns the exception it throws; fails the test when it throws none.
template <typename Body>
YException CatchYException(Body&& body) {
  try {
    body();
  } catch (const YException& e) {
    return e;
  }
  ADD_FAILURE() << "no YException thrown";
  return YException(YString());
}

// The call must throw a YException with exactly this message and code, and no context.
inline void ExpectThrows(const std::function<void()>& call, const std::string& message, int32_t code) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), message);
    EXPECT_EQ(e.GetCode(), code);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

// The message of the YException (code 0) the call throws, or "<no exception>".
template <typename Call>
std::string ThrownMessage(Call&& call) {
  try {
    call();
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), 0);
    return MessageOf(e);
  }
  return "<no exception>";
}

// n bytes of text-like data that compresses: words drawn from the list, and after about one word
// in noiseEvery a random byte. The same seed gives the same bytes.
inline Bytes WordSample(size_t n, uint32_t seed, std::initializer_list<const char*> words, uint32_t noiseEvery) {
  const std::vector<const char*> list(words);
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < n) {
    const char* w = list[random() % list.size()];
    for (const char* p = w; *p != 0 && out.size() < n; ++p) out.push_back(static_cast<uint8_t>(*p));
    if (random() % noiseEvery == 0 && out.size() < n) out.push_back(static_cast<uint8_t>(random()));
  }
  return out;
}

// zlib's own one-call compression, to compare the streams' output with.
inline Bytes DirectDeflate(const Bytes& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
  out.resize(size);
  return out;
}

// Compresses through a compressing stream (YZLIBStream, YBZIP2Stream) in writes of the given size;
// prepare runs right after Open.
template <typename Codec>
Bytes CompressThrough(const Bytes& data, int32_t level, size_t piece, const std::function<void(Codec&)>& prepare = {}) {
  YMemoryStream target;
  Codec codec;
  codec.Open(&target, true, level);
  if (prepare) prepare(codec);
  for (size_t at = 0; at < data.size(); at += piece) {
    codec.Write(data.data() + at, static_cast<int64_t>(std::min(piece, data.size() - at)));
  }
  codec.Finish();
  codec.Close();
  return Contents(target);
}

// Decompresses through the stream in reads of the given size until one comes back short; the
// stream must then report its end and a position equal to the bytes read.
template <typename Codec>
Bytes DecompressThrough(const Bytes& compressed, int64_t piece, const std::function<void(Codec&)>& prepare = {}) {
  YMemoryStream source;
  Load(source, compressed);
  Codec codec;
  codec.Open(&source, false, 100);
  if (prepare) prepare(codec);
  Bytes out;
  std::vector<uint8_t> buffer(static_cast<size_t>(piece));
  for (;;) {
    const int64_t n = codec.Read(buffer.data(), piece);
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    if (n < piece) break;
  }
  EXPECT_TRUE(codec.IsEnd());
  EXPECT_EQ(codec.Position(), static_cast<int64_t>(out.size()));
  return out;
}

// Reads a compressing stream over the compressed data of 10000 bytes in four reads of 4096: each
// read is filled while data lasts (4096, 4096, 1808, then 0), the stream then stands at its end at
// position 10000, has handed out exactly the data and gives its source back.
template <typename Codec>
void CheckReadsInFullPieces(const Bytes& compressed, const Bytes& data) {
  ASSERT_EQ(data.size(), 10000u);
  YMemoryStream source;
  Load(source, compressed);
  Codec codec;
  codec.Open(&source, false, 100);
  Bytes out(4096);
  Bytes all;
  std::vector<int64_t> counts;
  for (int i = 0; i < 4; ++i) {
    const int64_t n = codec.Read(out.data(), 4096);
    counts.push_back(n);
    all.insert(all.end(), out.begin(), out.begin() + n);
  }
  EXPECT_EQ(counts, (std::vector<int64_t>{4096, 4096, 1808, 0}));
  EXPECT_TRUE(codec.IsEnd());
  EXPECT_EQ(codec.Position(), 10000);
  EXPECT_EQ(all, data);
  EXPECT_EQ(codec.ReturnSubstream(), &source);
  EXPECT_EQ(codec.Read(out.data(), 0), 0);
}

// Reading bad compressed bytes through the stream fails with the invalid-content error and the code
// (0 for data that ends early, 256 for data the library rejects).
template <typename Codec>
void ExpectInvalidContent(const Bytes& bytes, int32_t code) {
  YMemoryStream source;
  Load(source, bytes);
  Codec codec;
  codec.Open(&source, false, 100);
  Bytes out(20000);
  try {
    codec.Read(out.data(), 20000);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(MessageOf(e), "Source compressed stream has invalid content.");
    EXPECT_EQ(e.GetCode(), code);
  }
}

// A source that hands out at most one byte per read, as some streams do near the end of their
// data; Seek moves to an absolute offset.
class TrickleStream : public YStream {
 public:
  explicit TrickleStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* destination, int64_t count) override {
    if (count < 1 || at_ >= bytes_.size()) return 0;
    *static_cast<uint8_t*>(destination) = bytes_[at_++];
    return 1;
  }
  int64_t Seek(int64_t offset, int32_t) override {
    at_ = static_cast<size_t>(offset);
    return offset;
  }

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

// A failing medium: it hands out the first failAt of its bytes (in one read where it can) and then
// throws its own read error; with failSeek every seek throws instead. Reads past the bytes, when
// failAt is beyond them, give 0 as at any end of data.
class FailingStream : public YStream {
 public:
  static constexpr const char* kReadMessage = "The medium failed while reading.";
  static constexpr const char* kSeekMessage = "The medium failed while seeking.";
  static constexpr int32_t kCode = kErrorInvalidData;

  FailingStream(Bytes bytes, size_t failAt, bool failSeek = false)
      : bytes_(std::move(bytes)), failAt_(failAt), failSeek_(failSeek) {}
  int64_t Read(void* destination, int64_t count) override {
    if (count < 1) return 0;
    if (at_ >= failAt_) throw YException(YString(kReadMessage), kCode);
    const size_t n = std::min({static_cast<size_t>(count), failAt_ - at_, bytes_.size() - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, static_cast<uint8_t*>(destination));
    at_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    if (failSeek_) throw YException(YString(kSeekMessage), kCode);
    const int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? static_cast<int64_t>(at_) : Size();
    at_ = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, Size()));
    return static_cast<int64_t>(at_);
  }
  int64_t Position() override { return static_cast<int64_t>(at_); }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

 private:
  Bytes bytes_;
  size_t failAt_;
  bool failSeek_;
  size_t at_ = 0;
};

}  // namespace core_test
