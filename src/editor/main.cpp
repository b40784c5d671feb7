/*
 * The room editor's entry point: roomedit [--data DIR] [WORLD].  The
 * arguments and the run are the editor's (editor/loop/command_line.h).
 */
#include <allegro.h>

#include "editor/loop/command_line.h"

int main(int argc, char **argv) { return editor_main(argc, argv); }
END_OF_MAIN()
