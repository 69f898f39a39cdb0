/*
 * Returns array blocks to the aligned heap, keeping the platform header out of the template's
 * header.
 */
#include "core/containers/YAlignedArrayRecord.h"

#include "platform/YAlignedHeap.h"

void FreeAlignedArrayBlock(void* data) noexcept { AlignedFree(data); }

void FreeAlignedArray(YAlignedArrayRecord& array) noexcept { FreeAlignedArray(array.data, array.capacity, array.count); }
