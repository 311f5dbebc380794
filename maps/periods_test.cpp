/*
 * Checks the parsing of period years, the arithmetic of the links between themes and the drawn
 * evolution picture. The periods are filled in by hand, so find_periods does not run here and each
 * expected number follows from the values beside it. A word is an index from 0 that means the same
 * word in both periods, while a link names its themes by number from 1. The picture test writes
 * through a Store into a test directory, reads the SVG back as text and measures the boxes and
 * labels it finds there.
 */
#include "maps/periods.h"

#include <gtest/gtest.h>

#include <regex>

#include "maps/map_test_network.h"
#include "platform/store/catalogue.h"
#include "platform/testing/picture_checks.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

TEST(ParsePeriods, AscendingYearsOnly) {
  std::vector<int> years;
  ASSERT_TRUE(parse_periods("2000,2005,2010", &years));
  EXPECT_EQ(years, (std::vector<int>{2000, 2005, 2010}));
  // The same vector is passed again, so a result of 1999 alone also shows that a call replaces the
  // earlier years and does not append to them.
  ASSERT_TRUE(parse_periods("1999", &years));
  EXPECT_EQ(years, (std::vector<int>{1999}));
  for (const char* bad : {"", ",", "2000,", "2005,2000", "2000,2000", "20x0", "2000 ,2005", "99"})
    EXPECT_FALSE(parse_periods(bad, &years)) << bad;
  std::string most = "2000";
  for (size_t n = 1; n < kMostPeriods; ++n) most += "," + std::to_string(2000 + n);
  EXPECT_TRUE(parse_periods(most, &years));
  // The string already holds 2000 to 2049, which is 50 years. 2999 keeps the order ascending, so
  // only the count can make this one fail.
  EXPECT_FALSE(parse_periods(most + ",2999", &years)) << "one period past the bound";
}

// Two periods. The first has themes {0,1,2} and {3}; the second {0,1} and {2,3,4}.
TEST(LinkPeriods, InclusionWeightedInclusionAndStability) {
  std::vector<Period> periods(2);
  periods[0].members = {{0, 1, 2}, {3}};
  // Indexed by word. Word 4 does not occur in the first period and so stands in none of its
  // themes.
  periods[0].network.frequency = {4, 2, 2, 5, 0};
  periods[1].members = {{0, 1}, {2, 3, 4}};
  periods[1].network.frequency = {1, 3, 6, 2, 2};
  const std::vector<ThemeLink> links = link_periods(periods);
  // Two themes by two themes make four pairs, but {3} and {0,1} share no word and give no link.
  // The links come by `from`, then by `to`.
  ASSERT_EQ(links.size(), 3u);
  // {0,1,2} -> {0,1}: shared 2, inclusion 2/2, weighted (min(4,1) + min(2,3)) / min(8, 4),
  // stability 2/3.
  EXPECT_EQ(links[0].from, 1);
  EXPECT_EQ(links[0].to, 1);
  EXPECT_EQ(links[0].shared, 2);
  EXPECT_DOUBLE_EQ(links[0].inclusion, 1.0);
  EXPECT_DOUBLE_EQ(links[0].weighted, 3.0 / 4);
  EXPECT_DOUBLE_EQ(links[0].stability, 2.0 / 3);
  // {0,1,2} -> {2,3,4}: shared {2}: 1/3, min(2,6) / min(8,10), 1/5.
  EXPECT_EQ(links[1].to, 2);
  EXPECT_DOUBLE_EQ(links[1].inclusion, 1.0 / 3);
  EXPECT_DOUBLE_EQ(links[1].weighted, 2.0 / 8);
  EXPECT_DOUBLE_EQ(links[1].stability, 1.0 / 5);
  // {3} -> {2,3,4}: 1/1, min(5,2) / min(5,10), 1/3.
  EXPECT_EQ(links[2].from, 2);
  EXPECT_DOUBLE_EQ(links[2].inclusion, 1.0);
  EXPECT_DOUBLE_EQ(links[2].weighted, 2.0 / 5);
  EXPECT_DOUBLE_EQ(links[2].stability, 1.0 / 3);
}

// evolution.svg labels every theme, a thin one too, beside its box or joined to it by a
// line, no two labels on one line, and says in a key what the heights and widths mean.
TEST(EvolutionPicture, EveryThemeLabelledAndTheBandsExplained) {
  testing::TestDir dir;
  TestHost host;
  Store store(dir.path(), host);
  const WordNetwork network = testing::two_group_network();
  const Clustering clustering = testing::two_group_clusters();
  const std::vector<Theme> no_themes;
  const std::vector<MapPoint> no_points;
  const MapPicture map{network, clustering, no_themes, no_points};
  // The first period: a big theme, four of one occurrence each (boxes 2 high), a middling one.
  std::vector<Period> periods(2);
  const std::vector<double> frequency = {1000, 1, 1, 1, 1, 300};
  for (size_t t = 0; t < frequency.size(); ++t) {
    Theme theme;
    theme.number = int(t) + 1, theme.frequency = frequency[t], theme.top_words = {int(t), int(t + 1) % 7};
    periods[0].themes.push_back(theme), periods[0].members.push_back({int(t)});
  }
  for (int t = 0; t < 2; ++t) {
    Theme theme;
    theme.number = t + 1, theme.frequency = 50, theme.top_words = {6 - t};
    periods[1].themes.push_back(theme), periods[1].members.push_back({t});
  }
  periods[0].name = "2000-2004", periods[1].name = "2005-2009";
  ThemeLink link;
  // These are theme numbers, not indexes: the box of 1000 occurrences is joined to the second
  // theme of the later period.
  link.period = 0, link.from = 1, link.to = 2, link.shared = 1, link.inclusion = 0.5;
  write_period_files(store, map, periods, {link});
  const std::string svg = dir.read(std::string(catalogue::kEvolutionSvg));

  // Each theme's box, then its leader line where its label was moved, then its label.
  const std::regex item("<rect class=\"theme\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"18\" height=\"([-0-9.]+)\"[^>]*>\n"
                        "(<line class=\"leader\"[^>]*>\n)?<text class=\"theme-label\" x=\"[-0-9.]+\" y=\"([-0-9.]+)\">([^<]*)<");
  std::vector<std::string> labels;
  std::map<double, std::vector<double>> middles;  // per column
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), item); m != std::sregex_iterator(); ++m) {
    const double x = std::stod((*m)[1]), y = std::stod((*m)[2]), h = std::stod((*m)[3]);
    // The label's y is its baseline, 0.35 of the 11 font size below the text's middle: a y of
    // 103.85 gives a middle of 100.
    const double middle = std::stod((*m)[5]) - 0.35 * 11;
    const bool beside = middle >= y - 1e-6 && middle <= y + h + 1e-6;
    // Exactly one of the two must hold: a label beside its box with a leader line fails, and so
    // does a moved label without one.
    EXPECT_NE(beside, (*m)[4].matched) << (*m)[6] << ": beside its box, or a line to it";
    labels.push_back((*m)[6]);
    middles[x].push_back(middle);
  }
  // Six labels of the first period, then two of the second, in theme order; a box the pattern
  // missed would leave a gap here. The texts are escaped for XML. The literal is split after \xBC
  // because the b and e of "ber" would otherwise be read as more hex digits.
  EXPECT_EQ(labels, (std::vector<std::string>{"Network, Graph", "Graph, R&amp;d", "R&amp;d, \xC3\xBC" "ber",
                                              "\xC3\xBC" "ber, &lt;tag&gt;", "&lt;tag&gt;, Caf\xC3\xA9",
                                              "Caf\xC3\xA9, Alone", "Alone", "Caf\xC3\xA9"}));
  ASSERT_EQ(middles.size(), 2u);
  for (const auto& [x, ys] : middles)
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i] - ys[i - 1], 13 - 1e-6) << "column " << x;
  EXPECT_NE(svg.find(">Box height: a theme"), std::string::npos);
  EXPECT_NE(svg.find(">Band width: the inclusion index of the two themes"), std::string::npos) << svg;
  // Skipping ends the test at this point, so the checks on the text above have run even where the
  // picture cannot be rendered.
  if (!testing::have_program("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is absent";
  EXPECT_EQ(testing::render_svg(dir / "evolution.svg", dir / "evolution.png"), "");
}

}  // namespace
}  // namespace hl
