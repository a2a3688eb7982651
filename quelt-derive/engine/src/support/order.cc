/*
 * Sorts field numbers in place, or positions by their keys, leaving the keys untouched.
 */
#include "support/order.h"

#include <algorithm>

namespace quelt {

void sort_numbers(std::vector<uint32_t> &numbers) { std::sort(numbers.begin(), numbers.end()); }

std::vector<size_t> order_by(const std::vector<uint32_t> &keys) {
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Keys 5, 1, 5 give positions 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  return order;
}

}  // namespace quelt
