// Building resource library blocks for tests: the 12-byte header, a definition (text XML, which
// the loader detects like the compressed form) and the data block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"

namespace core_test {

inline void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// header (reserved, D, N) + definition + data; the sizes may be overridden to lie.
inline std::vector<uint8_t> MakeLibraryBlock(const std::string& definition, const std::string& data,
                                             int64_t definitionSize = -1, int64_t dataSize = -1) {
  std::vector<uint8_t> out;
  PutInt32(out, 0);
  PutInt32(out, static_cast<int32_t>(definitionSize >= 0 ? definitionSize : static_cast<int64_t>(definition.size())));
  PutInt32(out, static_cast<int32_t>(dataSize >= 0 ? dataSize : static_cast<int64_t>(data.size())));
  out.insert(out.end(), definition.begin(), definition.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline std::string ZlibCompress(const std::string& bytes) {
  YMemoryStream target;
  {
    YZLIBStream deflater;
    deflater.Open(&target, true, 100);
    deflater.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    deflater.Finish();
    deflater.Close();
  }
  return std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.Size()));
}

struct TestResource {
  std::string id;
  std::string bytes;
  bool compressed = false;
};

// A well-formed library of the given resources, stored one after the other in the data block.
inline std::vector<uint8_t> MakeLibrary(const std::vector<TestResource>& resources) {
  std::string definition = "<library><resources>";
  std::string data;
  for (const TestResource& r : resources) {
    const std::string stored = r.compressed ? ZlibCompress(r.bytes) : r.bytes;
    definition += "<resource id=\"" + r.id + "\" size=\"" + std::to_string(stored.size()) + "\" offset=\"" +
                  std::to_string(data.size()) + "\"" + (r.compressed ? " compressed=\"1\"" : "") + "/>";
    data += stored;
  }
  definition += "</resources></library>";
  return MakeLibraryBlock(definition, data);
}

}  // namespace core_test
