#pragma once

// Registers the tool library's compiled-in pictures (":/gtools/..."). The library is
// linked statically, so its bundle is only present once this has been called; calling it
// again does no harm.
void initToolResources();
