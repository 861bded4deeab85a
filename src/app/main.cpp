/*
 * Program entry point: passes the arguments to RunProgram and returns its exit status.
 */
#include "app/command_line.hpp"

int main(int argc, char* argv[]) { return zelvanor::RunProgram(argc, argv); }
