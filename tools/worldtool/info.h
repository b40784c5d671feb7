/*
 * worldtool info: what each room of the world in the tables holds, as text
 * or as one JSON document.
 */
#pragma once

#include <string>

// The description of rooms 0..59 of the world in the tables.
std::string world_info_text();

// The same as one JSON document.
std::string world_info_json();
