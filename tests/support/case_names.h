#pragma once
#include <gtest/gtest.h>

#include <string>

namespace kelvora::test {

// Names table-driven cases by their row's short `name`, so that a case reads as
// Suite/Test/ShortName rather than by its index or by its values.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return info.param.name;
  }
};

}  // namespace kelvora::test
