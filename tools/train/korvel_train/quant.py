"""Fake quantisation: values rounded onto the engine's grids in the forward pass, with the
gradient passed straight through, so training sees the integer model's numbers.

Grids (a stored 16-bit value v stands for v / 256):
- first-layer weights and biases, all biases, and the weights of the dense upper layers: 1/256;
- the first hidden layer of the perspective nets, which the engine runs in 8 bits: 1/16 with the
  8-bit range -128 .. 127.
Ranges are kept well inside what the engine's 16-bit accumulators and 32-bit sums can hold, so
the integer pass never wraps (see WEIGHT_LIMITS).
"""
import torch

FIXED = 256.0
INT8_STEP = 16.0
MAX_ACTIVATION = 32767.0 / FIXED  # a hidden output saturates at the 16-bit maximum
INT8_ACTIVATION_MAX = 127.0 / INT8_STEP

# Limits of the stored values, in units of 1.0. First-layer rows: at most 25 rows and a bias are
# summed into a 16-bit accumulator (|sum| < 128). Dense layers: inputs below 128 and 32 of them
# keep every 32-bit sum far from wrapping.
WEIGHT_LIMITS = {
    "first": 4.0,
    "int8": (-128.0 / INT8_STEP, 127.0 / INT8_STEP),
    "dense": 4.0,
    "bias": 64.0,
}


def _straight_through(x, rounded):
    return x + (rounded - x).detach()


def round_half_up(x):
    return _straight_through(x, torch.floor(x + 0.5))


def floor(x):
    return _straight_through(x, torch.floor(x))


def on_grid(x, step, low, high):
    """x clamped to [low, high] and rounded to the nearest multiple of 1/step."""
    clamped = torch.clamp(x, low, high)
    return _straight_through(clamped, torch.round(clamped * step) / step)


def fixed(x, limit):
    return on_grid(x, FIXED, -limit, limit)


def int8_weights(x):
    low, high = WEIGHT_LIMITS["int8"]
    return on_grid(x, INT8_STEP, low, high)


def int8_activation(accumulator):
    """The 8-bit path's activation: x / 16 rounded half up, clipped to 0 .. 127 (values x 16)."""
    return torch.clamp(round_half_up(accumulator * INT8_STEP), 0.0, 127.0) / INT8_STEP


def dense_output(sums, is_output):
    """A dense layer's output as the engine shifts it: floor to 1/256, then ReLU and saturation
    for a hidden layer, or the +/-32767 clamp for the output layer."""
    y = floor(sums * FIXED) / FIXED
    if is_output:
        return torch.clamp(y, -MAX_ACTIVATION, MAX_ACTIVATION)
    return torch.clamp(y, 0.0, MAX_ACTIVATION)
