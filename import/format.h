// The export formats hl reads, found from a file's content.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "import/record.h"
#include "import/source.h"

namespace hl::import {

enum class Format {
  kWosPlain, kWosTab, kScopus, kRis, kBibtex, kMedline, kOpenAlexCsv, kOpenAlexLines,
  kOpenAlexPage, kDimensions, kLens, kCrossref,
};

/// "Web of Science plain text", as the summary names it.
std::string_view format_name(Format format);
/// "wos", as records.csv names it.
std::string_view format_id(Format format);
/// Every format's name, comma-separated, for the message about a file hl cannot identify.
std::string all_format_names();

/// What the start of a file is; `header_line` is the table header's line for tables.
struct Detected {
  Format format = Format::kWosPlain;
  int header_line = 1;
};

/// Finds the format from the first lines of `source` (which it reads); false when none fits.
bool detect_format(TextSource& source, Detected* detected);

/// Reads every record of `source` in `detected`'s format (a fresh source of the same file).
void read_records(TextSource& source, const Detected& detected, const Sinks& sinks);

}  // namespace hl::import
