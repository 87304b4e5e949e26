#include "modules.h"

#include "modulelists.h"

#include <lua.h>

namespace {

struct ModuleListEntry
{
    const char *name;
    const FunctionListEntry *functions;
    const PropertyListEntry *properties;
};

// Scripts may rely on this order only through the globals, but it is kept fixed so
// that registration is the same in every state.
const ModuleListEntry moduleList[] = {
    {"sys", sysFunctions, sysProperties},
    {"bit", bitFunctions, bitProperties},
    {"dia", diaFunctions, diaProperties},
    {"tab", tabFunctions, tabProperties},
    {"gfx", gfxFunctions, gfxProperties},
    {"vgfx", vgfxFunctions, vgfxProperties},
    {"math_ex", mathExFunctions, mathExProperties},
    {"array", arrayFunctions, arrayProperties},
    {"crc", crcFunctions, crcProperties},
    {"string_ex", stringExFunctions, stringExProperties},
};

} // namespace

void RegisterModules(lua_State *state)
{
    for (const ModuleListEntry &module : moduleList) {
        lua_newtable(state);
        CreateModuleObject(state, module.name, module.functions, module.properties);
    }
}
