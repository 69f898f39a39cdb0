/*
 * Emits the YButton instantiation that the header declares as extern.
 */
#include "gui/controls/buttons/YControlAcceptFiles.h"

template class YControlAcceptFilesT<YButton>;
