/*
 * The picture in a window of any size: the largest whole scale that fits,
 * centred, and the pointer mapped from the picture's corner so that the
 * first and last window pixel of every cell is that cell at every size.
 */
#include <gtest/gtest.h>

#include "host/host.h"
#include "host/pointer.h"
#include "host/pointer_latch.h"

TEST(PictureFitTest, TheLargestWholeScaleThatFitsCentred) {
    struct Case {
        int w, h, scale, x, y;
    };
    const Case cases[] = {
        {360, 240, 1, 0, 0},    {1080, 720, 3, 0, 0},    {1000, 700, 2, 140, 110},
        {1279, 1000, 3, 99, 140}, {1280, 1024, 3, 100, 152}, {361, 1000, 1, 0, 380},
        {1920, 480, 2, 600, 0}, {1921, 1081, 4, 240, 60}, {200, 100, 1, 0, 0},
        {359, 300, 1, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        PictureFit f = fit_picture(c.w, c.h);
        EXPECT_EQ(f.scale, c.scale);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
    }
}

TEST(PictureFitTest, ThePointerMapsToTheSameCellAtEverySize) {
    for (auto size : {std::pair<int, int>{360, 240}, {1000, 700}, {1279, 1000}, {1921, 1081}}) {
        PictureFit f = fit_picture(size.first, size.second);
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        latch_reset(1);
        latch_set_picture_place(f.scale, f.x, f.y);
        int cell = 8 * f.scale;
        for (int col : {0, 7, 31})
            for (int row : {0, 9, 15})
                for (int corner : {0, cell - 1}) {
                    latch_report_position(f.x + col * cell + corner, f.y + row * cell + corner);
                    latch_sample();
                    EXPECT_EQ(cursor_col, col);
                    EXPECT_EQ(cursor_row, row);
                    EXPECT_TRUE(host_pointer_over_room());
                    EXPECT_EQ(pointer_x, col * 8 + corner / f.scale);
                }
        // Just left of and above the picture: off the room view, cell 0.
        latch_report_position(f.x - 1, f.y - 1);
        latch_sample();
        EXPECT_FALSE(host_pointer_over_room());
        EXPECT_EQ(cursor_col, 0);
        EXPECT_EQ(pointer_x, -1);
        // The same window pixel after a new place is another cell at once.
        latch_report_position(f.x + 5 * cell, f.y);
        latch_sample();
        ASSERT_EQ(cursor_col, 5);
        latch_set_picture_place(f.scale, f.x + cell, f.y);
        latch_sample();
        EXPECT_EQ(cursor_col, 4);
    }
    latch_reset(1);
}
