// vexan-catalogue-doc [--chapter] DATA_DIR OUTPUT: writes the block catalogue reference
// (docs/catalogue.md), or with --chapter the same as the user guide's last chapter.

#include <fstream>
#include <iostream>
#include <string>

#include "catalogue_doc.h"
#include "ktco/exception_co.h"

int main(int argc, char** argv) {
    const bool chapter = argc == 4 && std::string(argv[1]) == "--chapter";
    if (argc != 3 && !chapter) {
        std::cerr << "usage: vexan-catalogue-doc [--chapter] DATA_DIR OUTPUT\n";
        return 2;
    }
    const char* data = argv[chapter ? 2 : 1];
    const char* output = argv[chapter ? 3 : 2];
    std::string text;
    try {
        text = vexan_catalogue::CatalogueMarkdown(data);
    } catch (const ktco::ExceptionCo& error) {
        std::cerr << "vexan-catalogue-doc: " << error.what() << "\n";
        return 1;
    }
    if (chapter) {
        // The guide's reader needs no word on how the file is made.
        const auto modes = text.find("\n## ");
        text = "# Block reference\n\nEvery block shipped with Vexan, by generator mode and palette category, with its "
               "parameters, their defaults and the values they accept.\n" +
               (modes == std::string::npos ? std::string() : text.substr(modes));
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "vexan-catalogue-doc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
