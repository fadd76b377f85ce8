#pragma once

#include <string>

// The one short form for amounts: below 1000 a plain integer, above it a value in [1, 1000) with two
// decimals and a unit (K, M, B, then AA to ZZ). "" from 1e90 up and for NaN.
std::string ChangeLongNumToStringK(double num);
