#pragma once

// Makes the packed sprites, their file data and Qt's geometry types readable by name in
// templates ("sprite.frameRect.x"), and lists of sprites loopable. Registers once per
// process; a type that already has a lookup keeps it. Safe to call from any thread.
void registerTemplateLookups();
