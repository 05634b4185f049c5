#!/usr/bin/python3
"""Fuzzer of the trainer's data reader: a good folder of training files is damaged at random
(bytes changed, files cut, grown, emptied, swapped, removed, labels set to odd floats, input
bytes set out of range), then read the way the trainer reads it. Every run must end in one of two
ways: the folder is refused with a DataError of one line naming a file of the folder, or it is
accepted and what was read is usable (indices within the inputs, labels finite within 0..1,
as many labels as entries). Anything else (another exception, a bad value read as good) is a
failure: the damaged folder is kept and the run stops with exit code 1.

  fuzz_reader.py [--seconds S | --runs N] [--seed S] [--keep DIR]
"""
import argparse
import os
import random
import shutil
import struct
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "train"))
sys.path.insert(0, HERE)

import fixture  # noqa: E402
from korvel_train import data  # noqa: E402

FAULTS = ["missing", "empty", "not a regular file", "whole number of 121-byte entries", "whole number of 4-byte",
          "entries, but", "odd number", "labels are numbers from 0 to 1", "add up to 1", "inputs are 0 or 1",
          "inputs set", "can't be read"]
ODD_FLOATS = [float("nan"), float("inf"), float("-inf"), 1e30, -1e-30, 1.0000001, -0.0, 2.0, 0.5, 1e-45]


def files(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def mutate(folder, rng):
    """One random damage; returns its name."""
    path = rng.choice(files(folder))
    if os.path.isdir(path):
        return "none (folder)"
    size = os.path.getsize(path)
    kind = rng.choice(["byte", "bytes", "cut", "grow", "empty", "remove", "swap", "float", "input", "dir"])
    if kind == "byte" and size:
        with open(path, "r+b") as f:
            f.seek(rng.randrange(size))
            f.write(bytes([rng.randrange(256)]))
    elif kind == "bytes" and size:
        with open(path, "r+b") as f:
            for _ in range(rng.randint(2, 20)):
                f.seek(rng.randrange(size))
                f.write(bytes([rng.randrange(256)]))
    elif kind == "cut":
        os.truncate(path, rng.randrange(size + 1))
    elif kind == "grow":
        with open(path, "ab") as f:
            f.write(bytes(rng.randrange(256) for _ in range(rng.choice([1, 2, 4, 121, 242, 484, rng.randrange(1000)]))))
    elif kind == "empty":
        os.truncate(path, 0)
    elif kind == "remove":
        os.remove(path)
    elif kind == "swap":
        other = rng.choice(files(folder))
        if other != path and not os.path.isdir(other):
            temporary = path + ".swap"
            os.replace(path, temporary)
            os.replace(other, path)
            os.replace(temporary, other)
    elif kind == "float" and path.endswith("Labels.dat") and size >= 4:
        with open(path, "r+b") as f:
            f.seek(4 * rng.randrange(size // 4))
            f.write(struct.pack("<f", rng.choice(ODD_FLOATS)))
    elif kind == "input" and path.endswith("Data.dat") and size:
        with open(path, "r+b") as f:
            f.seek(rng.randrange(size))
            f.write(bytes([rng.choice([0, 1, 2, 128, 255])]))
    elif kind == "dir":
        os.remove(path)
        os.mkdir(path)
    return kind


def read_like_the_trainer(folder, skip):
    data.check_folders([folder], skip)
    return {phase: data.PhaseFiles(folder, phase, phase != "CheckersLateEnd")
            for phase in fixture.PHASES if phase not in skip}


def check_accepted(phases):
    for phase, part in phases.items():
        assert len(part) > 0, f"{phase}: accepted with no entries"
        assert part.active.shape == (len(part), data.MAX_ACTIVE), f"{phase}: active lists of the wrong shape"
        assert part.active.max() <= data.PAD_INDEX, f"{phase}: an index beyond the padding"
        assert np.isfinite(part.labels).all(), f"{phase}: a label that is not finite"
        assert (part.labels >= 0).all() and (part.labels <= 1).all(), f"{phase}: a label outside 0..1"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--runs", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="where a failing folder is kept (default: a temporary folder)")
    args = parser.parse_args(argv)
    if args.seconds <= 0 and args.runs <= 0:
        parser.error("give --seconds or --runs")
    rng = random.Random(args.seed)
    temp = tempfile.mkdtemp(prefix="korvel-fuzz-reader-")
    good = fixture.write(os.path.join(temp, "good"), sizes={p: 2 * rng.randint(1, 12) for p in fixture.PHASES})
    started = time.time()
    runs = accepted = refused = 0
    kinds = {}
    try:
        while (args.runs and runs < args.runs) or (args.seconds and time.time() - started < args.seconds):
            folder = os.path.join(temp, "case")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(good, folder)
            done = [mutate(folder, rng) for _ in range(rng.choice([1, 1, 1, 2, 3]))]
            skip = set(rng.sample(fixture.PHASES, rng.choice([0, 0, 0, 1, 2])))
            runs += 1
            try:
                phases = read_like_the_trainer(folder, skip)
            except data.DataError as problem:
                message = str(problem)
                if "\n" in message or not message.startswith(folder + os.sep):
                    raise AssertionError(f"a refusal that does not name one file of the folder: {message!r}")
                refused += 1
                fault = next((k for k in FAULTS if k in message), "other: " + message)
                kinds[fault] = kinds.get(fault, 0) + 1
                continue
            except Exception as problem:  # noqa: BLE001 -- every other outcome is the fault we look for
                raise AssertionError(f"damage {done} (skip {sorted(skip)}) raised {type(problem).__name__}: "
                                     f"{problem}") from problem
            check_accepted(phases)
            accepted += 1
    except AssertionError as failure:
        keep = args.keep or os.path.join(tempfile.gettempdir(), f"korvel-fuzz-reader-failure-{os.getpid()}")
        shutil.rmtree(keep, ignore_errors=True)
        shutil.copytree(os.path.join(temp, "case"), keep)
        print(f"FAILED after {runs} runs: {failure}\nthe folder is kept in {keep}")
        shutil.rmtree(temp)
        return 1
    shutil.rmtree(temp)
    print(f"{runs} runs in {time.time() - started:.0f} s: {refused} refused, {accepted} accepted")
    for fault, count in sorted(kinds.items(), key=lambda item: -item[1]):
        print(f"  {count:7d}  {fault}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
