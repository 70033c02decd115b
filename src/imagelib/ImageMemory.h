#pragma once

// Makes every allocation of 4 MiB or more (the big images and sheet buffers) a mapping of
// its own that goes back to the system when it is freed, and keeps the allocator to one
// pool of smaller blocks per core. Without this, glibc raises that threshold as large
// blocks are freed and gives each of many threads a pool of its own, so a publish that
// decodes, lays out, composes and encodes on many threads keeps tens of megabytes it no
// longer uses. Smaller buffers (most sprites, file contents, bands of the sheet) are
// reused from the pools: mapping and unmapping each of them cost more time in page
// faults and cross-core flushes than the few megabytes this keeps. For the same reason a
// pool gives its free top back to the system only once that reaches twice the threshold
// (glibc's own pairing), not at 128 KiB: the bands of a sheet being encoded come and go
// at the top of the pools, and giving each back made it fault in again for the next.
// Called once at start-up.
void returnImageBuffersToSystem();
