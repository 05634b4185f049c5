"""The trainer's side of the engine's net files: integer nets taken from the model, written as
the text nets the engine loads from NN/ (a configuration and nine weights files), and read back
from a binary nets file (Nets24.knn) to start training from given nets.

Integer nets are plain dictionaries of NumPy int64 arrays holding the engine's 16-bit values
(value x 256):
  {"late_end": {"first": (122, 192) rows then bias row, "upper": layer dict},
   "sets": [{"first": (121, H), "heads": [layer dict, ...]}, ...], "int8": bool}
with layer dict {"w1": (out, in), "b1", "w2", "b2", "w3", "b3"} (weights output-major).
"""
import os
import struct

import numpy as np
import torch

from .files import replacing
from .layout import DEFAULT_HALF_SIZES, DEFAULT_SECOND_SIZES, LATE_END_SIZES, NET_NAMES, PHASE_OF_NET, SETS, VIEW_INPUTS
from .model import LateEndNet, PerspectiveSet

_UPPER_KEYS = ("w1", "b1", "w2", "b2", "w3", "b3")


def _integers(tensor):
    return np.rint(tensor.detach().cpu().double().numpy() * 256.0).astype(np.int64)


def integer_nets(late_end, sets):
    """The integer nets of a trained LateEndNet and three PerspectiveSets."""
    def upper(module):
        return dict(zip(_UPPER_KEYS, (_integers(p) for p in module.quantised())))

    return {
        "late_end": {"first": _integers(late_end.first.quantised()), "upper": upper(late_end.upper)},
        "sets": [{"first": _integers(s.first.quantised()), "heads": [upper(h) for h in s.heads]} for s in sets],
        "int8": True,
    }


def load_into_models(nets, late_end, sets):
    """Copies integer nets into the models' parameters (as values / 256)."""
    def assign(parameter, values):
        with torch.no_grad():
            parameter.copy_(torch.from_numpy(values.astype(np.float64) / 256.0).reshape(parameter.shape))

    assign(late_end.first.rows, nets["late_end"]["first"])
    for key in _UPPER_KEYS:
        assign(getattr(late_end.upper, key), nets["late_end"]["upper"][key])
    for model, stored in zip(sets, nets["sets"]):
        assign(model.first.rows, stored["first"])
        for head, layers in zip(model.heads, stored["heads"]):
            for key in _UPPER_KEYS:
                assign(getattr(head, key), layers[key])


# --- text nets -------------------------------------------------------------------------------

def _text(values):
    # value / 256 has an exact decimal form with at most 8 fractional digits; the engine reads it
    # as a float and truncates value x 256 back to the same integer.
    flat = np.asarray(values).reshape(-1)
    lines = []
    for start in range(0, flat.size, 16):
        lines.append(" ".join("%.8f" % (v / 256.0) for v in flat[start:start + 16]))
    return "\n".join(lines) + "\n"


def _layer_text(title, weights_input_major, bias):
    return f"Layer {title}\n" + _text(weights_input_major) + _text(bias)


def _net_text(first_input_major, first_bias, w1, b1, w2, b2, w3, b3):
    # Every layer in the file is input-major (for input i its weights to every output); our
    # upper weights are output-major, hence the transposes.
    return (_layer_text("0", first_input_major, first_bias) + _layer_text("1", w1.T, b1)
            + _layer_text("2", w2.T, b2) + _layer_text("3", w3.T, b3))


def perspective_first_layer(rows):
    """The 240-input first layer of a perspective net from its shared 121 x H set: view A rows
    feed the first half of the outputs, view B rows the second, the other quarters are zero."""
    half = rows.shape[1]
    first = np.zeros((2 * VIEW_INPUTS, 2 * half), dtype=np.int64)
    first[:VIEW_INPUTS, :half] = rows[:VIEW_INPUTS]
    first[VIEW_INPUTS:, half:] = rows[:VIEW_INPUTS]
    return first, np.concatenate([rows[VIEW_INPUTS], rows[VIEW_INPUTS]])


def write_text_nets(nets, folder, untrained=()):
    """Writes folder/CheckersPerspective.txt and the nine folder/<name>Weights.txt files, leaving
    out the nets whose indices are in untrained: the engine then counts them as not loaded, and
    savenets refuses the set, instead of random weights passing for trained ones."""
    os.makedirs(folder, exist_ok=True)
    halves = [s["first"].shape[1] for s in nets["sets"]]
    seconds = [s["heads"][0]["w1"].shape[0] for s in nets["sets"]]
    config = "".join(f"{SETS[k]['name']} {halves[k]}\n" for k in range(3))
    config += "".join(f"{SETS[k]['hidden']} {seconds[k]}\n" for k in range(3))
    config += f"int8 {1 if nets['int8'] else 0}\n"
    texts = {}
    late = nets["late_end"]
    u = late["upper"]
    texts[NET_NAMES[0]] = _net_text(late["first"][:-1], late["first"][-1], u["w1"], u["b1"], u["w2"], u["b2"],
                                    u["w3"], u["b3"])
    for net_index in range(1, 9):
        set_index, head = PHASE_OF_NET[net_index]
        stored = nets["sets"][set_index]
        first, first_bias = perspective_first_layer(stored["first"])
        u = stored["heads"][head]
        w1, w3, b3 = u["w1"], u["w3"], u["b3"]
        if net_index % 2 == 0:
            # The W net reads the accumulator halves swapped and scores for the other side.
            w1 = np.roll(w1, -w1.shape[1] // 2, axis=1)
            w3, b3 = -w3, -b3
        texts[NET_NAMES[net_index]] = _net_text(first, first_bias, w1, u["b1"], u["w2"], u["b2"], w3, b3)
    _write(os.path.join(folder, "CheckersPerspective.txt"), config)
    for index, (name, text) in enumerate(texts.items()):
        path = os.path.join(folder, name + "Weights.txt")
        if index in untrained:
            if os.path.exists(path):
                os.remove(path)
        else:
            _write(path, text)


def _write(path, text):
    with replacing(path) as out:
        out.write(text)


# --- binary nets file ------------------------------------------------------------------------

NETS_MAGIC = 0x50535250  # "PRSP"
NETS_VERSION = 4


def _block(weights, bias):
    """A layer block: the count of values, then the weights in storage order and the biases."""
    values = np.concatenate([np.asarray(weights).reshape(-1), np.asarray(bias).reshape(-1)])
    return struct.pack("<I", values.size) + _int16(values)


def _int16(values):
    values = np.asarray(values, dtype=np.int64).reshape(-1)
    if values.size and (values.min() < -32768 or values.max() > 32767):
        raise ValueError("a value does not fit the nets file's 16 bits")
    return values.astype("<i2").tobytes()


def encode_nets_file(nets):
    """The bytes of the binary nets file holding the integer nets: net 0 in full, the header, the
    three shared first-layer sets and the upper layers of the four B nets (the engine rebuilds the
    W nets and the 240-input first layers from them)."""
    late = nets["late_end"]
    sizes = LATE_END_SIZES
    out = [struct.pack("<II", 4, sizes[0]), _block(late["first"][:-1], late["first"][-1])]
    for k in (1, 2, 3):
        out.append(_block(late["upper"][f"w{k}"], late["upper"][f"b{k}"]))
    sets = nets["sets"]
    if len(sets) != 3 or [len(s["heads"]) for s in sets] != [len(s["heads"]) for s in SETS]:
        raise ValueError("the nets need three first-layer sets with 2, 1 and 1 heads")
    halves = [s["first"].shape[1] for s in sets]
    seconds = [s["heads"][0]["w1"].shape[0] for s in sets]
    out.append(struct.pack("<II", NETS_MAGIC, NETS_VERSION))
    out.append(struct.pack("<6I", *halves, *seconds))
    out.append(struct.pack("<I", 1 if nets["int8"] else 0))
    for s in sets:
        if s["first"].shape[0] != VIEW_INPUTS + 1:
            raise ValueError("a first-layer set needs 120 rows and a bias row")
        out.append(_int16(s["first"]))
    for phase, set_index in enumerate((0, 0, 1, 2)):
        head = sets[set_index]["heads"][PHASE_OF_NET[2 * phase + 1][1]]
        for k in (1, 2, 3):
            out.append(_block(head[f"w{k}"], head[f"b{k}"]))
    return b"".join(out)


def write_nets_file(nets, path):
    """Writes the binary nets file beside path and moves it there only when every byte is on
    disk, so a failed write leaves an older file as it was."""
    data = encode_nets_file(nets)
    with replacing(path, binary=True) as f:
        f.write(data)
    return len(data)

class _Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def u32(self):
        if self.at + 4 > len(self.data):
            raise ValueError("nets file ends early")
        value = struct.unpack_from("<I", self.data, self.at)[0]
        self.at += 4
        return value

    def values(self, count):
        if self.at + 2 * count > len(self.data):
            raise ValueError("nets file ends early")
        values = np.frombuffer(self.data, dtype="<i2", count=count, offset=self.at).astype(np.int64)
        self.at += 2 * count
        return values

    def block(self, inputs, outputs):
        count = self.u32()
        if count != (inputs + 1) * outputs:
            raise ValueError("nets file layer has the wrong size")
        values = self.values(count)
        return values[: inputs * outputs], values[inputs * outputs:]


def read_nets_file(path):
    """Integer nets from a binary nets file; raises ValueError when it is not one."""
    with open(path, "rb") as f:
        reader = _Reader(f.read())
    sizes = LATE_END_SIZES
    if reader.u32() != 4 or reader.u32() != sizes[0]:
        raise ValueError(f"{path}: not a nets file")
    layers = [reader.block(sizes[k], sizes[k + 1]) for k in range(4)]
    first = np.vstack([layers[0][0].reshape(sizes[0], sizes[1]), layers[0][1]])  # input-major
    upper = {}
    for k, key in ((1, "1"), (2, "2"), (3, "3")):
        upper["w" + key] = layers[k][0].reshape(sizes[k + 1], sizes[k])  # output-major
        upper["b" + key] = layers[k][1]
    if reader.u32() != 0x50535250 or reader.u32() != 4:
        raise ValueError(f"{path}: not a version 4 nets file")
    halves = [reader.u32() for _ in range(3)]
    seconds = [reader.u32() for _ in range(3)]
    flags = reader.u32()
    sets = [{"first": reader.values(121 * h).reshape(121, h), "heads": []} for h in halves]
    for phase, set_index in enumerate((0, 0, 1, 2)):
        h, hidden = halves[set_index], seconds[set_index]
        shapes = ((2 * h, hidden), (hidden, 32), (32, 1))
        head = {}
        for k, (inputs, outputs) in enumerate(shapes, start=1):
            weights, bias = reader.block(inputs, outputs)
            head[f"w{k}"], head[f"b{k}"] = weights.reshape(outputs, inputs), bias
        sets[set_index]["heads"].append(head)
    return {"late_end": {"first": first, "upper": upper}, "sets": sets, "int8": bool(flags & 1)}


def _units_to_add(set_index, have, want, layer):
    """How many units a widening adds to a set's layer; nets never shrink."""
    if want < have:
        raise ValueError(f"set {SETS[set_index]['name']} has {have} {layer} units; it can't shrink to {want}")
    return want - have


def widen_second_layers(stored, sizes, generator):
    """Grows each set's second layer of the stored integer nets, in place, to sizes[k] units. A
    new unit reads the accumulator through small random 8-bit weights, but its weights into the
    third layer are zero, so the widened nets compute exactly what the stored ones did: training
    starts from their strength and learns what the new units add."""
    for k, model_set in enumerate(stored["sets"]):
        for head in model_set["heads"]:
            hidden, inputs = head["w1"].shape
            extra = _units_to_add(k, hidden, sizes[k], "second-layer")
            if extra == 0:
                continue
            # One step of the 8-bit grid (1/16, stored as 16) either way, or zero.
            rows = torch.randint(-1, 2, (extra, inputs), generator=generator).numpy().astype(np.int64) * 16
            head["w1"] = np.vstack([head["w1"], rows])
            head["b1"] = np.concatenate([head["b1"], np.zeros(extra, dtype=np.int64)])
            head["w2"] = np.hstack([head["w2"], np.zeros((head["w2"].shape[0], extra), dtype=np.int64)])


# The spread of a new first-layer unit's weights, in the file's units of 1/256: about the spread
# of a freshly made first layer (FirstLayer's uniform draw).
NEW_FIRST_WEIGHT = 37


def widen_first_layers(stored, sizes, generator):
    """Grows each set's shared first layer of the stored integer nets, in place, to sizes[k]
    units a view. A new unit reads the inputs through small random weights, but every head's
    second layer gives it zero weight in both halves (the side to move's and the other's), so the
    widened nets compute exactly what the stored ones did."""
    for k, model_set in enumerate(stored["sets"]):
        rows, half = model_set["first"].shape
        extra = _units_to_add(k, half, sizes[k], "first-layer")
        if extra == 0:
            continue
        columns = torch.randint(-NEW_FIRST_WEIGHT, NEW_FIRST_WEIGHT + 1, (rows, extra), generator=generator)
        columns = columns.numpy().astype(np.int64)
        columns[-1] = 0  # the bias row
        model_set["first"] = np.hstack([model_set["first"], columns])
        for head in model_set["heads"]:
            zeros = np.zeros((head["w1"].shape[0], extra), dtype=np.int64)
            head["w1"] = np.hstack([head["w1"][:, :half], zeros, head["w1"][:, half:], zeros])


def build_models(stored=None, second_sizes=None, generator=None, half_sizes=None):
    """The late-end net and the three perspective sets, at the sizes of the stored integer nets
    and holding their values, or at the built-in sizes with random weights. second_sizes and
    half_sizes, when given, set the second layers' and the first layers' sizes: random nets get
    them, stored nets are widened to them (widen_second_layers, widen_first_layers)."""
    halves, seconds = list(half_sizes or DEFAULT_HALF_SIZES), list(second_sizes or DEFAULT_SECOND_SIZES)
    if stored:
        if half_sizes:
            widen_first_layers(stored, half_sizes, generator)
        if second_sizes:
            widen_second_layers(stored, second_sizes, generator)
        halves = [s["first"].shape[1] for s in stored["sets"]]
        seconds = [s["heads"][0]["w1"].shape[0] for s in stored["sets"]]
    late_end = LateEndNet()
    sets = [PerspectiveSet(halves[k], seconds[k], len(SETS[k]["heads"])) for k in range(3)]
    if stored:
        load_into_models(stored, late_end, sets)
    return late_end, sets
