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

// Function and property lists both end with a null name.
template <typename Entry>
QStringList Names(const Entry *entry)
{
    QStringList names;
    for (; entry->name; ++entry)
        names.append(QLatin1String(entry->name));
    return names;
}

} // namespace

void RegisterModules(lua_State *state)
{
    for (const ModuleListEntry &module : moduleList) {
        lua_newtable(state);
        CreateModuleObject(state, module.name, module.functions, module.properties);
    }
}

std::vector<ModuleMembers> LibraryModuleMembers()
{
    std::vector<ModuleMembers> modules;
    for (const ModuleListEntry &module : moduleList)
        modules.push_back({QLatin1String(module.name), Names(module.functions), Names(module.properties)});
    return modules;
}

QStringList LibraryModuleNames()
{
    QStringList names;
    for (const ModuleListEntry &module : moduleList)
        names << QLatin1String(module.name);
    return names;
}

std::vector<ObjectMembers> LibraryObjectMembers()
{
    return {{QStringLiteral("diagram"), QStringLiteral("dia.new"), Names(diagramMethods)}};
}
