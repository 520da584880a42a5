// The application object: builds the main window and opens a diagram named on the command line.

#include <wx/app.h>

#include "app/main_frame.h"
#include "settings/installed_data.h"

namespace vexan {

class MainApp : public wxApp {
public:
    bool OnInit() override {
        wxHandleFatalExceptions(true);
        auto* frame = new MainFrm(ApplicationDirectory());
        SetTopWindow(frame);
        if (argc > 1) frame->OpenDiagramFile(std::string(argv[1].utf8_str()));
        frame->Show();
        return true;
    }
};

}  // namespace vexan

wxIMPLEMENT_APP(vexan::MainApp);
