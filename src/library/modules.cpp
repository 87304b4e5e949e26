#include "modules.h"

void RegisterModules(lua_State *state)
{
    (void)state;
}
