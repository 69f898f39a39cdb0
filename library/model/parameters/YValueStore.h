// Single values and lists of numbers stored as attributes of one settings item, in the one-routine
// store convention (the context's direction decides). A value is written only when it differs from
// its default (doubles by 1e-10 or more); a missing attribute loads as the default, and so does a
// number that is not finite, so no NaN or infinity read from a state reaches a setting.
//
//   StoreDouble(context, "Smoothness", settings.Smoothness, 0.0);
//   StoreFlag(context, "Normalize", generator.Normalize, 1);               // written as 0 when off
//   StoreDoubleList(context, settings.StepValues, count, "Item", 0, 1.0);  // "Item0", "Item1" ...
//   StoreIntArray(context, generator.StepTypes, count, "Types", 0, 0);
//
// Lists store value i under the key followed by the decimal number first + i. The caller keeps n
// within its array; n of 0 or less stores nothing. Threads: the caller's (stores run on the thread
// that saves or loads the state). Nothing here throws except ReadIndexedValues, as it says.
#pragma once

#include <cstdint>

class YString;
class YVariant;
class YXMLItem;
struct YStoreContext;

// The value of the first attribute of that name, or null.
const YVariant* FindStoredValue(const YXMLItem& item, const char* key);

// key + decimal number ("Item" 15 gives "Item15"); keys are short literals, so the text always fits.
YString NumberedKey(const char* key, int32_t number);

// Doubles (written as double variants) with a default.
void StoreDouble(const YStoreContext& context, const char* key, double& value, double byDefault);
// Measured or generated doubles: always written; a missing or non-finite one leaves value as it was.
void StoreMeasuredDouble(const YStoreContext& context, const char* key, double& value);
// Flags, written as 8-bit integers (1, or 0 for a flag that is on by default); any non-zero number
// loads as on.
void StoreFlag(const YStoreContext& context, const char* key, uint8_t& flag, uint8_t byDefault);
void StoreFlag(const YStoreContext& context, const char* key, bool& flag, bool byDefault);
// 32-bit integers with a default.
void StoreInt(const YStoreContext& context, const char* key, int32_t& value, int32_t byDefault);

// Saving writes value i as a double when it differs from byDefault by 1e-10 or more; loading sets
// value i from its attribute, or to byDefault when the attribute is missing or not a finite number.
void StoreDoubleList(const YStoreContext& context, double* values, int32_t n, const char* key, int32_t first,
                     double byDefault);

// As StoreDoubleList, but loading also reads the older form in which value i is the required
// attribute "value" of a child item of that name; such a child without "value" throws "Could not find
// required attribute (value)." with the values before it already read.
void StoreDoubleArray(const YStoreContext& context, double* values, int32_t n, const char* key, int32_t first,
                      double byDefault);

// Exactly 32 doubles (a step sequence): saving writes all of them as doubles; loading reads value i
// from the "value" of a child item of that name, else from the attribute of that name, and a value
// missing from both (or a child without "value") as 0. The numbers are taken as stored, not finite
// ones included: the owner brings them into its range.
void StoreDoubleArray32(const YStoreContext& context, double* values, const char* key, int32_t first);

// Saving writes value i as a 32-bit integer when it differs from byDefault; loading takes the
// "value" of a child item of that name, else the attribute of that name, else byDefault.
void StoreIntArray(const YStoreContext& context, int32_t* values, int32_t n, const char* key, int32_t first,
                   int32_t byDefault);

// Loading only: value i from the required attribute "value" of a child item of that name, or else
// from the attribute of that name (0 when missing). A child without "value" throws "Could not find
// required attribute (value)." with the values before it already read. A number that is not finite
// or beyond the float range leaves its entry as it was.
void ReadIndexedValues(const YStoreContext& context, float* values, int32_t n, const char* prefix, int32_t first);

// The child item a section stores into, created when missing and removed again when the section
// leaves it without attributes and subitems, so that neither direction leaves an empty item behind.
class YSectionItem {
 public:
  YSectionItem(YXMLItem& parent, const char* name);
  YSectionItem(const YSectionItem&) = delete;
  YSectionItem& operator=(const YSectionItem&) = delete;
  ~YSectionItem();

  YXMLItem& Get() const noexcept { return item_; }

 private:
  YXMLItem& item_;
};
