/*
 * The prompt line and text entry.  (Built with the panel and text entry work.)
 */
#include "prompt.h"

#include "editor/text.h"
#include "host/host.h"

char text_buffer[64];
int echo_x = 0;
char typed_file_name[FILE_NAME_MAX + 1];

void show_prompt(const char *text, int colour) { draw_text(editor_screen, text, 0, 140, colour); }

void open_input_box() {}
void flush_keys() {}
int echo_key(int value) { return value & 0xFF; }
void type_file_name(const char *, bool) {}
void finish_entry() {}
void reset_prompt_state() { echo_x = 0; }
