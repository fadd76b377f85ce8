// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// How amounts of 1000 and more are written. Below 1000 every notation shows the plain integer,
// and each shows "" from 1e90 up and for NaN.
enum class Notation : int32_t {
  Letters = 0,      // a value in [1, 1000) with two decimals and a unit: 1.23K, 45.60AA
  Scientific = 1,   // 1.23e45
  Engineering = 2,  // 123.45e42: the exponent a multiple of 3, the mantissa in [1, 1000)
};
inline constexpr int32_t kNotationCount = 3;

// An amount in the given notation. Every notation rounds the same 15-digit decimal value, halves
// away from zero, so they never disagree on a digit they share.
std::string FormatAmount(double num, Notation notation);

// The notation of every amount on screen, for the whole process: the settings set it.
void SetNotation(Notation notation);
Notation CurrentNotation();

// The one form for amounts on screen, in the current notation. With the letters (the default):
// below 1000 a plain integer, above it a value in [1, 1000) with two decimals and a unit (K, M,
// B, then AA to ZZ). "" from 1e90 up and for NaN.
std::string ChangeLongNumToStringK(double num);
