/*
 * Checks that prices round to the nearest tick and volumes round down to the lot step.
 */
#include "sim/market.h"

#include <gtest/gtest.h>

namespace {

TEST(Market, PricesAndVolumesRoundAsTheServerStoresThem) {
    vxsim::SymbolSpec eurusd;
    EXPECT_DOUBLE_EQ(1.12346, vxsim::NormalizePrice(eurusd, 1.123456));
    EXPECT_DOUBLE_EQ(1.12345, vxsim::NormalizePrice(eurusd, 1.1234549));
    vxsim::SymbolSpec gold;
    gold.digits = 2, gold.point = 0.01, gold.tickSize = 0.05;
    // 1900.07 / 0.05 is 38001.4 ticks, so the nearest is 38001, which is 1900.05; rounding to two
    // digits alone would keep 1900.07.
    EXPECT_DOUBLE_EQ(1900.05, vxsim::NormalizePrice(gold, 1900.07));

    EXPECT_DOUBLE_EQ(0.3, vxsim::NormalizeVolume(eurusd, 0.3));  // not 0.29 from 0.3/0.01
    EXPECT_DOUBLE_EQ(0.12, vxsim::NormalizeVolume(eurusd, 0.129));
    EXPECT_DOUBLE_EQ(0, vxsim::NormalizeVolume(eurusd, 0.009));
}

}  // namespace
