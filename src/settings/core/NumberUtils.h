#pragma once

// True when value, taken to single precision and rounded to the nearest integer
// (halves up), lies closer than tolerance to value. Infinities and NaN give false.
bool isNearlyInteger(double value, double tolerance);
