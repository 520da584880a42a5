// What the window tells the user when something outside it fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "window_fixture.h"

namespace vexan {
namespace {

class WindowEdgeTest : public vexan_test::WindowTest {};

TEST_F(WindowEdgeTest, ASettingsFileThatCannotBeWrittenIsReportedOnClose) {
    Start();
    // A folder where the settings file belongs cannot be replaced by a file, even by root.
    std::filesystem::remove(Path("xdg/vexan/config6.ini"));
    std::filesystem::create_directories(Path("xdg/vexan/config6.ini/x"));
    frame_->Close(true);
    wxTheApp->ProcessIdle();
    frame_ = nullptr;
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].rfind("Message: ERROR. ", 0), 0u) << shown_[0];
    EXPECT_NE(shown_[0].find("config6.ini"), std::string::npos) << shown_[0];
}

}  // namespace
}  // namespace vexan
