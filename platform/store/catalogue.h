// The catalogue: every table and file a run reads or writes, and the formats of their
// fields. Stages take names and formats from here, so the contract between them is
// written once. Table names carry their ".dbf": the store opens "matrix" and "matrix.dbf"
// as the same file, and names it "matrix.dbf" in its messages either way.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/formats/field_def.h"

namespace hl::catalogue {

/// The width and decimals of a numeric field (N(width, decimals)).
struct NumericFormat {
  int width;
  int decimals;
  FieldDef field(std::string name) const {
    return {std::move(name), FieldType::kNumeric, width, decimals};
  }
};

// Inputs in the working directory, and their copies with CR LF line ends.
inline constexpr std::string_view kTitleText = "text.txt";
inline constexpr std::string_view kTitleCopy = "t.txt";
inline constexpr std::string_view kWordCopy = "v2.txt";

// Scratch structure tables (FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC rows).
inline constexpr std::string_view kInputStructure = "wftemp1.dbf";  ///< of words, hl, title
inline constexpr std::string_view kStructure = "temp.dbf";          ///< of every later table

// The words: WORD C40 and VARNAME C10; the word statistics add WORDFRQ and four more.
inline constexpr std::string_view kWords = "words.dbf";
inline constexpr std::string_view kWordsCopy = "words2.dbf";  ///< while words.dbf is rebuilt
/// The statistics of words.dbf at full precision, whatever its fields' widths cut.
inline constexpr std::string_view kWordStatistics = "word_statistics.csv";
inline constexpr std::string_view kWordIndex = "word.ntx";     ///< upper(WORD), for duplicates
inline constexpr std::string_view kWordField = "WORD";
inline constexpr std::string_view kVariableField = "VARNAME";
inline constexpr int kWordWidth = 40;
inline constexpr int kVariableWidth = 10;

// The titles: hl.dbf as imported (HL C999), title.dbf as searched (HL C999, ND N(5,0)).
inline constexpr std::string_view kTitles = "hl.dbf";
inline constexpr std::string_view kSearchTitles = "title.dbf";
inline constexpr std::string_view kTitleField = "HL";
inline constexpr int kTitleWidth = 999;
inline constexpr int kTitleNumberWidth = 5;  ///< ND

// The occurrence matrix: one N(7,0) count per word variable, one row per title.
inline constexpr std::string_view kMatrix = "matrix.dbf";
inline constexpr NumericFormat kCountCell{7, 0};
// The same counts as a sparse list: one entry per title and word it holds (Matrix Market).
inline constexpr std::string_view kCounts = "matrix.mtx";

// The contingency tables: matrix.dbf's fields in N(12,6), and ROWMARGIN N(8,0).
inline constexpr std::string_view kChisq = "chisq.dbf";
inline constexpr std::string_view kExpected = "expected.dbf";
inline constexpr std::string_view kDifferences = "obs_exp.dbf";
inline constexpr std::string_view kTfidf = "tfidf.dbf";
inline constexpr std::array<std::string_view, 4> kContingencyTables = {kChisq, kExpected,
                                                                       kDifferences, kTfidf};
inline constexpr NumericFormat kContingencyCell{12, 6};
inline constexpr std::string_view kRowMarginField = "ROWMARGIN";
inline constexpr NumericFormat kRowMargin{8, 0};

// The word statistics in words.dbf: WORDFRQ N(8,0), then the four statistics N(12,6).
inline constexpr std::string_view kFrequencyField = "WordFrq";
inline constexpr NumericFormat kFrequency{8, 0};
inline constexpr std::array<std::string_view, 4> kStatisticFields = {"chi_sq", "obs_exp", "obsexp",
                                                                     "tfidf"};
inline constexpr NumericFormat kStatistic{12, 6};

// The observed/expected ratios: matrix.dbf's fields in N(11,3).
inline constexpr std::string_view kRatios = "obsexp.dbf";
inline constexpr NumericFormat kRatioCell{11, 3};

// The similarity passes' tables, both runs: the copy with the norm row, co-occurrences,
// cosines (always N(10,6)).
inline constexpr std::string_view kMatrixCopy = "matrix2.dbf";
inline constexpr std::string_view kCooccurrences = "coocc.dbf";
inline constexpr std::string_view kCosines = "cosine.dbf";
inline constexpr NumericFormat kCooccurrenceCell{6, 0};
inline constexpr std::string_view kRatiosCopy = "obsexp2.dbf";
inline constexpr std::string_view kRatioCooccurrences = "coocc2.dbf";
inline constexpr std::string_view kRatioCosines = "cosine2.dbf";
inline constexpr NumericFormat kRatioCooccurrenceCell{13, 3};
inline constexpr NumericFormat kCosineCell{10, 6};

// The files written after the passes.
inline constexpr std::string_view kCooccurrenceDl = "coocc.dat";
inline constexpr std::string_view kCosinePajek = "cosine.dat";
inline constexpr std::string_view kSpssLabels = "labels.sps";
inline constexpr std::string_view kMatrixText = "matrix.txt";
inline constexpr std::string_view kRatioCooccurrenceDl = "coocc_oe.dat";
inline constexpr std::string_view kRatioCosinePajek = "cos_oe.dat";
inline constexpr std::string_view kRatioText = "obsexp.txt";

// The map files of the cosine run, and those of the observed/expected run.
inline constexpr std::string_view kCosineNet = "cosine.net";
inline constexpr std::string_view kCooccurrenceNet = "coocc.net";
inline constexpr std::string_view kCosineGraphml = "cosine.graphml";
inline constexpr std::string_view kVosviewerMap = "vosviewer_map.txt";
inline constexpr std::string_view kVosviewerNetwork = "vosviewer_network.txt";
inline constexpr std::string_view kClustersCsv = "clusters.csv";
inline constexpr std::string_view kThemesCsv = "themes.csv";
inline constexpr std::string_view kCosineSvg = "cosine.svg";
inline constexpr std::string_view kThemesSvg = "themes.svg";
inline constexpr std::string_view kCosineHtml = "cosine.html";
inline constexpr std::string_view kDocumentsCsv = "documents.csv";
inline constexpr std::string_view kTermsByYearCsv = "terms_by_year.csv";
inline constexpr std::string_view kCosineYearsSvg = "cosine_years.svg";
/// The words' bursts, where the titles have years.
inline constexpr std::string_view kBurstsCsv = "bursts.csv";
inline constexpr std::string_view kBurstsSvg = "bursts.svg";
/// The correspondence analysis of the counts, where the maps are made from them.
inline constexpr std::string_view kCorrespondenceCsv = "correspondence.csv";
inline constexpr std::string_view kCorrespondenceSvg = "correspondence.svg";
// The years of the titles, where a run's directory has them, and the files of the periods.
inline constexpr std::string_view kRecordsCsv = "records.csv";  ///< of hl import: line, year
// The word list a run reads when none is named, which hl terms writes, with its files.
inline constexpr std::string_view kWordText = "words.txt";
inline constexpr std::string_view kTermsCsv = "terms.csv";
inline constexpr std::string_view kThesaurusText = "thesaurus.txt";
inline constexpr std::string_view kYearsText = "years.txt";     ///< one year a line
inline constexpr std::string_view kThemesByPeriodCsv = "themes_by_period.csv";
inline constexpr std::string_view kThemeEvolutionCsv = "theme_evolution.csv";
inline constexpr std::string_view kEvolutionSvg = "evolution.svg";
inline constexpr std::string_view kRatioCosineNet = "cos_oe.net";
inline constexpr std::string_view kRatioCooccurrenceNet = "coocc_oe.net";
inline constexpr std::string_view kRatioCosineGraphml = "cos_oe.graphml";
inline constexpr std::string_view kRatioCosineSvg = "cos_oe.svg";

/// One run of the similarity pass, with the files written after it and its map files.
/// The cosine run on matrix.dbf and the observed/expected run on obsexp.dbf are its two
/// values; an empty file name is a file that run does not write.
struct PassRun {
  const char* routine{};                ///< its name in the trace of active routines
  std::string_view data_table{};        ///< one row per title, one field per word variable
  std::string_view structure_source{};  ///< whose fields the result tables get
  std::string_view copy{};              ///< the data table's copy with the norm row
  std::string_view cooccurrences{};
  NumericFormat cooccurrence_cell{};
  std::string_view cosines{};           ///< in kCosineCell
  bool clear_after_stop{};              ///< the screen cleared after the zero-column stop's key
  std::string_view dl_file{};
  std::string_view pajek_file{};
  std::string_view factor_table{};      ///< the Pajek vertex factors: sums over its rows
  bool factors_from_the_pass{};         ///< the pass's column sums serve as those sums
  std::string_view labels_file{};
  std::string_view text_file{};         ///< the data table as delimited text
  double floor{};                       ///< cells below it are written as 0 into the data table
  bool export_drafted{};                ///< the export's lines are made during the pass
  std::string_view cosine_net{}, cooccurrence_net{}, graphml{}, vosviewer_map{},
      vosviewer_network{}, clusters_csv{}, themes_csv{}, map_svg{}, themes_svg{}, map_html{};
  /// What the maps tell about the titles, where text.txt (and their years) stand beside.
  std::string_view documents_csv{}, terms_by_year_csv{}, years_svg{}, bursts_csv{}, bursts_svg{};
  // Filled with designated initialisers: a field left out is a file not written.
};

inline constexpr PassRun kCosineRun{
    .routine = "COSINE",
    .data_table = kMatrix,
    .structure_source = kMatrix,
    .copy = kMatrixCopy,
    .cooccurrences = kCooccurrences,
    .cooccurrence_cell = kCooccurrenceCell,
    .cosines = kCosines,
    .clear_after_stop = true,
    .dl_file = kCooccurrenceDl,
    .pajek_file = kCosinePajek,
    .factor_table = kMatrix,
    .factors_from_the_pass = true,
    .labels_file = kSpssLabels,
    .text_file = kMatrixText,
    .floor = 1,
    .export_drafted = true,
    .cosine_net = kCosineNet,
    .cooccurrence_net = kCooccurrenceNet,
    .graphml = kCosineGraphml,
    .vosviewer_map = kVosviewerMap,
    .vosviewer_network = kVosviewerNetwork,
    .clusters_csv = kClustersCsv,
    .themes_csv = kThemesCsv,
    .map_svg = kCosineSvg,
    .themes_svg = kThemesSvg,
    .map_html = kCosineHtml,
    .documents_csv = kDocumentsCsv,
    .terms_by_year_csv = kTermsByYearCsv,
    .years_svg = kCosineYearsSvg,
    .bursts_csv = kBurstsCsv,
    .bursts_svg = kBurstsSvg,
};

// The factor rows: all rows of obsexp2.dbf but the norm row, that is obsexp.dbf's rows.
// The routine writes no labels, no VOSviewer, cluster or theme files and no page.
inline constexpr PassRun kRatioRun{
    .routine = "OBSEXP",
    .data_table = kRatios,
    .structure_source = kMatrixCopy,
    .copy = kRatiosCopy,
    .cooccurrences = kRatioCooccurrences,
    .cooccurrence_cell = kRatioCooccurrenceCell,
    .cosines = kRatioCosines,
    .clear_after_stop = false,
    .dl_file = kRatioCooccurrenceDl,
    .pajek_file = kRatioCosinePajek,
    .factor_table = kRatiosCopy,
    .factors_from_the_pass = false,
    .text_file = kRatioText,
    .floor = 0.001,
    .export_drafted = false,
    .cosine_net = kRatioCosineNet,
    .cooccurrence_net = kRatioCooccurrenceNet,
    .graphml = kRatioCosineGraphml,
    .map_svg = kRatioCosineSvg,
};

}  // namespace hl::catalogue
