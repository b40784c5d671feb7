/*
 * File stamps: taken with stat, compared field by field, carried as text.
 */
#include "file_stamp.h"

#include <cinttypes>
#include <cstdio>

// ---------------------------------------------------------------------------

FileStamp stamp_from(const struct stat &st) {
    FileStamp s;
    s.known = true;
    s.device = (uint64_t)st.st_dev;
    s.inode = (uint64_t)st.st_ino;
    s.size = (int64_t)st.st_size;
    s.modified_s = (int64_t)st.st_mtim.tv_sec;
    s.modified_ns = (int64_t)st.st_mtim.tv_nsec;
    s.changed_s = (int64_t)st.st_ctim.tv_sec;
    s.changed_ns = (int64_t)st.st_ctim.tv_nsec;
    return s;
}

FileStamp stamp_of(const char *path) {
    struct stat st;
    // The empty-path test reads path[0], so path must not be null. A folder or device gives the
    // same unknown stamp as a missing file.
    if (!path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return FileStamp{};
    return stamp_from(st);
}

bool same_stamp(const FileStamp &a, const FileStamp &b) {
    // Two unknown stamps never match, so a file missing both times does not count as unchanged. A
    // chmod alone moves ctime and so breaks the match.
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_s == b.modified_s && a.modified_ns == b.modified_ns && a.changed_s == b.changed_s &&
           a.changed_ns == b.changed_ns;
}

// ---------------------------------------------------------------------------
// As text
// ---------------------------------------------------------------------------

std::string stamp_text(const FileStamp &s) {
    if (!s.known)
        return "";
    // Five numbers of up to 20 characters, two nanosecond parts of 9, six separators and the final
    // null make 125.
    char line[128];
    std::snprintf(line, sizeof line,
                  "%" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 ".%09" PRId64 " %" PRId64 ".%09" PRId64,
                  s.device, s.inode, s.size, s.modified_s, s.modified_ns, s.changed_s, s.changed_ns);
    return line;
}

bool parse_stamp(const char *text, FileStamp *out) {
    FileStamp s;
    int used = 0;
    // %n is not counted among the 7 conversions; it gives where reading stopped, so trailing text,
    // even a newline, is refused. The empty text of an unknown stamp fails too, leaving *out
    // untouched.
    if (std::sscanf(text, "%" SCNu64 " %" SCNu64 " %" SCNd64 " %" SCNd64 ".%" SCNd64 " %" SCNd64 ".%" SCNd64 "%n",
                    &s.device, &s.inode, &s.size, &s.modified_s, &s.modified_ns, &s.changed_s, &s.changed_ns,
                    &used) != 7 ||
        text[used] != '\0')
        return false;
    s.known = true;
    *out = s;
    return true;
}
