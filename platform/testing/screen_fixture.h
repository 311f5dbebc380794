// The expected screens of a run, kept once as files in tests/fixtures/screens/ (one row a
// line, trailing blanks included) for the app unit tests, the end-to-end tests and the
// terminal test script. Needs HL_FIXTURES_DIR, the path of tests/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace hl::testing {

/// The rows of tests/fixtures/screens/<name>.txt: row k of the screen is element k, rows
/// beyond the last are blank.
inline std::vector<std::string> screen_fixture(std::string_view name) {
  const std::string path = std::string(HL_FIXTURES_DIR) + "/screens/" + std::string(name) + ".txt";
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "missing fixture " << path;
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) {
    EXPECT_EQ(row.find('\r'), std::string::npos) << path << " row " << rows.size();
    rows.push_back(row);
  }
  EXPECT_FALSE(rows.empty()) << "empty fixture " << path;
  return rows;
}

}  // namespace hl::testing
