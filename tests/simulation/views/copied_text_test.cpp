// Copy's text splits into the columns a spreadsheet expects.
#include "simulation/views/copied_text.h"

#include <gtest/gtest.h>

namespace carrier {
namespace {

TEST(CopiedText, PointsUnderTheirAxisTitles) {
  EXPECT_EQ(PointsAsTabs("T[K]", "nT[cm^-3]", {{10, 4.3762e6}, {299.9999999999997, 1e16}}),
            "T[K]\tnT[cm^-3]\n10\t4376200\n300\t1E16\n");
  EXPECT_EQ(PointsAsTabs("T[K]", "EF[eV]", {{10.5, 1.148875}}, ','), "T[K]\tEF[eV]\n10,5\t1,148875\n");
  EXPECT_EQ(PointsAsTabs("T[K]", "EF[eV]", {}), "T[K]\tEF[eV]\n");
}

TEST(CopiedText, ReadOutColumnsBecomeTabs) {
  EXPECT_EQ(ReadOutAsTabs("T[K]            EF[eV]      nT[cm^-3]\n"
                          "300.0   0.9187   9.968E15\r\n"
                          "\n"
                          "  301.0 0.9186 9.969E15"),
            "T[K]\tEF[eV]\tnT[cm^-3]\n300.0\t0.9187\t9.968E15\n\n301.0\t0.9186\t9.969E15\n");
  EXPECT_EQ(ReadOutAsTabs(""), "");
}

}  // namespace
}  // namespace carrier
