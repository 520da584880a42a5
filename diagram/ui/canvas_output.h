#pragma once

// The diagram leaving the screen: as a BMP, PNG or SVG picture and on paper (print, preview, page
// setup). ShapePainter draws all of them, as it draws the canvas.

#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/prntbase.h>

#include <functional>
#include <string>

#include "diagram/diagram.h"
#include "diagram/picture_layout.h"

class wxPreviewFrame;
class wxWindow;

namespace vexan {

extern const char* const kPictureFilter;  // BMP first, then PNG, then SVG

// The picture of LayoutPicture as the canvas shows it (background, blocks and notes, then
// arrows; no selection or hover). Not IsOk() when there is no layout or no memory for it.
wxImage DrawPicture(const Diagram& diagram, double scale);

// Writes the picture (SVG: the same drawing as vectors) through a temporary file beside path, so a failed write leaves a file
// already there as it was. False when there was nothing to write or writing failed.
bool WritePicture(const Diagram& diagram, double scale, const std::string& path, PictureType type);

struct PictureChoice {
    std::string path;  // empty: cancelled
    int filterIndex = 0;
};
PictureChoice AskPictureFile(wxWindow* parent);  // the save dialog of Export

// Export with its dialog and messages, each answered through the functions given.
struct PicturePrompts {
    std::function<PictureChoice()> chooseFile;
    std::function<void(const std::string& text, const std::string& caption)> message;
};
void ExportPictureWithUI(const Diagram& diagram, double scale, const PicturePrompts& prompts);

// A4 with 15 mm margins on every side.
wxPageSetupDialogData DefaultPageSetup();

// One page: the diagram at scale 1 placed by the canvas print mode and alignment, on white
// without grid unless the canvas style asks to print the background.
class DiagramPrintout : public wxPrintout {
public:
    DiagramPrintout(const Diagram& diagram, const wxPageSetupDialogData& pageSetup);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* selectedFrom, int* selectedTo) override;

private:
    Diagram diagram_;  // a copy: a preview may stay open while the canvas changes
    wxPageSetupDialogData pageSetup_;
};

// The print dialog, then printing; false when the printer failed (not when cancelled). The
// dialog's choices are kept in pageSetup.
bool PrintDiagram(wxWindow* parent, wxPrintout& printout, wxPageSetupDialogData& pageSetup);
// The page setup dialog; its choices replace pageSetup on OK.
void AskPageSetup(wxWindow* parent, wxPageSetupDialogData& pageSetup);
// The preview in a frame of its own, shown; null when the toolkit cannot preview.
wxPreviewFrame* ShowPrintPreview(wxWindow* parent, const Diagram& diagram, const wxPageSetupDialogData& pageSetup);

}  // namespace vexan
