#pragma once

// Makes every allocation of an image's size or more (128 KiB) a mapping of its own that
// goes back to the system when it is freed, and keeps the allocator to four pools of
// small blocks. Without this, glibc raises that threshold as large blocks are freed,
// keeps freed image buffers in its pools, and gives each of many threads a pool of its
// own, so a publish that decodes, lays out, composes and encodes on many threads keeps
// tens of megabytes it no longer uses. Called once at start-up.
void returnImageBuffersToSystem();

