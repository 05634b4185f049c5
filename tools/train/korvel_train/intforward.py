"""The engine's integer forward pass, recomputed with NumPy from the integer nets.

This is the reference the engine is checked against: a raw score here must equal the engine's
raw score for the same position, bit for bit. It follows the engine's arithmetic step by step:
16-bit wrapping accumulators, the 8-bit activation (x + 8 saturated, shifted by 4, clipped to
0 .. 127), 8-bit weights rounded half away from zero, 32-bit wrapping sums, arithmetic shifts,
16-bit saturation and the output clamp.
"""
import numpy as np

from .layout import PHASE_OF_NET, VIEW_INPUTS, mirror_permutation

_MIRROR = np.array(mirror_permutation())


def _wrap16(x):
    return ((x + 32768) & 0xFFFF) - 32768


def _wrap32(x):
    return ((x + 2**31) & 0xFFFFFFFF) - 2**31


def _saturate16(x):
    return np.clip(x, -32768, 32767)


def _dense(x, weights, bias, is_output):
    sums = _wrap32((bias.astype(np.int64) << 8) + x @ weights.T.astype(np.int64))
    shifted = sums >> 8
    if is_output:
        return np.clip(shifted, -32767, 32767)
    return np.maximum(0, _saturate16(shifted))


def _int8_weights(weights):
    magnitude = (np.abs(weights) + 8) // 16  # halves away from zero
    return np.clip(np.sign(weights) * magnitude, -128, 127)


def late_end(nets, entries):
    rows = nets["late_end"]["first"].astype(np.int64)
    accumulator = _wrap16(rows[-1] + entries.astype(np.int64) @ rows[:-1])
    activation = np.maximum(0, accumulator)
    upper = nets["late_end"]["upper"]
    hidden = _dense(activation, upper["w1"], upper["b1"], False)
    third = _dense(hidden, upper["w2"], upper["b2"], False)
    return _dense(third, upper["w3"], upper["b3"], True)[:, 0]


def perspective(nets, entries, net_index):
    set_index, head = PHASE_OF_NET[net_index]
    rows = nets["sets"][set_index]["first"].astype(np.int64)
    view_a = entries[:, :VIEW_INPUTS].astype(np.int64)
    half_a = _wrap16(rows[-1] + view_a @ rows[:-1])
    half_b = _wrap16(rows[-1] + view_a[:, _MIRROR] @ rows[:-1])
    white_net = net_index % 2 == 0
    accumulator = np.concatenate([half_b, half_a] if white_net else [half_a, half_b], axis=1)
    activation = np.minimum(127, np.clip(_saturate16(accumulator + 8) >> 4, 0, 255))
    upper = nets["sets"][set_index]["heads"][head]
    sums = _wrap32(upper["b1"].astype(np.int64) + activation @ _int8_weights(upper["w1"]).T.astype(np.int64))
    hidden = np.maximum(0, _saturate16(sums))
    third = _dense(hidden, upper["w2"], upper["b2"], False)
    sign = -1 if white_net else 1
    return _dense(third, sign * upper["w3"], sign * upper["b3"], True)[:, 0]


def raw_scores(nets, entries, net_index):
    """Raw scores (Black's view, 256 = 1.0) of the given 121-byte entries under one net."""
    entries = np.asarray(entries)
    return late_end(nets, entries) if net_index == 0 else perspective(nets, entries, net_index)
