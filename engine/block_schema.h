#pragma once

#include <string>
#include <vector>

#include "engine/block.h"

namespace ktfx {

class OutputSource;

// An ordered list of blocks independent of the library (dialogs, generation).
using BlockList = std::vector<Block>;

// Reads one .def file (suffix ".1") and appends its block.
void AppendFromFile(BlockList& list, const std::string& filePath);
// Writes every block to folder/name.def, replacing files of that name. All names are
// checked before anything is written.
void SaveAllTo(const BlockList& list, const std::string& folder);
// As SaveAllTo for the blocks of that name only.
void ExportByName(const BlockList& list, const std::string& folder, const std::string& name);

// Raises ExceptionCo naming the block when its name cannot be a file name of its own
// (empty, "." or "..", separators, wildcard or reserved characters, control characters).
void CheckBlockFileName(const std::string& name);
// For names new to the library (code library, import): CheckBlockFileName, and also the names
// Windows cannot store (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 in any letter case,
// a trailing dot or space) and names longer than 100 bytes, so the file travels between systems.
void CheckNewBlockName(const std::string& name);
// Deletes folder/name.def at once; a file that cannot be deleted, or a name that is not a file
// name of its own, leaves everything as it is.
void DeleteBlockFile(const std::string& folder, const std::string& name);

// A program template as generation uses it: "\r\n" line ends, and the handlers of the program
// kind (ProgramTemplateFor). ExceptionCo when the file cannot be read or lacks one of the
// placeholders of the blocks' code (~properties~ ~globals~ ~locals~ ~prebody~ ~maincall~
// ~body~ ~postbody~).
std::string ReadProgramTemplate(const std::string& path, bool mql5, bool script);
// An MQL5 script starts at OnStart instead of OnTick. An MQL4 template holds both handlers: a
// script keeps only OnStart and an Expert Advisor only OnTick, each without the comment above.
std::string ProgramTemplateFor(std::string text, bool mql5, bool script);

// The block library of one generator mode with the mode's program template.
class BlockSchema {
public:
    const BlockList& Blocks() const { return blocks_; }

    // Replaces all blocks by those of the folder's *.def files, in name order.
    void LoadFolder(const std::string& folder);

    void SetTemplatePath(const std::string& path) { templatePath_ = path; }
    const std::string& TemplatePath() const { return templatePath_; }
    const std::string& TemplateText() const { return templateText_; }
    // Reads the template anew (ReadProgramTemplate).
    void LoadTemplate(bool mql5, bool script);

    // The template read from its file, then every block in list order.
    void GenerateProgram(const BlockList& blocks, OutputSource& output, bool mql5, bool script);
    // Template text + every block in list order; a new variable registry per program. Reads no
    // file. A script shows its inputs before it runs, and asks for confirmation when it trades.
    static void GenerateProgram(const BlockList& blocks, OutputSource& output, bool mql5, bool script,
                                const std::string& templateText);
    static void Assemble(OutputSource& output, const std::string& templateText);
    // Re-indents the text by brace depth, width blanks a level; a run of blank lines becomes one.
    static const std::string& Indent(int width, OutputSource& output);

    std::vector<std::string> NamesOfType(BlockType type) const;
    std::vector<std::string> EventBlockNames() const;
    std::vector<std::string> ActionBlockNames() const;
    bool CanDelete(const std::string& name) const;
    void CopiesOfType(BlockType type, BlockList& target) const;
    void CopiesOfAll(BlockList& target) const;
    std::string BlockText(const std::string& name) const;
    const Block* FindByName(const std::string& name) const;

    // ExceptionCo when a block of the list may not be imported into the mode: a name taken in the
    // library or twice in the list, a name CheckNewBlockName refuses, another mode.
    void CheckImport(const BlockList& list, int mode) const;
    // Deletes folder/name.def for each library block of that name; missing files are fine.
    void DeleteByName(const std::string& folder, const std::string& name) const;

private:
    BlockList blocks_;
    std::string templateText_;
    std::string templatePath_;
};

}  // namespace ktfx
