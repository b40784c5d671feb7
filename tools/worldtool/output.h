/*
 * Text output of the tool's commands: every command builds its whole output
 * as a string, so tests can run a command in-process and read what it said.
 */
#pragma once

#include <string>

// Appends printf-style text to `out`.
void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
