// The exports that are tables: comma-separated (RFC 4180: quotes, and commas and line
// breaks inside quoted cells) from Scopus, OpenAlex, Dimensions and Lens, and the
// tab-delimited export of Web of Science.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/record.h"
#include "import/source.h"

namespace hl::import {

enum class TableKind { kScopus, kOpenAlex, kDimensions, kLens, kWosTab };

/// Splits one CSV row into cells; a quoted cell may go on over the following lines, which
/// `more` supplies (false at the end of the file). False when a quote is still open at the end.
bool split_csv_row(std::string_view line, char delimiter, bool quotes,
                   const std::function<bool(std::string_view*)>& more, std::vector<std::string>* cells);

/// The table kind whose columns `header` has, given as cells; false for none.
bool table_kind_of(const std::vector<std::string>& header, TableKind* kind);

/// Reads the table; `header_line` is the line of the header (Dimensions may put a line of
/// notes before it).
void read_table(TextSource& source, const Sinks& sinks, TableKind kind, int header_line);

}  // namespace hl::import
