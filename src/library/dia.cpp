#include "modulelists.h"

// The dia functions arrive with the views that carry them out.

extern const FunctionListEntry diaFunctions[] = {
    {nullptr, nullptr},
};

extern const PropertyListEntry diaProperties[] = {
    {nullptr, nullptr, nullptr},
};
