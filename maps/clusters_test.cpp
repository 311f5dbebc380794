/*
 * Builds small networks by hand and checks the clusters and the themes described from them against
 * values worked out on paper or from the definition of modularity. The first tests turn a list of
 * links into a network with `network_of`, run `find_clusters` on it and hold the result against
 * `reference_modularity`, which shares no code with the function under test. The theme tests skip
 * the clustering step and hand `describe_themes` a partition written out by hand, so a change in
 * how clusters are found cannot disturb them.
 */
#include "maps/clusters.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "maps/themes.h"

namespace hl {
namespace {

// An undirected link, its words counted from 0. It is given once; `network_of` writes it in both
// directions.
struct Link {
  size_t i, j;
  double w;
};

// A network of k words named W1, W2 and so on, with the links as cosines. Both ends of a link must
// be below k. The co-occurrence counts stay 0, so a test that needs them fills them in afterwards.
WordNetwork network_of(size_t k, const std::vector<Link>& links, std::vector<double> frequency = {}) {
  WordNetwork n;
  for (size_t i = 0; i < k; ++i) {
    n.words.push_back("W" + std::to_string(i + 1));
    n.labels.push_back("W" + std::to_string(i + 1));
    n.varnames.push_back("v" + std::to_string(i + 1));
  }
  // Without frequencies each word gets 1; a list that is given must hold k entries.
  n.frequency = frequency.empty() ? std::vector<double>(k, 1.0) : std::move(frequency);
  n.cosine.assign(k * k, 0.0);
  n.coocc.assign(k * k, 0.0);
  // Both cells are set, which keeps the matrix symmetric. A pair listed twice takes the last
  // strength, not the sum.
  for (const Link& l : links) n.cosine[l.i * k + l.j] = n.cosine[l.j * k + l.i] = l.w;
  return n;
}

// Q straight from its definition, over every ordered pair.
double reference_modularity(const WordNetwork& n, const std::vector<int>& cluster) {
  // `total` holds each link twice, once from either end, and the pairs of a word with itself count
  // too. Two words joined by one link of 1 have degrees 1 and 1 and a total of 2: together they
  // give (−0.5 + 0.5 + 0.5 − 0.5) / 2 = 0, apart (−0.5 − 0.5) / 2 = −0.5.
  const size_t k = n.size();
  std::vector<double> degree(k, 0.0);
  double total = 0;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) degree[i] += n.cosine_at(i, j), total += n.cosine_at(i, j);
  // A network without links would divide by 0 below; its Q is taken as 0.
  if (total == 0) return 0;
  double q = 0;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j)
      if (cluster[i] == cluster[j]) q += n.cosine_at(i, j) - degree[i] * degree[j] / total;
  return q / total;
}

// Every pair of the given nodes once, so 4 nodes give 6 links.
std::vector<Link> clique(std::vector<size_t> nodes, double w = 1) {
  std::vector<Link> links;
  for (size_t a = 0; a < nodes.size(); ++a)
    for (size_t b = a + 1; b < nodes.size(); ++b) links.push_back({nodes[a], nodes[b], w});
  return links;
}

TEST(FindClusters, SmallGraphsGetTheirNaturalClustersNumberedFromTheLargest) {
  std::vector<Link> weakly_joined = clique({0, 1, 2});
  for (const Link& l : clique({3, 4, 5, 6})) weakly_joined.push_back(l);
  // The bridge is a tenth of the other links, too weak to pull the two groups together.
  weakly_joined.push_back({2, 3, 0.1});
  // The words of the two triangles alternate, so the numbering of equal clusters cannot come from
  // a run of adjacent words.
  std::vector<Link> interleaved = clique({1, 3, 5});
  for (const Link& l : clique({0, 2, 4})) interleaved.push_back(l);
  const struct {
    const char* name;
    WordNetwork network;
    std::vector<int> want;
    // The Q expected; a negative value asks for the reference Q of `want` instead. The two
    // triangles give 0.5: each holds 6 of the total 12 and expects 6 · 6 / 12 = 3, so Q = (3 + 3)
    // / 12.
    double modularity;
  } cases[] = {
      {"a triangle and a square", network_of(7, weakly_joined), {2, 2, 2, 1, 1, 1, 1}, -1},
      {"equal sizes: word 1 first", network_of(6, interleaved), {1, 2, 1, 2, 1, 2}, 0.5},
      {"no links: every word alone", network_of(3, {}), {1, 2, 3}, 0},
      {"one word", network_of(1, {}), {1}, 0},
      {"no words", network_of(0, {}), {}, 0},
  };
  for (const auto& c : cases) {
    const Clustering got = find_clusters(c.network);
    EXPECT_EQ(got.cluster, c.want) << c.name;
    // Starting from 0 makes the network without words expect a count of 0.
    int most = 0;
    for (int x : got.cluster) most = std::max(most, x);
    EXPECT_EQ(got.count, most) << c.name;
    const double q = c.modularity >= 0 ? c.modularity : reference_modularity(c.network, c.want);
    EXPECT_NEAR(got.modularity, q, 1e-12) << c.name;
    // The reported Q and the one recomputed from the partition must both agree with the expected
    // value.
    EXPECT_NEAR(modularity(c.network, got.cluster), q, 1e-12) << c.name;
  }
}

// Each clique has degree 22 out of 264. Joining two neighbours would gain 2 / 264 ≈ 0.0076 for the
// link between them and lose 2 · (22 / 264)² ≈ 0.0139, so the best partition has one cluster per
// clique.
TEST(FindClusters, RingOfCliquesKeepsEveryCliqueTogether) {
  constexpr size_t kCliques = 12, kSize = 5;
  std::vector<Link> links;
  for (size_t c = 0; c < kCliques; ++c) {
    std::vector<size_t> nodes;
    for (size_t i = 0; i < kSize; ++i) nodes.push_back(c * kSize + i);
    for (const Link& l : clique(nodes)) links.push_back(l);
    // The last word of a clique is tied to the first of the next; the remainder closes the ring,
    // from word 59 back to word 0.
    links.push_back({c * kSize + kSize - 1, ((c + 1) % kCliques) * kSize, 1});
  }
  const WordNetwork n = network_of(kCliques * kSize, links);
  const Clustering got = find_clusters(n);
  EXPECT_EQ(got.count, static_cast<int>(kCliques));
  // `w - w % kSize` is the first word of the clique of w: 10 for word 13. With the count above,
  // this leaves exactly one cluster per clique.
  for (size_t w = 0; w < n.size(); ++w)
    EXPECT_EQ(got.cluster[w], got.cluster[w - w % kSize]) << "word " << w;
  EXPECT_NEAR(got.modularity, reference_modularity(n, got.cluster), 1e-12);
}

// The ring of 12 cliques of 5 at other resolutions: a low one joins neighbouring cliques, a
// high one keeps them apart; the modularity reported is the one at that resolution.
TEST(FindClusters, ResolutionSetsHowFineTheClustersAre) {
  constexpr size_t kCliques = 12, kSize = 5;
  std::vector<Link> links;
  for (size_t c = 0; c < kCliques; ++c) {
    std::vector<size_t> nodes;
    for (size_t i = 0; i < kSize; ++i) nodes.push_back(c * kSize + i);
    for (const Link& l : clique(nodes)) links.push_back(l);
    links.push_back({c * kSize + kSize - 1, ((c + 1) % kCliques) * kSize, 1});
  }
  const WordNetwork n = network_of(kCliques * kSize, links);
  // The defaults written out must change nothing.
  EXPECT_EQ(find_clusters(n, {1.0, 1}).cluster, find_clusters(n).cluster);
  // At 0.05 the loss from joining two neighbours shrinks to about 0.0007, below the gain of
  // 0.0076, so cliques merge. At 2 the loss doubles and they stay apart.
  const Clustering coarse = find_clusters(n, {0.05, 1});
  const Clustering fine = find_clusters(n, {2.0, 1});
  EXPECT_LT(coarse.count, static_cast<int>(kCliques));
  EXPECT_GE(fine.count, static_cast<int>(kCliques));
  for (size_t w = 0; w < n.size(); ++w)
    EXPECT_EQ(coarse.cluster[w], coarse.cluster[w - w % kSize]) << "a clique stays whole";
}

// Two triangles and a pair hanging off the first, one word alone: a minimum size of 3 puts
// the pair into the triangle it is linked with and leaves the lone word as it is.
TEST(FindClusters, SmallClustersJoinTheirBestLinkedNeighbour) {
  std::vector<Link> links = clique({0, 1, 2});
  for (const Link& l : clique({3, 4, 5})) links.push_back(l);
  links.push_back({6, 7, 1});
  // The pair as a whole is tied by 0.05 to the first triangle and by 0.01 to the second. Word 7
  // must therefore follow word 6, although its own only outside link leads to the second triangle.
  links.push_back({6, 0, 0.05});
  links.push_back({7, 3, 0.01});
  const WordNetwork n = network_of(9, links);
  const Clustering plain = find_clusters(n);
  // Without a minimum size the pair has to stand apart, or the merge checked below would prove
  // nothing.
  ASSERT_NE(plain.cluster[6], plain.cluster[0]);
  const Clustering merged = find_clusters(n, {1.0, 3});
  EXPECT_EQ(merged.cluster[6], merged.cluster[0]);
  EXPECT_EQ(merged.cluster[7], merged.cluster[0]);
  EXPECT_NE(merged.cluster[3], merged.cluster[0]);
  EXPECT_EQ(merged.count, 3);  // the two groups and the lone word
  // The Q reported has to belong to the partition after merging, not to the one before it.
  EXPECT_NEAR(merged.modularity, reference_modularity(n, merged.cluster), 1e-12);
}

// Planted groups with noise: the result is the same twice, its modularity is the one of
// the definition, and no single word moved to another cluster (or alone) raises it.
TEST(FindClusters, RandomGraphsEndInALocalOptimumTheSameOnEveryRun) {
  // The standard fixes the numbers of `mt19937` but not how the distribution uses them, so the
  // graphs may differ between libraries. The checks are therefore properties that hold for any
  // graph, not stored results.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const size_t k = 60;
    std::vector<Link> links;
    for (size_t i = 0; i < k; ++i)
      for (size_t j = i + 1; j < k; ++j) {
        // Four planted groups of 15 words, by the remainder of the index; links are more frequent
        // within a group than across.
        const bool same = i % 4 == j % 4;
        if (unit(rng) < (same ? 0.5 : 0.15)) links.push_back({i, j, std::round(unit(rng) * 1e6) / 1e6});
      }
    const WordNetwork n = network_of(k, links);
    const Clustering got = find_clusters(n);
    EXPECT_EQ(find_clusters(n).cluster, got.cluster) << "seed " << seed;
    const double q = reference_modularity(n, got.cluster);
    EXPECT_NEAR(got.modularity, q, 1e-12) << "seed " << seed;
    for (size_t w = 0; w < k; ++w) {
      // `got.count + 1` is a number no cluster has, so that move puts the word alone. Moving a
      // word to its own cluster changes nothing and passes by equality.
      for (int to = 1; to <= got.count + 1; ++to) {
        std::vector<int> moved = got.cluster;
        moved[w] = to;
        EXPECT_LE(reference_modularity(n, moved), q + 1e-12) << "seed " << seed << " word " << w << " to " << to;
      }
    }
  }
}

TEST(DescribeThemes, SizesTopWordsCentralityAndDensity) {
  // Cluster 1: words 0 to 5; cluster 2: words 6 and 7; cluster 3: word 8 alone.
  const std::vector<double> frequency = {3, 9, 3, 1, 7, 2, 5, 6, 4};
  const WordNetwork n = network_of(9,
                                   {{0, 1, 0.5}, {1, 2, 0.25}, {0, 5, 0.125}, {6, 7, 0.75},
                                    {2, 6, 0.1}, {5, 8, 0.2}, {7, 8, 0.3}},
                                   frequency);
  // Written by hand, with numbers from 1 and without gaps, as `find_clusters` gives them.
  Clustering c;
  c.cluster = {1, 1, 1, 1, 1, 1, 2, 2, 3};
  c.count = 3;
  const std::vector<Theme> got = describe_themes(n, c);
  ASSERT_EQ(got.size(), 3u);
  // The words in `top` count from 0. Centrality is the sum of the links leaving the cluster,
  // density the sum of those inside over its pairs of words: 6 words make 15 pairs, and a lone
  // word has none and gets 0.
  const struct {
    int size;
    double frequency;
    std::vector<int> top;
    double centrality, density;
  } want[] = {
      // Most central first: 0.75, 0.625, 0.25, 0.125, then 0 (word 4, more frequent than 3).
      {6, 25, {1, 0, 2, 5, 4}, 0.1 + 0.2, (0.5 + 0.25 + 0.125) / 15},
      {2, 11, {7, 6}, 0.1 + 0.3, 0.75},  // equally central: the more frequent first
      {1, 4, {8}, 0.2 + 0.3, 0},
  };
  for (size_t t = 0; t < got.size(); ++t) {
    EXPECT_EQ(got[t].number, static_cast<int>(t) + 1);
    EXPECT_EQ(got[t].size, want[t].size) << t;
    EXPECT_EQ(got[t].frequency, want[t].frequency) << t;
    EXPECT_EQ(got[t].top_words, want[t].top) << t;
    EXPECT_NEAR(got[t].centrality, want[t].centrality, 1e-12) << t;
    EXPECT_NEAR(got[t].density, want[t].density, 1e-12) << t;
  }
}

// A cluster's name: its most central terms, a phrase in the place of the words inside it.
TEST(DescribeThemes, NamesAreTheMostCentralTermsPhrasesBeforeTheirWords) {
  // `want` lists positions in `words`. In the second case ROLE leads with 0.9 + 0.3 + 0.1 = 1.3,
  // but the phrase holding it takes its place, which gives 2, then 1 and 3.
  struct Case {
    const char* what;
    std::vector<std::string> words;  // all in one cluster
    std::vector<Link> links;
    std::vector<double> frequency;
    std::vector<int> want;
  };
  const std::vector<Case> cases = {
      {"central before frequent", {"CHINESE", "ERROR", "GRAMMAR"},
       {{0, 1, 0.1}, {1, 2, 0.3}, {0, 2, 0.15}}, {9, 1, 1}, {2, 1, 0}},
      {"a phrase takes the place of its word",
       {"ROLE", "SEQUENCE", "SEMANTIC ROLE LABELLING", "MODEL"},
       {{0, 1, 0.9}, {0, 2, 0.3}, {1, 3, 0.2}, {0, 3, 0.1}}, {5, 5, 5, 5}, {2, 1, 3}},
      {"every word of a phrase gives way to it, at the first one's place",
       {"ERROR", "GRAMMATICAL", "CORRECTION", "GRAMMATICAL ERROR CORRECTION"},
       {{0, 1, 0.9}, {0, 2, 0.8}, {1, 2, 0.5}, {3, 0, 0.1}}, {4, 4, 4, 4}, {3}},
      {"a word after its phrase is passed over",
       {"NEURAL MACHINE TRANSLATION", "TRANSLATION", "SPEECH"},
       {{0, 1, 0.2}, {0, 2, 0.9}, {1, 2, 0.1}}, {3, 3, 3}, {0, 2}},
      {"a shorter phrase inside a longer one gives way to it",
       {"MACHINE TRANSLATION", "NEURAL MACHINE TRANSLATION", "MACHINE", "READING"},
       {{0, 2, 0.9}, {0, 1, 0.5}, {1, 3, 0.2}}, {3, 3, 3, 3}, {1, 3}},
      {"words in the middle of a phrase, but not a run of other words", {"ROLE LABELLING", "SEMANTIC LABELLING", "SEMANTIC ROLE LABELLING"},
       {{0, 2, 0.9}, {1, 2, 0.8}}, {3, 3, 3}, {2, 1}},
      {"a word that is only part of a phrase's word stays", {"NET", "NETWORK ANALYSIS", "NETWORK"},
       {{0, 1, 0.5}, {1, 2, 0.2}, {0, 2, 0.4}}, {2, 2, 2}, {0, 1}},
      {"five terms at most, the phrase's words not counted",
       {"A B", "A", "B", "C", "D", "E", "F", "G"},
       {{0, 7, 0.01}, {1, 7, 0.9}, {2, 7, 0.8}, {3, 7, 0.7}, {4, 7, 0.6}, {5, 7, 0.5}, {6, 7, 0.4}},
       {1, 1, 1, 1, 1, 1, 1, 1}, {7, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    WordNetwork n = network_of(c.words.size(), c.links, c.frequency);
    // Only the words are replaced; labels and variable names stay W1, W2 and so on.
    n.words = c.words;
    Clustering clustering;
    clustering.cluster.assign(c.words.size(), 1);
    clustering.count = 1;
    EXPECT_EQ(describe_themes(n, clustering)[0].top_words, c.want) << c.what;
  }
}

// Callon's measures on the equivalence index c_ij² / (c_i c_j), and their ranks: a big
// cluster with weak links gets no lift from its size.
TEST(DescribeThemes, CallonCentralityDensityAndTheirRanks) {
  // Cluster 1: words 0-3, a ring of weak co-occurrences; cluster 2: words 4 and 5, strongly
  // tied, and once to word 0; cluster 3: word 6 alone, tied to 4 and 0.
  WordNetwork n = network_of(7, {{0, 1, 0.1}, {1, 2, 0.1}, {2, 3, 0.1}, {3, 0, 0.1}, {4, 5, 0.9},
                                 {0, 4, 0.1}, {6, 4, 0.2}, {6, 0, 0.1}},
                             {10, 10, 10, 10, 4, 4, 2});
  // Sets the count for both orders of a pair; 7 is the number of words.
  const auto co = [&](size_t i, size_t j, double c) { n.coocc[i * 7 + j] = n.coocc[j * 7 + i] = c; };
  co(0, 1, 1), co(1, 2, 1), co(2, 3, 1), co(3, 0, 1), co(4, 5, 4), co(0, 4, 2), co(6, 4, 2), co(6, 0, 1);
  Clustering c;
  c.cluster = {1, 1, 1, 1, 2, 2, 3};
  c.count = 3;
  const std::vector<Theme> got = describe_themes(n, c);
  // The count of the pair squared over the product of both frequencies: words 0 and 4 meet twice,
  // 2² / (10 · 4) = 0.1. The cosines play no part in these values.
  const double e04 = 4.0 / 40, e64 = 4.0 / 8, e60 = 1.0 / 20, e01 = 1.0 / 100, e45 = 16.0 / 16;
  // Ten times the sum of the links leaving the cluster: 10 · (0.1 + 0.05) = 1.5.
  EXPECT_NEAR(got[0].callon_centrality, 10 * (e04 + e60), 1e-12);
  // A hundred times the links inside over the number of words, not of pairs: four links of 0.01
  // over four words give 1.
  EXPECT_NEAR(got[0].callon_density, 100 * (4 * e01) / 4, 1e-12);
  EXPECT_NEAR(got[1].callon_centrality, 10 * (e04 + e64), 1e-12);
  EXPECT_NEAR(got[1].callon_density, 100 * e45 / 2, 1e-12);
  EXPECT_NEAR(got[2].callon_centrality, 10 * (e64 + e60), 1e-12);
  EXPECT_EQ(got[2].callon_density, 0);
  // Centrality: 1.5 (cluster 1) < 5.5 (3) < 6 (2); density: 0 (3) < 1 (1) < 50 (2).
  EXPECT_EQ(got[0].centrality_rank, 0);
  // Ranks run evenly from 0 for the lowest to 1 for the highest, so the middle one of three gets
  // 0.5.
  EXPECT_EQ(got[1].centrality_rank, 1);
  EXPECT_EQ(got[2].centrality_rank, 0.5);
  EXPECT_EQ(got[0].density_rank, 0.5);
  EXPECT_EQ(got[1].density_rank, 1);
  EXPECT_EQ(got[2].density_rank, 0);
}

}  // namespace
}  // namespace hl
