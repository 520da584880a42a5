// One hidden wxApp for the whole test process; the tests make their own windows.
#include <gtest/gtest.h>

#include "gui_test_support.h"

wxIMPLEMENT_APP_NO_MAIN(vexan_test::GuiTestApp);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!vexan_test::StartToolkit(argc, argv)) return 2;
    return vexan_test::StopToolkit(RUN_ALL_TESTS());
}
