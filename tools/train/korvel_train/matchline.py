"""The last line of `korvel-tool match`:
  match : wins W draws D losses L score S elo E low LO high HI
"""


def parse_match_line(line):
    words = line.split()
    if words[:2] != ["match", ":"] or len(words) < 16:
        raise ValueError(f"not a match result line: {line.strip()}")
    values = dict(zip(words[2::2], words[3::2]))
    figures = {key: int(values[key]) for key in ("wins", "draws", "losses")}
    figures["score"] = float(values["score"])
    figures["elo"] = float(values["elo"])
    figures["elo_low"] = float(values["low"])
    figures["elo_high"] = float(values["high"])
    return figures
