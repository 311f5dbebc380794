#include "maps/sample_network.h"

#include <gtest/gtest.h>

#include <cstring>

#include "maps/map_test_network.h"

namespace hl {
namespace {

// Titles of 40 words drawn with repeats and counts above 1, so that pairs come and go
// between samples; a fixed draw.
TitleCounts drawn_titles() {
  TitleCounts t;
  t.words = 40;
  testing::FixedDraw draw{11};
  for (int title = 0; title < 300; ++title) {
    const uint16_t base = static_cast<uint16_t>(draw(4) * 10);
    for (uint16_t w = 0; w < 40; ++w) {
      const bool near = w >= base && w < base + 10;
      if (draw(near ? 4 : 60) == 0) t.occurrences.push_back(Occurrence{w, static_cast<uint16_t>(1 + draw(3) / 2)});
    }
    if (t.occurrences.size() > t.start.back()) t.start.push_back(static_cast<uint32_t>(t.occurrences.size()));
    ++t.titles;
  }
  return t;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The sparse sums must give the clusters exactly the links of the dense matrix: the same
// neighbours in the same order and the same bits, whatever the weights and normalisation.
TEST(TitlePairs, LinksAreThoseOfTheDenseNetwork) {
  const TitleCounts titles = drawn_titles();
  const TitlePairs pairs(titles);
  const size_t held = titles.start.size() - 1;
  const std::vector<std::vector<uint32_t>> weights = {
      std::vector<uint32_t>(held, 1),
      [&] { std::vector<uint32_t> w(held); for (size_t t = 0; t < held; ++t) w[t] = (t * 7) % 3; return w; }(),
      [&] { std::vector<uint32_t> w(held, 0); w[3] = 5; w[4] = 1; return w; }(),
  };
  TitlePairs::Scratch scratch;
  for (const Normalization n : {Normalization::kCosine, Normalization::kAssociation, Normalization::kJaccard,
                                Normalization::kInclusion, Normalization::kEquivalence})
    for (size_t c = 0; c < weights.size(); ++c) {
      SCOPED_TRACE(std::string(normalization_name(n)) + " weights " + std::to_string(c));
      const WordNetwork dense = network_of_titles(titles, weights[c], n);
      const LinkLists want = link_lists(dense);
      const LinkLists got = pairs.links(weights[c], n, scratch);
      EXPECT_EQ(got.start, want.start);
      EXPECT_EQ(got.neighbour, want.neighbour);
      EXPECT_TRUE(same_bits(got.weight, want.weight));
      EXPECT_EQ(find_clusters(got).cluster, find_clusters(dense).cluster);
    }
}

}  // namespace
}  // namespace hl
