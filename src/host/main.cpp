/*
 * Hands the process arguments to the launcher and returns its status.
 */
#include "host/Launcher.h"

int main(int argc, char* argv[]) {
    return ravelune::host::launch(argc, argv);
}
