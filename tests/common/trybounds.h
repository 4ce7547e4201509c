#pragma once

// How long the tests wait for a condition (QTRY_VERIFY, QTRY_VERIFY2,
// QTRY_COMPARE) when they name no bound of their own.  Qt's five seconds are
// too short for background work under the sanitizers on a slow, loaded
// machine, where a generation or a drawing's analysis may take many times
// longer than at a desk; only a condition that never comes fails, and it
// fails after this bound.  Included after <QtTest>.

#include <QtTest>

namespace kxtest {
constexpr int TryBound = 60000;
}

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), kxtest::TryBound)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), kxtest::TryBound)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, kxtest::TryBound)
