#pragma once

#include <cstdint>

namespace orza {

// Money: a signed count of ten-thousandths of a currency's main unit
// (12345678 is 1234.5678). Every money field of a book uses it.
using Amount = std::int64_t;

constexpr Amount kAmountScale = 10000;

} // namespace orza
