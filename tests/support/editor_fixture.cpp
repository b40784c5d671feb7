/*
 * The headless editor fixture.
 */
#include "editor_fixture.h"

#include "assets/datafiles.h"
#include "canvas/palette_cycle.h"
#include "editor/base/text_entry.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "monsters/wizard.h"
#include "sample_data.h"
#include "world/world.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <cstdlib>
#include <unistd.h>

// Runs the editor without a display on a temporary folder that is both the current directory and
// the home of its recovery state. EditorTest writes the sample data there, resets script and
// editor state, then opens the editor, and a test drives it pass by pass with scripted keys.
// SampleFolder prepares the same ground without opening anything, so its users call
// open_headless_editor afterwards. Both go back to the old directory before the folder is removed.
std::vector<std::string> entries_of(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<unsigned char> read_file(const std::string &path) {
    std::vector<unsigned char> bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back((unsigned char)c);
    std::fclose(f);
    return bytes;
}

bool write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector's data() may be null, which fwrite must not get.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it happens even after a short write, and its result counts
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Where the process was before the test or benchmark moved into a folder.
static std::string current_folder() {
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : "/";
}

// The user's own recovery folder inside the test's folder, never the real
// home's.
static void keep_state_in(const std::string &folder) {
    setenv("XDG_STATE_HOME", (folder + "/.state").c_str(), 1);
}

SampleFolder::SampleFolder() {
    old_cwd = current_folder();
    folder = make_temp_folder();
    keep_state_in(folder);
    // The chain stops at the first failure: chdir is not tried unless the folder exists and
    // write_sample_data returned an empty error text.
    ok = !folder.empty() && write_sample_data(folder, DatFormat{}).empty() &&
         chdir(folder.c_str()) == 0;
}

SampleFolder::~SampleFolder() {
    script_reset();
    unload_datafiles();
    if (chdir(old_cwd.c_str()) != 0)
        std::perror("chdir");
    remove_folder(folder);
}

bool open_headless_editor() {
    script_reset();
    reset_editor_state();
    return open_editor() == 0;
}

void EditorTest::write_data() {
    ASSERT_EQ(write_sample_data(folder, DatFormat{}), "");
}

void EditorTest::SetUp() {
    old_cwd = current_folder();
    folder = make_temp_folder();
    ASSERT_FALSE(folder.empty());
    keep_state_in(folder);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    write_data();
    script_reset();
    reset_editor_state();
    if (open_at_setup()) {
        ASSERT_EQ(open_editor(), 0);
        // Drops what start-up recorded, so a test sees only the waits and palette writes of its
        // own passes.
        script_waits.clear();
        script_palette_writes.clear();
    }
}

void EditorTest::TearDown() {
    script_reset();
    unload_datafiles();
    if (chdir(old_cwd.c_str()) != 0)
        std::perror("chdir");
    remove_folder(folder);
}

void EditorTest::pass() { run_pass(); }

void EditorTest::pass_holding(std::initializer_list<int> keys) {
    for (int k : keys)
        script_key(k, true);
    pass();
    for (int k : keys)
        script_key(k, false);
}

// The state is looked at after each pass, so one pass runs even if the loop is idle already. FAIL
// ends only this function; the caller carries on unless it checks.
void EditorTest::pass_until_idle(int limit) {
    for (int i = 0; i < limit; i++) {
        run_pass();
        if (loop_state.entry == STEP_DRAW_ROOM_VIEW && placement_state <= 1)
            return;
    }
    FAIL() << "the editor did not come back to the room view";
}

// The new hook sits in front of the current one: at the first wait it lets the key go, puts the
// earlier hook back and passes the same wait on, so a hook that counts waits misses none. Two taps
// before one pass nest, and both keys are released at that wait.
void EditorTest::tap_in_next_pass(int scancode) {
    script_key(scancode, true);
    auto previous = script_on_wait;
    script_on_wait = [scancode, previous](int ms) {
        script_key(scancode, false);
        // Assigning the hook destroys this closure and its captures: keep
        // the earlier hook in a local first.
        auto earlier = previous;
        script_on_wait = earlier;
        if (earlier)
            earlier(ms);
    };
}
