/*
 * What a file is, as far as telling it from another file at its name: the
 * device and inode, the size, the time of its last change of contents
 * (mtime) and the time of its last change of any kind (ctime), to the
 * nanosecond.  A file written over, replaced or made anew at that name
 * since the stamp was taken gives another stamp (an inode number alone
 * does not tell: ext4 hands a freed one to the next new file at once; an
 * mtime can be put back with touch, a ctime cannot).
 */
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

struct FileStamp {
    bool known = false; // false: no file was there, or it was not looked at
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modified_s = 0, modified_ns = 0;
    int64_t changed_s = 0, changed_ns = 0;
};

// The stamp of the regular file `path` leads to (links followed); unknown
// when there is none.
FileStamp stamp_of(const char *path);

// The stamp of what fstat or stat gave.
FileStamp stamp_from(const struct stat &st);

// Whether two known stamps are one file unchanged.
bool same_stamp(const FileStamp &a, const FileStamp &b);

// A stamp as one line of text and back (false when `text` is no stamp).
std::string stamp_text(const FileStamp &stamp);
bool parse_stamp(const char *text, FileStamp *out);
