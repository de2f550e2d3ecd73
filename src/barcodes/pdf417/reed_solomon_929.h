#pragma once
// Error correction over GF(929) shared by PDF417, MicroPDF417 rows and the composite components.

#include <vector>

// Coefficients a0..a(k-1) of the generator polynomial with the roots 3^1 .. 3^k (mod 929),
// lowest power first; the same numbers the symbology standards tabulate.
std::vector<int> RS929Coefficients(int k);

// The k correction codewords of the data codewords, in the order they follow the data.
std::vector<int> RS929Check(const std::vector<int>& data, int k);
