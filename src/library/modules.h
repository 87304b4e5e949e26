#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct lua_State;

// Installs the library's module objects as globals of the given interpreter state.
void RegisterModules(lua_State *state);

// The names a module hands to scripts, read from the registration lists rather than
// from an interpreter state: safe on any thread, and what a script did to the
// globals or their metatables cannot change or break it.
struct ModuleMembers
{
    QString name;
    QStringList functions;
    QStringList properties;
};

// An object that a module function returns, with the methods it carries.
struct ObjectMembers
{
    QString kind;        // the name the reference gives it, "diagram"
    QString constructor; // the call that makes one, "dia.new"
    QStringList methods;
};

// The ten modules in registration order.
std::vector<ModuleMembers> LibraryModuleMembers();
// The modules' global names, as the editor colours them.
QStringList LibraryModuleNames();
std::vector<ObjectMembers> LibraryObjectMembers();
