"""The engine's nets as PyTorch modules with fake quantisation.

Every module's forward pass returns the raw score in units of 1.0 (the engine's raw score / 256),
from Black's point of view, which is how the engine reads every net.
"""
import torch
import torch.nn.functional as F
from torch import nn

from . import quant
from .data import PAD_INDEX, SIDE_INPUT
from .layout import LATE_END_SIZES, THIRD_LAYER_SIZE, VIEW_INPUTS, mirror_permutation


def _uniform(shape, bound):
    return nn.Parameter(torch.empty(shape).uniform_(-bound, bound))


class UpperLayers(nn.Module):
    """Layers 1 to 3 of one net: hidden (int8 or 16-bit), 32, 1."""

    def __init__(self, inputs, hidden, int8):
        super().__init__()
        self.int8 = int8
        self.w1 = _uniform((hidden, inputs), 1.0 / inputs**0.5)
        self.b1 = nn.Parameter(torch.zeros(hidden))
        self.w2 = _uniform((THIRD_LAYER_SIZE, hidden), 1.0 / hidden**0.5)
        self.b2 = nn.Parameter(torch.zeros(THIRD_LAYER_SIZE))
        self.w3 = _uniform((1, THIRD_LAYER_SIZE), 1.0 / THIRD_LAYER_SIZE**0.5)
        self.b3 = nn.Parameter(torch.zeros(1))

    def quantised(self):
        """The parameters as the engine holds them (values in units of 1.0)."""
        dense, bias = quant.WEIGHT_LIMITS["dense"], quant.WEIGHT_LIMITS["bias"]
        w1 = quant.int8_weights(self.w1) if self.int8 else quant.fixed(self.w1, dense)
        return (w1, quant.fixed(self.b1, bias), quant.fixed(self.w2, dense), quant.fixed(self.b2, bias),
                quant.fixed(self.w3, dense), quant.fixed(self.b3, bias))

    def forward(self, activation, sign=None):
        """sign (N,), when given, negates the output layer's sums before they are shifted: the
        W net of a pair stores that layer negated, and the shift rounds toward minus infinity, so
        it is not the same as negating the result."""
        w1, b1, w2, b2, w3, b3 = self.quantised()
        sums = activation @ w1.t() + b1
        if self.int8:
            # 8-bit activations times 8-bit weights land on the 1/256 grid: no shift, no rounding.
            hidden = torch.clamp(sums, 0.0, quant.MAX_ACTIVATION)
        else:
            hidden = quant.dense_output(sums, is_output=False)
        third = quant.dense_output(hidden @ w2.t() + b2, is_output=False)
        sums = (third @ w3.t() + b3).squeeze(1)
        return quant.dense_output(sums if sign is None else sign * sums, is_output=True)


class FirstLayer(nn.Module):
    """A first layer stored input-major, with the biases as one more row. It reads the active
    inputs of a position as a padded index list (see data.active_inputs): a position switches on
    at most 25 of the 121 inputs, so summing their rows is far cheaper than a dense product."""

    def __init__(self, inputs, outputs):
        super().__init__()
        self.inputs = inputs
        self.rows = _uniform((inputs + 1, outputs), 0.5 / 12**0.5)
        with torch.no_grad():
            self.rows[inputs].fill_(0.0)

    def quantised(self):
        return quant.fixed(self.rows, quant.WEIGHT_LIMITS["first"])

    def forward(self, active):
        rows = self.quantised()
        # Indices from self.inputs up to the padding index read zero rows.
        padding = torch.zeros((PAD_INDEX + 1 - self.inputs, rows.shape[1]), dtype=rows.dtype)
        table = torch.cat([rows[:-1], padding])
        return F.embedding_bag(active, table, mode="sum") + rows[-1]


class LateEndNet(nn.Module):
    """Net 0: 121 inputs (view A and Black to move), 192, 32, 32, 1; 16-bit throughout."""

    def __init__(self):
        super().__init__()
        inputs, first, hidden, _, _ = LATE_END_SIZES
        self.first = FirstLayer(inputs, first)
        self.upper = UpperLayers(first, hidden, int8=False)

    def forward(self, active, head=None):
        """active: (N, 25) padded indices of the active inputs (data.active_inputs)."""
        accumulator = self.first(active)
        # The 16-bit path takes max(0, x) of the accumulator, unscaled and unclipped.
        return self.upper(torch.clamp(accumulator, min=0.0))


class PerspectiveSet(nn.Module):
    """One shared 120-input first layer (applied to both views) and one head per phase: the B
    net of each phase. The W net is the same head reading the halves swapped, negated, so one
    set of parameters serves both sides to move."""

    def __init__(self, half_size, second_size, heads):
        super().__init__()
        self.half_size = half_size
        self.first = FirstLayer(VIEW_INPUTS, half_size)
        self.heads = nn.ModuleList(UpperLayers(2 * half_size, second_size, int8=True) for _ in range(heads))
        # View B's index of each active input; the side-to-move input and the padding stay put
        # and read zero rows here (the perspective nets have no side-to-move input).
        self.register_buffer("mirror", torch.tensor(mirror_permutation() + [SIDE_INPUT, PAD_INDEX]))

    def forward(self, active, head):
        """active: (N, 25) padded indices of the active inputs (data.active_inputs), view A with
        the side-to-move input; head: (N,) head index."""
        black_to_move = (active == SIDE_INPUT).any(1)
        half_a = quant.int8_activation(self.first(active))
        half_b = quant.int8_activation(self.first(self.mirror[active]))
        mover = torch.where(black_to_move.unsqueeze(1), torch.cat([half_a, half_b], 1),
                            torch.cat([half_b, half_a], 1))
        sign = torch.where(black_to_move, 1.0, -1.0).to(mover.dtype)
        score = torch.zeros(active.shape[0], dtype=mover.dtype)
        for index, upper in enumerate(self.heads):
            mask = head == index
            if bool(mask.any()):
                score = score.index_put((mask.nonzero().squeeze(1),), upper(mover[mask], sign[mask]))
        return score
