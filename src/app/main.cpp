#include "commandline/CommandLineProgram.h"
#include "imagelib/ImageMemory.h"

#include <cstring>

int main(int argc, char* argv[])
{
    returnImageBuffersToSystem();
    // With arguments Atlasmith runs headless; the desktop program (no arguments or
    // --gui) is not part of this build yet, so it shows the usage text instead.
    const bool desktop = argc < 2 || std::strcmp(argv[1], "--gui") == 0;
    if (desktop) {
        static char help[] = "--help";
        char* helpArguments[] = {argv[0], help, nullptr};
        return CommandLineProgram::run(2, helpArguments);
    }
    return CommandLineProgram::run(argc, argv);
}
