/*
 * The sample data: a tile set, a palette, a monster set and the panel
 * images, all drawn by code so that the editor can be run, shown and tested
 * without any game's own files.
 *
 * Pictures are written as rows of characters and coloured through colour
 * ramps: digits 0..7 are the shades of the picture's first ramp (dark to
 * light), letters a..h those of its second ramp, '.' is colour 0 (black, and
 * transparent for sprites), and a few capitals name fixed colours.  One
 * drawing with other ramps gives another tile, as real tile sets do.
 *
 * Palette entries 240..247 are animated by the editor (a moving blue ramp
 * and a magenta pulse), so the water and energy tiles are painted in them
 * in bands: the animation makes the water flow and the fields flicker.
 */
#include "sample_data.h"

#include "world/file_io.h"

#include <filesystem>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// The palette
// ---------------------------------------------------------------------------

// Colour ramps: eight shades each, dark to light.
enum Ramp {
    // Each value is the palette index of the ramp's darkest shade, and a picture's digit or letter
    // is added to it. The values are multiples of 8, which darkened() relies on when it splits an
    // index into ramp and shade with the low three bits. 64..71 is left out here because the panel
    // colours live there.
    BRICK = 32,
    WOOD = 40,
    GRASS = 48,
    STONE = 56,
    SAND = 72,
    LAVA = 80,
    CRYSTAL = 88,
    ICE = 96,
    GOLD = 104,
    STEEL = 112,
    LEAF = 120,
    PIPE = 128,
    RUST = 136,
    SKIN = 144,
    BLUE = 152,
    RED = 160,
    SLIME = 168,
    PINK = 176,
    BONE = 184,
    MAROON = 192,
    TEAL = 200,
    EARTH = 208,
    ORANGE = 216,
    SKY = 224,
    VIOLET = 232,
    // The two grey ramps are filled by one loop of sixteen steps in make_palette(), not by
    // set_ramp(), so shade 7 of this one runs straight on into shade 0 of LIGHT_GREY.
    DARK_GREY = 16,  // the first half of the grey ramp, 16..23
    LIGHT_GREY = 24, // its second half, 24..31
};

// Fixed colours named in the pictures.
enum {
    // Picture buffers start out filled with this value, so a pixel nobody paints is black, or
    // see-through in a sprite.
    BLACK = 0,
    CAPTION = 4, // the editor's captions and most text
    PROMPT = 8,  // prompts of the text entry
    FRAME = 12,  // the frames round the room view and strips
    MARK = 14,   // the current room on the map
    WHITE = 15,
    // Palette entry 17 holds (6, 6, 7), which looks black on screen but is not index 0, so an
    // outline painted with it stays visible where colour 0 is skipped.
    OUTLINE = 17, // near black, for sprite outlines that must not vanish
    FOAM = 249,
    // Four entries in a row, then four more for the pulse. Tiles must reduce their band number
    // modulo 4 before adding it, or water would run over into the magenta entries.
    WATER_BASE = 240, // 240..243, the moving blue ramp
    PULSE_BASE = 244, // 244..247, the magenta pulse
};

// Components are in the palette's 0..63 range. They are signed ints so that set_ramp() can work
// with negative differences when a component falls from one colour to the next.
struct Rgb {
    int r, g, b;
};

// Sets palette entry `i`.
void set_colour(std::vector<unsigned char> &pal, int i, Rgb c) {
    // An entry is three consecutive bytes, so entry 32 starts at byte 96. Nothing checks the
    // index: `i` must be 0..255 and `pal` must already hold 768 bytes.
    pal[i * 3] = (unsigned char)c.r;
    pal[i * 3 + 1] = (unsigned char)c.g;
    pal[i * 3 + 2] = (unsigned char)c.b;
}

// Eight shades from `dark` to `light`, through `mid` at shade 4.
void set_ramp(std::vector<unsigned char> &pal, int base, Rgb dark, Rgb mid, Rgb light) {
    // Shades 0..3 climb from `dark` towards `mid`, and shades 4..7 go from `mid` to `light`
    // inclusive. For the red of BRICK (12, 40, 60) this gives 12, 19, 26, 33, 40, 46, 53, 60.
    for (int k = 0; k < 8; k++) {
        Rgb a = k < 4 ? dark : mid, b = k < 4 ? mid : light;
        // The halves divide differently: the dark one has four steps because it stops just short
        // of `mid`, the light one has three because shade 7 must land exactly on `light`.
        int t = k < 4 ? k : k - 4, n = k < 4 ? 4 : 3;
        // Multiplying before dividing matters in whole numbers: (b - a) / n first would lose the
        // remainder, and a small difference such as 2 over 4 steps would vanish altogether.
        Rgb c{a.r + (b.r - a.r) * t / n, a.g + (b.g - a.g) * t / n, a.b + (b.b - a.b) * t / n};
        set_colour(pal, base + k, c);
    }
}

// The 256 colours: the editor's own, a grey ramp, the material ramps and
// the animated entries.
std::vector<unsigned char> make_palette() {
    // 256 entries of three bytes. The blocks below cover 0..15, 16..31, 32..63, 64..71, 72..239,
    // 240..247 and 248..255, so together they set the whole palette; a new ramp has to take the
    // place of something.
    std::vector<unsigned char> pal(768, 0);
    // 1..15: the editor's own colours and a few plain ones.
    const Rgb basics[16] = {{0, 0, 0},    {4, 6, 18},   {6, 24, 8},   {6, 22, 26},
                            {50, 52, 56}, {34, 12, 40}, {34, 20, 8},  {40, 40, 44},
                            {30, 60, 34}, {24, 36, 63}, {20, 56, 20}, {24, 56, 60},
                            {20, 30, 50}, {63, 34, 48}, {63, 58, 14}, {63, 63, 63}};
    for (int i = 0; i < 16; i++)
        set_colour(pal, i, basics[i]);
    for (int i = 0; i < 16; i++) {
        // Sixteen greys from 2 to 62, which stays inside 0..63. Entry 16 is therefore not quite
        // black and entry 31 not quite white.
        int v = 2 + i * 4;
        // The first twelve greys get one extra step of blue, a slightly cold tint that the four
        // lightest do without.
        set_colour(pal, 16 + i, {v, v, v + (i < 12 ? 1 : 0)});
    }
    set_ramp(pal, BRICK, {12, 3, 2}, {40, 14, 8}, {60, 34, 24});
    set_ramp(pal, WOOD, {10, 5, 2}, {32, 18, 8}, {54, 38, 20});
    set_ramp(pal, GRASS, {2, 9, 2}, {12, 34, 8}, {38, 60, 18});
    set_ramp(pal, STONE, {7, 8, 11}, {24, 26, 32}, {48, 50, 56});
    // 64..71: dark panel blues and the prompt colours.
    const Rgb ui[8] = {{6, 9, 18},   {12, 18, 32}, {22, 30, 46}, {63, 44, 12},
                       {63, 30, 26}, {16, 38, 46}, {40, 44, 52}, {56, 58, 62}};
    // Entries 66 and 71 of this block colour the brackets and words of the panel captions, so
    // changing them here changes the captions too.
    for (int i = 0; i < 8; i++)
        set_colour(pal, 64 + i, ui[i]);
    set_ramp(pal, SAND, {16, 11, 4}, {44, 34, 14}, {62, 56, 34});
    set_ramp(pal, LAVA, {18, 2, 0}, {56, 16, 0}, {63, 58, 24});
    set_ramp(pal, CRYSTAL, {8, 2, 14}, {30, 12, 44}, {52, 40, 63});
    set_ramp(pal, ICE, {4, 10, 18}, {20, 38, 52}, {48, 60, 63});
    set_ramp(pal, GOLD, {14, 8, 0}, {48, 32, 2}, {63, 60, 28});
    set_ramp(pal, STEEL, {6, 8, 10}, {26, 30, 34}, {54, 58, 62});
    set_ramp(pal, LEAF, {2, 6, 3}, {8, 22, 10}, {26, 44, 24});
    set_ramp(pal, PIPE, {2, 10, 6}, {12, 34, 20}, {34, 60, 42});
    set_ramp(pal, RUST, {12, 4, 2}, {36, 16, 6}, {56, 34, 16});
    set_ramp(pal, SKIN, {18, 8, 4}, {46, 28, 18}, {63, 50, 38});
    set_ramp(pal, BLUE, {2, 4, 16}, {10, 18, 44}, {32, 46, 63});
    set_ramp(pal, RED, {16, 0, 2}, {46, 6, 8}, {63, 36, 30});
    set_ramp(pal, SLIME, {4, 12, 0}, {24, 44, 4}, {50, 63, 24});
    set_ramp(pal, PINK, {16, 2, 12}, {44, 14, 36}, {63, 42, 58});
    set_ramp(pal, BONE, {20, 18, 12}, {44, 42, 32}, {63, 62, 54});
    set_ramp(pal, MAROON, {8, 1, 2}, {26, 4, 6}, {44, 14, 16});
    set_ramp(pal, TEAL, {2, 10, 10}, {8, 30, 30}, {30, 58, 52});
    set_ramp(pal, EARTH, {6, 3, 1}, {22, 12, 5}, {40, 26, 14});
    set_ramp(pal, ORANGE, {18, 6, 0}, {50, 24, 2}, {63, 46, 16});
    set_ramp(pal, SKY, {6, 10, 24}, {20, 30, 48}, {44, 52, 63});
    set_ramp(pal, VIOLET, {10, 6, 20}, {28, 20, 44}, {48, 42, 62});
    // 240..247 start as the first step of the editor's animation.
    const Rgb cycling[8] = {{0, 0, 20},  {0, 0, 30},  {0, 0, 40},  {0, 0, 50},
                            {29, 0, 29}, {40, 0, 40}, {29, 0, 29}, {0, 0, 0}};
    // The still colours matter as well: water shades rise in blue from 20 to 50, and the pulse
    // goes 29, 40, 29, 0, so a tile already shows its bands before anything is animated.
    for (int i = 0; i < 8; i++)
        set_colour(pal, 240 + i, cycling[i]);
    const Rgb extra[8] = {{0, 4, 12}, {46, 56, 63}, {63, 63, 40}, {40, 0, 0},
                          {0, 40, 0}, {0, 0, 40},   {30, 30, 30}, {63, 63, 63}};
    // Entry 249, the second of these, is FOAM; water_tile() and the letter F in the drawings use
    // it.
    for (int i = 0; i < 8; i++)
        set_colour(pal, 248 + i, extra[i]);
    return pal;
}

// ---------------------------------------------------------------------------
// Pictures from rows of characters
// ---------------------------------------------------------------------------

// The colour of one picture character with ramps `a` and `b`.
unsigned char colour_of(char c, int a, int b) {
    // For example '5' with BRICK gives 32 + 5 = 37. Ramp `a` need not be one of the named ramps;
    // any index with seven more entries after it will do.
    if (c >= '0' && c <= '7')
        return (unsigned char)(a + (c - '0'));
    // The letters a..h are taken here before the switch is reached, so a fixed colour can never be
    // given one of them as its name. With DARK_GREY, 'c' gives 16 + 2 = 18.
    if (c >= 'a' && c <= 'h')
        return (unsigned char)(b + (c - 'a'));
    switch (c) {
    case 'K':
        return OUTLINE;
    case 'W':
        return WHITE;
    case 'Y':
        return MARK;
    case 'F':
        return FOAM;
    case 'p':
    case 'q':
    case 'r':
    case 's':
        // p, q, r, s become 240, 241, 242, 243, in the order of the moving ramp.
        return (unsigned char)(WATER_BASE + (c - 'p'));
    case 't':
    case 'u':
    case 'v':
    case 'x':
        // The letter w is skipped, so x has to be mapped by hand: 'x' - 't' would be 4 and give
        // 248, one past the pulse, while 3 gives 247.
        return (unsigned char)(PULSE_BASE + (c == 'x' ? 3 : c - 't'));
    default:
        // The '.' ends up here, and so does a character with no meaning of its own. picture()
        // checks how long a row is, not which characters it has.
        return BLACK;
    }
}

// A w x h picture from h rows of w characters.
std::vector<unsigned char> picture(int w, int h, const char *const *rows, int a, int b) {
    // One byte per pixel, row by row from the top, which is the layout dat_bitmap() is given
    // everywhere below. The cast makes the product a size_t before it can overflow an int.
    std::vector<unsigned char> p((size_t)w * h, 0);
    for (int y = 0; y < h; y++) {
        // The inner loop reads exactly `w` characters, so a shorter row would be read past its
        // end. The number of rows is not checked: `rows` must hold at least `h` valid strings.
        if ((int)std::strlen(rows[y]) != w) {
            // A mistyped drawing must not pass for a finished one.
            std::fprintf(stderr, "sample art: row \"%s\" is not %d wide\n", rows[y], w);
            std::abort();
        }
        for (int x = 0; x < w; x++)
            p[(size_t)y * w + x] = colour_of(rows[y][x], a, b);
    }
    return p;
}

// The picture mirrored left to right.
std::vector<unsigned char> mirrored(const std::vector<unsigned char> &p, int w, int h) {
    std::vector<unsigned char> m(p.size());
    // Column 0 takes column w - 1, column 1 takes w - 2, and so on within each row. The result
    // goes to a second buffer because an in-place copy would overwrite pixels still to be read.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            m[(size_t)y * w + x] = p[(size_t)y * w + (w - 1 - x)];
    return m;
}

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

struct TileArt {
    // Eight strings of eight characters each. The art holds no colours of its own beyond the fixed
    // capitals, so one drawing can serve many tiles through the ramps given to tile().
    const char *rows[8];
};

// Bricks in courses of four rows, mortar in the second ramp.
const TileArt BRICKS = {{"6777776c", "5666665b", "4555554b", "bbbbbbbb", "776b6777", "665b5666",
                         "554b4555", "bbbbbbbb"}};
// Rows 3 to 7 are the first five rows of BRICKS moved down by three, which makes room for a light
// edge and a line of mortar at the top.
const TileArt BRICK_CAP = {{"77777777", "66666666", "bbbbbbbb", "6777776c", "5666665b", "4555554b",
                            "bbbbbbbb", "776b6777"}};
// BRICKS with a few pixels turned into 'b', so the crack always has the colour of the mortar.
const TileArt CRACKED_BRICK = {{"6777776c", "5666b65b", "455b554b", "bbbbbbbb", "776b6b77",
                                "665b5b66", "554b4b55", "bbbbbbbb"}};
// The moss is drawn with f and g, so it needs a second ramp that is green. The mortar's 'b' comes
// from that same ramp and turns dark green with it.
const TileArt MOSSY_BRICK = {{"g6fg776c", "5fg6665b", "4555554b", "bbbbbbbb", "776b6777",
                              "665b5666", "554b4555", "bbbbbbbb"}};
// Digits are the grass and letters the earth below, with some letters reaching up into row 3 so
// that the two do not meet in a straight line.
const TileArt GRASS_TOP = {{"5.6..5.6", "56657665", "45566554", "3445b434", "dcdedcbd", "cbcdcbcc",
                            "bcbbcdbc", "abcbacbb"}};
// GRASS_TOP with its upper left corner cleared to '.', from row 2 down the two are the same, so it
// can stand to the left of GRASS_TOP as the end of a stretch.
const TileArt GRASS_LEFT = {{"..6..5.6", ".6657665", "45566554", "3445b434", "dcdedcbd", "cbcdcbcc",
                             "bcbbcdbc", "abcbacbb"}};
const TileArt GRASS_RIGHT = {{"5.6..6..", "566576..", "4556655.", "3445b43.", "dcdedcb.",
                              "cbcdcbc.", "bcbbcdb.", "abcbacb."}};
// Drawn in letters only, so the first ramp given to tile() has no effect on it; the earth comes
// from the second.
const TileArt EARTH_FILL = {{"cdcbcdcb", "bcbcbcbc", "cbdcbcbd", "bcbcbdcb", "dcbcbcbc", "bcbdcbcb",
                             "cbcbcbdc", "bcbcdcbc"}};
const TileArt EARTH_STONES = {{"cdcbcdcb", "bc46bcbc", "cb35cbcd", "bcbcbdcb", "dcbcb57c",
                               "bcbdc46b", "cbcbcbdc", "bc6bcdcb"}};
const TileArt TUFT = {{"........", "........", "........", "...5....", ".5.6.4..", ".56646.5",
                       "45656564", "34545453"}};
const TileArt FLOWERS = {{"........", ".Y......", "YdY...W.", ".Y...WdW", ".5....W.", ".5.4..5.",
                          "456.4.5.", "3455454."}};
const TileArt MUSHROOM = {{"........", "..6776..", ".67W776.", "6777W776", "55666655", "..bccb..",
                           "..bcdb..", ".bbccbb."}};
const TileArt STONE_BLOCK = {{"77777776", "76666665", "76555554", "76555554", "76555554",
                              "76555554", "65444443", "54333332"}};
const TileArt COBBLES = {{"6652.765", "5541.654", "2211.432", "..765.76", "2654412.", "3543.266",
                          "1321.255", ".....211"}};
// STONE_BLOCK with some pixels replaced by e, f and g, which take the second ramp and leave the
// stone in the first.
const TileArt MOSSY_STONE = {{"fgfgf776", "7efg6665", "76ef5554", "765e5554", "76555554",
                              "7655f554", "6544ef43", "543effg2"}};
// Two rows that alternate, so copies can be stacked without a seam. PILLAR_TOP ends on the second
// of them and PILLAR_BASE begins with the first, which lets a column of any height join up.
const TileArt PILLAR = {{".275532.", ".265432.", ".275532.", ".265432.", ".275532.", ".265432.",
                         ".275532.", ".265432."}};
const TileArt PILLAR_TOP = {{"77777777", "56666665", ".376643.", ".276532.", ".275532.", ".265432.",
                             ".275532.", ".265432."}};
const TileArt PILLAR_BASE = {{".275532.", ".265432.", ".275532.", ".265432.", ".376643.",
                              "56666665", "45555554", "33333333"}};
const TileArt RUNE_STONE = {{"77777776", "76666665", "7655g554", "765g5554", "76g5g554", "765g5554",
                             "654g4443", "54333332"}};
// Planks and girders fill just the upper four rows; the lower half stays colour 0.
const TileArt PLANK_LEFT = {{".6777777", "56666666", "45555555", "4.3..3..", "........", "........",
                             "........", "........"}};
const TileArt PLANK_MID = {{"77777777", "66666566", "55555455", "3..3..3.", "........", "........",
                            "........", "........"}};
const TileArt PLANK_RIGHT = {{"7777776.", "66666665", "55555554", "..3..3.4", "........",
                              "........", "........", "........"}};
const TileArt GIRDER_LEFT = {{".7777777", "76.6.6.6", "6.6.6.6.", "65555555", "........",
                              "........", "........", "........"}};
const TileArt GIRDER_MID = {{"77777777", "6.6.6.6.", ".6.6.6.6", "55555555", "........", "........",
                             "........", "........"}};
const TileArt GIRDER_RIGHT = {{"7777777.", ".6.6.6.6", "6.6.6.65", "55555556", "........",
                               "........", "........", "........"}};
const TileArt LEDGE = {{"77777777", "65656565", ".4.4.4.4", "........", "........", "........",
                        "........", "........"}};
const TileArt CRUMBLE = {{"7767.777", "656.5665", ".4...4.4", "..3....3", "....2...", "........",
                          ".....1..", "........"}};
// The shading runs 7 to 2 from top to bottom and leaves the outer rows empty. A piece with a
// sideways opening must show this same column at that edge to join without a step.
const TileArt PIPE_H = {{"........", "77777777", "66666666", "55555555", "44444444", "33333333",
                         "22222222", "........"}};
// The upright pipe shades 7 to 2 from left to right in columns 1..6, and a piece open at the top
// or bottom has to repeat that row there.
const TileArt PIPE_V = {{".765432.", ".765432.", ".765432.", ".765432.", ".765432.", ".765432.",
                         ".765432.", ".765432."}};
// In the names of the bends D, U, L and R are the open sides. This one ends in the row of PIPE_V
// at the bottom and in the column of PIPE_H at the right, so both straight pieces fit onto it.
const TileArt PIPE_DR = {{"........", "...77777", "..766666", ".7655555", ".7654444", ".7654333",
                          ".7654322", ".765432."}};
const TileArt PIPE_DL = {{"........", "7777....", "66667...", "555567..", "4444562.", "3334542.",
                          "2234532.", ".765432."}};
const TileArt PIPE_UR = {{".765432.", ".7654377", ".7654366", ".7655555", ".7644444", "..633333",
                          "...22222", "........"}};
const TileArt PIPE_UL = {{".765432.", "7765432.", "6665432.", "5555432.", "4444432.", "333332..",
                          "22222...", "........"}};
const TileArt PIPE_T = {{"........", "77777777", "66666666", "55555555", "44444444", "33765433",
                         "22765422", ".765432."}};
const TileArt PIPE_CROSS = {{".765432.", "77654377", "66654366", "55555555", "44444444", "33765433",
                             "22765422", ".765432."}};
// The wheel is drawn in letters, the only ones among the pipe pieces, so the second ramp given to
// the pipes colours nothing else.
const TileArt PIPE_VALVE = {{"...aa...", "..aeea..", "7aeffea7", "66aeea66", "555aa555", "44444444",
                             "33333333", "........"}};
const TileArt PIPE_END_L = {{"........", ".7777777", "76666666", "75555555", "64444444", "63333333",
                             ".2222222", "........"}};
const TileArt PIPE_END_R = {{"........", "7777777.", "66666667", "55555557", "44444446", "33333336",
                             "2222222.", "........"}};
const TileArt SPIKES_UP = {{"...7...7", "..76..76", "..76..76", ".7654765", ".7654765", "76543654",
                            "76543654", "bbbbbbbb"}};
// The rows of SPIKES_UP in reverse order. A change to one drawing has to be made in the other as
// well.
const TileArt SPIKES_DOWN = {{"bbbbbbbb", "76543654", "76543654", ".7654765", ".7654765",
                              "..76..76", "..76..76", "...7...7"}};
const TileArt SPIKES_LEFT = {{"......7b", "....776b", "..77665b", "776654..", "......7b",
                              "....776b", "..77665b", "776654.."}};
// SPIKES_LEFT with each row reversed.
const TileArt SPIKES_RIGHT = {{"b7......", "b677....", "b56677..", "..456677", "b7......",
                               "b677....", "b56677..", "..456677"}};
const TileArt LAVA_TOP = {{"........", "..7..6..", ".767.565", "76777676", "67676767", "56565656",
                           "45454545", "34343434"}};
const TileArt LAVA_DEEP = {{"45454543", "34545434", "43434543", "34343434", "23434323", "32323432",
                            "23232323", "12323212"}};
const TileArt FIRE = {{"...6....", "..676...", "..6776.6", ".67776.7", ".67Y7767", "6777Y776",
                       "56777765", ".455554."}};
const TileArt COOLED_ROCK = {{"cbdcbcdc", "bc3bcbcb", "cb4ccbdc", "bcb3bcbc", "dcbcb4cb",
                              "bcbcb3bc", "cb3bcbdc", "bcbcbcbc"}};
const TileArt ICE_BLOCK = {{"77777776", "7W666665", "7W655554", "76565554", "76556554", "76555654",
                            "65444443", "54333332"}};
const TileArt SNOW_TOP = {{"WWWWWWWW", "W7WWW7WW", "76W76W76", "bcbbcdbc", "dcbcbcbc", "bcbdcbcb",
                           "cbcbcbdc", "bcbcdcbc"}};
const TileArt ICICLES = {{"77777777", "66666666", "76.76.76", "65.65.65", ".5..5..5", ".4..4...",
                          ".....4..", "........"}};
const TileArt FROZEN_GROUND = {{"76767676", "cbdcbdcb", "bc6bcbcb", "cbcbc6dc", "bcbcbcbc",
                                "dc6bcbcb", "cbcbcbdc", "bcbc6cbc"}};
const TileArt TORCH = {{"...6....", "..676...", "..6Y6...", "...6....", "..aeea..", "...dd...",
                        "...cc...", "...bb..."}};
const TileArt WINDOW = {{"bbbbbbbb", "b556655b", "b566656b", "b666666b", "bbbbbbbb", "b566666b",
                         "b566666b", "bbbbbbbb"}};
const TileArt BARRED_WINDOW = {{"bbbbbbbb", "b1d1d1db", "b1d1d1db", "b1d1d1db", "b1d1d1db",
                                "b1d1d1db", "b1d1d1db", "bbbbbbbb"}};
const TileArt VINES = {{".5...4..", ".46..5..", "..5.56..", "..45.5.6", "...5..45", "..56...5",
                        ".5.4..56", ".4..5..4"}};
const TileArt SKULL = {{"........", "..7777..", ".777777.", ".7..7..6", ".7..7..6", "..7777..",
                        "..6.6.6.", "........"}};
const TileArt BONES = {{"........", "........", "7......7", "67....76", "..7777..", "67....76",
                        "7......7", "........"}};
const TileArt COBWEB = {{"7.6.5.4.", ".76.5.4.", "6.7.5.4.", "...7.4..", "5555.7..", "....5.6.",
                         "4444..6.", ".......5"}};
const TileArt LANTERN = {{"...aa...", "...bb...", "..aeea..", ".a7Y76a.", ".a6776a.", ".a5665a.",
                          "..abba..", "........"}};
const TileArt SAND_FILL = {{"56565656", "65656565", "56566656", "65656565", "56565656", "65756565",
                            "56565656", "65656565"}};
const TileArt DUNE_TOP = {{"........", "......67", "...66777", ".6677766", "67766656", "76565665",
                           "56656565", "65656565"}};
const TileArt SANDSTONE = {{"77777776", "66666665", "55555554", "44444443", "7776e777", "6665e666",
                            "5554e555", "4443e444"}};
const TileArt CACTUS = {{"...56...", "...46...", "5..46..5", "4..46..4", "44446444", "...46...",
                         "...46...", "...46..."}};
const TileArt PALM_TRUNK = {{"...56...", "...45...", "...56...", "..556...", "..45....", "..56....",
                             "..45....", "..56...."}};
const TileArt PALM_LEAVES = {{"..6776..", ".677776.", "67.77.76", "6.5dd5.6", "..5dd5..",
                              ".6.dd.6.", "...dd...", "...dd..."}};
const TileArt CRATE = {{"77777777", "76666667", "7e6666e7", "76e66e67", "766ee667", "76e66e67",
                        "7e6666e7", "77777777"}};
const TileArt BARREL = {{".cddddc.", "bcccccca", "6777777e", "5666666d", "5666666d", "6777777e",
                         "bcccccca", ".cddddc."}};
const TileArt DOOR = {{"..6666..", ".655556.", "65544556", "65544556", "6554455g", "65544556",
                       "65544556", "65544556"}};
const TileArt SIGN = {{"66666666", "6e7e7e76", "67e7e7e6", "66666666", "...55...", "...44...",
                       "...44...", "...33..."}};
const TileArt CHEST = {{".777777.", "76666667", "7666e667", "7777W777", "7555e557", "7555e557",
                        "75555557", ".777777."}};
const TileArt COIN = {{"..6776..", ".677776.", "6775W776", "675WW576", "675WW576", "6775W776",
                       ".655556.", "..5555.."}};
const TileArt GEM = {{"........", "..7777..", ".7W7766.", "7W776655", ".776654.", "..7654..",
                      "...54...", "........"}};
const TileArt KEY = {{"........", ".6777...", "67..76..", "67..7777", ".6777.76", ".....7.6",
                      "........", "........"}};
const TileArt HEART = {{"........", ".77..77.", "7W7777W7", "77777776", ".777776.", "..7776..",
                        "...76...", "........"}};
const TileArt POTION = {{"...bb...", "...cc...", "..7777..", ".7W7777.", "76777766", "76666665",
                         ".655554.", "..4444.."}};
const TileArt STAR = {{"...7....", "...7....", "..777...", "7777777.", ".77777..", ".77.77..",
                       "7.....7.", "........"}};
const TileArt SWITCH_OFF = {{"........", "........", ".....a..", "....a...", "...a....", "..6776..",
                             ".677776.", "bbbbbbbb"}};
// SWITCH_OFF mirrored. The two also differ in the ramp they are given in make_tiles(), red for off
// and slime green for on.
const TileArt SWITCH_ON = {{"........", "........", "..a.....", "...a....", "....a...", "..6776..",
                            ".677776.", "bbbbbbbb"}};
const TileArt BELL = {{"...77...", "..7776..", "..7666..", ".776665.", ".766665.", "77666655",
                       "....5...", "........"}};
const TileArt METAL_PANEL = {{"77777776", "7W666665", "76666665", "76666665", "76666665",
                              "76666665", "76666665", "65555554"}};
const TileArt RIVETS = {{"76666667", "6W6666W6", "66666666", "66666666", "66666666", "66666666",
                         "6W6666W6", "76666667"}};
const TileArt GRATE = {{"7.7.7.7.", ".6.6.6.6", "7.7.7.7.", ".6.6.6.6", "7.7.7.7.", ".6.6.6.6",
                        "7.7.7.7.", ".6.6.6.6"}};
const TileArt VENT = {{"77777777", "7......6", "7666666.", "7......6", "7666666.", "7......6",
                       "7666666.", "66666665"}};
const TileArt CONVEYOR = {{"77777777", "66666666", "c5c5c5c5", "5c5c5c5c", ".bbbbbb.", "b7bb7bb7",
                           ".bbbbbb.", "........"}};
const TileArt HAZARD = {{"77bb77bb", "7bb77bb7", "bb77bb77", "b77bb77b", "77bb77bb", "7bb77bb7",
                         "bb77bb77", "b77bb77b"}};
const TileArt CONSOLE = {{"77777777", "7.....e6", "7.e....6", "7...e..6", "7......6", "76666666",
                          "6Y6a6W65", "55555555"}};
const TileArt WARNING_LIGHT = {{"........", "...77...", "..7W76..", "..7776..", "..6665..",
                                ".bbbbbb.", ".cccccc.", "........"}};
const TileArt CHAIN = {{"...66...", "..6..6..", "...66...", "...55...", "..5..5..", "...55...",
                        "...66...", "..6..6.."}};
const TileArt LADDER = {{"6......6", "67777776", "6......6", "5......5", "6......6", "67777776",
                         "6......6", "5......5"}};
const TileArt LADDER_TOP = {{"77777777", "66666666", "6......6", "67777776", "6......6", "5......5",
                             "6......6", "67777776"}};
const TileArt ROPE = {{"...65...", "...56...", "...65...", "...56...", "...65...", "...56...",
                       "...65...", "...56..."}};
const TileArt STARFIELD = {{"........", ".....6..", "..1.....", "........", "7.......", "....2...",
                            "........", ".3....4."}};
// This drawing and the four after it keep to shades 1..3 of the first ramp, so they are dark
// enough for a background wall without going through darkened().
const TileArt BRICK_BACK = {{"2333332.", "1222221.", "1111111.", "........", "332.2333", "221.1222",
                             "111.1111", "........"}};
const TileArt WALLPAPER = {{"21122112", "12211221", "21b22b12", "12b11b21", "21122112", "12211221",
                            "21b22b12", "12b11b21"}};
const TileArt WOOD_PANEL = {{"3332.333", "3222.322", "3222.322", "3222.322", "3222.322", "3222.322",
                             "3222.322", "2111.211"}};
const TileArt DARK_GRATE = {{"2.2.2.2.", ".1.1.1.1", "2.2.2.2.", ".1.1.1.1", "2.2.2.2.", ".1.1.1.1",
                             "2.2.2.2.", ".1.1.1.1"}};
const TileArt CAVE_WALL = {{"21121221", "12212112", "21.12211", "11221.12", "2121.212", "12212121",
                            ".1212112", "21121221"}};

// A tile drawn from its art with ramps `a` and `b`.
DatObject tile(const TileArt &art, int a, int b) {
    // picture() ends the program if a row of the art is not eight wide, so a mistake in a drawing
    // shows as soon as the tiles are made.
    return dat_bitmap(8, 8, picture(8, 8, art.rows, a, b));
}

// Water and energy tiles, painted in the animated entries: the index of a
// band grows in the direction the pattern should move.
DatObject water_tile(int kind) {
    // The buffer needs no fill value because each of its 64 pixels is assigned once in the loop
    // below.
    std::vector<unsigned char> p(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // The band says how far along the wave a pixel lies. Pixels with the same band share
            // one palette entry and so change colour together.
            int band;
            switch (kind) {
            case 0: // surface: a crest of foam, waves moving right
                // Rows 4..7 are pushed one band ahead, which breaks the slanting lines at mid
                // height. For x 3, y 4 the band is (3 + 4 + 2) / 2 = 4, which is entry 240 again.
                // Eight columns add exactly four bands, so tiles set side by side continue the
                // wave.
                band = (x + y + (y > 3 ? 2 : 0)) / 2;
                break;
            case 1: // deep water, slow diagonal swell
                // A column counts half as much as a row, so the bands lie flatter than on the
                // surface. At x 6, y 5 the band is (3 + 5) / 2 = 4.
                band = (x / 2 + y) / 2;
                break;
            case 2: // waterfall, flowing down
                // One band per row, with columns 0, 3 and 6 a row ahead to make streaks. Eight
                // rows are two full cycles of four, so stacked tiles fall without a seam.
                band = y + (x % 3 == 0 ? 1 : 0);
                break;
            default: // water with bubbles
                band = (x + 2 * y) / 3;
                break;
            }
            // Bands can be larger than 3, and the modulo folds them back onto the four blue
            // entries: band 5 gives 241. The foam tests come after this because they replace the
            // colour chosen here.
            unsigned char c = (unsigned char)(WATER_BASE + band % 4);
            // Row 0 is foam with black gaps at x 3 and 7; row 1 has foam at x 0, 3, 4 and 7, right
            // below the gaps and beside them, so the crest looks scalloped.
            if (kind == 0 && (y == 0 || (y == 1 && (x + 1) % 4 < 2)))
                c = (y == 0 && x % 4 == 3) ? (unsigned char)BLACK : (unsigned char)FOAM;
            // Fixed specks at columns 1, 4 and 7 of rows 1 and 5. They lie in columns the streaks
            // do not use.
            if (kind == 2 && y % 4 == 1 && x % 3 == 1)
                c = FOAM;
            // Three single bubbles at set places. FOAM is not one of the moving blue entries, so
            // they stand out from the bands.
            if (kind == 3 && ((x == 2 && y == 2) || (x == 5 && y == 5) || (x == 1 && y == 6)))
                c = FOAM;
            p[y * 8 + x] = c;
        }
    return dat_bitmap(8, 8, p);
}

// Energy fields in the magenta pulse: they flicker as it moves.
DatObject energy_tile(int kind) {
    std::vector<unsigned char> p(64, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // Starting from colour 0 means that what a kind leaves unpainted, such as the space
            // round the orb or above and below the beam, stays black.
            unsigned char c = BLACK;
            switch (kind) {
            case 0: // vertical force field between two posts
                // The posts are steel, shade 6 on the left and shade 3 on the right, as if lit
                // from the left. Between them odd columns run two steps ahead of even ones, so
                // neighbours are never in the same phase.
                if (x == 0 || x == 7)
                    c = (unsigned char)(STEEL + (x == 0 ? 6 : 3));
                else
                    c = (unsigned char)(PULSE_BASE + (y + (x % 2) * 2) % 4);
                break;
            case 1: // horizontal beam
                // The beam is four rows thick. Its two outer rows are shifted by two steps against
                // the inner ones, and since eight columns hold two whole cycles, tiles side by
                // side form one beam.
                if (y >= 2 && y <= 5)
                    c = (unsigned char)(PULSE_BASE + (x + (y == 3 || y == 4 ? 0 : 2)) % 4);
                break;
            case 2: { // teleporter orb
                // Coordinates are doubled so that the centre can lie between pixels 3 and 4 and
                // still be a whole number: x 3 gives -1 and x 4 gives 1. `d` is thus four times
                // the squared distance in pixels.
                int dx = 2 * x - 7, dy = 2 * y - 7, d = dx * dx + dy * dy;
                // The distances that occur inside the limit are 2, 10, 18, 26 and 34, which give
                // rings 0, 0, 1, 2 and 2. The next one, 50, is outside, so the orb keeps to
                // columns and rows 1..6.
                if (d <= 49)
                    c = (unsigned char)(PULSE_BASE + (d / 13) % 4);
                // Only the four middle pixels have d = 2. They pass the ring test too, so white
                // has to be set after it.
                if (d <= 4)
                    c = WHITE;
                break;
            }
            default: // electrified floor: sparks over a metal plate
                // Row 5 is the bright edge of the plate (shade 6), rows 6 and 7 are shades 2 and
                // 1. Above it sparks sit on every third diagonal, with extra ones at even columns
                // of row 4, just over the metal.
                if (y >= 5)
                    c = (unsigned char)(STEEL + (y == 5 ? 6 : 8 - y));
                else if ((x + y) % 3 == 0 || (y == 4 && x % 2 == 0))
                    c = (unsigned char)(PULSE_BASE + (x + 3 * y) % 4);
                break;
            }
            p[y * 8 + x] = c;
        }
    return dat_bitmap(8, 8, p);
}

// Darker copies of a tile, for background walls: shade k of any ramp goes
// to shade k / 3 of the same ramp.
DatObject darkened(const DatObject &t) {
    // The tile is copied first, so the one passed in keeps its colours and its size carries over
    // to the darker one.
    DatObject d = t;
    // For the ramps, 103 (shade 7 of ICE) becomes 96 + 7 / 3 = 98. The greys count as one ramp of
    // sixteen, so 31 becomes 16 + 15 / 3 = 21. Indices 0..14 and 240..255 are left as they are,
    // which keeps black transparent and the animated entries animated.
    for (unsigned char &c : d.bytes)
        if (c >= 32 && c < 240)
            c = (unsigned char)((c & ~7) + (c & 7) / 3);
        else if (c >= 16 && c < 32)
            c = (unsigned char)(16 + (c - 16) / 3);
        else if (c == WHITE)
            c = 20;
    return d;
}

// Entries 0..296 of the tile file.
std::vector<DatObject> make_tiles() {
    // A tile's place in this list is its entry number, so the order of the calls is part of the
    // data: adding or removing one in the middle renumbers what follows and moves the palette away
    // from entry 297. To change a tile, replace its line.
    std::vector<DatObject> t;
    // 0: the pointer marker, an arrow with its tip at the top-left corner.
    static const char *const marker[8] = {"K.......", "KK......", "KWK.....", "KWWK....",
                                          "KWWWK...", "KWWWWK..", "KWWKKK..", "KKK....."};
    // The marker uses only K, W and '.', so the ramps passed here do not matter.
    t.push_back(dat_bitmap(8, 8, picture(8, 8, marker, 0, 0)));

    // 1..16: dark backgrounds, reached only through loaded worlds.
    t.push_back(tile(BRICK_BACK, BRICK, DARK_GREY));
    t.push_back(tile(CAVE_WALL, STONE, DARK_GREY));
    t.push_back(tile(WOOD_PANEL, WOOD, DARK_GREY));
    t.push_back(tile(STARFIELD, LIGHT_GREY, DARK_GREY));
    t.push_back(tile(WALLPAPER, VIOLET, CRYSTAL));
    t.push_back(tile(DARK_GRATE, STEEL, DARK_GREY));
    t.push_back(tile(CAVE_WALL, EARTH, DARK_GREY));
    t.push_back(tile(BRICK_BACK, STONE, DARK_GREY));
    // A drawing meant for the foreground, reused as a wall by darkening it. The same window
    // appears in full brightness as entry 82.
    t.push_back(darkened(tile(WINDOW, SKY, STONE)));
    t.push_back(darkened(tile(PILLAR, STONE, DARK_GREY)));
    t.push_back(darkened(tile(CHAIN, STEEL, DARK_GREY)));
    t.push_back(darkened(tile(METAL_PANEL, STEEL, DARK_GREY)));
    t.push_back(darkened(tile(VINES, LEAF, DARK_GREY)));
    t.push_back(tile(WALLPAPER, MAROON, GOLD));
    t.push_back(tile(BRICK_BACK, SAND, DARK_GREY));
    t.push_back(darkened(tile(BARRED_WINDOW, STEEL, STONE)));

    // 17..25: grass and earth.
    t.push_back(tile(GRASS_TOP, GRASS, EARTH));
    t.push_back(tile(GRASS_LEFT, GRASS, EARTH));
    t.push_back(tile(GRASS_RIGHT, GRASS, EARTH));
    t.push_back(tile(EARTH_FILL, STONE, EARTH));
    t.push_back(tile(EARTH_STONES, STONE, EARTH));
    t.push_back(tile(TUFT, GRASS, EARTH));
    t.push_back(tile(FLOWERS, GRASS, PINK));
    t.push_back(tile(MUSHROOM, RED, BONE));
    // With STONE flecks this is plain rock; entry 76 uses the same drawing with LAVA flecks on
    // MAROON, so that it seems to glow.
    t.push_back(tile(COOLED_ROCK, STONE, EARTH));

    // 26..41, the strip at start-up: bricks, water, energy, ladders.
    t.push_back(tile(BRICKS, BRICK, DARK_GREY)); // 26, KEY_F
    t.push_back(tile(BRICK_CAP, BRICK, DARK_GREY));
    t.push_back(tile(CRACKED_BRICK, BRICK, DARK_GREY));
    t.push_back(tile(MOSSY_BRICK, BRICK, GRASS));
    // The argument is the case in water_tile(): surface, deep water, waterfall and bubbles become
    // entries 30 to 33.
    t.push_back(water_tile(0)); // 30
    t.push_back(water_tile(1));
    t.push_back(water_tile(2));
    t.push_back(water_tile(3));
    // Entries 34 to 37 are the force field, the beam, the orb and the electrified floor, by the
    // case number in energy_tile().
    t.push_back(energy_tile(0)); // 34
    t.push_back(energy_tile(1));
    t.push_back(energy_tile(2));
    t.push_back(energy_tile(3));
    t.push_back(tile(LADDER, WOOD, DARK_GREY)); // 38
    t.push_back(tile(LADDER_TOP, WOOD, DARK_GREY));
    t.push_back(tile(ROPE, WOOD, DARK_GREY));
    t.push_back(tile(CHAIN, STEEL, DARK_GREY));

    // 42..49: stone.
    t.push_back(tile(STONE_BLOCK, STONE, DARK_GREY));
    t.push_back(tile(COBBLES, STONE, DARK_GREY));
    t.push_back(tile(MOSSY_STONE, STONE, GRASS));
    t.push_back(tile(PILLAR, STONE, DARK_GREY));
    t.push_back(tile(PILLAR_TOP, STONE, DARK_GREY));
    t.push_back(tile(PILLAR_BASE, STONE, DARK_GREY));
    t.push_back(tile(RUNE_STONE, STONE, ICE));
    t.push_back(tile(CRUMBLE, STONE, DARK_GREY));

    // 50..57: platforms.
    t.push_back(tile(PLANK_LEFT, WOOD, DARK_GREY));
    t.push_back(tile(PLANK_MID, WOOD, DARK_GREY));
    t.push_back(tile(PLANK_RIGHT, WOOD, DARK_GREY));
    t.push_back(tile(GIRDER_LEFT, RUST, DARK_GREY));
    t.push_back(tile(GIRDER_MID, RUST, DARK_GREY));
    t.push_back(tile(GIRDER_RIGHT, RUST, DARK_GREY));
    t.push_back(tile(LEDGE, STONE, DARK_GREY));
    t.push_back(tile(LEDGE, WOOD, DARK_GREY));

    // 58..68: pipes.
    const TileArt *pipes[] = {&PIPE_H, &PIPE_V,     &PIPE_DR,    &PIPE_DL,    &PIPE_UR,   &PIPE_UL,
                              &PIPE_T, &PIPE_CROSS, &PIPE_VALVE, &PIPE_END_L, &PIPE_END_R};
    // The order of the array fixes the numbers: PIPE_H is 58, PIPE_VALVE is 66 and PIPE_END_R is
    // 68.
    for (const TileArt *art : pipes)
        t.push_back(tile(*art, PIPE, RED));

    // 69..72: spikes.
    for (const TileArt *art : {&SPIKES_UP, &SPIKES_DOWN, &SPIKES_LEFT, &SPIKES_RIGHT})
        t.push_back(tile(*art, STEEL, DARK_GREY));

    // 73..76: lava and fire (not animated: only water and energy are).
    t.push_back(tile(LAVA_TOP, LAVA, DARK_GREY));
    t.push_back(tile(LAVA_DEEP, LAVA, DARK_GREY));
    t.push_back(tile(FIRE, LAVA, DARK_GREY));
    t.push_back(tile(COOLED_ROCK, LAVA, MAROON));

    // 77..80: ice and snow.
    t.push_back(tile(ICE_BLOCK, ICE, DARK_GREY));
    t.push_back(tile(SNOW_TOP, ICE, EARTH));
    t.push_back(tile(ICICLES, ICE, DARK_GREY));
    t.push_back(tile(FROZEN_GROUND, ICE, STONE));

    // 81..88: decorations.
    t.push_back(tile(TORCH, LAVA, WOOD));
    t.push_back(tile(WINDOW, SKY, STONE));
    t.push_back(tile(BARRED_WINDOW, STEEL, STONE));
    t.push_back(tile(VINES, LEAF, DARK_GREY));
    t.push_back(tile(SKULL, BONE, DARK_GREY));
    t.push_back(tile(BONES, BONE, DARK_GREY));
    // Index 20 lies in the middle of the grey ramp, which works because 16..31 is one even row of
    // greys. The cobweb's shades 4..7 come out as 24..27, dimmer than LIGHT_GREY would make them.
    t.push_back(tile(COBWEB, LIGHT_GREY - 4, DARK_GREY));
    t.push_back(tile(LANTERN, GOLD, STEEL));

    // 89..94: desert.
    t.push_back(tile(SAND_FILL, SAND, DARK_GREY));
    t.push_back(tile(DUNE_TOP, SAND, DARK_GREY));
    t.push_back(tile(SANDSTONE, SAND, EARTH));
    t.push_back(tile(CACTUS, GRASS, DARK_GREY));
    t.push_back(tile(PALM_TRUNK, WOOD, DARK_GREY));
    t.push_back(tile(PALM_LEAVES, GRASS, WOOD));

    // 95..98: furniture.
    t.push_back(tile(CRATE, WOOD, EARTH));
    t.push_back(tile(BARREL, WOOD, STEEL));
    t.push_back(tile(DOOR, WOOD, GOLD));
    t.push_back(tile(SIGN, WOOD, EARTH));

    // 99, KEY_W: the treasure chest.
    t.push_back(tile(CHEST, GOLD, MAROON));

    // 100..111: things to collect and use.
    t.push_back(tile(COIN, GOLD, DARK_GREY));
    t.push_back(tile(GEM, RED, DARK_GREY));
    t.push_back(tile(GEM, BLUE, DARK_GREY));
    t.push_back(tile(GEM, SLIME, DARK_GREY));
    t.push_back(tile(KEY, GOLD, DARK_GREY));
    t.push_back(tile(HEART, RED, DARK_GREY));
    t.push_back(tile(POTION, CRYSTAL, WOOD));
    t.push_back(tile(STAR, GOLD, DARK_GREY));
    t.push_back(tile(SWITCH_OFF, RED, LIGHT_GREY));
    t.push_back(tile(SWITCH_ON, SLIME, LIGHT_GREY));
    t.push_back(tile(POTION, RED, WOOD));
    t.push_back(tile(BELL, GOLD, DARK_GREY));

    // 112..123: machinery.
    t.push_back(tile(METAL_PANEL, STEEL, DARK_GREY));
    t.push_back(tile(RIVETS, STEEL, DARK_GREY));
    t.push_back(tile(GRATE, STEEL, DARK_GREY));
    t.push_back(tile(VENT, STEEL, DARK_GREY));
    t.push_back(tile(CONVEYOR, STEEL, DARK_GREY));
    t.push_back(tile(HAZARD, GOLD, DARK_GREY));
    t.push_back(tile(CONSOLE, STEEL, SLIME));
    t.push_back(tile(WARNING_LIGHT, RED, STEEL));
    t.push_back(tile(STONE_BLOCK, STEEL, DARK_GREY));
    t.push_back(tile(PIPE_H, STEEL, DARK_GREY));
    t.push_back(tile(PIPE_V, STEEL, DARK_GREY));
    t.push_back(tile(METAL_PANEL, RUST, DARK_GREY));

    // 124..255: the families again in other materials, as a tile set for
    // several worlds (castle, desert, ice, crystal caves, factory ...).
    const int materials[] = {SAND, ICE, CRYSTAL, TEAL,   GOLD, MAROON,
                             LEAF, SKY, VIOLET,  ORANGE, BONE};
    // Twelve drawings in eleven materials make 132 tiles, exactly the entries 124..255.
    // STONE_BLOCK in ICE, for example, is the third drawing in the second material: 124 + 2 * 11 +
    // 1 = 147.
    const TileArt *families[] = {&BRICKS, &BRICK_CAP, &STONE_BLOCK, &COBBLES, &PILLAR, &PLANK_MID,
                                 &LEDGE,  &PIPE_H,    &PIPE_V,      &CRATE,   &GEM,    &RIVETS};
    // The drawing is the outer loop, so the eleven versions of one shape lie next to each other.
    // The size test stops the list at entry 255 if a drawing or material is added.
    for (const TileArt *art : families)
        for (int m : materials)
            if (t.size() <= 255)
                t.push_back(tile(*art, m, DARK_GREY));
    // With the present arrays nothing is left to fill. If one of them gets shorter, this tops the
    // list up so that the fillers still start at 256.
    while (t.size() <= 255)
        t.push_back(tile(GEM, PINK, DARK_GREY));

    // 256..296: never drawn; plain filler.
    for (int e = 256; e <= 296; e++)
        t.push_back(
            dat_bitmap(8, 8, std::vector<unsigned char>(64, (unsigned char)(e - 256 + 16))));
    // 297 tiles, the last 41 being plain squares in colours 16..56. The caller appends the palette
    // straight after them, which is what makes it entry 297.
    return t;
}

// ---------------------------------------------------------------------------
// Monsters
// ---------------------------------------------------------------------------

// A monster's two walking poses, facing left.  The frames of one walk are
// A, B, A raised by a pixel, B raised by a pixel.
struct MonsterArt {
    // Sixteen rows of sixteen characters, checked for width by picture(). Row 0 is visible in two
    // of the four walking frames only, because the raised ones drop it.
    const char *a[16];
    const char *b[16];
};

// clang-format off: one row of each drawing per line.
const MonsterArt BLOB = {
    {
        "................",
        "................",
        "................",
        "................",
        "................",
        "......KKKK......",
        "....KK6677KK....",
        "...K56667777K...",
        "..K5WK5666777K..",
        "..K5..56WK667K..",
        "..K45556..666K..",
        ".K344555666666K.",
        ".K334445555666K.",
        ".K233344445556K.",
        "..KK12233344KK..",
        "....KKKKKKKK....",
    },
    {
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "......KKKKK.....",
        "....KK667777KK..",
        "..KK5WK56WK677K.",
        ".K455..56..6666K",
        "K34455556666666K",
        "K33444555556666K",
        "K23334444555566K",
        ".KK122333444KKK.",
        "...KKKKKKKKK....",
    },
};

// The two poses differ in the last two rows, the legs. The letters, in the head and along the
// underside, take the second ramp and the shell takes the first.
const MonsterArt BEETLE = {
    {
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......KKKKK....",
        ".....KK67777KK..",
        "....K5666777W7K.",
        "..KKK55666677W7K",
        ".KbbK45556667777",
        "Kbb.bK44555666K.",
        "KbWbbKK4445555K.",
        ".Kbbbbb3333444K.",
        "..KKKKKKKKKKKK..",
        "..K.K..K..K.K...",
        ".K...K..K...K...",
    },
    {
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......KKKKK....",
        ".....KK67777KK..",
        "....K5666777W7K.",
        "..KKK55666677W7K",
        ".KbbK45556667777",
        "Kbb.bK44555666K.",
        "KbWbbKK4445555K.",
        ".Kbbbbb3333444K.",
        "..KKKKKKKKKKKK..",
        "...K.K..K..K.K..",
        "...K..K..K..K...",
    },
};

// Wings raised in the first pose and spread low in the second, with the body moved down to match.
// There are no letters in it, so its second ramp does not show.
const MonsterArt BAT = {
    {
        "................",
        ".K............K.",
        ".KK....KK....KK.",
        ".K5K..K55K..K5K.",
        ".K45K.K55K.K54K.",
        ".K345KW5W5K543K.",
        ".K3445K55K5443K.",
        "..K3445555443K..",
        "..K33K4554K33K..",
        "...KK.K44K.KK...",
        "......K..K......",
        "................",
        "................",
        "................",
        "................",
        "................",
    },
    {
        "................",
        "................",
        "................",
        "................",
        ".......KK.......",
        "......K55K......",
        "......W5W5......",
        "..KKKKK55KKKKK..",
        ".K3444455444443K",
        "K3445KK44KK5443K",
        "K345K..KK..K543K",
        "K34K........K43K",
        "K3K..........K3K",
        ".K............K.",
        "................",
        "................",
    },
};

// Rows 0 to 8 are the same in both poses; what moves is the lower edge of the sheet.
const MonsterArt GHOST = {
    {
        "................",
        ".....KKKKKK.....",
        "....K677777K....",
        "...K66777777K...",
        "..K6WK67WK777K..",
        "..K6..67..777K..",
        "..K5666777777K..",
        "..K5566667777K..",
        "..K55..66677.K..",
        "..K5.55.666677K.",
        "..K455556666667K",
        "..K4455566666677",
        "..K4445555666666",
        "..K3K444K5566K66",
        "..KK.K33KK455K.K",
        "......KK..KK....",
    },
    {
        "................",
        ".....KKKKKK.....",
        "....K677777K....",
        "...K66777777K...",
        "..K6WK67WK777K..",
        "..K6..67..777K..",
        "..K5666777777K..",
        "..K5566667777K..",
        "..K55..66677.K..",
        "..K5.55.66667K..",
        "..K45555666667K.",
        "..K44555666666K.",
        "..K44455556666K.",
        "..KK4K445K566K6K",
        "..K.K33K.K455KK.",
        "...KK..KK..KK...",
    },
};

// Head and shoulders are shared down to row 8. The first pose has arms and legs apart, the second
// has them drawn in, which reads as a step when they alternate.
const MonsterArt SKELETON = {
    {
        "......KKKK......",
        ".....K7777K.....",
        "....K7.77.7K....",
        "....K7.77.7K....",
        ".....K7777K.....",
        "......K6K6......",
        ".......KK.......",
        ".....K7777K.....",
        "....K7.77.7K....",
        "...K67K77K76K...",
        "...K6.7777.6K...",
        "....K.K66K.K....",
        "......K77K......",
        ".....K7KK7K.....",
        ".....K7..K7.....",
        "....KK7..K7K....",
    },
    {
        "......KKKK......",
        ".....K7777K.....",
        "....K7.77.7K....",
        "....K7.77.7K....",
        ".....K7777K.....",
        "......K6K6......",
        ".......KK.......",
        ".....K7777K.....",
        "....K7.77.7K....",
        "....K7K77K7K....",
        "....K67777K6K...",
        ".....KK66KK.....",
        "......K77K......",
        "......K77K......",
        "......K77K......",
        ".....KK77KK.....",
    },
};

// The body stays in place and the legs change from one pose to the other.
const MonsterArt SPIDER = {
    {
        "................",
        "................",
        "................",
        "................",
        "......KKKKK.....",
        ".....K56667K....",
        "..K.K5666677K.K.",
        ".K.KK5WK5WK6KK.K",
        "K.K.K45..5.66K.K",
        "..K.KK44556KK.K.",
        ".K.K.KKKKKKK.K.K",
        "K..K.K..K..K.K..",
        "...K..K..K..K..K",
        "..K...K...K..K..",
        "................",
        "................",
    },
    {
        "................",
        "................",
        "................",
        "................",
        "......KKKKK.....",
        ".....K56667K....",
        "K...K5666677K...",
        ".K.KK5WK5WK6KK.K",
        "..KKK45..5.66KKK",
        ".K..KK44556KK..K",
        "K..K.KKKKKKK.K..",
        "..K..K.K.K..K.K.",
        ".K..K..K.K..K..K",
        "K..K...K..K..K..",
        "................",
        "................",
    },
};

// Both poses are alike down to row 8. The letters b and c put the trunk in the second ramp, while
// head, arms and legs use the first.
const MonsterArt IMP = {
    {
        "....K.....K.....",
        "....KK...KK.....",
        "....K7KKK7K.....",
        "...K6777776K....",
        "...KWK67WK6K....",
        "...K.667.66K....",
        "...K6KKKK6K.....",
        "....K6666K......",
        "...KbbcccbbK....",
        "..K6KbccbK6K....",
        "..K5KbbbbK5K....",
        "....KbbbbK......",
        "....K6KK6K......",
        "...K6K..K6K.....",
        "..K6K....K6K....",
        "..KK......KK....",
    },
    {
        "....K.....K.....",
        "....KK...KK.....",
        "....K7KKK7K.....",
        "...K6777776K....",
        "...KWK67WK6K....",
        "...K.667.66K....",
        "...K6KKKK6K.....",
        "....K6666K......",
        "...KbbcccbbK....",
        "...KbccbK6K.....",
        "...K6bbbK5K.....",
        "....KbbbbK......",
        ".....K66K.......",
        ".....K66K.......",
        ".....K66K.......",
        "....KK66KK......",
    },
};
// clang-format on

// The eight frames of one monster kind: four walking left, then the same
// four mirrored, walking right.
void add_monster(std::vector<DatObject> &frames, const MonsterArt &art, int a, int b) {
    // Each pose is turned into pixels once and then copied into the frames, so the ramps are
    // applied a single time for all eight.
    std::vector<unsigned char> poses[2] = {picture(16, 16, art.a, a, b),
                                           picture(16, 16, art.b, a, b)};
    std::vector<unsigned char> left[4];
    for (int f = 0; f < 4; f++) {
        // Even frames take pose A and odd frames pose B, which with the lift below gives A, B, A
        // raised, B raised.
        left[f] = poses[f % 2];
        if (f >= 2) { // raised by one pixel
            // Removing the first 16 bytes takes away row 0 and moves the others up by one.
            left[f].erase(left[f].begin(), left[f].begin() + 16);
            // An empty row goes in at the bottom to bring the picture back to 256 bytes. Without
            // it the bitmap would be one row short of its stated 16 x 16.
            left[f].insert(left[f].end(), 16, 0);
        }
    }
    // The frames facing left must all come before the mirrored ones. Kind k then owns frames 8k to
    // 8k + 7: the third kind, a bat, walks left in 16..19 and right in 20..23.
    for (int f = 0; f < 4; f++)
        frames.push_back(dat_bitmap(16, 16, left[f]));
    for (int f = 0; f < 4; f++)
        frames.push_back(dat_bitmap(16, 16, mirrored(left[f], 16, 16)));
}

// A spinning coin: four frames of a turning disc.
void add_coin(std::vector<DatObject> &frames) {
    // Face on, half turned, edge on, half turned again; going back to the first frame closes the
    // loop smoothly.
    const int half_widths[4] = {6, 4, 1, 4};
    for (int f = 0; f < 4; f++) {
        std::vector<unsigned char> p(256, 0);
        // With 6 the disc reaches from x 1 to 14 in its middle rows, with 1 only from 6 to 9.
        int hw = half_widths[f];
        for (int y = 2; y < 14; y++) {
            // Doubled, as in the orb, so that the centre can fall between rows 7 and 8. Over rows
            // 2..13 this runs from -11 to 11.
            int dy = 2 * y - 15;
            for (int x = 0; x < 16; x++) {
                int dx = 2 * x - 15;
                // Inside the ellipse of half width hw + 0.5 and half height 6.
                if (dx * dx * 36 <= (2 * hw + 1) * (2 * hw + 1) * (36 - (dy * dy) / 4)) {
                    // The light comes from the upper left: the shade drops by one about every
                    // three columns to the right, and the upper half is one lighter. At x 8, y 8
                    // it is 7 - 16 / 6 = 5, palette entry 109.
                    int shade = 7 - (dx + 15) / 6 + (dy < 0 ? 1 : 0);
                    // At x 1, y 7 the sum is 7 - 0 + 1 = 8, which would be the darkest STEEL
                    // instead of gold. The clamp holds it at 7.
                    shade = shade < 2 ? 2 : shade > 7 ? 7 : shade;
                    p[y * 16 + x] = (unsigned char)(GOLD + shade);
                }
            }
        }
        frames.push_back(dat_bitmap(16, 16, p));
    }
}

// The 172 frames: 21 kinds of eight, and a coin.
std::vector<DatObject> make_monsters() {
    std::vector<DatObject> frames;
    // One row of the table below: a drawing and the two ramps it is painted with. `art` points to
    // one of the constant drawings, which last as long as the program.
    struct Kind {
        const MonsterArt *art;
        int a, b;
    };
    // The position in this table decides the frame numbers. The seven drawings come round three
    // times in the same order, each time in other ramps. The second ramp shows in the beetles and
    // imps only, as the other drawings have no letters.
    const Kind kinds[] = {
        {&BLOB, SLIME, BONE},     {&BEETLE, BRICK, STEEL}, {&BAT, VIOLET, RED},
        {&GHOST, ICE, BONE},      {&SKELETON, BONE, RED},  {&SPIDER, STONE, RED},
        {&IMP, RED, MAROON},      {&BLOB, RED, BONE},      {&BEETLE, PIPE, GOLD},
        {&BAT, EARTH, LAVA},      {&GHOST, SLIME, BONE},   {&SKELETON, GOLD, RED},
        {&SPIDER, CRYSTAL, GOLD}, {&IMP, PIPE, WOOD},      {&BLOB, BLUE, BONE},
        {&BEETLE, CRYSTAL, GOLD}, {&BAT, MAROON, RED},     {&GHOST, PINK, BONE},
        {&SKELETON, ICE, BLUE},   {&SPIDER, LAVA, SLIME},  {&IMP, BLUE, STEEL},
    };
    for (const Kind &k : kinds)
        add_monster(frames, *k.art, k.a, k.b);
    // The coin has four frames instead of eight, so it comes last; anywhere else it would upset
    // the steps of eight that the kinds before it follow.
    add_coin(frames); // 168..171
    return frames;
}

// ---------------------------------------------------------------------------
// Panel images
// ---------------------------------------------------------------------------

// A small proportional font for the panel captions: seven rows (an eighth
// for descenders), each glyph as wide as its rows.
struct Glyph {
    char c;
    // The first row sets the width that caption_width() and caption_image() use, so no other row
    // may be shorter. '#' is ink and anything else is left blank.
    const char *rows[8];
};

// The space must stay first because glyph() falls back to element 0. The font has only a limited
// set of characters, so a new caption may need new glyphs; one that is absent prints as a gap,
// without a warning.
const Glyph GLYPHS[] = {
    {' ', {"..", "..", "..", "..", "..", "..", "..", ".."}},
    {'[', {"##", "#.", "#.", "#.", "#.", "#.", "##", ".."}},
    {']', {"##", ".#", ".#", ".#", ".#", ".#", "##", ".."}},
    {'/', {"..#", "..#", ".#.", ".#.", ".#.", "#..", "#..", "..."}},
    {'-', {"...", "...", "...", "###", "...", "...", "...", "..."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###", "..."}},
    {'5', {"####", "#...", "###.", "...#", "...#", "#..#", ".##.", "...."}},
    {'6', {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##.", "...."}},
    {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "...."}},
    {'C', {".##.", "#..#", "#...", "#...", "#...", "#..#", ".##.", "...."}},
    {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###.", "...."}},
    {'E', {"####", "#...", "#...", "###.", "#...", "#...", "####", "...."}},
    {'F', {"####", "#...", "#...", "###.", "#...", "#...", "#...", "...."}},
    {'L', {"#...", "#...", "#...", "#...", "#...", "#...", "####", "...."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", "....."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#", "....."}},
    {'O', {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##.", "...."}},
    {'Q', {".##.", "#..#", "#..#", "#..#", "#.##", "#..#", ".##.#", "....."}},
    {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#", "...."}},
    {'S', {".###", "#...", "#...", ".##.", "...#", "...#", "###.", "...."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "..."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#", "....."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", "....."}},
    {'a', {"...", "...", "##.", "..#", ".##", "#.#", ".##", "..."}},
    {'c', {"...", "...", ".##", "#..", "#..", "#..", ".##", "..."}},
    {'d', {"..#", "..#", ".##", "#.#", "#.#", "#.#", ".##", "..."}},
    {'e', {"...", "...", ".#.", "#.#", "###", "#..", ".##", "..."}},
    {'i', {"#", ".", "#", "#", "#", "#", "#", "."}},
    {'k', {"#..", "#..", "#.#", "#.#", "##.", "#.#", "#.#", "..."}},
    {'l', {"#", "#", "#", "#", "#", "#", "#", "."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "....."}},
    {'n', {"...", "...", "##.", "#.#", "#.#", "#.#", "#.#", "..."}},
    {'o', {"...", "...", ".#.", "#.#", "#.#", "#.#", ".#.", "..."}},
    {'p', {"...", "...", "##.", "#.#", "#.#", "##.", "#..", "#.."}},
    {'r', {"...", "...", "#.#", "##.", "#..", "#..", "#..", "..."}},
    {'t', {".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#", "..."}},
    {'u', {"...", "...", "#.#", "#.#", "#.#", "#.#", ".##", "..."}},
    {'v', {"...", "...", "#.#", "#.#", "#.#", "#.#", ".#.", "..."}},
    {'x', {"...", "...", "#.#", "#.#", ".#.", "#.#", "#.#", "..."}},
};

// The glyph of `c` (a space for one the font lacks).
const Glyph *glyph(char c) {
    // The search tells capitals from small letters: 'X' is five wide and 'x' three.
    for (const Glyph &g : GLYPHS)
        if (g.c == c)
            return &g;
    return &GLYPHS[0];
}

// Colours of the captions: brackets and keys stand out from the words.
enum { BRACKET_COLOUR = 66, KEY_COLOUR = GOLD + 7, WORD_COLOUR = 71 };

// Pixel width of a caption.
int caption_width(const char *text) {
    // Glyph widths plus one empty column between neighbours and none after the last, which c[1]
    // being the terminator tells. "x5" is 3 + 1 + 4 = 8 wide. An empty text gives 0.
    int w = 0;
    for (const char *c = text; *c; c++)
        w += (int)std::strlen(glyph(*c)->rows[0]) + (c[1] ? 1 : 0);
    return w;
}

// A caption as a panel image: inside brackets the characters are keys;
// brackets themselves are dimmer.  Eight rows high, the last for 'p'.
DatObject caption_image(const char *text) {
    // The bitmap is exactly as wide as caption_width() says, and the loop below paints without
    // checking bounds. The two must therefore agree on glyph widths and on the one-column gap.
    int w = caption_width(text), h = 8;
    std::vector<unsigned char> p((size_t)w * h, 0);
    int x = 0;
    // Remembers whether the last bracket seen was an opening one, so it carries over from one
    // character to the next.
    bool in_brackets = false;
    for (const char *c = text; *c; c++) {
        const Glyph *g = glyph(*c);
        int gw = (int)std::strlen(g->rows[0]);
        unsigned char colour = WORD_COLOUR;
        // Both brackets get the dim colour themselves. The flag changes here for the characters
        // that follow: '[' turns it on and ']' turns it off.
        if (*c == '[' || *c == ']') {
            colour = BRACKET_COLOUR;
            in_brackets = *c == '[';
        } else if (in_brackets) {
            // Separators between keys are dim like the brackets. In "[E/D] Frame" the E and D are
            // gold (111), the slash is 66, and the word keeps the 71 it was given above.
            colour =
                *c == '/' || *c == '-' ? (unsigned char)BRACKET_COLOUR : (unsigned char)KEY_COLOUR;
        }
        for (int y = 0; y < h; y++)
            for (int i = 0; i < gw; i++)
                if (g->rows[y][i] == '#')
                    p[(size_t)y * w + x + i] = colour;
        // After the last glyph this points one column past the gap, beyond the bitmap, but nothing
        // is painted there any more.
        x += gw + 1;
    }
    return dat_bitmap(w, h, p);
}

// The strip caps: a braided rope across the frame line with a knot in the
// middle.  The top caps hang the frames from the top of the screen by a
// rope; the bottom caps let two tassels fall from the knot.
DatObject rope_cap(int w, int h, int rope_row, bool hanging, int tassel_rows) {
    std::vector<unsigned char> p((size_t)w * h, 0);
    // Pixels outside the bitmap are dropped, and the shapes below count on that. In the cap with
    // 11 rows and its rope at row 9, for instance, the knot would reach down to row 12.
    auto put = [&](int x, int y, int c) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            p[(size_t)y * w + x] = (unsigned char)c;
    };
    // The caps are 15 and 23 wide, so this is their true middle column, 7 and 11.
    int cx = w / 2;
    // Three rows of braid; the strands twist every three pixels.
    for (int x = 1; x < w - 1; x++)
        for (int r = 0; r < 3; r++) {
            // The dark pixel moves one column to the left with each row down, which draws the
            // slanting twist. Otherwise the braid is lightest in its top row and darker below,
            // like a round rope lit from above.
            int shade = ((x + r) % 3 == 0) ? 3 : (r == 0 ? 7 : r == 1 ? 5 : 4);
            put(x, rope_row - 1 + r, WOOD + shade);
        }
    // The braid leaves out the first and last columns; a single pixel in the middle row at each
    // end rounds it off.
    put(0, rope_row, WOOD + 4);
    put(w - 1, rope_row, WOOD + 4);
    if (hanging)
        for (int y = 0; y < rope_row; y++) {
            // The vertical rope is two columns wide with its dark marks one row apart, so they
            // read as a slanting twist too. Its lower end is covered by the knot, which is drawn
            // later.
            put(cx - 1, y, WOOD + ((y % 3 == 0) ? 3 : 6));
            put(cx, y, WOOD + ((y % 3 == 1) ? 3 : 5));
        }
    // One tassel on each side of the middle. With `tassel_rows` 0 the inner loop never runs and
    // the cap has none.
    for (int side : {-1, 1})
        for (int k = 0; k < tassel_rows; k++) {
            // Each tassel leans one column outwards every three rows. For the cap with its rope at
            // row 1 and four tassel rows, the strands take rows 4..7 and the fringe row 8, the
            // last of its nine.
            int x = cx + side * (1 + k / 3), y = rope_row + 3 + k;
            put(x, y, WOOD + (k % 2 ? 4 : 6));
            // On the last strand row a fringe three pixels wide is added in the row beneath, so a
            // tassel needs one row more than `tassel_rows`.
            if (k == tassel_rows - 1) {
                put(x - 1, y + 1, WOOD + 3);
                put(x, y + 1, WOOD + 4);
                put(x + 1, y + 1, WOOD + 3);
            }
        }
    // The knot: a ball of rope with a highlight and a twist across it.
    for (int y = -3; y <= 3; y++)
        for (int x = -3; x <= 3; x++)
            if (x * x + y * y <= 10) {
                // The ball is lighter towards the upper left: 6 at (-1, -1), 5 in the middle and 3
                // at (2, 2), before the twist is taken off.
                int shade = 5 - (x + y) / 2;
                // Diagonal stripes two shades darker. Adding 6 keeps the operand at 0 or above,
                // since x - y goes no lower than -6 here. The centre pixel lies on a stripe and
                // ends up at shade 3.
                if ((x - y + 6) % 3 == 0)
                    shade -= 2;
                // The shade has to stay within the eight of WOOD; one step past 7 would be the
                // darkest green of GRASS.
                shade = shade < 1 ? 1 : shade > 7 ? 7 : shade;
                // Pixels at a squared distance of 9 or 10 form the rim and get shade 1 whatever
                // was worked out above, which sets the knot off from the rope.
                put(cx + x, rope_row + y, x * x + y * y >= 9 ? WOOD + 1 : WOOD + shade);
            }
    // Has to come after the ball, which would otherwise paint over this highlight.
    put(cx - 1, rope_row - 2, WOOD + 7);
    return dat_bitmap(w, h, p);
}

// The 43 entries of the panel file.
std::vector<DatObject> make_panel() {
    // As with the tiles, the position in the list is the entry number, so unused entries get small
    // fillers instead of being left out.
    std::vector<DatObject> panel;
    // 0..27: not drawn by the editor.
    for (int e = 0; e <= 27; e++)
        panel.push_back(
            dat_bitmap(4, 4, std::vector<unsigned char>(16, (unsigned char)(64 + e % 8))));
    // The top caps cross the frame lines at y 6 and end above the strip
    // cells (y 16); the cap under the tile strip rests on its frame line
    // (y 156), the one under the monster strip hangs from its line (y 180).
    panel.push_back(rope_cap(15, 11, 9, false, 0)); // 28: below the tile strip, at (267, 145)
    panel.push_back(rope_cap(15, 10, 6, true, 0));  // 29: above it, at (267, 0)
    // With its rope at row 1 the braid fills rows 0..2, so it starts right on the frame line, and
    // the top two rows of the knot are clipped away.
    panel.push_back(rope_cap(23, 9, 1, false, 4));  // 30: below the monster strip, at (311, 180)
    panel.push_back(rope_cap(23, 10, 6, true, 0));  // 31: above it, at (311, 0)
    // 32..42, each placed by the fixed screen:
    //   row 1, y 150: 40 at x 0, 36 at 50, 33 at 100, 38 at 150, 34 at 200
    //   row 2, y 161: 42 at x 0, 41 at 50, 35 at 100, 32 at 152, 37 at 226
    const char *captions[11] = {
        "[N]ame",      // 32
        "[E/D] Frame", // 33
        "[R/T] x5",    // 34
        "[C]lear",     // 35
        "[Q/A] Tile",  // 36
        "[1-6] Opt",   // 37
        "[F/W] Quick", // 38
        nullptr,       // 39: not drawn
        "[X] Mark",    // 40
        "[L]oad",      // 41
        "[S]ave",      // 42
    };
    // The null in the table stands for entry 39, which gets a 4 x 4 filler here. It must not reach
    // caption_image(), which reads the text straight away.
    for (int e = 32; e <= 42; e++)
        panel.push_back(captions[e - 32] ? caption_image(captions[e - 32])
                                         : dat_bitmap(4, 4, std::vector<unsigned char>(16, 64)));
    // 28 fillers, 4 caps and 11 caption entries make the 43.
    return panel;
}

} // namespace

// ---------------------------------------------------------------------------
// The sample files
// ---------------------------------------------------------------------------

// Made once per process: the fixtures write the sample data for every test.
std::vector<DatObject> sample_tile_objects() {
    // A local static is set up on the first call, and the language makes that happen once even
    // when several threads arrive together.
    static const std::vector<DatObject> objects = [] {
        std::vector<DatObject> o = make_tiles();
        // The palette goes in last because its entry number is simply the number of tiles before
        // it.
        o.push_back(dat_palette(make_palette())); // 297
        return o;
    }();
    // The caller receives its own copy, so a test may change or damage the objects without
    // spoiling them for later calls.
    return objects;
}

// The monster file's frames, made once.
std::vector<DatObject> sample_monster_objects() {
    // The same scheme as for the tiles: made on first use, then copied out to each caller.
    static const std::vector<DatObject> objects = make_monsters();
    return objects;
}

// The panel file's images, made once.
std::vector<DatObject> sample_panel_objects() {
    static const std::vector<DatObject> objects = make_panel();
    return objects;
}

// "Unnamed Room" padded with spaces to 32 bytes.
std::vector<unsigned char> sample_default_name() {
    std::string name = "Unnamed Room";
    // The text is 12 characters, so 20 spaces are added. No terminating zero is stored; the result
    // is exactly 32 bytes.
    name.resize(32, ' ');
    return std::vector<unsigned char>(name.begin(), name.end());
}

// The names of the four files, in the order they are written.
static const char *const SAMPLE_FILES[] = {"qordata.dat", "monsters.dat", "rope.dat", "empty.rom"};

// Writes one of the four files as `path`; false when it cannot.
static int write_sample_file(const std::string &name, const std::string &path, DatFormat format) {
    // The results passed on here are fault codes with 0 for success, so the caller must compare
    // with 0 and not treat the value as true for written.
    if (name == "qordata.dat")
        return write_datafile(path, sample_tile_objects(), format);
    if (name == "monsters.dat")
        return write_datafile(path, sample_monster_objects(), format);
    if (name == "rope.dat")
        return write_datafile(path, sample_panel_objects(), format);
    // Reached by any name not handled above, so a new entry in SAMPLE_FILES needs its own branch
    // or it would be filled with the room name. `format` plays no part here, as this file is not a
    // datafile.
    std::vector<unsigned char> bytes = sample_default_name();
    return safe_write(path.c_str(), bytes.data(), bytes.size(), WRITE_REPLACING_ANY_LINK);
}

// Whether `path` exists and was last changed at or after `made`.
static bool newer_than(const std::string &path, const timespec &made) {
    struct stat st;
    // A file that is missing, or whose times cannot be read, counts as not newer, so the update
    // goes on to write it.
    if (stat(path.c_str(), &st) != 0)
        return false;
    // The seconds decide on their own unless they are equal; comparing nanoseconds first would
    // give wrong answers across different seconds.
    if (st.st_mtim.tv_sec != made.tv_sec)
        return st.st_mtim.tv_sec > made.tv_sec;
    // A file with exactly the same time as `made` counts as newer and is kept.
    return st.st_mtim.tv_nsec >= made.tv_nsec;
}

// The three datafiles, then empty.rom.
std::string write_sample_data(const std::string &dir, DatFormat format) {
    // Needed for the call alone: with a null time no file is ever skipped, so this list stays
    // empty.
    std::vector<std::string> kept;
    return update_sample_data(dir, format, nullptr, kept);
}

// Each file in turn, skipped when it is newer than `made`.
std::string update_sample_data(const std::string &dir, DatFormat format, const timespec *made,
                               std::vector<std::string> &kept) {
    for (const char *name : SAMPLE_FILES) {
        // Joining through filesystem::path puts in the separator when `dir` does not end with one.
        std::string path = (std::filesystem::path(dir) / name).string();
        // A null `made` means write everything, and testing it first keeps the reference from
        // being taken through a null pointer.
        if (made && newer_than(path, *made)) {
            // Names are added to the caller's list, which is not cleared first, and carry no
            // folder.
            kept.push_back(name);
            continue;
        }
        // The first fault ends the run: files already written stay in place and later ones are not
        // tried.
        int fault = write_sample_file(name, path, format);
        if (fault != 0)
            return "cannot write " + path + ": " + file_fault_reason(fault);
    }
    // An empty text means success, including the case where files were kept and nothing had to be
    // written.
    return "";
}
