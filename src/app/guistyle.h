#pragma once

class QActionGroup;
class QString;

// Makes the named style the application's style; an empty name, or one the style
// factory cannot create, changes nothing.
void applyGuiStyle(const QString &name);

// Checks the first entry whose text names the style in use, letter case ignored: the
// factory's keys and the styles' object names are spelled differently.
void checkStyleInUse(const QActionGroup *group);
