/*
 * Passes the command line to run and returns its status.
 */
#include "vnk_lib/run.hpp"

int main(int argc, char** argv) { return vnk_lib::run(argc, argv); }
