#pragma once

// Makes every allocation of 4 MiB or more (the big images and sheet buffers) a mapping of
// its own that goes back to the system when it is freed, and keeps the allocator to one
// pool of smaller blocks per core. Without this, glibc raises that threshold as large
// blocks are freed and gives each of many threads a pool of its own, so a publish that
// decodes, lays out, composes and encodes on many threads keeps tens of megabytes it no
// longer uses. Smaller buffers (most sprites, file contents, bands of the sheet) are
// reused from the pools: mapping and unmapping each of them cost more time in page
// faults and cross-core flushes than the few megabytes this keeps. Called once at start-up.
void returnImageBuffersToSystem();
