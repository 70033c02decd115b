#include "app/window/DesktopProgram.h"
#include "commandline/CommandLineProgram.h"
#include "imagelib/ImageMemory.h"

// With no arguments, or "--gui" and files, Atlasmith is the desktop program; with any
// other arguments it runs headless, as a build pipeline calls it.
int main(int argc, char* argv[])
{
    returnImageBuffersToSystem();
    if (DesktopProgram::isDesktopStart(argc, argv))
        return DesktopProgram::run(argc, argv);
    return CommandLineProgram::run(argc, argv);
}
