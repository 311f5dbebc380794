// A small word network for the map tests: two groups of words linked within, weakly
// across, and one word linked to none; labels with markup characters and bytes >= 128.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maps/clusters.h"
#include "maps/themes.h"
#include "maps/word_network.h"

namespace hl::testing {

/// Fixed draws for the test fixtures (splitmix64), the same on every machine.
struct FixedDraw {
  uint64_t state;
  uint64_t operator()(uint64_t n) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return (z ^ (z >> 31)) % n;
  }
};

inline WordNetwork two_group_network() {
  WordNetwork n;
  n.words = {"NETWORK", "GRAPH", "R&D", "\x81" "BER", "<TAG>", "CAF\xC3\x89", "ALONE"};
  n.labels = {"Network", "Graph", "R&d", "\x81" "ber", "<tag>", "Caf\xC3\xA9", "Alone"};
  for (size_t i = 0; i < n.words.size(); ++i) n.varnames.push_back("v" + std::to_string(i + 1));
  n.frequency = {40, 25, 12, 30, 18, 9, 3};
  const size_t k = n.words.size();
  n.cosine.assign(k * k, 0);
  n.coocc.assign(k * k, 0);
  auto link = [&](size_t i, size_t j, double c) {
    n.cosine[i * k + j] = n.cosine[j * k + i] = c;
    n.coocc[i * k + j] = n.coocc[j * k + i] = c * 10;
  };
  link(0, 1, 0.6), link(0, 2, 0.5), link(1, 2, 0.45);
  link(3, 4, 0.55), link(3, 5, 0.5), link(4, 5, 0.4);
  link(2, 3, 0.05), link(0, 4, 0.02);
  return n;
}

inline Clustering two_group_clusters() { return {{1, 1, 1, 2, 2, 2, 3}, 3, 0.4}; }

inline std::vector<Theme> two_group_themes() {
  return {{1, 3, 77, {0, 1, 2}, 0.07, 0.52},
          {2, 3, 57, {3, 4, 5}, 0.07, 0.48},
          {3, 1, 3, {6}, 0, 0}};
}

}  // namespace hl::testing
