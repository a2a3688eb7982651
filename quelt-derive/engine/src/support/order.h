// Ordering by field number, the one order the derives need. The standard sorts are instantiated
// here alone: each use of them elsewhere cost the engine a few dozen functions to compile, and
// each source that used them the parsing of <algorithm>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quelt {

// `numbers` in ascending order.
void sort_numbers(std::vector<uint32_t> &numbers);

// The positions 0..keys.size() - 1 in ascending order of their key, equal keys in position order.
std::vector<size_t> order_by(const std::vector<uint32_t> &keys);

}  // namespace quelt
