/*
 * Defines the one process-wide flag, false before dynamic initialisation starts.
 */
#include "gui/system/YBitwigHostFlag.h"

std::atomic<bool> BitwigHostFlag{false};
