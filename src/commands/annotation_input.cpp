#include "commands/annotation_input.h"

#include <algorithm>
#include <cctype>

#include "game_records/pdn_reader.h"
#include "game_records/pdn_split.h"

namespace korvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The tag at text[i] ('['), which ends at the first ']' as the game reader takes it: its name
// and its quoted value. False when there is no ']' (`close` is then npos) or the body is no tag.
bool ReadTagAt(std::string_view text, std::size_t i, std::size_t& close, PdnTag& tag) {
  close = text.find(']', i + 1);
  if (close == std::string_view::npos) return false;
  const std::string_view body = text.substr(i + 1, close - i - 1);
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < body.size() && IsBlank(body[at])) ++at;
  };
  skipSpace();
  tag = PdnTag{};
  while (at < body.size() && (std::isalnum(static_cast<unsigned char>(body[at])) || body[at] == '_'))
    tag.name += body[at++];
  skipSpace();
  if (tag.name.empty() || at >= body.size() || body[at] != '"') return false;
  ++at;
  bool closed = false;
  while (at < body.size()) {
    char c = body[at++];
    if (c == '"') {
      closed = true;
      break;
    }
    // Only \" and \\ are escapes, as the game reader takes them: any other backslash is part of
    // the value (C:\games).
    if (c == '\\' && at < body.size() && (body[at] == '"' || body[at] == '\\')) c = body[at++];
    tag.value += c;
  }
  skipSpace();
  return closed && at == body.size();
}

int LineOf(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The game's comments sorted to where they stand: before the first move, or after a move.
void SortComments(const std::vector<PdnComment>& comments, GameToAnnotate& game, int moves) {
  game.moveComments.assign(moves, {});
  for (const PdnComment& comment : comments) {
    const std::string_view body = Trimmed(comment.body);
    if (body.empty() || IsEvaluationComment(body)) continue;
    if (comment.movesBefore <= 0)
      game.gameComments.emplace_back(body);
    else if (comment.movesBefore <= moves)
      game.moveComments[comment.movesBefore - 1].emplace_back(body);
  }
}

}  // namespace

bool IsEvaluationComment(std::string_view body) { return Trimmed(body).starts_with("eval "); }

std::vector<PdnTag> ReadPdnTags(std::string_view text) {
  std::vector<PdnTag> tags;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return tags;
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) return tags;
      i = close + 1;
      continue;
    }
    if (text[i] != '[') return tags;
    PdnTag tag;
    std::size_t close = 0;
    // A damaged tag is passed over: the ones after it still count.
    if (ReadTagAt(text, i, close, tag)) tags.push_back(std::move(tag));
    if (close == std::string_view::npos) return tags;
    i = close + 1;
  }
}

bool ReadGamesToAnnotate(std::string_view text, const std::string& name, GamesToAnnotate& read,
                         std::string& problem) {
  read = GamesToAnnotate{};
  const std::vector<PdnGameSpan> spans = SplitPdnGameSpans(text);
  for (std::size_t g = 0; g < spans.size(); ++g) {
    const std::string_view gameText = text.substr(spans[g].offset, spans[g].length);
    GameToAnnotate game;
    std::size_t stop = 0;
    std::string positionProblem;
    std::vector<PdnComment> comments;
    const PdnGameStatus status = ReadWholePdnGame(*game.record, gameText, nullptr, stop, &positionProblem, &comments);
    if (status == PdnGameStatus::kNulByte) {
      read.skipped.Count(status);
      continue;
    }
    const std::string where = name + ", game " + std::to_string(g + 1);
    if (status == PdnGameStatus::kIllegalMove) {
      const std::string near(gameText.substr(stop, std::min<std::size_t>(12, gameText.size() - stop)));
      problem = where + ": move " + std::to_string(game.record->currentPly + 1) + " (\"" + near +
                "\") is not a legal move";
      return false;
    }
    if (status != PdnGameStatus::kRead) {
      problem = where + ", " +
                DescribePdnStop(status, *game.record, gameText, stop, positionProblem,
                                LineOf(text, spans[g].offset));
      return false;
    }
    game.tags = ReadPdnTags(gameText);
    const int moves = game.record->currentPly;
    if (moves == 0 && game.tags.empty()) continue;  // words between games, or bytes of no game
    SortComments(comments, game, moves);
    read.games.push_back(std::move(game));
  }
  if (read.games.empty()) {
    problem = name + " holds no PDN game";
    return false;
  }
  return true;
}

}  // namespace korvel
