// The fixture of the table store's tests: a temporary working directory, a scripted host,
// the test file access of store_test_util.h and a Store on them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/store/table.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"

namespace hl::testing {

class StoreFixture : public ::testing::Test {
 protected:
  TempDir dir;
  TestHost host;
  TestEnv env;
  Store store{dir.path(), host, env};

  /// The bytes of a file of the working directory.
  std::string file(const std::string& name) { return read_file(dir.path() / name); }
};

}  // namespace hl::testing
