/*
 * Presenting the picture in a real window (run under an X display, e.g.
 * Xvfb at 1280 x 1024, which gives scale 3):
 *   xvfb-run -s "-screen 0 1280x1024x24" build/bench-present
 * Measures a present with nothing changed, with only the palette animation
 * changed, with the pointer moved, and with the whole picture changed.
 */
#include <benchmark/benchmark.h>

#include "host/host.h"

#include <cstdio>

static bool open_window() {
    static bool opened = false;
    if (!opened) {
        if (!host_start_library() || !host_open_display())
            return false;
        PALETTE pal;
        for (int i = 0; i < 256; i++)
            pal[i] = RGB{(unsigned char)(i % 64), (unsigned char)((i / 4) % 64),
                         (unsigned char)((i * 3) % 64), 0};
        host_set_palette(pal);
        for (int y = 0; y < PICTURE_H; y++)
            for (int x = 0; x < PICTURE_W; x++)
                putpixel(editor_screen, x, y, (x / 8 + y / 8) % 240);
        // A strip of animated colours, as the sample tiles give.
        rectfill(editor_screen, 270, 16, 277, 143, 242);
        host_present();
        opened = true;
    }
    return true;
}

static void BM_PresentNothingChanged(benchmark::State &state) {
    if (!open_window()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        host_present();
}
BENCHMARK(BM_PresentNothingChanged);

static void BM_PresentPaletteStep(benchmark::State &state) {
    if (!open_window()) {
        state.SkipWithError("no display");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        for (int e = 240; e < 248; e++)
            host_set_palette_entry(e, (e + n) % 64, 0, (e * 2 + n) % 64);
        n++;
        host_present();
    }
}
BENCHMARK(BM_PresentPaletteStep);

static void BM_PresentPointerMove(benchmark::State &state) {
    if (!open_window()) {
        state.SkipWithError("no display");
        return;
    }
    int col = 0;
    for (auto _ : state) {
        rectfill(editor_screen, col * 8, 40, col * 8 + 7, 47, (col * 8 / 8 + 5) % 240);
        col = (col + 1) % 32;
        rectfill(editor_screen, col * 8, 40, col * 8 + 7, 47, 15);
        host_present();
    }
}
BENCHMARK(BM_PresentPointerMove);

static void BM_PresentWholePicture(benchmark::State &state) {
    if (!open_window()) {
        state.SkipWithError("no display");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        clear_to_color(editor_screen, 1 + (n++ % 200));
        host_present();
    }
}
BENCHMARK(BM_PresentWholePicture);

BENCHMARK_MAIN();
