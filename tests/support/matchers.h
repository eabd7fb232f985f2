// What tests expect of points and lines. Including this brings in all that a test of an algorithm needs.
#pragma once

#include <gmock/gmock.h>

#include "support/algorithms.h"
#include "support/test_diagram.h"

namespace tevrin::test {

constexpr double kSlack = 1e-6;

MATCHER_P2(IsAt, x, y, "") { return arg.Distance(WKSPoint{static_cast<double>(x), static_cast<double>(y)}) <= kSlack; }

MATCHER_P(IsNear, point, "") { return arg.Distance(point) <= kSlack; }

MATCHER(PointsAgree, "") { return std::get<0>(arg).Distance(std::get<1>(arg)) <= kSlack; }

// The same points in the same order.
inline auto ArePoints(const Points& expected) { return testing::Pointwise(PointsAgree(), expected); }

// Names the cases of a test that runs once for each algorithm.
inline std::string NameOfAlgorithm(const testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace tevrin::test
