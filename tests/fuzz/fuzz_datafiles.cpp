/*
 * Fuzz target: the datafile checks at start-up.  The input's first byte
 * picks which of the three datafiles it replaces (qordata.dat, monsters.dat,
 * rope.dat); the rest is that file.  The other two stay the sample ones.
 *
 * Start-up must either refuse the files with one line naming the file, or
 * load them; a loaded set then draws every tile and monster frame the strip
 * keys reach, the panel, the room view and a placed monster's pointer, and
 * every other object Allegro built is read through (sample data, MIDI
 * tracks, fonts drawn, nested datafiles).  Nothing may crash or abort, in
 * the checks or in Allegro behind them.
 */
#include "fuzz_support.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "host/host.h"
#include "host/script_host.h"
#include "world/world.h"

#include <cstring>
#include <string>
#include <vector>

static const char *const NAMES[] = {"qordata.dat", "monsters.dat", "rope.dat"};

// The sample file's bytes, to put back after each input.
static std::vector<uint8_t> original[3];

// A file's bytes (none when it cannot be read).
static std::vector<uint8_t> read_all(const char *name) {
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(name, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        std::fclose(f);
    }
    return bytes;
}

// Holds `scancode` for `passes` passes.
static void hold(int scancode, int passes) {
    script_key(scancode, true);
    for (int i = 0; i < passes; i++) {
        run_pass();
        fuzz_expect_variables_in_range();
    }
    script_key(scancode, false);
}

// Start-up on the files as they are, then the strip keys, every tile and
// monster frame the editor can draw (strips, room cells, markers, pointer)
// and a placement's frame at the pointer in the room's corner.
static void start_and_draw() {
    fuzz_reset_state();
    fuzz_expect(open_editor() == 0, "start-up failed on files its check accepted");
    run_pass();
    hold(KEY_T, 3);
    hold(KEY_A, 3);
    hold(KEY_D, 2);
    for (int first = 17; first <= 255; first += 16) {
        current_tile = first;
        loop_state.entry = STEP_DRAW_STRIPS;
        run_pass();
    }
    for (int first = 0; first <= last_monster_frame(); first += 9) {
        current_monster = first;
        loop_state.entry = STEP_DRAW_STRIPS;
        run_pass();
    }
    current_tile = 255;
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[i] = i % 256;
    monster_count[0] = 7;
    for (int first = 0; first <= last_monster_frame(); first += 7) {
        for (int k = 1; k <= 7; k++) {
            monster_field(0, k, FIELD_START_COL) = 4 * k;
            monster_field(0, k, FIELD_START_ROW) = 2 * k - 1;
            monster_field(0, k, FIELD_START_FRAME) = first + k;
            monster_field(0, k, FIELD_LEFT_TOP_COL) = 0;
            monster_field(0, k, FIELD_RIGHT_LOW_COL) = 32;
        }
        run_pass();
    }
    script_pointer(31, 15);
    monster_count[0] = 0;
    hold(KEY_M, 1);
    run_pass();
    fuzz_expect_variables_in_range();
}

// What read_other_objects read, kept so that the reads are made.
volatile long object_sum;

// Reads every object the editor does not draw as its users would: a
// sound's samples, a tune's tracks, a font's glyphs drawn, a nested
// datafile's objects; a wrongly built one shows under the sanitizers.
static void read_other_objects(DATAFILE *data, BITMAP *canvas) {
    long sum = 0;
    for (int i = 0; data[i].type != DAT_END; i++) {
        const DATAFILE &o = data[i];
        fuzz_expect(o.dat != nullptr, "a loaded object without data");
        if (o.type == DAT_FILE) {
            read_other_objects((DATAFILE *)o.dat, canvas);
        } else if (o.type == DAT_SAMPLE) {
            const SAMPLE *s = (const SAMPLE *)o.dat;
            size_t bytes = (size_t)s->len * (s->stereo ? 2 : 1) * (s->bits == 8 ? 1 : 2);
            for (size_t k = 0; k < bytes; k++)
                sum += ((const unsigned char *)s->data)[k];
        } else if (o.type == DAT_MIDI) {
            const MIDI *m = (const MIDI *)o.dat;
            for (int t = 0; t < MIDI_TRACKS; t++)
                for (int k = 0; k < m->track[t].len; k++)
                    sum += m->track[t].data[k];
        } else if (o.type == DAT_FONT) {
            FONT *f = (FONT *)o.dat;
            sum += text_length(f, " Aa0~");
            textout_ex(canvas, f, " Aa0~", 0, 0, 15, 0);
        }
    }
    object_sum = sum;
}

// One input: a datafile replaced, start-up, and what it drew or said.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_setup();
    if (original[0].empty())
        for (int i = 0; i < 3; i++)
            original[i] = read_all(NAMES[i]);
    if (size == 0)
        return 0;
    int which = data[0] % 3;
    fuzz_write(NAMES[which], data + 1, size - 1);

    std::string fault = load_datafiles("", NEED_ALL);
    if (!fault.empty()) {
        // One line, naming the file it is about.
        fuzz_expect(fault.find('\n') == std::string::npos, "a start-up message of several lines");
        bool names_a_file = false;
        for (const char *name : NAMES)
            if (fault.compare(0, std::strlen(name) + 2, std::string(name) + ": ") == 0)
                names_a_file = true;
        fuzz_expect(names_a_file, "a start-up message that names no datafile");
        fuzz_expect(fault.compare(0, std::strlen(NAMES[which]), NAMES[which]) == 0,
                    "a start-up message about a file that was not damaged");
        fuzz_expect(!tile_data && !monster_data && !panel_data, "a refused start-up kept a datafile");
    } else {
        BITMAP *canvas = create_bitmap_ex(8, 64, 32);
        for (DATAFILE *d : {tile_data, monster_data, panel_data})
            read_other_objects(d, canvas);
        destroy_bitmap(canvas);
        unload_datafiles();
        start_and_draw();
        unload_datafiles();
    }
    fuzz_write(NAMES[which], original[which].data(), original[which].size());
    script_reset();
    return 0;
}
