#pragma once
// Test support: a board from FEN text, failing the test when the text is not a position.
#include <gtest/gtest.h>

#include <string_view>

#include "board/fen.h"

namespace korvel::testing {

inline Board FromFen(std::string_view fen) {
  Board board{};
  EXPECT_TRUE(ReadFen(fen, board)) << fen;
  return board;
}

}  // namespace korvel::testing
