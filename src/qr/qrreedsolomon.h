#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Multiplication in GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1.
std::uint8_t QrGfMultiply(std::uint8_t a, std::uint8_t b);

// Coefficients of (x − α^0)(x − α^1)…(x − α^(degree−1)), highest power first, the
// leading 1 included (degree + 1 values).
std::vector<std::uint8_t> QrGeneratorPolynomial(int degree);

// Reed–Solomon error correction codewords of one block, first codeword = highest power.
std::vector<std::uint8_t> QrErrorCorrection(std::span<const std::uint8_t> data, int eccCount);

// Splits the data codewords into `blocks` blocks (short ones first), computes their
// error correction and returns the interleaved sequence of `totalCodewords` codewords.
std::vector<std::uint8_t> QrInterleave(std::span<const std::uint8_t> data, int blocks, int totalCodewords);
