"""Small training files in the format exporttraining writes: positions drawn at random (5 to 24
pieces on distinct squares, a side to move), each followed by its colour-flipped twin with
1 - label, as exporttraining writes them."""
import os

import numpy as np

PHASES = ("CheckersEarly", "CheckersMid", "CheckersEnd", "CheckersLateEnd", "CheckersEarlyMid")
SIZES = {"CheckersEarly": 40, "CheckersMid": 30, "CheckersEnd": 20, "CheckersLateEnd": 24, "CheckersEarlyMid": 30}


def flipped(entry):
    """The colour-flipped twin in view A's numbering: White men 0..27 <-> Black men 60..87 turned
    (87 - i), White kings 28..59 <-> Black kings 88..119 (147 - i), the side to move changes."""
    twin = np.zeros_like(entry)
    for i in np.nonzero(entry[:120])[0]:
        twin[87 - i if i < 28 or 60 <= i < 88 else 147 - i] = 1
    twin[120] = 1 - entry[120]
    return twin


def entries(count, rng):
    rows = np.zeros((count, 121), dtype=np.uint8)
    for r in range(0, count, 2):
        pieces = rng.integers(5, 25)
        squares = rng.choice(32, size=pieces, replace=False)
        for n, square in enumerate(squares):
            white = n % 2 == 0
            king = rng.random() < 0.2
            if king:
                rows[r, (28 if white else 88) + square] = 1
            else:
                rows[r, (0 if white else 60) + square] = 1
        rows[r, 120] = rng.integers(0, 2)
        rows[r + 1] = flipped(rows[r])
    return rows


def labels(count, rng):
    values = np.empty(count, dtype=np.float32)
    first = rng.random(count // 2).astype(np.float32)
    values[0::2] = first
    values[1::2] = np.float32(1.0) - first
    return values


def write(folder, seed=1, sizes=SIZES):
    rng = np.random.default_rng(seed)
    os.makedirs(folder, exist_ok=True)
    for phase in PHASES:
        entries(sizes[phase], rng).tofile(os.path.join(folder, phase + "Data.dat"))
        labels(sizes[phase], rng).astype("<f4").tofile(os.path.join(folder, phase + "Labels.dat"))
    return folder
