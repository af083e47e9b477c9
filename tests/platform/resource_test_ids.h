// Ids the resource tests' script shares with the tests, in the two forms the
// resource compiler reads.
#pragma once

constexpr int CM_TESTOPEN = 60101;
constexpr unsigned CM_TESTSAVE = CM_TESTOPEN + 1; // an expression over an earlier name
inline constexpr int CM_TESTQUIT{60199};
#define IDS_TESTBASE 60000
#define IDD_TESTNUMBERED 4711
