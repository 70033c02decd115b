#pragma once

// Registers the program's compiled-in pictures (":/resources/...") and the tool
// library's. The app target is a static library, so its resource bundle is only linked
// into a program that calls this; calling it again does nothing.
void initAppResources();
