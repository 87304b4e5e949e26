#pragma once

#include "moduleobject.h"

// The function and property lists of the ten modules, one pair per module source.
extern const FunctionListEntry sysFunctions[];
extern const PropertyListEntry sysProperties[];
extern const FunctionListEntry bitFunctions[];
extern const PropertyListEntry bitProperties[];
extern const FunctionListEntry diaFunctions[];
extern const PropertyListEntry diaProperties[];
extern const FunctionListEntry tabFunctions[];
extern const PropertyListEntry tabProperties[];
extern const FunctionListEntry gfxFunctions[];
extern const PropertyListEntry gfxProperties[];
extern const FunctionListEntry vgfxFunctions[];
extern const PropertyListEntry vgfxProperties[];
extern const FunctionListEntry mathExFunctions[];
extern const PropertyListEntry mathExProperties[];
extern const FunctionListEntry arrayFunctions[];
extern const PropertyListEntry arrayProperties[];
extern const FunctionListEntry crcFunctions[];
extern const PropertyListEntry crcProperties[];
extern const FunctionListEntry stringExFunctions[];
extern const PropertyListEntry stringExProperties[];

// The methods of the diagram object that dia.new hands out.
extern const FunctionListEntry diagramMethods[];
