/*
 * The editor with its file commands run through the real main loop: the
 * command key held for a pass, the file name typed, a question on the way
 * answered and its text kept.
 */
#pragma once

#include "support/editor_fixture.h"

#include <string>

class FileCommandTest : public EditorTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One pass with `scancode` held and `typed` then Enter given to the
    // entry; a question on the way (the only thing that looks at the keys
    // without waiting) is answered with `answer` tapped, and its text kept in
    // `asked`.  A load over unsaved changes is answered Y.
    void command_through_the_loop(int scancode, const std::string &typed, int answer = 0);
    void save_as(const std::string &typed, int answer = 0) { command_through_the_loop(KEY_S, typed, answer); }
    void load_from(const std::string &typed) { command_through_the_loop(KEY_L, typed); }

    // The prompt line's text in the questions' colour.
    static std::string prompt_text();
    std::string asked;
};
