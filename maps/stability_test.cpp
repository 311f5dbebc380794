#include "maps/stability.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "maps/map_test_network.h"

namespace hl {
namespace {

// Titles of 22 words: two planted groups, 0-9 and 10-19, whose words come together, and
// two words, 20 and 21, that belong to neither: each stands as often beside the one group as
// beside the other. A fixed draw.
TitleCounts planted_titles() {
  TitleCounts t;
  t.words = 22;
  testing::FixedDraw fixed{7};
  const auto draw = [&](uint64_t n) { return static_cast<uint16_t>(fixed(n)); };
  uint16_t neither = 0;
  for (int title = 0; title < 900; ++title) {
    std::vector<uint16_t> words;
    if (title % 3 == 2) {
      words = {draw(22), draw(22)};
    } else {
      const uint16_t group = title % 3 == 0 ? 0 : 10;
      for (uint16_t w = 0; w < 10; ++w)
        if (draw(5) < 2) words.push_back(static_cast<uint16_t>(group + w));
      // The same word of neither group joins a title of each group.
      if (title % 3 == 0) neither = draw(10) < 3 ? static_cast<uint16_t>(20 + draw(2)) : 0;
      if (neither != 0) words.push_back(neither);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (uint16_t w : words) t.occurrences.push_back(Occurrence{w, 1});
    if (!words.empty()) t.start.push_back(static_cast<uint32_t>(t.occurrences.size()));
    ++t.titles;
  }
  t.titles += 50;  // titles holding none of the words
  return t;
}

TEST(ResampleClusters, PlantedGroupsStayAndRandomWordsDoNot) {
  const TitleCounts titles = planted_titles();
  const WordNetwork network = network_of_titles(titles, {}, Normalization::kCosine);
  const Clustering clustering = find_clusters(network);
  ASSERT_NE(clustering.cluster[0], clustering.cluster[10]);
  MapOptions options;
  const ClusterStability s = resample_clusters(titles, clustering, options, 4);
  ASSERT_EQ(s.resamples, 100);
  const auto stability = [&](size_t w) { return s.cluster[static_cast<size_t>(clustering.cluster[w] - 1)]; };
  for (size_t w : {0, 10}) EXPECT_GE(stability(w), 0.9) << w;
  for (size_t w = 0; w < 20; ++w) EXPECT_GE(s.word[w], 0.9) << w;
  // The words of neither group change sides from sample to sample (here 0.64 and 0.82).
  for (size_t w = 20; w < 22; ++w) EXPECT_LE(s.word[w], 0.85) << w;
  EXPECT_LE((s.word[20] + s.word[21]) / 2, 0.75);
  // The threads share the samples out but change nothing.
  const ClusterStability one = resample_clusters(titles, clustering, options, 1);
  EXPECT_EQ(one.cluster, s.cluster);
  EXPECT_EQ(one.word, s.word);
}

}  // namespace
}  // namespace hl
