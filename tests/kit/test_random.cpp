// PickRandomNumber: 0..n inclusive, unbiased, reproducible from the test seed, scripted results
// first.
#include <gtest/gtest.h>

#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

class Random : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
};

TEST_F(Random, ResultsCoverZeroToNInclusiveAndNothingElse) {
    for (int n : {0, 1, 2, 3, 4, 25, 100, 1000}) {
        std::vector<int> hits(static_cast<size_t>(n) + 1);
        const int draws = 200 * (n + 1);
        for (int i = 0; i < draws; ++i) {
            int r = PickRandomNumber(n);
            ASSERT_GE(r, 0);
            ASSERT_LE(r, n);
            ++hits[static_cast<size_t>(r)];
        }
        for (int v = 0; v <= n; ++v) EXPECT_GT(hits[static_cast<size_t>(v)], 0) << n << ": " << v;
    }
    EXPECT_EQ(PickRandomNumber(-3), 0);
}

// Over a million draws of 0..4 each value comes about a fifth of the time (chi-square, 4 degrees
// of freedom, under the 0.1 % critical value).
TEST_F(Random, DrawsAreUniform) {
    for (int n : {4, 2, 1000}) {
        std::vector<double> hits(static_cast<size_t>(n) + 1);
        const int draws = 1'000'000;
        for (int i = 0; i < draws; ++i) ++hits[static_cast<size_t>(PickRandomNumber(n))];
        double expected = static_cast<double>(draws) / (n + 1), chi = 0;
        for (double h : hits) chi += (h - expected) * (h - expected) / expected;
        // Critical values at 0.1 %: 18.47 (4), 13.82 (2), about 1143 (1000).
        double limit = n == 4 ? 18.47 : n == 2 ? 13.82 : 1143.0;
        EXPECT_LT(chi, limit) << n;
    }
}

TEST_F(Random, ScriptedResultsComeFirstWithinRange) {
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(PickRandomNumber(1000));
    kittest::Reset();
    ASSERT_EQ(InitializeLibrary(), 0);
    kittest::QueueRandomResults({3, 0, 7, 1000});
    EXPECT_EQ(PickRandomNumber(4), 3);
    EXPECT_EQ(PickRandomNumber(4), 0);
    EXPECT_EQ(PickRandomNumber(4), 4) << "kept within 0..n";
    EXPECT_EQ(PickRandomNumber(1000), 1000);
    // Then the seeded generator goes on where a fresh run starts.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PickRandomNumber(1000), first[static_cast<size_t>(i)]);
}

TEST_F(Random, TheSameSeedGivesTheSameSequence) {
    auto draw = [](uint32_t seed) {
        kittest::SeedRandom(seed);
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(PickRandomNumber(100));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

}  // namespace
