// Rng: the puzzle's one pseudo-random generator.
//
// Every random choice of a puzzle (the shape of each inner cut line, the order in which cells are
// cut, each piece's flip, angle and scatter position) comes from one generator, in a fixed order,
// so a puzzle is reproducible from its seed. The generator is the classic linear congruential one
// of the C runtime: state = state * 214013 + 2531011 (mod 2^32), value = (state >> 16) & 0x7FFF,
// giving integers 0..32767.
//
// The generator is an object owned by the puzzle session and passed by reference to whatever
// draws from it; there is no hidden global state. line_init seeds it for each new puzzle.
#pragma once
#include <cstdint>

class Rng {
public:
    static constexpr int kMax = 32767;  // largest value next() returns

    // A generator that has not been seeded starts like the C runtime's, from 1.
    Rng() = default;
    explicit Rng(uint32_t seed) : state_(seed) {}

    void seed(uint32_t s) {
        state_ = s;
        draws_ = 0;
    }
    // Seeds from the millisecond tick count (new puzzles without an explicit seed).
    void seed_from_clock();

    // The next value, 0..32767.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        ++draws_;
        return int((state_ >> 16) & 0x7FFFu);
    }

    uint32_t state() const { return state_; }
    // Values drawn since the last seeding.
    uint64_t draws() const { return draws_; }

private:
    uint32_t state_ = 1;
    uint64_t draws_ = 0;
};
