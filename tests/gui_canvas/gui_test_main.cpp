// One hidden wxApp for the whole test process; --paste-into=FILE runs the clipboard helper instead.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui_test_support.h"

int PasteIntoFile(const std::string& path);  // canvas_test.cpp

wxIMPLEMENT_APP_NO_MAIN(vexan_test::GuiTestApp);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!vexan_test::StartToolkit(argc, argv)) return 2;
    if (argc == 2 && std::strncmp(argv[1], "--paste-into=", 13) == 0)
        return vexan_test::StopToolkit(PasteIntoFile(argv[1] + 13));
    return vexan_test::StopToolkit(RUN_ALL_TESTS());
}
