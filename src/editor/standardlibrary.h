#pragma once

// One name of Lua 5.1's standard library as scripts see it: a basic function
// ("print"), a library function ("string.format") or a value ("_VERSION", "math.pi").
// Functions carry their arguments and a one-line summary for the call tip; a value
// has null arguments.
struct StandardName
{
    const char *name;
    const char *arguments;
    const char *summary;
};

// The standard names, ending with a null name.
extern const StandardName standardNames[];
