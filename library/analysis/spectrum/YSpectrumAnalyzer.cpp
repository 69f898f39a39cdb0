#include "analysis/spectrum/YSpectrumAnalyzer.h"

YSpectrumAnalyzer::YSpectrumAnalyzer() noexcept = default;

YSpectrumAnalyzer::~YSpectrumAnalyzer() = default;
