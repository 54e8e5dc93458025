// A content asset that breaks the rules the game relies on (a malformed file, a repeated sheet
// level, a unit kind without a template). Loaders catch it, log its text and fall back.
#pragma once

#include <stdexcept>

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
