#!/usr/bin/python3
"""The trainer against the engine: nets trained (or set at random within the trainer's limits)
by tools/train are written as text nets, loaded by the engine, and the engine's raw scores of
real game positions must equal the trainer's own integer forward pass, and the trainer's
fake-quantised model must compute the same numbers.

  test_trainer.py --korvel build/korvel --tool build/korvel-tool
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
import torch

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "train"))

from korvel_train import intforward, netfiles, quant  # noqa: E402
from korvel_train.averaging import mean_of_nets  # noqa: E402
from korvel_train.data import active_inputs  # noqa: E402
from korvel_train.layout import PHASE_OF_NET  # noqa: E402
from korvel_train.model import LateEndNet, PerspectiveSet  # noqa: E402

KORVEL = None
TOOL = None


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed: {result.stdout}{result.stderr}")
    return result.stdout


class Fixture:
    """Self-play games and their exported training files, made once for all tests."""

    folder = None

    @classmethod
    def make(cls):
        if cls.folder is None:
            cls.folder = tempfile.mkdtemp(prefix="korvel-trainer-")
            run([KORVEL, "selfplay", "games.pdn", "--games", "24", "--depth", "4", "--seed", "5",
                 "--random-move", "6", "20"], cls.folder)
            run([KORVEL, "exporttraining", "games.pdn"], cls.folder)
        return cls.folder


def folder_with_text_nets(text_folder):
    """A fresh folder whose NN/ holds the text nets, where the engine loads them."""
    folder = tempfile.mkdtemp(prefix="korvel-nets-")
    os.makedirs(os.path.join(folder, "NN"))
    for name in os.listdir(text_folder):
        os.link(os.path.join(text_folder, name), os.path.join(folder, "NN", name))
    return folder


def engine_raw_scores(text_folder, games):
    """The engine's net choice, raw score and 121 input bits per position (netcheck's lines),
    with the text nets installed in a fresh folder; also checks savenets and netcheck."""
    folder = folder_with_text_nets(text_folder)
    report = run([KORVEL, "netcheck", "check.txt", games, "--max", "5000"], folder)
    assert " 0 different" in report and "12 of 12" in report and "8 of 8" in report, report
    saved = run([KORVEL, "savenets", "saved.knn"], folder)
    assert "saved 9 nets" in saved, saved
    with open(os.path.join(folder, "check.txt")) as lines:
        rows = [line.split() for line in lines]
    return rows, os.path.join(folder, "saved.knn")


def grouped(rows):
    """Entries by net index: {index: (entries (N, 121), engine raw scores (N,))}."""
    by_net = {}
    for side, index, raw, bits, _ in rows:
        by_net.setdefault(int(index), ([], []))
        by_net[int(index)][0].append([int(c) for c in bits])
        by_net[int(index)][1].append(int(raw))
    return {k: (np.array(v[0]), np.array(v[1])) for k, v in by_net.items()}


def model_raw_scores(late_end, sets, entries, net_index):
    """The fake-quantised model's score in the engine's units, from Black's view. In double
    precision: with weights at the limits, single-precision sums can round a last bit away."""
    x = active_inputs(entries)
    with torch.no_grad():
        if net_index == 0:
            y = late_end.double()(x)
        else:
            set_index, head = PHASE_OF_NET[net_index]
            y = sets[set_index].double()(x, torch.full((x.shape[0],), head, dtype=torch.long))
    return np.rint(y.double().numpy() * 256).astype(np.int64)


class TrainerAgreesWithEngine(unittest.TestCase):
    def check_agreement(self, late_end, sets, label):
        folder = Fixture.make()
        text = os.path.join(tempfile.mkdtemp(prefix="korvel-text-"), "text")
        nets = netfiles.integer_nets(late_end, sets)
        netfiles.write_text_nets(nets, text)
        rows, saved = engine_raw_scores(text, os.path.join(folder, "games.pdn"))
        self.assertGreaterEqual(len(rows), 1000, "too few positions to compare")
        by_net = grouped(rows)
        self.assertEqual(set(by_net), set(range(9)), "every net should be exercised")
        spread = set()
        for index, (entries, engine) in by_net.items():
            mine = intforward.raw_scores(nets, entries, index)
            np.testing.assert_array_equal(mine, engine, err_msg=f"{label}: net {index}, integer pass")
            model = model_raw_scores(late_end, sets, entries, index)
            np.testing.assert_array_equal(model, engine, err_msg=f"{label}: net {index}, model")
            spread.update(engine.tolist())
        self.assertGreater(len(spread), 50, f"{label}: the raw scores hardly vary; the comparison shows little")
        # The trainer's own nets file is savenets' file, byte for byte.
        with open(saved, "rb") as f:
            self.assertEqual(netfiles.encode_nets_file(nets), f.read(), f"{label}: the two nets files differ")
        # The nets file that savenets made reads back into the same integer nets.
        again = netfiles.read_nets_file(saved)
        for index, (entries, engine) in by_net.items():
            np.testing.assert_array_equal(intforward.raw_scores(again, entries, index), engine)

    def test_trained_nets(self):
        folder = Fixture.make()
        out = os.path.join(tempfile.mkdtemp(prefix="korvel-trained-"), "text")
        run([sys.executable, os.path.join(ROOT, "tools", "train", "train.py"), "--data",
             os.path.join(folder, "NN"), "--out", out, "--epochs", "3", "--seed", "3", "--lr", "0.01",
             "--batch", "256"], folder)
        late_end, sets = models_from_text_nets(folder, out)
        self.check_agreement(late_end, sets, "trained")

    def test_savenets_refuses_nets_left_untrained(self):
        folder = Fixture.make()
        out = os.path.join(tempfile.mkdtemp(prefix="korvel-untrained-"), "text")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "train", "train.py"), "--data",
                                 os.path.join(folder, "NN"), "--out", out, "--epochs", "1", "--skip-phase",
                                 "CheckersEnd"], cwd=folder, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("no positions and no --init for CheckersEndB, CheckersEndW", result.stderr)
        nets_folder = folder_with_text_nets(out)
        saved = subprocess.run([KORVEL, "savenets", "out.knn"], cwd=nets_folder, capture_output=True, text=True)
        self.assertEqual(saved.returncode, 1)
        self.assertIn("Only 7 of 9 neural nets loaded", saved.stdout)
        self.assertFalse(os.path.exists(os.path.join(nets_folder, "out.knn")))

    def test_nets_at_the_limits(self):
        torch.manual_seed(11)
        late_end = LateEndNet()
        sets = [PerspectiveSet(256, 16, 2), PerspectiveSet(256, 32, 1), PerspectiveSet(128, 16, 1)]
        draw_across_the_range(late_end, sets)
        self.check_agreement(late_end, sets, "limits")

    def test_widened_nets_score_as_before(self):
        # Trained nets grown from 16 to 32 second-layer units must give every position the
        # score they gave it before, and the engine must run the wider nets as the trainer does.
        folder = Fixture.make()
        torch.manual_seed(21)
        late_end, sets = LateEndNet(), [PerspectiveSet(256, 16, 2), PerspectiveSet(256, 16, 1), PerspectiveSet(128, 16, 1)]
        draw_across_the_range(late_end, sets)  # freshly made nets score nearly every position alike
        narrow = netfiles.integer_nets(late_end, sets)
        text = os.path.join(tempfile.mkdtemp(prefix="korvel-narrow-"), "text")
        netfiles.write_text_nets(narrow, text)
        rows, _ = engine_raw_scores(text, os.path.join(folder, "games.pdn"))
        wide_late_end, wide_sets = netfiles.build_models(netfiles.integer_nets(late_end, sets), [32, 32, 32],
                                                         torch.Generator().manual_seed(4))
        wide = netfiles.integer_nets(wide_late_end, wide_sets)
        self.assertEqual([s["heads"][0]["w1"].shape[0] for s in wide["sets"]], [32, 32, 32])
        self.assertTrue(any(np.any(s["heads"][0]["w1"][16:]) for s in wide["sets"]), "the new units read nothing")
        for index, (entries, engine) in grouped(rows).items():
            np.testing.assert_array_equal(intforward.raw_scores(wide, entries, index), engine, f"net {index}")
        self.check_agreement(wide_late_end, wide_sets, "widened")

    def test_first_layers_widened_score_as_before(self):
        # Each set's first layer grown (the end set's to twice its size) must leave every score
        # as it was, in the trainer and in the engine, while the new units do compute something.
        folder = Fixture.make()
        torch.manual_seed(22)
        late_end, sets = LateEndNet(), [PerspectiveSet(224, 16, 2), PerspectiveSet(256, 16, 1), PerspectiveSet(128, 16, 1)]
        draw_across_the_range(late_end, sets)
        narrow = netfiles.integer_nets(late_end, sets)
        text = os.path.join(tempfile.mkdtemp(prefix="korvel-narrow-"), "text")
        netfiles.write_text_nets(narrow, text)
        rows, _ = engine_raw_scores(text, os.path.join(folder, "games.pdn"))
        wide_late_end, wide_sets = netfiles.build_models(netfiles.integer_nets(late_end, sets), None,
                                                         torch.Generator().manual_seed(5), [256, 256, 256])
        wide = netfiles.integer_nets(wide_late_end, wide_sets)
        self.assertEqual([s["first"].shape[1] for s in wide["sets"]], [256, 256, 256])
        self.assertTrue(np.any(wide["sets"][2]["first"][:-1, 128:]), "the new units read nothing")
        for index, (entries, engine) in grouped(rows).items():
            np.testing.assert_array_equal(intforward.raw_scores(wide, entries, index), engine, f"net {index}")
        self.check_agreement(wide_late_end, wide_sets, "widened first layers")

    def test_mean_of_sibling_nets(self):
        # The mean of a net with itself is that net; the mean of two lies, value by value,
        # between them on the engine's grids, and the engine runs it as the trainer does.
        torch.manual_seed(23)
        pairs = []
        for _ in range(2):
            late_end, sets = LateEndNet(), [PerspectiveSet(256, 16, 2), PerspectiveSet(256, 16, 1), PerspectiveSet(128, 16, 1)]
            draw_across_the_range(late_end, sets)
            pairs.append(netfiles.integer_nets(late_end, sets))
        first, second = pairs
        same = netfiles.integer_nets(*mean_of_nets([first, first]))
        self.assertEqual(netfiles.encode_nets_file(same), netfiles.encode_nets_file(first))
        mean_late_end, mean_sets = mean_of_nets([first, second])
        mean = netfiles.integer_nets(mean_late_end, mean_sets)

        def leaves(nets):
            yield nets["late_end"]["first"]
            yield from nets["late_end"]["upper"].values()
            for s in nets["sets"]:
                yield s["first"]
                for head in s["heads"]:
                    yield from head.values()

        moved = 0
        for m, a, b in zip(leaves(mean), leaves(first), leaves(second)):
            self.assertTrue(np.all((np.minimum(a, b) <= m) & (m <= np.maximum(a, b))))
            moved += int(np.sum((m != a) & (m != b)))
        self.assertGreater(moved, 1000, "the mean should lie strictly between the two for most values")
        self.check_agreement(mean_late_end, mean_sets, "mean of two")
        other = netfiles.integer_nets(LateEndNet(), [PerspectiveSet(256, 32, 2), PerspectiveSet(256, 16, 1),
                                                     PerspectiveSet(128, 16, 1)])
        with self.assertRaisesRegex(ValueError, "different layer sizes"):
            mean_of_nets([first, other])

    def test_nets_do_not_shrink(self):
        stored = netfiles.integer_nets(LateEndNet(), [PerspectiveSet(256, 32, 2), PerspectiveSet(256, 16, 1),
                                                      PerspectiveSet(128, 16, 1)])
        with self.assertRaisesRegex(ValueError, "noking has 32 second-layer units; it can't shrink to 16"):
            netfiles.build_models(stored, [16, 16, 16], torch.Generator())
        with self.assertRaisesRegex(ValueError, "end has 128 first-layer units; it can't shrink to 112"):
            netfiles.build_models(stored, None, torch.Generator(), [256, 256, 112])


def draw_across_the_range(late_end, sets):
    """Weights drawn across the whole range the trainer allows, so that the activations clip,
    the 8-bit rounding and the output clamp all take part, and the scores vary widely."""
    with torch.no_grad():
        for module in [late_end, *sets]:
            for name, parameter in module.named_parameters():
                limit = 2.0 if "first" in name else 3.0
                parameter.uniform_(-limit * 0.3 if "first" in name else -limit, limit)


def models_from_text_nets(folder, out):
    """The trained nets as models again: savenets' file read back by the trainer."""
    nets_folder = folder_with_text_nets(out)
    run([KORVEL, "savenets", "trained.knn"], nets_folder)
    return netfiles.build_models(netfiles.read_nets_file(os.path.join(nets_folder, "trained.knn")))


class QuantisationMatchesTheEngineRules(unittest.TestCase):
    def test_int8_activation_rounds_half_up_and_clips(self):
        # accumulator values (x256) -> 8-bit activations (x16), as the engine computes them
        cases = [(-300, 0), (0, 0), (7, 0), (8, 1), (23, 1), (24, 2), (2031, 127), (2032, 127), (30000, 127)]
        for raw, expected in cases:
            got = quant.int8_activation(torch.tensor([raw / 256.0])).item() * 16
            self.assertEqual(round(got), expected, f"accumulator {raw}")

    def test_int8_weights_round_half_away_from_zero(self):
        weights = np.array([[8, -8, 24, -24, 7, -7, 2047, -2048, 4000, -4000]])
        self.assertEqual(intforward._int8_weights(weights).tolist(), [[1, -1, 2, -2, 0, 0, 127, -128, 127, -128]])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvel", required=True)
    parser.add_argument("--tool", required=True)
    args, rest = parser.parse_known_args()
    KORVEL, TOOL = os.path.abspath(args.korvel), os.path.abspath(args.tool)
    unittest.main(argv=[sys.argv[0]] + rest)
