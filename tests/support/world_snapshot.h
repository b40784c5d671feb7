/*
 * The four world tables copied into one value, to compare whole worlds
 * before and after a step.
 */
#pragma once

#include <cstdint>
#include <vector>

struct WorldSnapshot {
    std::vector<int32_t> cells, counts, monsters;
    std::vector<unsigned char> names;

    bool operator==(const WorldSnapshot &o) const {
        return cells == o.cells && counts == o.counts && monsters == o.monsters && names == o.names;
    }
    bool operator!=(const WorldSnapshot &o) const { return !(*this == o); }
};

// The tables as they are now.
WorldSnapshot take_world_snapshot();
