// vexan-sample --data DIR SOURCE...: writes DIR/templates/<name> for each
// samples/<name>.txt, where <name> ends in the mode's extension (.ea4, .ci4, .ea5, .ci5).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "diagram/diagram_file.h"
#include "ktco/exception_co.h"
#include "ktco/text_file.h"
#include "ktco/text.h"
#include "sample_source.h"

namespace {

// Both separators count, so Windows paths work too; a path without one is returned whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Returns 2 for wrong usage, 1 if at least one source failed and 0 otherwise.
int main(int argc, char** argv) {
    std::string data;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A "--data" with nothing after it falls through to the sources.
        if (argument == "--data" && i + 1 < argc)
            data = argv[++i];
        else
            sources.push_back(argument);
    }
    if (data.empty() || sources.empty()) {
        std::fprintf(stderr, "Usage: vexan-sample --data DATA_DIR SOURCE.<mode>.txt...\n");
        return 2;
    }
    std::map<std::string, ktfx::BlockSchema> libraries;
    int failures = 0;
    for (const std::string& path : sources) {
        const std::string name = BaseName(path);
        try {
            // The length test comes first, as it keeps size() - 4 from wrapping around on short
            // names.
            if (name.size() < 8 || name.compare(name.size() - 4, 4, ".txt") != 0)
                throw ktco::ExceptionCo("the file name must end in .<mode>.txt");
            const std::string diagramName = name.substr(0, name.size() - 4);
            // For "trend.ea4.txt" the diagram is "trend.ea4" and the mode "ea4". Without a dot
            // find_last_of gives npos, npos + 1 is 0, and the whole name, at least four
            // characters, matches no mode.
            const std::string mode = diagramName.substr(diagramName.find_last_of('.') + 1);
            if (mode != "ea4" && mode != "ci4" && mode != "ea5" && mode != "ci5")
                throw ktco::ExceptionCo("unknown mode \"" + mode + "\" in the file name");
            auto library = libraries.find(mode);
            if (library == libraries.end()) {
                library = libraries.emplace(mode, ktfx::BlockSchema()).first;
                library->second.LoadFolder(ktco::PathJoin(ktco::PathJoin(ktco::PathJoin(data, "current_v7"), mode), "defs"));
            }
            const vexan::SampleSource source = vexan::ParseSampleSource(ktco::ReadWholeFile(path));
            const vexan::Diagram diagram = vexan::BuildSampleDiagram(source, library->second);
            // Saving comes last, so a source that fails to parse or build writes no diagram.
            vexan::SaveDiagram(diagram, ktco::PathJoin(ktco::PathJoin(data, "templates"), diagramName));
        } catch (const ktco::ExceptionCo& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
