#include "model/graph/YGraphObject.h"

YString YGraphMarker::FormatValue(const YGraphValueFormatter& formatter, double value) const {
  if (formatter.format == nullptr) return YString();
  return formatter.format(value, formatter.context);
}
