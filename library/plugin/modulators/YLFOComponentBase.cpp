/*
 * Drops any remaining event connections when a modulator component is destroyed.
 */
#include "plugin/modulators/YLFOComponentBase.h"

YLFOComponentBase::~YLFOComponentBase() { DisconnectAll(); }
