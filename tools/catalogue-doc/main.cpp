// vexan-catalogue-doc DATA_DIR OUTPUT: writes the block catalogue reference (docs/catalogue.md).

#include <fstream>
#include <iostream>

#include "catalogue_doc.h"
#include "ktco/exception_co.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vexan-catalogue-doc DATA_DIR OUTPUT\n";
        return 2;
    }
    std::string text;
    try {
        text = vexan_catalogue::CatalogueMarkdown(argv[1]);
    } catch (const ktco::ExceptionCo& error) {
        std::cerr << "vexan-catalogue-doc: " << error.what() << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "vexan-catalogue-doc: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
