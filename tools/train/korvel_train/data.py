"""Reading the training files that `korvel exporttraining` writes into NN/."""
import os

import numpy as np
import torch

from .layout import ENTRY_BYTES, VIEW_INPUTS

# Active inputs of an entry as a padded index list: at most 24 pieces and the side-to-move input.
MAX_ACTIVE = 25
SIDE_INPUT = VIEW_INPUTS
PAD_INDEX = ENTRY_BYTES


def read_phase(folder, phase_file, originals_only):
    """The entries and labels of one phase as tensors: (N, 121) float inputs and (N,) labels.

    Entries come in pairs, a position and its colour-flipped twin with 1 - label. For the
    perspective nets the twin is the same sample seen from the other side (their score is the
    negation of one shared function), so `originals_only` keeps every other entry."""
    data_path = os.path.join(folder, phase_file + "Data.dat")
    label_path = os.path.join(folder, phase_file + "Labels.dat")
    if not os.path.exists(data_path) or not os.path.exists(label_path):
        return torch.zeros((0, ENTRY_BYTES)), torch.zeros(0)
    data = np.fromfile(data_path, dtype=np.uint8)
    labels = np.fromfile(label_path, dtype="<f4")
    if data.size % ENTRY_BYTES or data.size // ENTRY_BYTES != labels.size:
        raise ValueError(f"{data_path} and {label_path} do not hold the same number of entries")
    data = data.reshape(-1, ENTRY_BYTES)
    if originals_only:
        data, labels = data[0::2], labels[0::2]
    return torch.from_numpy(np.ascontiguousarray(data)), torch.from_numpy(np.ascontiguousarray(labels))


def split_held_out(count, fraction):
    """Indices of the training part and of the held-out tail. The tail is a contiguous block of
    entries, so that positions of one game rarely fall on both sides."""
    held = int(count * fraction)
    return torch.arange(0, count - held), torch.arange(count - held, count)


def active_inputs(entries):
    """(N, 121) entries of 0 and 1 -> (N, 25) indices of the inputs that are 1, padded with
    PAD_INDEX."""
    entries = torch.as_tensor(entries)
    rows, columns = (entries != 0).nonzero(as_tuple=True)
    counts = torch.bincount(rows, minlength=entries.shape[0])
    if entries.shape[0] and int(counts.max()) > MAX_ACTIVE:
        raise ValueError("an entry has more active inputs than a position can have")
    starts = torch.cumsum(counts, 0) - counts
    slots = torch.arange(rows.numel()) - starts[rows]
    active = torch.full((entries.shape[0], MAX_ACTIVE), PAD_INDEX, dtype=torch.long)
    active[rows, slots] = columns
    return active
