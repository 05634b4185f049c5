#!/usr/bin/python3
"""The trainer's data reader and its checks, on small fixtures: good files read back exactly,
every kind of damage is refused before any training with one line naming the file, an
interrupted training resumes to the same nets, the nets file the trainer writes reads back, and
a file replaced whole stays as it was when its writing fails.

  test_data_reader.py     (needs Debian's python3-torch and python3-numpy, no engine)
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TRAIN = os.path.join(ROOT, "tools", "train", "train.py")
sys.path.insert(0, os.path.join(ROOT, "tools", "train"))
sys.path.insert(0, HERE)

import fixture  # noqa: E402
from korvel_train import data, files, netfiles  # noqa: E402

EARLY_DATA = "CheckersEarlyData.dat"
EARLY_LABELS = "CheckersEarlyLabels.dat"


def set_label(folder, index, value, name=EARLY_LABELS):
    path = os.path.join(folder, name)
    with open(path, "r+b") as f:
        f.seek(4 * index)
        f.write(struct.pack("<f", value))


def set_byte(folder, offset, value, name=EARLY_DATA):
    path = os.path.join(folder, name)
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(bytes([value]))


def cut(folder, name, count):
    path = os.path.join(folder, name)
    os.truncate(path, os.path.getsize(path) - count)


def set_inputs(folder, entry, count):
    with open(os.path.join(folder, EARLY_DATA), "r+b") as f:
        f.seek(121 * entry)
        f.write(bytes([1] * count + [0] * (121 - count)))


# (what is done to a good folder, the file the message must name, words of the message)
DAMAGE = [
    ("data cut inside an entry", lambda f: cut(f, EARLY_DATA, 1), EARLY_DATA, "not a whole number of 121-byte"),
    ("labels cut inside a label", lambda f: cut(f, EARLY_LABELS, 2), EARLY_LABELS, "whole number of 4-byte"),
    ("two entries fewer than labels", lambda f: cut(f, EARLY_DATA, 242), EARLY_DATA, "38 entries, but"),
    ("an odd number of entries", lambda f: (cut(f, EARLY_DATA, 121), cut(f, EARLY_LABELS, 4)), EARLY_DATA,
     "odd number"),
    ("a NaN label", lambda f: set_label(f, 3, float("nan")), EARLY_LABELS, "label 3 is nan"),
    ("an infinite label", lambda f: set_label(f, 6, float("inf")), EARLY_LABELS, "label 6 is inf"),
    ("a label of 1e30", lambda f: set_label(f, 0, 1e30), EARLY_LABELS, "numbers from 0 to 1"),
    ("a negative label", lambda f: set_label(f, 9, -0.5), EARLY_LABELS, "label 9 is -0.5"),
    ("a twin whose label is not 1 - label", lambda f: (set_label(f, 4, 0.25), set_label(f, 5, 0.25)), EARLY_LABELS,
     "labels 4 and 5"),
    ("an input byte of 2", lambda f: set_byte(f, 121 * 7 + 30, 2), EARLY_DATA, "entry 7 has the value 2 at input 30"),
    ("an input byte of 255", lambda f: set_byte(f, 121 * 39 + 120, 255), EARLY_DATA, "entry 39 has the value 255"),
    ("more inputs set than pieces", lambda f: set_inputs(f, 11, 40), EARLY_DATA, "entry 11 has 40 inputs set"),
    ("a missing labels file", lambda f: os.remove(os.path.join(f, EARLY_LABELS)), EARLY_LABELS, "missing"),
    ("a missing data file", lambda f: os.remove(os.path.join(f, "CheckersEndData.dat")), "CheckersEndData.dat",
     "missing"),
    ("empty files", lambda f: (cut(f, "CheckersMidData.dat", 121 * 30), cut(f, "CheckersMidLabels.dat", 120)),
     "CheckersMidData.dat", "empty"),
    ("a folder in place of a file", lambda f: (os.remove(os.path.join(f, EARLY_DATA)),
                                               os.mkdir(os.path.join(f, EARLY_DATA))), EARLY_DATA,
     "not a regular file"),
]


def read_all(folder, skip=()):
    data.check_folders([folder], set(skip))
    return {phase: data.PhaseFiles(folder, phase, phase != "CheckersLateEnd")
            for phase in fixture.PHASES if phase not in skip}


def train(arguments, cwd):
    return subprocess.run([sys.executable, TRAIN, *arguments], cwd=cwd, capture_output=True, text=True)


class Folder(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="korvel-reader-")
        self.folder = fixture.write(os.path.join(self.temp, "NN"))

    def tearDown(self):
        shutil.rmtree(self.temp)


class ReadsGoodFiles(Folder):
    def test_entries_come_back_as_their_active_inputs(self):
        phases = read_all(self.folder)
        dense = np.fromfile(os.path.join(self.folder, EARLY_DATA), dtype=np.uint8).reshape(-1, 121)
        labels = np.fromfile(os.path.join(self.folder, EARLY_LABELS), dtype="<f4")
        early = phases["CheckersEarly"]
        self.assertEqual(len(early), 20, "the perspective nets keep one entry of each pair")
        np.testing.assert_array_equal(early.labels, labels[0::2])
        for row, lists in zip(dense[0::2], early.active):
            rebuilt = np.zeros(122, dtype=np.uint8)
            rebuilt[lists] = 1
            np.testing.assert_array_equal(rebuilt[:121], row)
        late = phases["CheckersLateEnd"]
        self.assertEqual(len(late), 24, "the late-end net keeps both entries: they differ in the side to move")

    def test_a_window_of_folders_trains_on_all_of_them(self):
        second = fixture.write(os.path.join(self.temp, "NN2"), seed=2)
        parts = [[data.PhaseFiles(f, "CheckersMid", True)] for f in (self.folder, second)]
        model_data = data.ModelData([parts[0] + parts[1]], held_out=0.2)
        self.assertEqual(len(model_data), 30)
        # The held-out tail comes from the newest folder only.
        self.assertEqual(model_data.held.tolist(), [27, 28, 29])

    def test_a_skipped_phase_may_be_missing(self):
        os.remove(os.path.join(self.folder, "CheckersEndData.dat"))
        phases = read_all(self.folder, skip=("CheckersEnd",))
        self.assertNotIn("CheckersEnd", phases)

    def test_the_checksum_changes_with_a_label(self):
        before = data.PhaseFiles(self.folder, "CheckersEarly", True).checksum
        set_label(self.folder, 0, 0.75)
        set_label(self.folder, 1, 0.25)
        self.assertNotEqual(data.PhaseFiles(self.folder, "CheckersEarly", True).checksum, before)


class RefusesDamagedFiles(Folder):
    def test_each_damage_is_named_with_its_file(self):
        for what, damage, name, words in DAMAGE:
            with self.subTest(what):
                shutil.rmtree(self.folder)
                fixture.write(self.folder)
                damage(self.folder)
                with self.assertRaises(data.DataError) as caught:
                    read_all(self.folder)
                message = str(caught.exception)
                self.assertIn(os.path.join(self.folder, name), message)
                self.assertIn(words, message)
                self.assertNotIn("\n", message)

    def test_the_trainer_stops_before_training_with_one_line(self):
        for what, damage, name, words in [DAMAGE[4], DAMAGE[6], DAMAGE[10], DAMAGE[12]]:
            with self.subTest(what):
                shutil.rmtree(self.folder)
                fixture.write(self.folder)
                damage(self.folder)
                out = os.path.join(self.temp, "text")
                result = train(["--data", self.folder, "--out", out, "--epochs", "1"], self.temp)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn(name, result.stderr)
                self.assertIn(words, result.stderr)
                self.assertNotIn("epoch", result.stdout)
                self.assertFalse(os.path.exists(out), "nothing may be written")

    def test_a_damaged_second_folder_is_found_before_training(self):
        second = fixture.write(os.path.join(self.temp, "NN2"), seed=2)
        set_label(second, 2, float("nan"), "CheckersEndLabels.dat")
        result = train(["--data", self.folder, "--data", second, "--out", os.path.join(self.temp, "text")],
                       self.temp)
        self.assertEqual(result.returncode, 1)
        self.assertIn(os.path.join(second, "CheckersEndLabels.dat") + ": label 2 is nan", result.stderr)
        self.assertNotIn("held-out", result.stdout)


class ReplacedFiles(unittest.TestCase):
    def test_a_failed_write_leaves_the_old_file_and_no_temporary(self):
        folder = tempfile.mkdtemp(prefix="korvel-replaced-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "state.json")
        with files.replacing(path) as f:
            f.write("old")
        with self.assertRaises(RuntimeError):
            with files.replacing(path) as f:
                f.write("new, cut short")
                raise RuntimeError("the disk is full")
        with open(path) as f:
            self.assertEqual(f.read(), "old")
        self.assertEqual(os.listdir(folder), ["state.json"])


class TrainedNets(Folder):
    def run_training(self, out, extra=()):
        result = train(["--data", self.folder, "--out", out, "--nets-out", os.path.join(out, "nets.knn"),
                        "--epochs", "3", "--batch", "8", "--seed", "4", "--threads", "1", *extra], self.temp)
        return result

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_an_untrained_net_is_not_written(self):
        out = os.path.join(self.temp, "text")
        result = train(["--data", self.folder, "--out", out, "--nets-out", os.path.join(self.temp, "n.knn"),
                        "--epochs", "1", "--skip-phase", "CheckersMid"], self.temp)
        self.assertEqual(result.returncode, 1)
        self.assertIn("CheckersMidB, CheckersMidW", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "CheckersMidBWeights.txt")))
        self.assertTrue(os.path.exists(os.path.join(out, "CheckersEndBWeights.txt")))
        self.assertFalse(os.path.exists(os.path.join(self.temp, "n.knn")))

    def test_a_skipped_phase_keeps_the_nets_it_started_from(self):
        first = os.path.join(self.temp, "first")
        self.assertEqual(self.run_training(first).returncode, 0)
        out = os.path.join(self.temp, "again")
        result = train(["--data", self.folder, "--out", out, "--nets-out", os.path.join(out, "n.knn"),
                        "--epochs", "1", "--lr", "0.02", "--skip-phase", "CheckersMid", "--init",
                        os.path.join(first, "nets.knn")],
                       self.temp)
        self.assertEqual(result.returncode, 0, result.stderr)
        before = netfiles.read_nets_file(os.path.join(first, "nets.knn"))
        after = netfiles.read_nets_file(os.path.join(out, "n.knn"))
        for key in ("w1", "b1", "w2", "w3"):
            np.testing.assert_array_equal(after["sets"][1]["heads"][0][key], before["sets"][1]["heads"][0][key])
        self.assertFalse(np.array_equal(after["sets"][2]["first"], before["sets"][2]["first"]),
                         "the End nets had data and should have changed")

    def test_the_summary_is_strict_json_when_a_phase_has_no_loss(self):
        first = os.path.join(self.temp, "first")
        self.assertEqual(self.run_training(first).returncode, 0)
        summary_path = os.path.join(self.temp, "summary.json")
        result = train(["--data", self.folder, "--out", os.path.join(self.temp, "again"), "--epochs", "1",
                        "--skip-phase", "CheckersMid", "--init", os.path.join(first, "nets.knn"),
                        "--summary", summary_path], self.temp)
        self.assertEqual(result.returncode, 0, result.stderr)

        def refuse(constant):
            raise ValueError(f"not strict JSON: {constant}")

        with open(summary_path) as f:
            summary = json.load(f, parse_constant=refuse)
        losses = {name: figures["held_out_after"] for name, figures in summary.items()}
        self.assertIn(None, losses.values(), "the skipped phase has no held-out loss")
        self.assertTrue(any(isinstance(v, float) for v in losses.values()), "the trained phases have one")

    def test_the_nets_file_reads_back_into_the_same_nets(self):
        out = os.path.join(self.temp, "text")
        self.assertEqual(self.run_training(out).returncode, 0)
        nets = netfiles.read_nets_file(os.path.join(out, "nets.knn"))
        self.assertEqual(netfiles.encode_nets_file(nets), self.read(os.path.join(out, "nets.knn")))
        self.assertEqual(os.path.getsize(os.path.join(out, "nets.knn")), 278454)

    def test_an_interrupted_training_resumes_to_the_same_nets(self):
        whole = os.path.join(self.temp, "whole")
        self.assertEqual(self.run_training(whole, ["--checkpoint", os.path.join(self.temp, "w.ckpt")]).returncode, 0)
        cut_short = os.path.join(self.temp, "cut")
        checkpoint = os.path.join(self.temp, "c.ckpt")
        command = [sys.executable, TRAIN, "--data", self.folder, "--out", cut_short, "--nets-out",
                   os.path.join(cut_short, "nets.knn"), "--epochs", "3", "--batch", "8", "--seed", "4", "--threads",
                   "1", "--checkpoint", checkpoint]
        process = subprocess.Popen(command, cwd=self.temp, stdout=subprocess.PIPE, text=True)
        for line in process.stdout:
            if line.startswith("set noking: epoch 2/3"):
                process.send_signal(signal.SIGKILL)
                break
        process.wait()
        process.stdout.close()
        self.assertFalse(os.path.exists(os.path.join(cut_short, "nets.knn")), "the training should have been cut")
        self.assertTrue(os.path.exists(checkpoint))
        resumed = subprocess.run(command, cwd=self.temp, capture_output=True, text=True)
        self.assertEqual(resumed.returncode, 0, resumed.stderr)
        self.assertIn("resuming from", resumed.stdout)
        self.assertNotIn("CheckersLateEnd: epoch", resumed.stdout, "a finished model is not trained again")
        self.assertEqual(self.read(os.path.join(cut_short, "nets.knn")), self.read(os.path.join(whole, "nets.knn")))

    def test_a_checkpoint_of_other_settings_is_not_resumed(self):
        checkpoint = os.path.join(self.temp, "x.ckpt")
        other = os.path.join(self.temp, "other")
        self.assertEqual(self.run_training(other, ["--checkpoint", checkpoint, "--lr", "0.05"]).returncode, 0)
        mine = os.path.join(self.temp, "mine")
        result = self.run_training(mine, ["--checkpoint", checkpoint])
        self.assertIn("belongs to other settings", result.stdout)
        fresh = os.path.join(self.temp, "fresh")
        self.assertEqual(self.run_training(fresh).returncode, 0)
        self.assertEqual(self.read(os.path.join(mine, "nets.knn")), self.read(os.path.join(fresh, "nets.knn")))

    def test_a_damaged_checkpoint_is_redone(self):
        checkpoint = os.path.join(self.temp, "bad.ckpt")
        with open(checkpoint, "wb") as f:
            f.write(b"\x80\x02not a checkpoint")
        out = os.path.join(self.temp, "text")
        result = self.run_training(out, ["--checkpoint", checkpoint])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("can't be read", result.stdout)
        fresh = os.path.join(self.temp, "fresh")
        self.assertEqual(self.run_training(fresh).returncode, 0)
        self.assertEqual(self.read(os.path.join(out, "nets.knn")), self.read(os.path.join(fresh, "nets.knn")))


if __name__ == "__main__":
    unittest.main()
