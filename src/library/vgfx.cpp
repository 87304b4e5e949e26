#include "modulelists.h"

// The vgfx functions arrive with the views that carry them out.

extern const FunctionListEntry vgfxFunctions[] = {
    {nullptr, nullptr},
};

extern const PropertyListEntry vgfxProperties[] = {
    {nullptr, nullptr, nullptr},
};
