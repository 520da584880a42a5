/*
 * Passes the command line to MqlCheckMain and returns its exit code.
 */
#include "mql_rewrite.h"

int main(int argc, char** argv) { return mqlcheck::MqlCheckMain(argc, argv); }
