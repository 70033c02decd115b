#pragma once

#include <cstdint>

// Our hq2x magnifier: each pixel becomes a 2 x 2 block whose sub-pixels are blended
// with neighbours where the 3 x 3 neighbourhood (compared in YUV with thresholds)
// shows a diagonal edge, while straight edges stay sharp.

// Builds the colour tables once per process; safe to call from several threads.
void hqxInit();

// src: width x height pixels 0x00RRGGBB, rows from the top; dest: (2 width) x (2 height)
// pixels of the same layout. Only the low 24 bits of the results carry meaning.
void hq2x_32(const uint32_t* src, uint32_t* dest, int width, int height);
