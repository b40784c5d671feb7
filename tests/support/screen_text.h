/*
 * Looking at text on the editor's picture: what the library's 8 x 8 font
 * would show for a string, drawn opaque on colour 0, compared cell by cell
 * with what is on editor_screen.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

// Whether the picture shows `text` with its top-left corner at (x, y) in
// `colour`: every pixel of its cells that lies on the picture.  Bytes
// outside 32..126 are expected as blank cells.
::testing::AssertionResult shows_text(int x, int y, const std::string &text, int colour);

// Whether every pixel of the 8 x 8 cell at (x, y) is `colour`.
::testing::AssertionResult cell_filled(int x, int y, int colour);

// The text the prompt line shows for `text`: the whole 32-cell line, the
// text's padding dropped where it is too long (leading spaces first), the
// rest blank.
std::string prompt_line_for(const std::string &text);

// Whether the prompt line at (0, 140) shows `text` in `colour` as its whole
// line, with nothing of an earlier text beside it.
::testing::AssertionResult shows_prompt(const std::string &text, int colour);

// The text the picture shows in `colour` from (x, y) on, read cell by cell
// for `cells` cells against the font; trailing blanks dropped, a cell that
// is no character of that colour read as '?'.
std::string text_shown(int x, int y, int cells, int colour);
