/*
 * Files that only make sense together (artpack's three datafiles), written
 * so that afterwards all of them are new or all are old, whatever happens
 * on the way: a failure, or a kill at any point.
 *
 * The new files are first written the safe way (file_io.h) into a staging
 * folder ".roomedit-set.PID-START.RANDOM" inside the files' own folder
 * (PID and START the writing process's, as in a safe write's temporary),
 * which the writer holds under a flock.  Once all of them are there, a
 * journal ".roomedit-journal" in that folder names each file with its new
 * inode: from then on the set is decided, and each file is exchanged with
 * the old one (renameat2 RENAME_EXCHANGE; moved aside and renamed in where
 * the file system cannot exchange).  Then the staging folder, now holding
 * the old files, is removed.
 *
 * A staging folder left by a killed writer (its lock free, its process
 * gone) is finished by the next set written into that folder, or by
 * recover_file_sets: with a journal, every file not yet at its new inode is
 * put in place; without one, nothing outside it had changed.  Either way
 * the folder is removed.  Nothing but those folders is ever removed.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

// One file of a set: where it goes and what it holds.
struct FileBytes {
    std::string path;
    std::vector<unsigned char> bytes;
};

// The fault of a set that `check` refused (errno values are positive, and
// file_io's FileFault values run down from -1).
enum { FILE_FAULT_REFUSED = -100 };

// Writes `files` (all directly in folder `dir`, each name once) as one set,
// replacing a link at a path rather than following it.  `check`, given the
// staging folder with every new file in it under its own name, may refuse
// the set before any old file is touched.  0 when written, else the fault
// (an errno value, a FileFault or FILE_FAULT_REFUSED) with `*failed` the
// index of the file it concerns (files.size() for the folder itself); every
// old file is then as it was.
int write_files_together(const std::string &dir, const std::vector<FileBytes> &files,
                         const std::function<bool(const std::string &stage)> &check, size_t *failed);

// Finishes or rolls back every set in `dir` whose writer was killed, and
// removes their staging folders; how many it found.
int recover_file_sets(const std::string &dir);
