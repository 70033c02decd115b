#pragma once

// The documents the program opens: projects (".ams") in a main window, PVR textures and
// every image format of the image library in an image viewer. The project type comes
// first, so a new window is a project window.
class ProgramDocumentTypes
{
public:
    // Registers the types once per process.
    static void registerAll();
};
