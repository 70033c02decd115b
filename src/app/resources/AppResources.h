#pragma once

// Makes the program's pictures (":/resources/...") available. The resource file is
// compiled into a static library, so code that uses a picture calls this first; calling
// it again does nothing.
void initAppResources();
