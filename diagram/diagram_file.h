#pragma once

// Diagram documents as XML files, readable and writable both ways with the files of the shape
// library the format comes from. Loading builds a new Diagram and either returns it whole or
// raises ktco::ExceptionCo: the caller replaces its diagram only on success.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

// Diagrams are a few megabytes at most; a larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxDiagramBytes = std::uintmax_t(256) << 20;

// Raise ExceptionCo: "File not found." / what CheckFileToRead refuses / the XML parse error with its line / "Unknown file
// format." for another root / a message naming an object that cannot be placed.
Diagram LoadDiagram(const std::string& path, const LoadOptions& options = {});
Diagram LoadDiagramFromText(std::string xml, const LoadOptions& options = {});

// What generation needs of a diagram file, read without building the model: every shape in
// document order with its role, its id as a load would number it and, for blocks, its block
// text; and the arrows whose ends both name a shape. Only plain files are read this way (plain
// XML in UTF-8 without comments or sections, one chart, no nested shapes, unique ids, every
// arrow end resolvable, all classes accepted): for anything else it returns false and the
// caller loads the diagram instead. The file is read in pieces, never whole.
struct DiagramSkeleton {
    enum class Role { Start, Block, Other };
    struct Shape {
        Role role = Role::Other;
        ShapeId id = 0;
        std::string blockText;
    };
    std::vector<Shape> shapes;
    std::vector<std::pair<ShapeId, ShapeId>> arrows;
};
// `onShape`, when given, is called with each shape as soon as it is read, before it is kept:
// it may take the shape's block text. When the read then gives false, what it saw is void.
bool ReadDiagramSkeleton(const std::string& path, DiagramSkeleton& skeleton,
                         const std::function<void(DiagramSkeleton::Shape&)>& onShape = {});
// The same for a text; `piece`, when not 0, hands it over in pieces of that many bytes, as
// reading a file does.
bool ReadDiagramSkeletonFromText(const std::string& xml, DiagramSkeleton& skeleton, size_t piece = 0);

// The "canvas" document, UTF-8, 2-space indent, LF. Saving replaces the file atomically.
// Control characters other than tab and line breaks become U+FFFD (XML 1.0 cannot hold
// them, so the shape library would refuse the whole file); `warnings` then gets a line.
std::string SaveDiagramToText(const Diagram& diagram, std::vector<std::string>* warnings = nullptr);
void SaveDiagram(const Diagram& diagram, const std::string& path, std::vector<std::string>* warnings = nullptr);
// The shapes alone under a "chart" root, without settings (the clipboard's form, read only
// by this program: control characters are kept as references).
std::string SaveChartToText(const Diagram& diagram);

}  // namespace vexan
