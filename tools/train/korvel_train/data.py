"""Reading the training files that `korvel exporttraining` writes into NN/.

Each phase has two files: <phase>Data.dat, entries of 121 bytes (net 0's inputs of a position,
each 0 or 1), and <phase>Labels.dat, one little-endian 32-bit float per entry (1 = Black wins).
Entries come in pairs: a position, then its colour-flipped twin with 1 - label.

Everything is checked before any training starts, and a fault is reported as one DataError
naming the file and what is wrong with it. The files are read through a memory map in chunks, and
every entry the trainer keeps is stored once, as the list of its active inputs (at most 25 bytes:
24 pieces and the side to move), so millions of positions fit in little memory.
"""
import hashlib
import os

import numpy as np
import torch

from .layout import ENTRY_BYTES, PHASE_FILES, VIEW_INPUTS

# Active inputs of an entry as a padded index list: at most 24 pieces and the side-to-move input.
MAX_ACTIVE = 25
SIDE_INPUT = VIEW_INPUTS
PAD_INDEX = ENTRY_BYTES
LABEL_BYTES = 4
# A flipped twin's label is 1 - label computed in 32-bit floats; this covers its rounding.
TWIN_TOLERANCE = 1e-6
CHUNK_ENTRIES = 1 << 18


class DataError(Exception):
    """A training file that cannot be used; str() is one line naming the file and the fault."""


def data_path(folder, phase):
    return os.path.join(folder, phase + "Data.dat")


def label_path(folder, phase):
    return os.path.join(folder, phase + "Labels.dat")


def _size_of(path, phase, skip_hint):
    if not os.path.exists(path):
        hint = f" (give --skip-phase {phase} to train without it)" if skip_hint else ""
        raise DataError(f"{path}: missing{hint}")
    if not os.path.isfile(path):
        raise DataError(f"{path}: not a regular file")
    try:
        return os.path.getsize(path)
    except OSError as problem:
        raise DataError(f"{path}: can't be read ({problem.strerror})") from None


def _check_sizes(folder, phase):
    """The number of entries of a phase after checking that its two files agree."""
    data_file, label_file = data_path(folder, phase), label_path(folder, phase)
    data_bytes = _size_of(data_file, phase, True)
    label_bytes = _size_of(label_file, phase, True)
    if data_bytes % ENTRY_BYTES:
        raise DataError(f"{data_file}: {data_bytes} bytes is not a whole number of {ENTRY_BYTES}-byte entries")
    if label_bytes % LABEL_BYTES:
        raise DataError(f"{label_file}: {label_bytes} bytes is not a whole number of 4-byte labels")
    entries, labels = data_bytes // ENTRY_BYTES, label_bytes // LABEL_BYTES
    if entries != labels:
        raise DataError(f"{data_file}: {entries} entries, but {label_file} holds {labels} labels")
    if entries == 0:
        raise DataError(f"{data_file}: empty (give --skip-phase {phase} to train without it)")
    if entries % 2:
        raise DataError(f"{data_file}: {entries} entries, an odd number: every position comes with its "
                        f"colour-flipped twin")
    return entries


def _map(path, dtype, count, shape):
    try:
        return np.memmap(path, dtype=dtype, mode="r", shape=shape) if count else np.zeros(shape, dtype)
    except (OSError, ValueError) as problem:
        raise DataError(f"{path}: can't be read ({problem})") from None


def _check_labels(path, labels):
    bad = ~np.isfinite(labels) | (labels < 0) | (labels > 1)
    if bad.any():
        at = int(np.argmax(bad))
        raise DataError(f"{path}: label {at} is {float(labels[at])!r}; labels are numbers from 0 to 1")
    twins = labels[0::2].astype(np.float64) + labels[1::2].astype(np.float64)
    off = np.abs(twins - 1.0) > TWIN_TOLERANCE
    if off.any():
        at = 2 * int(np.argmax(off))
        raise DataError(f"{path}: labels {at} and {at + 1} are {float(labels[at])!r} and "
                        f"{float(labels[at + 1])!r}; a position and its flipped twin add up to 1")


def active_lists(entries, path=None, first=0):
    """(M, 121) bytes of 0 and 1 -> (M, 25) uint8 indices of the inputs that are 1, padded with
    PAD_INDEX. Raises DataError (naming path and the entry's number, counted from first) for a
    byte other than 0 and 1 or more active inputs than a position has."""
    entries = np.asarray(entries)
    if entries.size and int(entries.max()) > 1:
        row, column = np.argwhere(entries > 1)[0]
        raise DataError(f"{path}: entry {first + int(row)} has the value {int(entries[row, column])} at input "
                        f"{int(column)}; inputs are 0 or 1")
    rows, columns = np.nonzero(entries)
    counts = np.bincount(rows, minlength=entries.shape[0])
    if counts.size and int(counts.max()) > MAX_ACTIVE:
        row = int(np.argmax(counts))
        raise DataError(f"{path}: entry {first + row} has {int(counts[row])} inputs set; a position has at "
                        f"most {MAX_ACTIVE}")
    starts = np.cumsum(counts) - counts
    slots = np.arange(rows.size) - starts[rows]
    active = np.full((entries.shape[0], MAX_ACTIVE), PAD_INDEX, dtype=np.uint8)
    active[rows, slots] = columns
    return active


class PhaseFiles:
    """One phase of one folder, checked whole: its entries as active-input lists and its labels.
    With originals_only only the first entry of every pair is kept (the perspective nets see a
    position and its twin as the same sample)."""

    def __init__(self, folder, phase, originals_only):
        self.phase = phase
        self.data_file, self.label_file = data_path(folder, phase), label_path(folder, phase)
        entries = _check_sizes(folder, phase)
        labels = np.array(_map(self.label_file, "<f4", entries, (entries,)), dtype=np.float32)
        _check_labels(self.label_file, labels)
        data = _map(self.data_file, np.uint8, entries, (entries, ENTRY_BYTES))
        step = 2 if originals_only else 1
        kept = []
        digest = hashlib.sha256()
        for start in range(0, entries, CHUNK_ENTRIES):
            chunk = np.asarray(data[start:start + CHUNK_ENTRIES])
            digest.update(chunk.tobytes())
            lists = active_lists(chunk, self.data_file, start)
            kept.append(lists[::step])  # CHUNK_ENTRIES is even: the pairs stay aligned
        del data
        digest.update(labels.tobytes())
        self.checksum = digest.hexdigest()
        self.entries = entries
        self.active = np.concatenate(kept) if kept else np.zeros((0, MAX_ACTIVE), np.uint8)
        self.labels = labels[::step].copy()
        self.count = self.labels.size

    def __len__(self):
        return self.count


def check_folders(folders, skip):
    """Checks that every phase not in skip is present in every folder; raises DataError for the
    first that is not (missing, empty, sizes that disagree). Files are read later."""
    for folder in folders:
        if not os.path.isdir(folder):
            raise DataError(f"{folder}: not a folder with training files")
        for phase in PHASE_FILES:
            if phase not in skip:
                _check_sizes(folder, phase)


def split_held_out(count, fraction):
    """Indices of the training part and of the held-out tail. The tail is a contiguous block of
    entries, so that positions of one game rarely fall on both sides."""
    held = int(count * fraction)
    return np.arange(0, count - held), np.arange(count - held, count)


class ModelData:
    """The entries one model trains on: the given phases of every folder (a window of
    generations), each phase one head. The held-out part is the tail of each phase's newest
    folder (folders are given oldest first)."""

    def __init__(self, phase_parts, held_out):
        """phase_parts: per head, the list of PhaseFiles of that head's phase (one per folder)."""
        actives, labels, heads, train, held = [], [], [], [], []
        offset = 0
        for head, parts in enumerate(phase_parts):
            for position, part in enumerate(parts):
                count = len(part)
                if position == len(parts) - 1:
                    t, h = split_held_out(count, held_out)
                else:
                    t, h = np.arange(count), np.arange(0)
                train.append(t + offset)
                held.append(h + offset)
                actives.append(part.active)
                labels.append(part.labels)
                heads.append(np.full(count, head, dtype=np.uint8))
                offset += count
        empty = np.zeros(0, dtype=np.int64)
        self.active = np.concatenate(actives) if actives else np.zeros((0, MAX_ACTIVE), np.uint8)
        self.labels = torch.from_numpy(np.concatenate(labels) if labels else np.zeros(0, np.float32))
        self.heads = torch.from_numpy(np.concatenate(heads) if heads else np.zeros(0, np.uint8))
        self.train = torch.from_numpy(np.concatenate(train) if train else empty)
        self.held = torch.from_numpy(np.concatenate(held) if held else empty)
        for parts in phase_parts:  # the entries now live here only
            for part in parts:
                part.active = part.labels = None

    def __len__(self):
        return self.labels.numel()

    def batch(self, indices):
        """Active inputs (B, 25) as indices for the first layer, labels and heads of a batch."""
        chosen = indices.numpy()
        return (torch.from_numpy(self.active[chosen].astype(np.int64)), self.labels[indices],
                self.heads[indices].long())


def active_inputs(entries):
    """(N, 121) entries of 0 and 1 (array or tensor) -> (N, 25) long tensor of active indices."""
    entries = entries.numpy() if isinstance(entries, torch.Tensor) else np.asarray(entries)
    try:
        return torch.from_numpy(active_lists(entries).astype(np.int64))
    except DataError as problem:
        raise ValueError(str(problem).split(": ", 1)[1]) from None
