#pragma once
// The games of a PDN file as the annotator takes them: each read whole, with the tags and the
// comments a player gave it, so that the annotated file gives them back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game_records/game_record.h"
#include "game_records/skipped_games.h"

namespace korvel {

struct PdnTag {
  std::string name;
  std::string value;
};

struct GameToAnnotate {
  std::unique_ptr<GameRecord> record = std::make_unique<GameRecord>();  // 12 KB: on the heap
  std::vector<PdnTag> tags;               // in order, as ReadPdnTags gives them
  std::vector<std::string> gameComments;  // before the first move
  // The player's own comments after each move (evaluation comments left out); none past the end.
  std::vector<std::vector<std::string>> moveComments;
};

struct GamesToAnnotate {
  std::vector<GameToAnnotate> games;
  SkippedGames skipped;  // games cut by a NUL byte, counted as the training tools count them
};

// Reads the games of `text`, the file `name` in messages. A game cut by a NUL byte is skipped and
// counted, and text that holds neither a move nor a tag is no game. False, with `problem` saying
// which game and why, at a game that cannot be read whole (an illegal move, a FEN tag that holds
// no position, more moves than a game can hold), or when no game is left ("<name> holds no PDN
// game").
bool ReadGamesToAnnotate(std::string_view text, const std::string& name, GamesToAnnotate& read,
                         std::string& problem);

// True for an evaluation comment ("eval 12, depth 14/22", as the annotator, selfplay and rescore
// write them): the annotator's own kind, which a new analysis replaces.
bool IsEvaluationComment(std::string_view body);

// The tags of a PDN game text, in order, up to its first move; comments between them are passed
// over, and so is a damaged tag (no name, no quoted value). A tag ends at its first ']', as the
// game reader takes it. Names are letters, digits and underscores; values may hold escaped
// quotes and backslashes (\" and \\ in the text). An unclosed tag ends the scan.
std::vector<PdnTag> ReadPdnTags(std::string_view text);

}  // namespace korvel
