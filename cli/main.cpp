#include <iostream>
#include <string>
#include <vector>

#include "cli/generator.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = vexan::RunGenerator(arguments, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
