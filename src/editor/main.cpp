/*
 * The room editor's entry point.  There are no arguments and no settings:
 * the editor works on the files of the current folder.
 */
#include <allegro.h>

#include "editor/startup.h"

int main() { return start_editor(); }
END_OF_MAIN()
