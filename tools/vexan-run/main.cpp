// vexan-run: runs a generated MQL program over bars with a simulated broker.
#include "run_command.h"

int main(int argc, char** argv) { return vxrun::RunCommand(argc, argv); }
