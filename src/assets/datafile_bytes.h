/*
 * A read cursor over a datafile's bytes, for the structure checks.
 *
 * Datafiles store their own integers big-endian, but several payloads
 * (sample data, the control words of run-length sprites) hold Intel-order
 * ones, so both are here.  Callers test has() before every read.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Slice {
    const unsigned char *p;
    size_t size;
    size_t pos = 0;

    size_t left() const { return size - pos; }
    bool has(size_t n) const { return left() >= n; }
    void skip(size_t n) { pos += n; }
    int byte() { return p[pos++]; }
    // Big-endian 32-bit, as a signed value.
    long get32() {
        uint32_t v = (uint32_t)p[pos] << 24 | (uint32_t)p[pos + 1] << 16 |
                     (uint32_t)p[pos + 2] << 8 | p[pos + 3];
        pos += 4;
        return (long)(int32_t)v;
    }
    // Big-endian 16-bit, unsigned.
    long get16() {
        long v = (long)p[pos] << 8 | p[pos + 1];
        pos += 2;
        return v;
    }
    // Intel-order 16-bit, unsigned.
    long get16_le() {
        long v = (long)p[pos + 1] << 8 | p[pos];
        pos += 2;
        return v;
    }
    // Intel-order 32-bit, unsigned.
    uint32_t get32_le() {
        uint32_t v = (uint32_t)p[pos + 3] << 24 | (uint32_t)p[pos + 2] << 16 |
                     (uint32_t)p[pos + 1] << 8 | p[pos];
        pos += 4;
        return v;
    }
    std::string tag() {
        std::string t((const char *)p + pos, 4);
        pos += 4;
        return t;
    }
};

inline std::string num(long n) { return std::to_string(n); }
