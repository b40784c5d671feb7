/*
 * The headless editor for tests: a temporary folder holding the sample data
 * (the current folder while a test runs), the script host, and the editor
 * opened as start-up leaves it, ready for its first pass.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script_host.h"

#include "editor/loop/editor_state.h"

#include "support/temp_folder.h"

// A temporary folder of sample data, the current folder for its lifetime
// (for benchmarks and tools; tests use EditorTest).
struct SampleFolder {
    SampleFolder();
    ~SampleFolder();
    std::string folder, old_cwd;
    bool ok = false;
};

// Opens the headless editor on the current folder from a clean start.
bool open_headless_editor();

// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> entries_of(const std::string &dir);

// The bytes of a file ("" if it cannot be read) and writing one.
std::vector<unsigned char> read_file(const std::string &path);
bool write_file(const std::string &path, const std::vector<unsigned char> &bytes);

class EditorTest : public ::testing::Test {
  public: // table cases call it through a reference
    // One pass with `keys` held from its start to its end.
    void pass_holding(std::initializer_list<int> keys);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the sample data into the folder; tests that want other files
    // override this and write their own (it runs before the editor opens).
    virtual void write_data();
    // Whether SetUp opens the editor (start-up tests open it themselves).
    virtual bool open_at_setup() { return true; }

    // Runs one pass of the main loop.
    void pass();
    // Runs passes until the loop is back at the room view in state 0 or 1.
    void pass_until_idle(int limit = 100);

    // Holds a key for exactly the next pass (released at its first wait).
    void tap_in_next_pass(int scancode);

    int pixel(int x, int y) const { return getpixel(editor_screen, x, y); }

    std::string folder;
    std::string old_cwd;
};
