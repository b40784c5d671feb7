/*
 * Text on the picture, checked against the library's own font.
 */
#include "screen_text.h"

#include "host/host.h"

#include <algorithm>

::testing::AssertionResult shows_text(int x, int y, const std::string &text, int colour) {
    // The blanks go into a copy, so a failure message still quotes the text as it was given.
    std::string shown = text;
    for (char &c : shown) {
        unsigned char u = (unsigned char)c;
        if (u < 32 || u > 126)
            c = ' ';
    }
    int w = 8 * (int)shown.size();
    // An empty text still gets a bitmap one pixel wide, but w stays 0, so nothing is compared and
    // the check succeeds.
    BITMAP *want = create_bitmap_ex(8, w > 0 ? w : 1, 8);
    clear_to_color(want, 0);
    // Background 0 (not -1, which is transparent) makes the pixels around each glyph part of the
    // comparison, so remains of another text fail it.
    textout_ex(want, font, shown.c_str(), 0, 0, colour, 0);
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < w; dx++) {
            int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= PICTURE_W || py >= PICTURE_H)
                continue;
            int got = getpixel(editor_screen, px, py);
            int expected = getpixel(want, dx, dy);
            if (got != expected) {
                destroy_bitmap(want);
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px << ", "
                       << py << ") is " << got << ", expected " << expected << " (character "
                       << dx / 8 << ")";
            }
        }
    destroy_bitmap(want);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult cell_filled(int x, int y, int colour) {
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < 8; dx++) {
            // Nothing is clipped here: getpixel gives -1 outside the bitmap, so a cell partly off
            // the picture fails for any real colour.
            int got = getpixel(editor_screen, x + dx, y + dy);
            if (got != colour)
                return ::testing::AssertionFailure() << "cell (" << x << ", " << y << "): pixel ("
                                                     << x + dx << ", " << y + dy << ") is " << got
                                                     << ", expected " << colour;
        }
    return ::testing::AssertionSuccess();
}

std::string prompt_line_for(const std::string &text) {
    const size_t cells = 32;
    size_t begin = 0, end = text.size();
    // Padding goes only while the text is too long. With one leading and three trailing spaces in
    // 34 characters, the leading one and one trailing one go, leaving 32.
    while (end - begin > cells && text[begin] == ' ')
        begin++;
    while (end - begin > cells && text[end - 1] == ' ')
        end--;
    // A text still too long loses its right end; a shorter one is filled with blanks, which makes
    // shows_prompt check the rest of the line too.
    std::string line = text.substr(begin, std::min(end - begin, cells));
    line.resize(cells, ' ');
    return line;
}

::testing::AssertionResult shows_prompt(const std::string &text, int colour) {
    return shows_text(0, 140, prompt_line_for(text), colour);
}

// Each cell matched against every printable character in `colour`.
std::string text_shown(int x, int y, int cells, int colour) {
    std::string text;
    // Only cells with all eight columns on the picture are read: at a width of 360 and x = 0, the
    // last starts at 352.
    for (int i = 0; i < cells && x + 8 * i + 7 < PICTURE_W; i++) {
        // '?' also means "not found yet", so the first match ends the search. A real question mark
        // and an unreadable cell therefore read the same.
        char found = '?';
        for (int c = 32; c <= 126 && found == '?'; c++)
            if (shows_text(x + 8 * i, y, std::string(1, (char)c), colour))
                found = (char)c;
        text += found;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
