// The bursts of the words: the years in which a word stands in a clearly larger share of
// the titles than it does over all the years, found by Kleinberg's two-state automaton on
// its yearly counts, and bursts.csv and bursts.svg that list and draw them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "maps/map_drawing.h"
#include "platform/store/occurrence_list.h"

namespace hl {

/// The titles of each year of a span of years, and how many of them hold one word.
struct YearlyCounts {
  int first_year = 0;
  std::vector<int64_t> titles;   ///< n_y, per year from first_year on
  std::vector<int64_t> holding;  ///< k_y, per year; at most titles[y]
};

/// The rate of the burst state: `kBurstScale` times the word's share of all titles, kept
/// at most kMostBurstRate. A word whose share is that high has no bursts.
inline constexpr double kBurstScale = 2;
inline constexpr double kMostBurstRate = 0.999;
/// The cost of moving up into the burst state, per natural log of the number of years.
inline constexpr double kBurstEntryWeight = 1;

/// −ln of the binomial probability of `holding` of `titles` at rate `rate` (0 < rate < 1).
double burst_state_cost(int64_t titles, int64_t holding, double rate);

struct Burst {
  int start_year = 0, end_year = 0;  ///< both within the burst
  double strength = 0;               ///< the state-0 cost less the state-1 cost over its years
};

/// The runs of the burst state on the cheapest path through the years (ties to the base
/// state), earliest first. None where the word stands in no title or no burst rate lies
/// above its share.
std::vector<Burst> find_bursts(const YearlyCounts& counts);

/// The bursts of the words over the span of years from the earliest to the latest.
struct WordBursts {
  int first_year = 0, last_year = 0;
  std::vector<std::vector<Burst>> of_word;  ///< per word
};

/// The bursts of each of the first `words` words of `counts`, where line k of text.txt
/// has the year line_years[k - 1] (0 where unknown). The titles of a year are the lines
/// with that year. Empty where no line has a year.
WordBursts find_word_bursts(const OccurrenceList& counts, const std::vector<int>& line_years,
                            size_t words);

/// bursts.csv: a header row, then one row per burst, by word and then by year.
void write_bursts_csv(Store& store, const std::string& file, const MapPicture& map,
                      const WordBursts& bursts);
/// bursts.svg: the words with a burst, strongest first (at most kDrawnBurstWords), each a
/// row with its bursts as bars on the axis of the years.
inline constexpr size_t kDrawnBurstWords = 30;
void write_bursts_svg(Store& store, const std::string& file, const MapPicture& map,
                      const WordBursts& bursts);

}  // namespace hl
