/*
 * The world file.  (Built with the save and load work.)
 */
#include "world_file.h"

void encode_world(unsigned char *) {}
void decode_world(const unsigned char *) {}
bool write_world_file(const char *) { return false; }
bool read_world_file(const char *) { return false; }
void save_world() {}
void load_world() {}
