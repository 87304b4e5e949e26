#include "modulelists.h"

// The gfx functions arrive with the views that carry them out.

extern const FunctionListEntry gfxFunctions[] = {
    {nullptr, nullptr},
};

extern const PropertyListEntry gfxProperties[] = {
    {nullptr, nullptr, nullptr},
};
