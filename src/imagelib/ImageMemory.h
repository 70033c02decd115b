#pragma once

// Makes every allocation of an image's size or more (128 KiB) a mapping of its own that
// goes back to the system when it is freed. Without this, glibc raises that threshold
// as large blocks are freed and keeps freed image buffers in its per-thread pools, so a
// publish that decodes, composes and encodes on many threads keeps tens of megabytes
// it no longer uses. Called once at start-up.
void returnImageBuffersToSystem();
