/*
 * Checks that points packed into one message parameter keep their signs while plain packed words
 * stay nonnegative.
 */
#include "platform/wintypes.h"

#include <gtest/gtest.h>

TEST(Packing, PointsInLParamAreSigned16Bit) {
    LPARAM lp = MAKELPARAM_POINT(-5, 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    EXPECT_EQ(LOWORD(MAKELONG(7, 9)), 7);
    EXPECT_EQ(HIWORD(MAKELONG(7, 9)), 9);
    EXPECT_GE(MAKELONG(1, 0xFFFF), 0);
}
