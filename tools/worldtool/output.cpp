/*
 * printf-style appending to a string.
 */
#include "output.h"

#include <cstdarg>
#include <cstdio>

// Formats into the end of `out`, any length.
void appendf(std::string &out, const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        size_t at = out.size();
        out.resize(at + (size_t)n + 1);
        std::vsnprintf(&out[at], (size_t)n + 1, format, again);
        out.resize(at + (size_t)n);
    }
    va_end(again);
}
