// STUB: replaced by the real sample buffer at merge
#pragma once

class YSampleBuffer { public: void FreeSampleBuffers() noexcept {} };
