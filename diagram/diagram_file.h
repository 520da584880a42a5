#pragma once

// Diagram documents as XML files, readable and writable both ways with the files of the shape
// library the format comes from. Loading builds a new Diagram and either returns it whole or
// raises ktco::ExceptionCo: the caller replaces its diagram only on success.

#include <string>
#include <vector>

#include "diagram/diagram.h"

namespace vexan {

struct LoadOptions {
    // Fits every block and note to its text; null = the headless rule (sizes stay).
    const TextMeasurer* measurer = nullptr;
    // A file with a "chart" root has no settings: these are carried over (default: Diagram()'s).
    const CanvasSettings* currentSettings = nullptr;
    // Receives a line for each repair made while loading (arrows dropped, ids shared, ...).
    std::vector<std::string>* warnings = nullptr;
};

// Raise ExceptionCo: "File not found." / the XML parse error with its line / "Unknown file
// format." for another root / a message naming an object that cannot be placed.
Diagram LoadDiagram(const std::string& path, const LoadOptions& options = {});
Diagram LoadDiagramFromText(std::string xml, const LoadOptions& options = {});

// The "canvas" document, UTF-8, 2-space indent, LF. Saving replaces the file atomically.
std::string SaveDiagramToText(const Diagram& diagram);
void SaveDiagram(const Diagram& diagram, const std::string& path);

}  // namespace vexan
