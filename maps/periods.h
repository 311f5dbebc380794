// The themes of each period of years and how they follow one another: the titles of a
// period counted again as the run counts them, their own cosine network, its clusters and
// themes; consecutive periods linked theme by theme.
#pragma once

#include <string>
#include <vector>

#include "maps/map_drawing.h"
#include "platform/store/occurrence_list.h"

namespace hl {

/// One period: the titles from year `first` up to the next period's first year.
struct Period {
  int first = 0, last = 0;  ///< last year included; the last period's is the latest year
  std::string name;         ///< "2001-2004"
  WordNetwork network;      ///< the period's own counts, co-occurrences and cosines
  Clustering clustering;
  std::vector<Theme> themes;
  std::vector<std::vector<int>> members;  ///< per theme, its words that occur in the period
};

/// A link between theme `from` of a period and theme `to` of the next one.
struct ThemeLink {
  size_t period = 0;   ///< the earlier period's index
  int from = 0, to = 0;
  int shared = 0;           ///< words in both
  double inclusion = 0;     ///< shared / the smaller theme's words
  double weighted = 0;      ///< the shared words' smaller frequencies / the smaller theme's frequency
  double stability = 0;     ///< shared / the words in either
};

/// Each period holds its own k x k co-occurrences and cosines: at most this many periods.
inline constexpr size_t kMostPeriods = 50;

/// "2000,2005,2010" into {2000, 2005, 2010}: ascending whole years, 1 to kMostPeriods of
/// them; false otherwise.
bool parse_periods(const std::string& text, std::vector<int>* years);

/// Counts the titles of `counts` by period (a title's year from `line_years`), and finds
/// each period's clusters and themes as the map's own are found.
std::vector<Period> find_periods(const WordNetwork& network, const OccurrenceList& counts,
                                 const std::vector<int>& line_years, const MapOptions& options);

/// Every pair of themes of consecutive periods that share a word.
std::vector<ThemeLink> link_periods(const std::vector<Period>& periods);

/// themes_by_period.csv, theme_evolution.csv and evolution.svg (its columns the periods,
/// its bands the links, as wide as their inclusion index).
void write_period_files(Store& store, const MapPicture& map, const std::vector<Period>& periods,
                        const std::vector<ThemeLink>& links);

}  // namespace hl
