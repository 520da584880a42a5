#pragma once

// main() for a benchmark program that draws with wxWidgets and needs nothing else set up.
// Include it in exactly one source file.

#include "wx_bench_app.h"

int main(int argc, char** argv) { return vexan_bench::RunWithToolkit(argc, argv); }
