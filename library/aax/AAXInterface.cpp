#include "aax/AAXInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace aax {

namespace {

// The chunk's words are little-endian whatever the machine, so a chunk moves between machines.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int32_t shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

void PutDouble(std::vector<uint8_t>& out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int32_t shift = 0; shift < 64; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads what a chunk holds and fails, rather than reading past its end, on a short one.
class ChunkReader {
 public:
  ChunkReader(const uint8_t* data, int32_t size) : data_(data), size_(size) {}
  bool Int32(int32_t& value) {
    if (size_ - position_ < 4) return false;
    uint32_t bits = 0;
    for (int32_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
    position_ += 4;
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool Double(double& value) {
    if (size_ - position_ < 8) return false;
    uint64_t bits = 0;
    for (int32_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
    position_ += 8;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
  }
  bool Text(int32_t length, std::string& text) {
    if (length < 0 || size_ - position_ < length) return false;
    text.assign(reinterpret_cast<const char*>(data_ + position_), static_cast<size_t>(length));
    position_ += length;
    return true;
  }
  bool AtEnd() const noexcept { return position_ == size_; }

 private:
  const uint8_t* data_;
  int32_t size_;
  int32_t position_ = 0;
};

}  // namespace

void Parameter::SetNormalizedValue(double value) noexcept {
  double v = value >= 0.0 ? std::min(value, 1.0) : 0.0;  // NaN fails the test and goes to 0
  if (info_.taper == Taper::TwoState) v = v >= 0.5 ? 1.0 : 0.0;
  value_ = v;
}

Parameter& ParameterManager::Add(ParameterInfo info) {
  if (byId_.count(info.id) != 0) throw std::invalid_argument("parameter id registered twice: " + info.id);
  auto parameter = std::make_unique<Parameter>(std::move(info));
  Parameter& added = *parameter;
  parameters_.push_back(std::move(parameter));
  try {
    byId_.emplace(added.Id(), &added);
  } catch (...) {
    parameters_.pop_back();
    throw;
  }
  return added;
}

Parameter* ParameterManager::Find(std::string_view id) const noexcept {
  try {
    const auto found = byId_.find(std::string(id));
    return found != byId_.end() ? found->second : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void ParameterManager::Reserve(int32_t count) {
  if (count <= 0) return;
  parameters_.reserve(static_cast<size_t>(count));
  byId_.reserve(static_cast<size_t>(count));
}

void PacketDispatcher::RegisterPacket(std::string_view id, int32_t field) {
  for (auto& entry : entries_) {
    if (entry.first == id) {
      entry.second = field;
      return;
    }
  }
  entries_.emplace_back(std::string(id), field);
}

int32_t PacketDispatcher::GetField(std::string_view id) const noexcept {
  for (const auto& entry : entries_) {
    if (entry.first == id) return entry.second;
  }
  return -1;
}

Result AAX_CEffectParameters::NotificationReceived(uint32_t type, const void* data, uint32_t size) {
  (void)type;
  (void)data;
  (void)size;
  ++handledNotifications_;
  return kSuccess;
}

Result AAX_CEffectParameters::GetParameterName(const char* id, String* name) {
  const Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr || name == nullptr) return kErrorNullObject;
  name->Set(parameter->Info().name);
  return kSuccess;
}

Result AAX_CEffectParameters::GetParameterNameOfLength(const char* id, String* name, int32_t length) {
  const Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr || name == nullptr) return kErrorNullObject;
  const std::string& full = parameter->Info().name;
  name->Set(std::string_view(full).substr(0, static_cast<size_t>(std::max(length, 0))));
  return kSuccess;
}

Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(const char* id, double* value) {
  const Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr || value == nullptr) return kErrorNullObject;
  *value = parameter->Info().defaultValue;
  return kSuccess;
}

Result AAX_CEffectParameters::GetParameterStringFromValue(const char* id, double value, String* text,
                                                          int32_t maxLength) {
  const Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr || text == nullptr) return kErrorNullObject;
  const ParameterInfo& info = parameter->Info();
  std::string answer;
  if (info.taper == Taper::TwoState && info.displayTexts.size() == 2) {
    answer = info.displayTexts[value >= 0.5 ? 1 : 0];
  } else {
    answer = std::to_string(value);
  }
  text->Set(std::string_view(answer).substr(0, static_cast<size_t>(std::max(maxLength, 0))));
  return kSuccess;
}

Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* id, double* value) {
  const Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr || value == nullptr) return kErrorNullObject;
  *value = parameter->GetNormalizedValue();
  return kSuccess;
}

Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* id, double value) {
  Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr) return kErrorNullObject;
  parameter->SetNormalizedValue(value);
  return kSuccess;
}

Result AAX_CEffectParameters::SetParameterNormalizedRelative(const char* id, double delta) {
  Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr) return kErrorNullObject;
  parameter->SetNormalizedValue(parameter->GetNormalizedValue() + delta);
  return kSuccess;
}

Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, UpdateSource source) {
  (void)source;
  Parameter* parameter = id != nullptr ? parameters_.Find(id) : nullptr;
  if (parameter == nullptr) return kErrorNullObject;
  parameter->SetNormalizedValue(value);
  return kSuccess;
}

Result AAX_CEffectParameters::ResetFieldData(int32_t field, void* data, uint32_t size) {
  (void)field;
  (void)data;
  (void)size;
  return kSuccess;
}

Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) {
  if (count == nullptr) return kErrorNullObject;
  *count = 1;
  return kSuccess;
}

Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, uint32_t* id) {
  if (id == nullptr) return kErrorNullObject;
  if (index != 0) {
    *id = 0;
    return kErrorInvalidChunkIndex;
  }
  *id = kParameterChunkId;
  return kSuccess;
}

std::vector<uint8_t> AAX_CEffectParameters::SerializeParameters() const {
  std::vector<uint8_t> out;
  PutInt32(out, parameters_.Count());
  for (int32_t i = 0; i < parameters_.Count(); ++i) {
    const Parameter& parameter = parameters_.Get(i);
    PutInt32(out, static_cast<int32_t>(parameter.Id().size()));
    out.insert(out.end(), parameter.Id().begin(), parameter.Id().end());
    PutDouble(out, parameter.GetNormalizedValue());
  }
  return out;
}

Result AAX_CEffectParameters::GetChunkSize(uint32_t id, int32_t* size) {
  if (size == nullptr || id != kParameterChunkId) return kErrorNullObject;
  *size = static_cast<int32_t>(SerializeParameters().size());
  return kSuccess;
}

Result AAX_CEffectParameters::GetChunk(uint32_t id, ChunkRecord* chunk) {
  if (chunk == nullptr || id != kParameterChunkId) return kErrorNullObject;
  const std::vector<uint8_t> bytes = SerializeParameters();
  if (static_cast<int64_t>(bytes.size()) > chunk->capacity) return kErrorIncorrectChunkSize;
  std::memcpy(chunk->Data(), bytes.data(), bytes.size());
  chunk->size = static_cast<int32_t>(bytes.size());
  return kSuccess;
}

Result AAX_CEffectParameters::SetChunk(uint32_t id, const ChunkRecord* chunk) {
  if (chunk == nullptr || id != kParameterChunkId) return kErrorNullObject;
  if (chunk->size < 0 || chunk->size > chunk->capacity) return kErrorIncorrectChunkSize;
  // Read everything first: a chunk that fails half-way must change nothing.
  ChunkReader reader(chunk->Data(), chunk->size);
  int32_t count = 0;
  if (!reader.Int32(count) || count < 0) return kErrorIncorrectChunkSize;
  std::vector<std::pair<Parameter*, double>> values;
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    std::string key;
    double value = 0.0;
    if (!reader.Int32(length) || !reader.Text(length, key) || !reader.Double(value)) return kErrorIncorrectChunkSize;
    // Parameters of other versions are skipped; the rest keep their values.
    if (Parameter* parameter = parameters_.Find(key)) values.emplace_back(parameter, value);
  }
  if (!reader.AtEnd()) return kErrorIncorrectChunkSize;
  for (const auto& [parameter, value] : values) parameter->SetNormalizedValue(value);
  return kSuccess;
}

Result AAX_CEffectParameters::TouchParameter(const char* id) {
  return host_.automation != nullptr ? host_.automation->TouchParameter(id) : kErrorNullObject;
}

Result AAX_CEffectParameters::SetParameterValue(const char* id, double value) {
  return host_.automation != nullptr ? host_.automation->SetParameterValue(id, value) : kErrorNullObject;
}

Result AAX_CEffectParameters::ReleaseParameter(const char* id) {
  return host_.automation != nullptr ? host_.automation->ReleaseParameter(id) : kErrorNullObject;
}

}  // namespace aax
