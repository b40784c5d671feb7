/*
 * Opaque 8 x 8 text with non-printable bytes shown blank.
 */
#include "text.h"

#include <cstring>

void draw_text(BITMAP *target, const char *text, int x, int y, int colour) {
    // Allegro would draw other bytes as '^' or as Latin-1 glyphs; the editor
    // shows them as blank cells, so map them to spaces first.
    char line[256];
    size_t n = std::strlen(text);
    if (n >= sizeof line)
        n = sizeof line - 1;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)text[i];
        line[i] = (c >= 32 && c <= 126) ? (char)c : ' ';
    }
    line[n] = '\0';
    if (n > 0)
        textout_ex(target, font, line, x, y, colour, 0);
}
