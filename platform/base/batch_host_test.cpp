/*
 * Checks the printed line and the exception from raise(), then error_line() alone for a table in
 * use and for an error without a system cause.
 */
#include "platform/base/batch_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace hl {
namespace {

TEST(BatchHost, WritesOneLineAndEndsTheCommand) {
  std::ostringstream err;
  BatchHost host("hl import", err);
  EXPECT_THROW(host.raise(create_error("text.txt", EACCES)), RunQuit);
  EXPECT_EQ(err.str(), "hl import: Create error: text.txt: Permission denied\n");
  // The errno is 0 here, so the ending comes from the in-use mark alone.
  EXPECT_EQ(error_line(in_use(open_error("words.dbf", 0))), "Open error: words.dbf: in use by another run");
  EXPECT_EQ(error_line(data_width_error("COSINE")), "Data width error: COSINE");
}

}  // namespace
}  // namespace hl
