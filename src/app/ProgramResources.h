// Resource ids shared by the program's code and its resource script; plain macros, so that the
// resource compiler reads this file too.
#ifndef LUMENVIK_PROGRAM_RESOURCES_H
#define LUMENVIK_PROGRAM_RESOURCES_H

// The lowest icon id, so that the shell shows this icon for the executable.
#define LUMENVIK_ICON_ID 1

#endif
