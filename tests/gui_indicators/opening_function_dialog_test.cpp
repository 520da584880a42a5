/*
 * Drives the dialog that edits an indicator call or a fixed value held as one string, and checks
 * both directions: Fill() turns text into control states, Compose() turns control states into
 * text. Fill() has to come first, since it reads the catalogue that the expression list is made
 * from. Steps that press OK run inside RunModal(), because only a modal dialog has a result to end
 * with. The last two tests take the database away, before and after Fill().
 */
#include "indicators/ui/opening_function_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue.h"
#include "dialog_driver.h"
#include "gui_test_support.h"
#include "test_support.h"

namespace vexan {
namespace {

using vexan_test::Export;
using vexan_test::PressOk;
using vexan_test::RunModal;
using vexan_test::SelectExpression;
using vexan_test::SelectTimeframe;
using vexan_test::Type;

// The first argument is exported: the name control holds MAPeriod, the value control 14, and the
// text joins them as ^iMAPeriod=14.
const std::string kMovingAverage = "iMA(NULL, PERIOD_H1,^iMAPeriod=14,0,MODE_SMA,PRICE_CLOSE,current)";

std::string Text(const wxString& text) { return text.ToStdString(wxConvUTF8); }
std::string Selected(const wxChoice* list) { return Text(list->GetStringSelection()); }

class OpeningFunctionTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = Path("vexan.db");
        vexan_test::CreateCatalogue(path_);
    }

    std::string path_;
    vexan_test::Messages messages_;
};

TEST_F(OpeningFunctionTest, ComposesAnIndicatorCallFromItsControlsAndReadsItBack) {
    {
        frmOpeningFunction dialog(nullptr, false, "Indicator or fixed value", wxSize(883, 549));
        messages_.Capture(dialog);
        ASSERT_EQ("", dialog.Fill(path_, ""));
        std::string composed;
        const int result = RunModal(dialog, [&] {
            SelectExpression(dialog, "Moving Average");
            EXPECT_TRUE(dialog.TimeframeList()->IsEnabled());
            EXPECT_EQ("MA period :", Text(dialog.Row(0).label->GetLabel()));
            EXPECT_FALSE(dialog.Row(4).value->IsEnabled());  // iMA has four arguments
            SelectTimeframe(dialog, "PERIOD_H1");
            Type(dialog.Row(0).value, "14");
            Type(dialog.Row(1).value, "0");
            Type(dialog.Row(2).value, "MODE_SMA");
            Type(dialog.Row(3).value, "PRICE_CLOSE");
            // A name can be typed only for an exported row, so the field is disabled until
            // Export() ticks the box and sends its event.
            EXPECT_FALSE(dialog.Row(0).name->IsEnabled());
            Export(dialog, 0, "MAPeriod");
            EXPECT_TRUE(dialog.Row(0).name->IsEnabled());
            PressOk(dialog);
        });
        // RunModal() cancels a dialog that is still open after the steps, so wxID_OK shows that
        // PressOk() itself closed it.
        EXPECT_EQ(wxID_OK, result);
        EXPECT_EQ(kMovingAverage, dialog.Compose());
        EXPECT_TRUE(messages_.shown.empty());
    }

    // A second dialog gets nothing but the string, so no control state of the first one can help
    // the reading back.
    frmOpeningFunction dialog(nullptr, false, "Indicator or fixed value", wxSize(883, 549));
    messages_.Capture(dialog);
    ASSERT_EQ("", dialog.Fill(path_, kMovingAverage));
    EXPECT_EQ("Moving Average", Selected(dialog.ExpressionList()));
    EXPECT_EQ("PERIOD_H1", Selected(dialog.TimeframeList()));
    const char* const values[] = {"14", "0", "MODE_SMA", "PRICE_CLOSE"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(values[k], Text(dialog.Row(k).value->GetValue()));
        EXPECT_TRUE(dialog.Row(k).value->IsEnabled());
        // Only the first argument carries a name in the text, so only row 0 may come back ticked
        // and with its name field enabled.
        EXPECT_EQ(k == 0, dialog.Row(k).exported->GetValue());
        EXPECT_EQ(k == 0, dialog.Row(k).name->IsEnabled());
    }
    EXPECT_EQ("MAPeriod", Text(dialog.Row(0).name->GetValue()));
    EXPECT_FALSE(dialog.Row(4).label->IsEnabled());
    // Nothing was typed into this row of the first dialog, yet its call ends in current, so the
    // row supplies that value by itself.
    EXPECT_EQ("current", Text(dialog.Row(kShiftRow).value->GetValue()));
    EXPECT_TRUE(dialog.Row(kShiftRow).value->IsEnabled());

    // Every control lies inside the dialog, below the one above it.
    dialog.Show();
    vexan_test::SaveWindowPicture(&dialog, "opening-function-dialog.png");
    // The client area is converted to screen coordinates because the controls are measured with
    // GetScreenRect(), whatever their parent window is.
    const wxRect client(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
    EXPECT_TRUE(client.Contains(dialog.Row(0).value->GetParent()->GetScreenRect()));  // the group box
    int bottom = dialog.TimeframeList()->GetScreenRect().GetBottom();
    for (int k = 0; k <= kShiftRow; ++k) {
        SCOPED_TRACE(k);
        const auto& row = dialog.Row(k);
        for (wxWindow* control : {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.value),
                                  static_cast<wxWindow*>(row.exported), static_cast<wxWindow*>(row.name)}) {
            EXPECT_TRUE(client.Contains(control->GetScreenRect()));
            EXPECT_GT(control->GetScreenRect().GetTop(), bottom);
        }
        // The lower edge of this row's value field is the limit for the next row, so overlapping
        // rows fail even when they all lie inside the dialog.
        bottom = row.value->GetScreenRect().GetBottom();
    }
    EXPECT_GT(dialog.FindWindow(wxID_OK)->GetScreenRect().GetTop(), bottom);
    // The size given to the constructor is a lower bound; the dialog may be larger to hold its
    // controls.
    EXPECT_GE(dialog.GetSize().x, 883);
    EXPECT_GE(dialog.GetSize().y, 549);
}

TEST_F(OpeningFunctionTest, TimeframeListFollowsTheTerminal) {
    const struct {
        bool mt5;
        unsigned count;
        // PERIOD_H2 is in the list of 22 but not in the list of 10, where the selection falls back
        // to PERIOD_CURRENT while the indicator is still recognised.
        const char* readBack;  // of a PERIOD_H2 call
    } cases[] = {{false, 10, "PERIOD_CURRENT"}, {true, 22, "PERIOD_H2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mt5);
        frmOpeningFunction dialog(nullptr, c.mt5, "Indicator or fixed value", wxSize(883, 549));
        ASSERT_EQ("", dialog.Fill(path_, "iRSI(NULL, PERIOD_H2,14,PRICE_CLOSE,current)"));
        EXPECT_EQ(c.count, dialog.TimeframeList()->GetCount());
        EXPECT_EQ("PERIOD_CURRENT", Text(dialog.TimeframeList()->GetString(0)));
        EXPECT_EQ("PERIOD_MN1", Text(dialog.TimeframeList()->GetString(c.count - 1)));
        EXPECT_EQ(c.readBack, Selected(dialog.TimeframeList()));
        EXPECT_EQ("Relative Strength Index", Selected(dialog.ExpressionList()));
    }
}

TEST_F(OpeningFunctionTest, ValidationFailureShowsItsMessageAndKeepsTheDialogOpen) {
    frmOpeningFunction dialog(nullptr, false, "Indicator or fixed value", wxSize(883, 549));
    messages_.Capture(dialog);
    ASSERT_EQ("", dialog.Fill(path_, ""));
    // Three presses of OK: the first finds an empty value, the second a name that starts with a
    // digit, and the third passes and closes the dialog.
    const int result = RunModal(dialog, [&] {
        PressOk(dialog);
        EXPECT_TRUE(dialog.IsModal());
        Type(dialog.Row(0).value, "0.5");
        Export(dialog, 0, "9Lots");
        PressOk(dialog);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ("0.5", Text(dialog.Row(0).value->GetValue()));  // nothing typed is lost
        Type(dialog.Row(0).name, "Lots");
        PressOk(dialog);
    });
    EXPECT_EQ(wxID_OK, result);
    using Shown = std::pair<std::string, std::string>;
    EXPECT_EQ(
        (std::vector<Shown>{{"Parameter 1 can not be empty.", "Message"},
                            {"Parameter 1 exported variable can not start with the number only letter.", "Message"}}),
        messages_.shown);
    // A fixed value 0.5 exported as Lots is written with the mark ^d, where the period 14 of an
    // indicator call gets ^i.
    EXPECT_EQ("^dLots=0.5", dialog.Compose());
}

TEST_F(OpeningFunctionTest, MissingDatabaseIsReportedAndTheDialogEditsAFixedValue) {
    // The parent folder does not exist, so opening cannot simply create a new database file there.
    const std::string missing = Path("missing/vexan.db");
    const std::string error = "Error: 14,Connection failed. unable to open database file. SQL: " + missing;
    frmOpeningFunction dialog(nullptr, false, "Indicator or fixed value", wxSize(883, 549));
    messages_.Capture(dialog);
    EXPECT_EQ(error, dialog.Fill(missing, kMovingAverage));
    ASSERT_EQ(1u, messages_.shown.size());
    // Fill() returns the bare error text; the message box shows the same text with "ERROR. " in
    // front.
    EXPECT_EQ(std::make_pair("ERROR. " + error, std::string("Message")), messages_.shown[0]);

    EXPECT_EQ(1u, dialog.ExpressionList()->GetCount());
    // Without a catalogue the call is not split into arguments: the whole text goes into row 0 as
    // a fixed value.
    EXPECT_EQ(kMovingAverage, Text(dialog.Row(0).value->GetValue()));
    EXPECT_EQ(kMovingAverage, dialog.Compose());  // OK right away gives the value back as it was
    const int result = RunModal(dialog, [&] {
        Type(dialog.Row(0).value, "0.7");
        PressOk(dialog);
    });
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ("0.7", dialog.Compose());
    // The count is still the one from Fill(), so editing and pressing OK without a catalogue does
    // not report the error again.
    EXPECT_EQ(1u, messages_.shown.size());
}

TEST_F(OpeningFunctionTest, DatabaseGoneAfterFillIsReportedWhenComposing) {
    const std::string expression = "iRSI(NULL, PERIOD_H1,14,PRICE_CLOSE,current)";
    frmOpeningFunction dialog(nullptr, false, "Indicator or fixed value", wxSize(883, 549));
    messages_.Capture(dialog);
    ASSERT_EQ("", dialog.Fill(path_, expression));
    std::filesystem::remove(path_);
    // A directory takes over the path because a file that is merely absent could be created anew
    // on opening.
    std::filesystem::create_directory(path_);  // cannot be opened as a database

    EXPECT_EQ(expression, dialog.Compose());
    SelectExpression(dialog, "Moving Average");
    const std::string error = "ERROR. Error: 14,Connection failed. unable to open database file. SQL: " + path_;
    using Shown = std::pair<std::string, std::string>;
    // Compose() and the new selection are the two steps taken since the database went, and two
    // equal messages are expected.
    EXPECT_EQ((std::vector<Shown>{{error, "Message"}, {error, "Message"}}), messages_.shown);
    // The arguments of Moving Average could not be read, so its rows must not accept input.
    EXPECT_FALSE(dialog.Row(0).value->IsEnabled());
}

}  // namespace
}  // namespace vexan
