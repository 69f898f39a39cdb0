// Binary form of variants, read one value after another from a block as YBX does. Every read either
// returns an offset past the value, never beyond the block, or throws YException leaving the variant
// as it was. What reads is written back, read again and written again to the same bytes (bytes
// rather than YVariant::Compare, which never finds a NaN equal to itself), and every conversion and
// the byte delivery of buffers (inflating 'z' blocks) runs on it without fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/YBuffer.h"
#include "core/settings/YVariant.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

// Enough to cover what a few hundred compressed bytes inflate to, small enough to stay fast.
constexpr int64_t kMaxDelivered = int64_t{1} << 20;

using yfuzz::Fail;

bool SameBytes(YMemoryStream& a, YMemoryStream& b) {
  return a.Size() == b.Size() &&
         (a.Size() == 0 || std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.Size())) == 0);
}

void WriteForm(const YVariant& value, YMemoryStream& out) {
  YTextWriter writer(&out);
  value.WriteBinary(writer);
  writer.Close();
}

// The conversions never fail, whatever the type; the text of a buffer is its Base64 form.
void Convert(const YVariant& value) {
  (void)value.ToBool();
  (void)value.ToInt16();
  (void)value.ToInt32();
  (void)value.ToInt64();
  (void)value.ToFloat();
  (void)value.ToDouble();
  (void)value.IsEmpty();
  const YString text = value.ToString();
  if (value.IsBuffer() && (text.Length() == 0 || text.At(0) != u'$')) Fail();
}

void Deliver(const YVariant& value) {
  if (!value.IsBuffer() && !value.IsString()) return;
  YMemoryStream target;
  try {
    const int64_t n = value.WriteBytes(target, true, true, kMaxDelivered);
    if (n < 0 || target.Size() != n) Fail();
    if (value.IsBuffer() && n > kMaxDelivered) Fail();
  } catch (const YException&) {
    // A corrupt 'z' block, or a string that is not hexadecimal.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::ExactCopy copy(data, size);
  YBuffer block;
  block.AttachExternal(copy.Data(), static_cast<int64_t>(size));

  YVariant previous;
  int64_t offset = 0;
  while (offset < block.Size()) {
    YVariant value(int32_t{-7});
    YMemoryStream before;
    WriteForm(value, before);
    int64_t next;
    try {
      next = value.ReadBinary(block, offset);
    } catch (const YException&) {
      YMemoryStream after;
      WriteForm(value, after);
      if (!SameBytes(before, after)) Fail();
      break;
    }
    if (next <= offset || next > block.Size()) Fail();
    offset = next;

    Convert(value);
    Deliver(value);
    (void)value.Compare(previous);
    (void)previous.Compare(value);

    // Written, read back and written again: the same bytes, and the read takes all of them.
    YMemoryStream first;
    WriteForm(value, first);
    YBuffer firstBytes = first.Detach();
    YVariant back;
    const int64_t end = back.ReadBinary(firstBytes, 0);  // a throw here is a finding
    if (end != firstBytes.Size()) Fail();
    YMemoryStream second;
    WriteForm(back, second);
    if (second.Size() != firstBytes.Size() ||
        std::memcmp(second.GetData(), firstBytes.Data(), static_cast<size_t>(firstBytes.Size())) != 0) {
      Fail();
    }
    previous = value;
  }

  block.Clear();
  return 0;
}
