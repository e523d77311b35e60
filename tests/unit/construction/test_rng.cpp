#include <gtest/gtest.h>

#include "construction/rng.h"

// The C runtime generator seeded with 1 (also the state of a generator never seeded).
TEST(Rng, FollowsTheCRuntimeSequence) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    Rng fresh;
    Rng seeded(7);
    seeded.seed(1);
    for (int v : expected) {
        EXPECT_EQ(fresh.next(), v);
        EXPECT_EQ(seeded.next(), v);
    }
    EXPECT_EQ(fresh.draws(), 10u);
}

// The state wraps at 2^32 and only bits 16..30 reach the value.
TEST(Rng, WrapsAtThirtyTwoBits) {
    for (uint32_t seed : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 123456789u}) {
        Rng r(seed);
        uint64_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            state = (state * 214013u + 2531011u) & 0xFFFFFFFFu;
            const int v = r.next();
            ASSERT_EQ(v, int((state >> 16) & 0x7FFF)) << "seed " << seed << " step " << i;
            ASSERT_GE(v, 0);
            ASSERT_LE(v, Rng::kMax);
        }
    }
}

TEST(Rng, ReseedingRestartsTheSequenceAndTheCount) {
    Rng r(99);
    const int a = r.next(), b = r.next();
    r.seed(99);
    EXPECT_EQ(r.draws(), 0u);
    EXPECT_EQ(r.next(), a);
    EXPECT_EQ(r.next(), b);
}
