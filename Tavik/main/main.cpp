/*
 * Entry point: passes the arguments to runCommandLine and returns its exit status.
 */
#include "Tavik/CommandLine/CommandLine.h"

int main(int argc, char** argv)
{
    return tavik::runCommandLine(argc, argv);
}
