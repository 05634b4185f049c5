"""The nets' shapes and the training files' layout, shared by every part of the trainer."""

# Inputs of one view: 28 White man squares, 32 White king squares, 28 Black man squares, 32 Black
# king squares. The late-end net adds input 120 (Black to move); the training files store exactly
# those 121 bytes per entry.
VIEW_INPUTS = 120
SINGLE_INPUTS = 121
ENTRY_BYTES = 121

# Net 0, the late-end net, has fixed sizes.
LATE_END_SIZES = (121, 192, 32, 32, 1)

# The training files' phase names, and which nets each one trains.
PHASE_FILES = ("CheckersEarly", "CheckersMid", "CheckersEnd", "CheckersLateEnd", "CheckersEarlyMid")

# The perspective nets come in three first-layer sets; set 0 serves two phases with one shared
# first layer and two heads.
SETS = (
    {"name": "noking", "hidden": "hidden_noking", "heads": ("Early", "EarlyMid"),
     "files": ("CheckersEarly", "CheckersEarlyMid")},
    {"name": "mid", "hidden": "hidden_mid", "heads": ("Mid",), "files": ("CheckersMid",)},
    {"name": "end", "hidden": "hidden_end", "heads": ("End",), "files": ("CheckersEnd",)},
)
DEFAULT_HALF_SIZES = (256, 256, 128)
DEFAULT_SECOND_SIZES = (16, 16, 16)
THIRD_LAYER_SIZE = 32

# Net index -> (set, head) for the perspective nets; B nets are odd, W nets even.
PHASE_OF_NET = {1: (0, 0), 2: (0, 0), 3: (0, 1), 4: (0, 1), 5: (1, 0), 6: (1, 0), 7: (2, 0), 8: (2, 0)}
NET_NAMES = ["CheckersLateEnd"] + [
    "Checkers" + phase + side for phase in ("Early", "EarlyMid", "Mid", "End") for side in ("B", "W")
]


def mirror_permutation():
    """View B of a position, as a 120-input view, is view A of the position with colours
    exchanged and the board turned half a turn. Index j of view B reads index perm[j] of view A
    (the permutation is its own inverse)."""
    perm = []
    for i in range(VIEW_INPUTS):
        # White men (0..27) <-> Black men (60..87) with the square turned: 87 - i;
        # White kings (28..59) <-> Black kings (88..119): 147 - i.
        perm.append(87 - i if i < 28 or 60 <= i < 88 else 147 - i)
    return perm
