/*
 * Datafile structure checks: a walk over the bytes that mirrors Allegro
 * 4.4's reader closely enough to refuse every file that would make it crash,
 * abort or read past what is there.
 *
 * Allegro reads a fixed number of objects and trusts every size it meets:
 * one object too many reads the end-of-file value as a type (and calls an
 * empty loader), a file cut short makes the pre-3.0 reader free twice, and
 * a huge size is allocated as it stands.  So the walk counts the objects the
 * file really holds, compares every size with what is left, and has every
 * payload checked the way its type's reader will take it (object_payloads).
 * It is stricter than Allegro where Allegro would only read garbage (bytes
 * after the last object, a bitmap whose pixels are missing).
 */
#include "datafile_check.h"

#include "datafile_bytes.h"
#include "object_payloads.h"

#include "world/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Files larger than this are refused before they are read: no datafile of
// this editor comes near it.
const long MAX_FILE_BYTES = 64L << 20;
// A compressed file may not expand beyond this.
const size_t MAX_BODY_BYTES = 256u << 20;
// Nested datafiles deeper than this are refused (Allegro recurses once per
// level).
const int MAX_NESTING = 8;

// "object 12", or "object 3/12" for object 12 of the datafile nested in
// object 3.
std::string object_name(const std::string &prefix, long index) {
    return "object " + prefix + num(index);
}

// ---------------------------------------------------------------------------
// The current format ("ALL.")
// ---------------------------------------------------------------------------

// Whether a 4-character type is plain ASCII, as every real type is.
bool printable_tag(const std::string &t) {
    for (char c : t)
        if ((unsigned char)c < 32 || (unsigned char)c > 126)
            return false;
    return true;
}

std::string walk_objects(Slice &s, const std::string &prefix, int nesting);

// One object's payload, by its type.
std::string check_payload(const std::string &what, const std::string &type, Slice payload,
                          const std::string &prefix, int nesting) {
    if (type == "FILE") {
        if (nesting >= MAX_NESTING)
            return what + ": datafiles nested too deeply";
        return walk_objects(payload, prefix, nesting + 1);
    }
    return check_object_payload(what, type, payload);
}

// Who declares a count: "" for the file itself, "nested datafile 3 " for
// the one in object 3.
std::string holder(const std::string &prefix) {
    return prefix.empty() ? std::string()
                          : "nested datafile " + prefix.substr(0, prefix.size() - 1) + " ";
}

// "declares 300 objects but holds 298", for the file or a nested datafile.
std::string count_mismatch(const std::string &prefix, long count, long holds) {
    return holder(prefix) + "declares " + num(count) + (count == 1 ? " object" : " objects") +
           " but holds " + num(holds);
}

// Whatever follows a datafile's last declared object is an error; when it
// is made of whole objects the count was simply wrong, which says more.
std::string after_last_object(Slice s, long count, const std::string &prefix) {
    if (s.left() == 0)
        return "";
    size_t stray = s.left();
    long more = 0;
    while (s.has(4)) {
        Slice probe = s;
        std::string t = probe.tag();
        if (!probe.has(8))
            break;
        if (t == "prop") {
            probe.get32();
            long n = probe.get32();
            if (n < 0 || (size_t)n > probe.left())
                break;
            probe.pos += (size_t)n;
            s = probe;
            continue;
        }
        long stored = probe.get32(), size = probe.get32();
        long length = size >= 0 ? size : stored;
        if (!printable_tag(t) || length < 0 || (size_t)length > probe.left())
            break;
        probe.pos += (size_t)length;
        s = probe;
        more++;
    }
    if (s.left() == 0 && more > 0)
        return count_mismatch(prefix, count, count + more);
    return num((long)stray) + " stray bytes after " +
           (count > 0 ? object_name(prefix, count - 1) : std::string("the header"));
}

// A datafile's count and objects (properties not counted).
std::string walk_objects(Slice &s, const std::string &prefix, int nesting) {
    if (!s.has(4))
        return holder(prefix) + "cut short in its header";
    long count = s.get32();
    if (count < 0)
        return holder(prefix) + "declares " + num(count) + " objects";
    long index = 0;
    while (index < count) {
        std::string what = object_name(prefix, index);
        if (s.left() == 0)
            return count_mismatch(prefix, count, index);
        if (!s.has(4))
            return "cut short in " + what;
        std::string type = s.tag();
        if (type == "prop") {
            if (!s.has(8))
                return "cut short in a property of " + what;
            s.get32();
            long n = s.get32();
            if (n < 0 || (size_t)n > s.left())
                return "cut short in a property of " + what;
            s.pos += (size_t)n;
            continue;
        }
        if (!s.has(8))
            return "cut short in " + what;
        if (!printable_tag(type))
            return what + " has no valid type";
        long stored = s.get32(), size = s.get32();
        if (size >= 0) {
            if ((size_t)size > s.left())
                return "cut short in " + what + " (needs " + num(size) + " bytes, " +
                       num((long)s.left()) + " left)";
            Slice payload{s.p + s.pos, (size_t)size};
            s.pos += (size_t)size;
            std::string fault =
                check_payload(what, type, payload, prefix + num(index) + "/", nesting);
            if (!fault.empty())
                return fault;
        } else {
            // A compressed object: `stored` bytes of LZSS that must expand to
            // exactly -size bytes, using all of them and nothing after.
            if (stored < 0 || (size_t)stored > s.left())
                return "cut short in " + what + " (needs " + num(stored) + " bytes, " +
                       num((long)s.left()) + " left)";
            size_t want = (size_t) - (long long)size;
            size_t consumed = 0;
            std::vector<unsigned char> expanded =
                lzss_expand(s.p + s.pos, (size_t)stored, want, &consumed);
            if (expanded.size() != want)
                return what + ": compressed data expands to " + num((long)expanded.size()) +
                       " bytes, not " + num((long)want);
            if (consumed != (size_t)stored)
                return what + ": compressed data ends " + num(stored - (long)consumed) +
                       " bytes before its stored size";
            s.pos += (size_t)stored;
            Slice payload{expanded.data(), expanded.size()};
            std::string fault =
                check_payload(what, type, payload, prefix + num(index) + "/", nesting);
            if (!fault.empty())
                return fault;
        }
        index++;
    }
    return after_last_object(s, count, prefix);
}

// ---------------------------------------------------------------------------
// The pre-3.0 format ("all.")
// ---------------------------------------------------------------------------

// A pre-3.0 datafile after its "all.": the count and every object.
std::string walk_old(Slice &s) {
    if (!s.has(2))
        return "cut short in its header";
    long count = s.get16();
    for (long index = 0; index < count; index++) {
        std::string what = object_name("", index);
        if (s.left() == 0)
            return count_mismatch("", count, index);
        if (!s.has(2))
            return "cut short in " + what;
        long code = s.get16();
        size_t length = 0;
        std::string fault = old_object_length(what, code, s, &length);
        if (!fault.empty())
            return fault;
        if (length > s.left())
            return "cut short in " + what + " (needs " + num((long)length) + " bytes, " +
                   num((long)s.left()) + " left)";
        s.pos += length;
    }
    if (s.left() == 0)
        return "";
    // Bytes after the last object: whole objects mean a wrong count.
    size_t stray = s.left();
    long more = 0;
    Slice rest = s;
    while (rest.has(2)) {
        Slice probe = rest;
        long code = probe.get16();
        size_t length = 0;
        if (!old_object_length("", code, probe, &length).empty() || length > probe.left())
            break;
        probe.pos += length;
        rest = probe;
        more++;
    }
    if (rest.left() == 0)
        return count_mismatch("", count, count + more);
    return num((long)stray) + " stray bytes after " +
           (count > 0 ? object_name("", count - 1) : std::string("the header"));
}

} // namespace

// ---------------------------------------------------------------------------
// LZSS
// ---------------------------------------------------------------------------

// Allegro's LZSS reader, item by item; see lzss_compress in the writer.
std::vector<unsigned char> lzss_expand(const unsigned char *data, size_t size, size_t limit,
                                       size_t *consumed) {
    enum { RING = 4096, START = RING - 18 };
    std::vector<unsigned char> out;
    unsigned char ring[RING];
    std::memset(ring, 0, sizeof ring);
    unsigned r = START;
    size_t in = 0, used = 0;
    unsigned flags = 0;
    while (out.size() < limit) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in >= size)
                break;
            flags = data[in++] | 0xFF00u; // the high byte counts eight items
        }
        if (flags & 1) {
            if (in >= size)
                break;
            unsigned char c = data[in++];
            ring[r] = c;
            r = (r + 1) & (RING - 1);
            out.push_back(c);
        } else {
            if (in + 2 > size)
                break;
            unsigned pos = data[in] | (data[in + 1] & 0xF0u) << 4;
            unsigned len = (data[in + 1] & 0x0Fu) + 3;
            in += 2;
            for (unsigned k = 0; k < len && out.size() < limit; k++) {
                unsigned char c = ring[(pos + k) & (RING - 1)];
                ring[r] = c;
                r = (r + 1) & (RING - 1);
                out.push_back(c);
            }
        }
        used = in;
    }
    if (consumed)
        *consumed = used;
    return out;
}

// ---------------------------------------------------------------------------
// Whole files
// ---------------------------------------------------------------------------

// The wrapper, then the format of what it holds.
std::string check_datafile_bytes(const std::vector<unsigned char> &bytes) {
    if (bytes.size() < 4)
        return "too short to be a datafile (" + num((long)bytes.size()) + " bytes)";
    std::string wrapper((const char *)bytes.data(), 4);
    std::vector<unsigned char> expanded;
    Slice body{bytes.data() + 4, bytes.size() - 4};
    if (wrapper == "slh!") {
        expanded = lzss_expand(bytes.data() + 4, bytes.size() - 4, MAX_BODY_BYTES + 1);
        if (expanded.size() > MAX_BODY_BYTES)
            return "expands to more than " + num((long)(MAX_BODY_BYTES >> 20)) + " MiB";
        body = Slice{expanded.data(), expanded.size()};
    } else if (wrapper != "slh.") {
        return "not an Allegro datafile (no packfile header)";
    }
    if (!body.has(4))
        return "too short to be a datafile";
    std::string format = body.tag();
    if (format == "ALL.")
        return walk_objects(body, "", 0);
    if (format == "all.")
        return walk_old(body);
    return "not an Allegro datafile (unknown format)";
}

// Refuses huge files before reading them whole.  Only a regular file is
// read (file_io): a pipe under a datafile's name would otherwise hang
// start-up for ever waiting for a writer, and a folder or a device has no
// size to go by.
std::string read_datafile_file(const std::string &path, std::vector<unsigned char> &bytes) {
    if (read_whole_file(path.c_str(), bytes, MAX_FILE_BYTES))
        return "";
    switch (errno) {
    case EISDIR:
        return "a folder, not a datafile";
    case EINVAL:
        return "not a regular file";
    case EFBIG:
        return "larger than " + num(MAX_FILE_BYTES >> 20) + " MiB";
    case EIO:
        return "cannot read it";
    default:
        return std::string("cannot open: ") + std::strerror(errno);
    }
}

std::string check_datafile_file(const std::string &path) {
    std::vector<unsigned char> bytes;
    std::string fault = read_datafile_file(path, bytes);
    return fault.empty() ? check_datafile_bytes(bytes) : fault;
}
