// YInlineRecordArray64: the member of the inline record arrays for 64-byte records (per-channel
// filter histories and the like), on a plain heap block beyond two records. See YInlineRecordArray.h.
#pragma once

#include "dsp/memory/YInlineRecordArray.h"
