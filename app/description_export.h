#pragma once

// File > Export Description: the strategy described for people (Markdown or HTML, chosen by
// the name's extension) with the diagram's picture as vectors.

#include <string>

#include "engine/block_schema.h"

class wxWindow;

namespace vexan {

class Diagram;
class UserPrompts;

struct DescriptionRequest {
    const Diagram* diagram = nullptr;
    const ktfx::BlockSchema* library = nullptr;
    int mode = 0;
    int indent = 4;
    std::string diagramPath;  // its name titles the description; empty: "Untitled"
};

// Asks for the file, writes it (an HTML file holds the picture; a Markdown file names a .svg
// written beside it) and says where, or what went wrong.
void ExportDescriptionWithUI(const DescriptionRequest& request, UserPrompts& prompts, wxWindow* parent);

}  // namespace vexan
