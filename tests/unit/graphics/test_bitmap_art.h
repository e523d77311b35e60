// Small pictures written as text for the BitMap tests: one character per pixel.
//   W white  K black  R red  G green  B blue  Y yellow  C cyan  M magenta  . grey (0x808080)
// Any other pixel reads back as '?'.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/bitmap.h"

namespace bitmap_art {

struct Ink {
    char c;
    uint32_t word;  // 0x00RRGGBB
};
inline constexpr Ink kInks[] = {{'W', 0xFFFFFF}, {'K', 0x000000}, {'R', 0xFF0000}, {'G', 0x00FF00},
                                {'B', 0x0000FF}, {'Y', 0xFFFF00}, {'C', 0x00FFFF}, {'M', 0xFF00FF},
                                {'.', 0x808080}};

inline uint32_t ink_word(char c) {
    for (const Ink& i : kInks)
        if (i.c == c) return i.word;
    return 0x123456;
}

inline std::vector<std::string> rows(std::initializer_list<const char*> r) {
    return std::vector<std::string>(r.begin(), r.end());
}

inline void paint(BitMap& bm, const std::vector<std::string>& v, int x0 = 0, int y0 = 0);

// A new picture of the given bit type painted from the text rows.
struct Pic : BitMap {
    explicit Pic(std::initializer_list<const char*> r, int type = 0)
        : BitMap(type, r.size() ? int(std::string(*r.begin()).size()) : 0, int(r.size()), "T", 1) {
        paint(*this, rows(r));
    }
};

inline void paint(BitMap& bm, const std::vector<std::string>& v, int x0, int y0) {
    for (size_t y = 0; y < v.size(); ++y)
        for (size_t x = 0; x < v[y].size(); ++x) bm.row(y0 + int(y))[x0 + int(x)] = ink_word(v[y][x]);
}

inline std::vector<std::string> art(const BitMap& bm) {
    std::vector<std::string> out;
    for (int y = 0; y < bm.height(); ++y) {
        std::string line;
        for (int x = 0; x < bm.width(); ++x) {
            char ch = '?';
            for (const Ink& i : kInks)
                if (i.word == bm.row(y)[x]) ch = i.c;
            line += ch;
        }
        out.push_back(line);
    }
    return out;
}

// Top-down pixel words.
inline std::vector<uint32_t> words(const BitMap& bm) {
    std::vector<uint32_t> out;
    for (int y = 0; y < bm.height(); ++y) out.insert(out.end(), bm.row(y), bm.row(y) + bm.width());
    return out;
}

// Distinct-looking pixel words, different for every pixel and seed.
inline void fill_pattern(BitMap& bm, uint32_t seed) {
    uint32_t v = seed * 2654435761u + 1;
    for (int y = 0; y < bm.height(); ++y)
        for (int x = 0; x < bm.width(); ++x) {
            v = v * 1664525u + 1013904223u;
            bm.row(y)[x] = (v >> 8) & 0xFFFFFF;
        }
}

}  // namespace bitmap_art
