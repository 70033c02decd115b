#pragma once

// Registers the editor widgets' pictures under ":/gtools/". The library is static, so
// its resource bundle has to be pulled in explicitly; the widgets that draw these
// pictures call this themselves. Calling it again does nothing.
void initWidgetPictures();
