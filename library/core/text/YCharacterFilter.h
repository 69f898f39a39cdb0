// Character filters: which units a text field accepts, and which key groups the on-screen keyboard
// offers for it. Each filter is a stateless class with one shared, immutable instance.
#pragma once

#include <cstdint>

class YCharacterFilter {
 public:
  // True when the unit is accepted.
  virtual bool Accept(const char16_t* unit) const noexcept = 0;
  // Writes the key-group flags (1 = letter rows, 2 = number block) through flags; returns flags.
  virtual uint8_t* GetKeyGroups(uint8_t* flags) const noexcept = 0;

  // The flags the keyboard takes for a field without a filter.
  static constexpr uint8_t kNoFilterKeyGroups = 23;

 protected:
  constexpr YCharacterFilter() = default;
  ~YCharacterFilter() = default;
};

// Every unit.
class YAnyCharacterFilter final : public YCharacterFilter {
 public:
  constexpr YAnyCharacterFilter() = default;
  bool Accept(const char16_t* unit) const noexcept override;
  uint8_t* GetKeyGroups(uint8_t* flags) const noexcept override;
  static const YAnyCharacterFilter& Instance() noexcept;
};

// ASCII letters and digits.
class YAlphanumericFilter final : public YCharacterFilter {
 public:
  constexpr YAlphanumericFilter() = default;
  bool Accept(const char16_t* unit) const noexcept override;
  uint8_t* GetKeyGroups(uint8_t* flags) const noexcept override;
  static const YAlphanumericFilter& Instance() noexcept;
};

// Digits and '-'.
class YIntegerFilter final : public YCharacterFilter {
 public:
  constexpr YIntegerFilter() = default;
  bool Accept(const char16_t* unit) const noexcept override;
  uint8_t* GetKeyGroups(uint8_t* flags) const noexcept override;
  static const YIntegerFilter& Instance() noexcept;
};

// Digits, ',', '-' and '.' (a decimal comma is accepted like a point).
class YDecimalFilter final : public YCharacterFilter {
 public:
  constexpr YDecimalFilter() = default;
  bool Accept(const char16_t* unit) const noexcept override;
  uint8_t* GetKeyGroups(uint8_t* flags) const noexcept override;
  static const YDecimalFilter& Instance() noexcept;
};
