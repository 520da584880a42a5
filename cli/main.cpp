#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/generator.h"
#include "cli/generator_options.h"
#include "ktco/heap.h"

namespace {

// Loading and generating take a few times the diagram's size in memory.
std::size_t ExpectedMemory(const std::vector<std::string>& arguments) {
    std::string ignored;
    const vexan::GeneratorOptions options = vexan::ParseGeneratorOptions(arguments, ignored);
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(options.diagram), error);
    return error ? 0 : static_cast<std::size_t>(size) * 4 + (std::size_t(64) << 20);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Whatever escapes the generator ends the program with a message, never with an abort.
    try {
        ktco::ReserveHeap(ExpectedMemory(arguments));
        const int code = vexan::RunGenerator(arguments, std::cout, std::cerr, true);
        std::cout.flush();
        return code;
    } catch (const std::bad_alloc&) {
        std::cerr << "ERROR. Out of memory.\n";
    } catch (const std::exception& error) {
        std::cerr << "ERROR. " << error.what() << "\n";
    } catch (...) {
        std::cerr << "ERROR. An unexpected error ended the generator.\n";
    }
    return vexan::kGenerationError;
}
