/*
 * Sample data (first version: plain shapes).
 */
#include "sample_data.h"

#include <cstdio>

static std::vector<unsigned char> filled(int w, int h, int colour) {
    return std::vector<unsigned char>(w * h, (unsigned char)colour);
}

std::vector<DatObject> sample_tile_objects() {
    std::vector<DatObject> objects;
    // 0: the pointer marker, an outlined square with a transparent middle.
    std::vector<unsigned char> marker(64, 0);
    for (int i = 0; i < 8; i++)
        marker[i] = marker[56 + i] = marker[i * 8] = marker[i * 8 + 7] = 15;
    objects.push_back(dat_bitmap(8, 8, marker));
    for (int t = 1; t <= 296; t++) {
        std::vector<unsigned char> p(64);
        for (int i = 0; i < 64; i++)
            p[i] = (unsigned char)(((i / 8 + i % 8) & 1) ? t : (t + 16) & 0xFF);
        if (t >= 30 && t <= 33)
            for (int i = 0; i < 64; i++)
                p[i] = (unsigned char)(240 + (i % 8) / 2);
        objects.push_back(dat_bitmap(8, 8, p));
    }
    std::vector<unsigned char> rgb(768);
    for (int i = 0; i < 256; i++) {
        rgb[i * 3] = (unsigned char)((i * 7) % 64);
        rgb[i * 3 + 1] = (unsigned char)((i * 13) % 64);
        rgb[i * 3 + 2] = (unsigned char)((i * 23) % 64);
    }
    rgb[0] = rgb[1] = rgb[2] = 0;
    objects.push_back(dat_palette(rgb));
    return objects;
}

std::vector<DatObject> sample_monster_objects() {
    std::vector<DatObject> objects;
    for (int f = 0; f < 172; f++) {
        std::vector<unsigned char> p(256, 0);
        for (int y = 2; y < 14; y++)
            for (int x = 4; x < 12; x++)
                p[y * 16 + x] = (unsigned char)(32 + f % 64);
        objects.push_back(dat_bitmap(16, 16, p));
    }
    return objects;
}

std::vector<DatObject> sample_panel_objects() {
    std::vector<DatObject> objects;
    for (int e = 0; e <= 42; e++) {
        if (e >= 28 && e <= 31)
            objects.push_back(dat_bitmap(14, 6, filled(14, 6, 20)));
        else
            objects.push_back(dat_bitmap(48, 10, filled(48, 10, 40 + e)));
    }
    return objects;
}

std::vector<unsigned char> sample_default_name() {
    std::string name = "Unnamed Room";
    name.resize(32, ' ');
    return std::vector<unsigned char>(name.begin(), name.end());
}

std::string write_sample_data(const std::string &dir, DatFormat format) {
    std::string base = dir.empty() ? "" : dir + "/";
    if (!write_datafile(base + "qordata.dat", sample_tile_objects(), format))
        return "cannot write " + base + "qordata.dat";
    if (!write_datafile(base + "monsters.dat", sample_monster_objects(), format))
        return "cannot write " + base + "monsters.dat";
    if (!write_datafile(base + "rope.dat", sample_panel_objects(), format))
        return "cannot write " + base + "rope.dat";
    std::vector<unsigned char> name = sample_default_name();
    FILE *f = std::fopen((base + "empty.rom").c_str(), "wb");
    if (!f)
        return "cannot write " + base + "empty.rom";
    bool ok = std::fwrite(name.data(), 1, name.size(), f) == name.size();
    if (std::fclose(f) != 0 || !ok)
        return "cannot write " + base + "empty.rom";
    return "";
}
