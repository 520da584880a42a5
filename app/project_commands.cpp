/*
 * Carries out the library, parameter and indicator commands with the services found in a
 * ProjectContext. The block and parameter commands run inside Guarded, which turns an exception
 * into a message, while the indicator commands get result structs back and show them through
 * ShowResult. Cancelling a dialog or choosing no file ends a command before it writes, except in
 * the code library, where a deletion may be on disk already. Commands that change block files
 * finish with libraryChanged, whereas exported parameters go into the open diagram as one document
 * edit.
 */
#include "app/project_commands.h"

#include <exception>

#include "app/code_library_dialog.h"
#include "app/export_blocks_dialog.h"
#include "app/parameters_dialog.h"
#include "app/user_prompts.h"
#include "diagram/diagram_document.h"
#include "engine/block_schema.h"
#include "engine/generation.h"
#include "engine/user_blocks.h"
#include "indicators/indicator_import.h"
#include "indicators/ui/delete_indicator_dialog.h"
#include "settings/settings.h"

namespace vexan {

namespace {

void ShowError(const ProjectContext& context, const std::string& text) {
    context.prompts->Message(context.parent, "ERROR. " + text, "Message");
}

// A failure of the library, the files or the database ends the command with its message.
template <typename Command>
void Guarded(const ProjectContext& context, Command&& command) {
    // Only types derived from std::exception are caught here; anything else passes on to the
    // caller. The steps of the command after the throwing one do not run.
    try {
        command();
    } catch (const std::exception& error) {
        ShowError(context, error.what());
    }
}

void ShowResult(const ProjectContext& context, const IndicatorCommandResult& result) {
    // The two texts are independent: a result with both shows the error first and then the
    // message, and one with neither shows nothing.
    if (!result.error.empty()) ShowError(context, result.error);
    if (!result.message.empty()) context.prompts->Message(context.parent, result.message, "Message");
}

}  // namespace

void RunCodeLibrary(const ProjectContext& context) {
    Guarded(context, [&] {
        frmCodeLibrary dialog(context.parent, *context.prompts, *context.library, context.paths.blockDefinitions,
                              context.mode);
        dialog.Centre(wxBOTH);
        // Opens on the block remembered from the last time the dialog was closed with OK.
        dialog.SelectByName(context.settings->lastCodeLibSelected);
        if (context.prompts->ShowModal(dialog) != wxID_OK) {
            // A deletion has reached the disk already: the palette stops offering the block.
            if (dialog.DeletedAny()) context.libraryChanged();
            return;
        }
        // The selection is stored before the blocks are written, so it stays remembered even if
        // SaveAllTo throws.
        context.settings->lastCodeLibSelected = dialog.SelectedName();
        context.saveSettings();
        // The working list reaches the definitions folder only after OK. The files must be written
        // before libraryChanged, which reloads the blocks.
        ktfx::SaveAllTo(dialog.Working(), context.paths.blockDefinitions);
        context.libraryChanged();
    });
}

void RunExportBlocks(const ProjectContext& context) {
    Guarded(context, [&] {
        // The same list fills the dialog and serves the export, so a checked name is looked up
        // among the blocks that were offered.
        const ktfx::BlockList blocks = ktfx::CodeLibraryBlocks(*context.library);
        frmExportBlocks dialog(context.parent, "Export Blocks", wxSize(502, 528));
        dialog.Fill(blocks);
        dialog.Centre(wxBOTH);
        if (context.prompts->ShowModal(dialog) != wxID_OK) return;
        // The folder is asked for only once the blocks are confirmed, and an empty answer ends the
        // command with nothing written.
        const std::string folder = context.prompts->FolderName(context.parent, "Select a directory", "");
        if (folder.empty()) return;
        for (const std::string& name : dialog.CheckedNames()) ktfx::ExportByName(blocks, folder, name);
    });
}

void RunImportBlocks(const ProjectContext& context) {
    Guarded(context, [&] {
        const std::vector<std::string> files =
            context.prompts->OpenFileNames(context.parent, "Choose Files to Import", "Block files (*.def)|*.def");
        if (files.empty()) return;
        ktfx::BlockList blocks;
        // The chosen files are gathered into one list first, so the check covers them together and
        // not file by file.
        for (const std::string& file : files) ktfx::AppendFromFile(blocks, file);
        // Runs before the save on purpose: if the check throws, Guarded shows the reason and no
        // block of the import has been written.
        context.library->CheckImport(blocks, context.mode);
        ktfx::SaveAllTo(blocks, context.paths.blockDefinitions);
        context.libraryChanged();
    });
}

void RunDeleteBlocks(const ProjectContext& context) {
    Guarded(context, [&] {
        ktfx::BlockList blocks;
        context.library->CopiesOfAll(blocks);
        frmExportBlocks dialog(context.parent, "Delete Blocks", wxSize(502, 528));
        dialog.Fill(blocks);
        dialog.Centre(wxBOTH);
        if (context.prompts->ShowModal(dialog) != wxID_OK) return;
        for (const std::string& name : dialog.CheckedNames())
            context.library->DeleteByName(context.paths.blockDefinitions, name);
        // One reload follows the whole batch, not one for each deleted block.
        context.libraryChanged();
    });
}

void RunExportedParameters(const ProjectContext& context) {
    Guarded(context, [&] {
        const ktfx::GenerationInput input = ktfx::GenerationInputOf(context.document->Get());
        ktfx::BlockList blocks;
        // The collected blocks are kept until the end: the list offered in the dialog is drawn
        // from them, and the new marks are applied to them.
        ktfx::CollectBlocks(input, blocks);
        const std::vector<ktfx::ExportableParameter> listed = ktfx::ExportableParameters(blocks);
        frmParameters dialog(context.parent);
        dialog.Fill(listed);
        dialog.Centre(wxBOTH);
        if (context.prompts->ShowModal(dialog) != wxID_OK) return;
        const std::vector<bool> checked = dialog.Checked();
        // Becomes true at the first difference and stays so: exported marks {true, false} against
        // checked {true, true} give false, then true. The loop stops at the shorter of the two
        // vectors.
        bool changed = false;
        for (std::size_t i = 0; i < listed.size() && i < checked.size(); ++i)
            changed |= listed[i].exported != checked[i];
        if (!changed) return;  // no edit to undo
        // The marks go into the collected blocks, WriteBlocksBack turns those into texts, and a
        // single Edit places the texts in the diagram, so one undo takes back all the marks
        // together.
        ktfx::ApplyExported(blocks, listed, checked);
        const auto texts = ktfx::WriteBlocksBack(input, blocks);
        context.document->Edit([&](Diagram& diagram) { ktfx::ApplyBlockTexts(diagram, texts); });
    });
}

void RunImportIndicator(const ProjectContext& context) {
    // The flag picks both the file filter and the language the importer is told to expect.
    const bool mt5 = IsMql5(context.mode);
    const std::string path =
        context.prompts->OpenFileName(context.parent, "Indicator MQL file",
                                      mt5 ? "MQ5 language files (*.mq5)|*.mq5" : "MQ4 language files (*.mq4)|*.mq4");
    if (path.empty()) return;
    ShowResult(context, ImportCustomIndicator(context.paths.indicatorDatabase, path, mt5));
}

void RunDeleteIndicator(const ProjectContext& context) {
    const DeleteList list = FillDeleteList(context.paths.indicatorDatabase);
    // A list that could not be read is reported instead of opening a dialog with nothing useful in
    // it.
    if (!list.error.empty()) {
        ShowError(context, list.error);
        return;
    }
    frmDeleteIndicator dialog(context.parent);
    dialog.Fill(list.names, list.selected);
    dialog.Centre(wxBOTH);
    if (context.prompts->ShowModal(dialog) != wxID_OK) return;
    const std::string name = dialog.Selected();
    // OK without a selected name deletes nothing.
    if (name.empty()) return;
    ShowResult(context, DeleteCustomIndicator(context.paths.indicatorDatabase, name));
}

}  // namespace vexan
