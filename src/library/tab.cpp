#include "modulelists.h"

// The tab functions arrive with the views that carry them out.

extern const FunctionListEntry tabFunctions[] = {
    {nullptr, nullptr},
};

extern const PropertyListEntry tabProperties[] = {
    {nullptr, nullptr, nullptr},
};
