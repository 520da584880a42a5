/*
 * Checks a property-grid entry whose button opens the expression dialog, and what value and sync
 * flag remain after OK, Cancel or an exception. The fixture puts the property in a real grid and
 * records its change events in changes_. A test replaces IndicatorDialogAdapter::runModal, so no
 * modal loop runs: the replacement works the dialog's controls, and its return value stands for
 * the button the user pressed.
 */
#include "indicators/ui/indicator_property.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "catalogue.h"
#include "dialog_driver.h"
#include "indicators/ui/opening_function_dialog.h"
#include "test_support.h"

namespace vexan {
namespace {

std::string Text(const wxString& text) { return text.ToStdString(wxConvUTF8); }

TEST(IndicatorPropertyClass, IsCreatedByNameAsALongStringProperty) {
    // The class is looked up by its registered name; an unknown name gives null, and so does the
    // cast of an object of another class, so the one ASSERT catches both.
    std::unique_ptr<wxObject> object(wxCreateDynamicObject("IndicatorProperty"));
    auto* property = dynamic_cast<IndicatorProperty*>(object.get());
    ASSERT_NE(nullptr, property);
    EXPECT_TRUE(property->IsKindOf(wxCLASSINFO(wxLongStringProperty)));
    EXPECT_EQ("", Text(property->GetLabel()));
    EXPECT_EQ("", Text(property->GetValue().GetString()));
    EXPECT_EQ("", property->DatabasePath());
    EXPECT_FALSE(property->Mt5());
    EXPECT_EQ(nullptr, property->Owner());
}

// A property grid in a frame holding one indicator property, as the property panel makes it.
class IndicatorPropertyTest : public vexan_test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        path_ = Path("vexan.db");
        vexan_test::CreateCatalogue(path_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "panel", wxDefaultPosition, wxSize(500, 300));
        grid_ = new wxPropertyGrid(frame_, wxID_ANY);
        grid_->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& event) {
            changes_.push_back(Text(event.GetProperty()->GetValueAsString()));
        });
        frame_->Show();
    }
    void TearDown() override {
        // The hook is static and may hold references to a finished test's locals, so it must not
        // outlive the test.
        IndicatorDialogAdapter::runModal = nullptr;
        frame_->Destroy();
        wxYield();  // the frame goes now, while the sync flag it points at still exists
        TempDirTest::TearDown();
    }

    // The grid owns the property after Append, so the returned pointer is good only until
    // grid_->Clear() or the end of the frame.
    IndicatorProperty* Add(const std::string& value, bool mt5 = false) {
        auto* property = new IndicatorProperty("MA period", wxString::FromUTF8(value), path_, mt5, &sync_);
        grid_->Append(property);
        return property;
    }

    // Clicks the property's "..." button.
    void ClickButton(IndicatorProperty* property) {
        // The grid makes editor controls only for the selected property, so the button does not
        // exist before this call.
        ASSERT_TRUE(grid_->SelectProperty(property, true));
        wxWindow* button = grid_->GetEditorControlSecondary();
        ASSERT_NE(nullptr, button);
        vexan_test::Send(button, wxEVT_BUTTON);
    }

    std::string path_;
    PropertySync sync_;
    wxFrame* frame_ = nullptr;
    wxPropertyGrid* grid_ = nullptr;
    std::vector<std::string> changes_;
};

TEST_F(IndicatorPropertyTest, OkSetsTheComposedExpressionAndCancelKeepsTheValue) {
    const struct {
        bool mt5;
        int end;
        const char* value;  // after the dialog
    } cases[] = {
        {false, wxID_CANCEL, "0.5"},
        {false, wxID_OK, "iRSI(NULL, PERIOD_H4,^iRsiPeriod=14,PRICE_CLOSE,current)"},
        {true, wxID_OK, "iRSI(NULL, PERIOD_H12,^iRsiPeriod=14,PRICE_CLOSE,current)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        grid_->Clear();
        changes_.clear();
        IndicatorProperty* property = Add("0.5", c.mt5);
        bool ran = false;
        IndicatorDialogAdapter::runModal = [&](frmOpeningFunction& dialog) {
            ran = true;
            // Syncing has to be off while the dialog is open and on again once it has closed,
            // whichever way it ended.
            EXPECT_FALSE(sync_.enabled);
            EXPECT_EQ("Indicator or fixed value", Text(dialog.GetTitle()));
            EXPECT_EQ(c.mt5 ? 22u : 10u, dialog.TimeframeList()->GetCount());
            EXPECT_EQ("0.5", Text(dialog.Row(0).value->GetValue()));
            vexan_test::SelectExpression(dialog, "Relative Strength Index");
            vexan_test::SelectTimeframe(dialog, c.mt5 ? "PERIOD_H12" : "PERIOD_H4");
            vexan_test::Type(dialog.Row(0).value, "14");
            // The name RsiPeriod turns the plain argument 14 into ^iRsiPeriod=14 in the composed
            // call.
            vexan_test::Export(dialog, 0, "RsiPeriod");
            vexan_test::Type(dialog.Row(1).value, "PRICE_CLOSE");
            return c.end;
        };
        ClickButton(property);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(sync_.enabled);
        EXPECT_EQ(c.value, Text(property->GetValueAsString()));
        // OK must send exactly one change event, carrying the composed text; Cancel must send
        // none.
        EXPECT_EQ(c.end == wxID_OK ? std::vector<std::string>{c.value} : std::vector<std::string>{}, changes_);
    }
}

TEST_F(IndicatorPropertyTest, SyncIsRestoredWhenTheDialogThrows) {
    IndicatorProperty* property = Add("0.5");
    IndicatorDialogAdapter::runModal = [](frmOpeningFunction&) -> int { throw std::runtime_error("broken"); };
    // The adapter is called directly rather than through the button, so the exception reaches
    // EXPECT_THROW without crossing the toolkit's event dispatch.
    std::unique_ptr<wxPGEditorDialogAdapter> adapter(property->GetEditorDialog());
    EXPECT_THROW(adapter->DoShowDialog(grid_, property), std::runtime_error);
    EXPECT_TRUE(sync_.enabled);
    EXPECT_EQ("0.5", Text(property->GetValueAsString()));
}

}  // namespace
}  // namespace vexan
