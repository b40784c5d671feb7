/*
 * The three-way merge of world files, unit by unit, for git's merge driver.
 *
 * The units: each cell; each property slot of a room block; each room name
 * (its 32 bytes at once); each room's monsters (its count and its eight
 * records at once, so two sides placing or removing monsters in the same
 * room differently conflict, while in different rooms they do not); and
 * each byte that no room on the map shows.  A unit changed on one side only
 * takes that side; changed alike on both, either; changed differently, it
 * conflicts.  The neighbour slots yield: merely visiting a room makes the
 * panel write the numbers its map position gives, so a side whose value is
 * that one gives way to the other side's.
 *
 * A file that is not a world (names.rom, empty.rom) is one unit.
 *
 * The result always holds every unit that does not conflict; what a
 * conflicting unit holds is the caller's choice: ours for git's merge (the
 * file git then holds unmerged), one side for resolving it, the base for
 * git's inner merge of two merge bases (so that a conflict there conflicts
 * again in the merge it serves, rather than passing for a side's change).
 */
#pragma once

#include <cstddef>
#include <string>

// What the merge takes for one unit.
enum MergeTake {
    TAKE_BASE,     // neither side changed it
    TAKE_OURS,     // changed on our side only (or theirs only visited)
    TAKE_THEIRS,   // changed on their side only (or ours only visited)
    TAKE_BOTH,     // changed alike on both sides
    TAKE_CONFLICT, // changed differently on both sides
};

// The three-way rule on one unit held as `n` bytes on each side.
MergeTake merge_unit(const unsigned char *base, const unsigned char *ours, const unsigned char *theirs,
                     size_t n);

// The rule for a neighbour slot, where `visited` is what the panel writes
// there for its room: a side holding it gives way.
MergeTake merge_neighbour(int base, int ours, int theirs, int visited);

// What a conflicting unit of the result holds.
enum ConflictSide { CONFLICT_OURS, CONFLICT_THEIRS, CONFLICT_BASE };

// What merging three worlds came to.
struct MergeOutcome {
    int conflicts = 0;          // units in conflict
    int from_ours = 0, from_theirs = 0, from_both = 0;
    std::string conflict_lines; // one line per conflict: unit, base, ours, theirs
    std::string taken_lines;    // with `list`: every unit the result takes
};

// Merges the three 68810-byte images into `result`, `side` where a unit
// conflicts.  With `list`, taken_lines says what comes from which side.
void merge_world_images(const unsigned char *base, const unsigned char *ours, const unsigned char *theirs,
                        unsigned char *result, bool list, MergeOutcome &outcome,
                        ConflictSide side = CONFLICT_OURS);

// Merges three files of which at least one is no world, each file one
// unit; the result is the side taken (`side` on a conflict).
void merge_whole_files(const std::string &base, const std::string &ours, const std::string &theirs,
                       std::string &result, bool list, MergeOutcome &outcome,
                       ConflictSide side = CONFLICT_OURS);

// The summary line of a merge's listing.
std::string merge_summary(const MergeOutcome &outcome);
