/*
 * Stops the build where the shared tempo atomic would need a lock.
 */
#include "gui/system/YCurrentTempo.h"

static_assert(std::atomic<double>::is_always_lock_free);
