// joint_check finds the held piece's neighbours from its own cells; joint_check_scan looks at
// every cell for every candidate. Both must give the group number that the rules of fitting give,
// worked out here on their own (neighbour cells, same side up, angles less than 10 degrees apart,
// reference points less than 10 pixels apart on each axis), in every situation: grids of groups
// made by random joins, tables in a broken state (numbers out of range, several entries with one
// number), candidates near and far from the snapping tolerance in place and angle, face-down
// pieces, pieces in trays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "construction/cut.h"
#include "construction/piece.h"
#include "play/joining.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---- the rules of fitting, worked out without the game's helpers ----

// Nearest integer, halves away from zero.
long long round_half_away(long double v) { return v < 0 ? -(long long)(0.5L - v) : (long long)(v + 0.5L); }

// Where the offset (x, y) (y up) leads after turning by a: cosine and sine in single precision,
// each sum worked out with a 64-bit mantissa and rounded to the nearest integer.
std::pair<long long, long long> turned(long long x, long long y, double a) {
    const float c = float(std::cos(a)), s = float(std::sin(a));
    const long double lx = x, ly = y;
    return {round_half_away(lx * c - ly * s), round_half_away(lx * s + ly * c)};
}

// The desk point that a piece's offset to the picture's centre leads to.
std::pair<long long, long long> ref_point(const PieceEntry& e) {
    const auto [vx, vy] = turned(e.diff_x1, -(long long)e.diff_y1, std::fmod(e.p->ang, kTwoPi));
    return {(long long)e.p->cen.x + vx, (long long)e.p->cen.y - vy};
}

double degrees_in_turn(double ang) {
    double d = std::fmod(ang * 360.0 * (1.0 / kTwoPi), 360.0);
    return d < 0 ? d + 360.0 : d;
}

// Some cell of group e has a grid neighbour (left, right, above, below) in group h.
bool next_to(const PuzzleCore& pz, int e, int h) {
    const int w = pz.w_num, n = pz.w_num * pz.h_num;
    for (int k = 0; k < n; ++k) {
        if (pz.pi[size_t(k)].pno != e) continue;
        const int c = k % w, r = k / w;
        if ((c > 0 && pz.pi[size_t(k - 1)].pno == h) || (c < w - 1 && pz.pi[size_t(k + 1)].pno == h) ||
            (r > 0 && pz.pi[size_t(k - w)].pno == h) || (r < pz.h_num - 1 && pz.pi[size_t(k + w)].pno == h))
            return true;
    }
    return false;
}

// The group number of the first entry, in stacking order, that the held entry fits to, or -1.
int expected_fit(const PuzzleCore& pz, int held) {
    const PieceEntry& h = pz.pg[size_t(held)];
    const auto [hx, hy] = ref_point(h);
    const double hdeg = degrees_in_turn(h.p->ang);
    for (int i = 0; i < pz.pmax; ++i) {
        const PieceEntry& e = pz.pg[size_t(i)];
        if (i == held || e.in_tray || !next_to(pz, e.pno, h.pno)) continue;
        if (e.p->rev_flg != h.p->rev_flg) continue;
        double d = std::fabs(hdeg - degrees_in_turn(e.p->ang));
        if (d > 180) d = 360 - d;
        if (!(d < 10)) continue;
        const auto [ex, ey] = ref_point(e);
        if (std::llabs(hx - ex) < 10 && std::llabs(hy - ey) < 10) return e.pno;
    }
    return -1;
}

class Situations {
public:
    explicit Situations(uint32_t seed) : r_(seed) {}

    int uni(int a, int b) { return std::uniform_int_distribution<int>(a, b)(r_); }
    double unif(double a, double b) { return std::uniform_real_distribution<double>(a, b)(r_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(r_); }

    // Fills pz (reused from round to round) as a puzzle whose cells form groups grown by joining
    // neighbours (proper), or whose cells and entries carry arbitrary numbers (broken); pieces
    // without pictures, placed around the held entry's reference point or anywhere.
    void make(PuzzleCore& puzzle, bool proper, int* held) {
        PuzzleCore* pz = &puzzle;
        for (int i = 0; i < pz->pmax; ++i) pz->pg[size_t(i)] = PieceEntry{};
        int w, h;
        if (chance(0.03)) {
            w = 40, h = 25;
        } else {
            w = uni(1, 12), h = uni(1, 12);
        }
        pz->w_num = w;
        pz->h_num = h;
        const int n = w * h;
        std::vector<int> pnos;
        if (proper) {
            for (int k = 0; k < n; ++k) pz->pi[size_t(k)].pno = k;
            const int joins = uni(0, n + n / 4);
            for (int s = 0; s < joins; ++s) {
                const int k = uni(0, n - 1), c = k % w, row = k / w;
                const int dir = uni(0, 3);
                int j = -1;
                if (dir == 0 && c > 0) j = k - 1;
                if (dir == 1 && c < w - 1) j = k + 1;
                if (dir == 2 && row > 0) j = k - w;
                if (dir == 3 && row < h - 1) j = k + w;
                if (j < 0) continue;
                const int from = pz->pi[size_t(j)].pno, to = pz->pi[size_t(k)].pno;
                if (from == to) continue;
                for (int m = 0; m < n; ++m)
                    if (pz->pi[size_t(m)].pno == from) pz->pi[size_t(m)].pno = to;
            }
            std::set<int> groups;
            for (int k = 0; k < n; ++k) groups.insert(pz->pi[size_t(k)].pno);
            pnos.assign(groups.begin(), groups.end());
            std::shuffle(pnos.begin(), pnos.end(), r_);
        } else {
            const int g = uni(1, n + 2);
            auto number = [&] { return chance(0.05) ? uni(1000, 1003) : uni(-2, g + 1); };
            for (int k = 0; k < n; ++k) pz->pi[size_t(k)].pno = number();
            const int count = uni(1, std::min(1000, g + 3));
            for (int i = 0; i < count; ++i) pnos.push_back(number());
        }
        pz->pmax = int(pnos.size());
        *held = chance(0.7) ? pz->pmax - 1 : uni(0, pz->pmax - 1);

        for (int i = 0; i < pz->pmax; ++i) {
            PieceEntry& e = pz->pg[size_t(i)];
            e.pno = pnos[size_t(i)];
            e.p = std::make_unique<Piece>();
            e.diff_x1 = e.diff_x0 = uni(-400, 400);
            e.diff_y1 = e.diff_y0 = uni(-400, 400);
        }
        PieceEntry& he = pz->pg[size_t(*held)];
        he.p->ang = unif(-20, 20);
        he.p->rev_flg = chance(0.5);
        he.p->set_cen(uni(-2000, 3000), uni(-2000, 3000));
        const RefPoint q = reference_point(he);
        for (int i = 0; i < pz->pmax; ++i) {
            if (i == *held) continue;
            PieceEntry& e = pz->pg[size_t(i)];
            Piece& p = *e.p;
            p.rev_flg = chance(0.8) ? he.p->rev_flg : 1 - he.p->rev_flg;
            p.ang = chance(0.75) ? he.p->ang + unif(-12, 12) * kTwoPi / 360 + kTwoPi * uni(-2, 2) : unif(-20, 20);
            if (chance(0.75)) {
                const Point v = rot_point(Point{e.diff_x1, -e.diff_y1}, std::fmod(p.ang, kTwoPi));
                p.set_cen(int32_t(q.x - v.x + uni(-11, 11)), int32_t(q.y + v.y + uni(-11, 11)));
            } else {
                p.set_cen(uni(-2000, 3000), uni(-2000, 3000));
            }
            e.in_tray = chance(0.1);
        }
    }

private:
    std::mt19937 r_;
};

TEST(JointCheckOracle, BothSearchesGiveWhatTheRulesGive) {
    for (bool proper : {true, false}) {
        SCOPED_TRACE(proper ? "groups grown by joins" : "arbitrary numbers");
        Situations s(proper ? 2024 : 777);
        int fits = 0, misses = 0;
        const auto pz = std::make_unique<PuzzleCore>();
        for (int round = 0; round < 3000; ++round) {
            int held = 0;
            s.make(*pz, proper, &held);
            const int want = expected_fit(*pz, held);
            ASSERT_EQ(joint_check(*pz, held), want) << "round " << round;
            ASSERT_EQ(joint_check_scan(*pz, held), want) << "round " << round;
            (want >= 0 ? fits : misses) += 1;
        }
        // Both outcomes must be common, or the comparison shows little.
        EXPECT_GT(fits, 500);
        EXPECT_GT(misses, 500);
    }
}

// Several neighbours fit: the first in stacking order wins, whatever side they lie on.
TEST(JointCheckOracle, FirstFittingEntryInStackingOrderWins) {
    auto pz = std::make_unique<PuzzleCore>();
    pz->w_num = 3;
    pz->h_num = 1;
    for (int k = 0; k < 3; ++k) pz->pi[size_t(k)].pno = k;
    pz->pmax = 3;
    const int order[][3] = {{2, 0, 1}, {0, 2, 1}};
    for (const auto& o : order) {
        for (int i = 0; i < 3; ++i) {
            pz->pg[size_t(i)].pno = o[i];
            pz->pg[size_t(i)].p = std::make_unique<Piece>();
            pz->pg[size_t(i)].p->set_cen(500, 500);
        }
        EXPECT_EQ(joint_check(*pz, 2), o[0]);
        EXPECT_EQ(joint_check_scan(*pz, 2), o[0]);
    }
}

}  // namespace
