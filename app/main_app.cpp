// The application object: resolves the user directory, builds the main window and opens a
// diagram named on the command line. An exception no command caught reaches the user as a
// message instead of ending the program.

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "app/main_frame.h"
#include "app/shell_rules.h"
#include "settings/installed_data.h"
#include "settings/settings.h"

namespace vexan {

class MainApp : public wxApp {
public:
    bool OnInit() override {
        wxHandleFatalExceptions(true);
        SetAppDisplayName("Vexan");  // the caption of the toolkit's own message boxes
        std::string userDirectory;
        try {
            userDirectory = UserDirectory();
            EnsureUserDirectory(userDirectory);
        } catch (...) {
            // Without it the settings would land in whatever folder the program started in.
            wxMessageBox(wxString::FromUTF8(DescribeException(std::current_exception())), "Message", wxOK | wxCENTRE);
            return false;
        }
        auto* frame = new MainFrm(ApplicationDirectory(), userDirectory);
        SetTopWindow(frame);
        if (argc > 1) frame->OpenDiagramFile(std::string(argv[1].utf8_str()));
        frame->Show();
        return true;
    }

    bool OnExceptionInMainLoop() override {
        try {
            throw;
        } catch (...) {
            wxMessageBox("ERROR. " + wxString::FromUTF8(DescribeException(std::current_exception())), "Message",
                         wxOK | wxCENTRE, GetTopWindow());
        }
        return true;  // the program goes on with what the user had
    }
};

}  // namespace vexan

wxIMPLEMENT_APP(vexan::MainApp);
