#!/usr/bin/python3
"""Trains Korvel Checkers' nets from the files of `korvel exporttraining`.

  tools/train/train.py --data DIR [--data DIR ...] --out DIR [--nets-out FILE] [--init Nets24.knn]
                       [--skip-phase PHASE ...] [--half-sizes N M E] [--second-sizes N M E]
                       [--seed S] [--epochs E] [--batch B] [--lr R]
                       [--held-out F] [--threads T] [--checkpoint FILE] [--summary FILE]

Each --data folder holds <phase>Data.dat and <phase>Labels.dat (the NN folder exporttraining
writes); several folders (oldest first) train on all their positions together. Every file is
checked before training starts; a fault ends the run with one line naming the file and exit
code 1. Every phase must be there and hold positions unless --skip-phase names it.

The text nets (CheckersPerspective.txt and nine <name>Weights.txt) are written into --out, and
with --nets-out the binary nets file the engine reads. Without --init the nets start from random
weights drawn from the seed; the same seed, data and thread count give the same nets. A net that
saw no positions and has no --init stays untrained: its weights file is not written (the engine
and savenets then refuse the set), and no nets file is written.

After every epoch the state of the training goes to the checkpoint file (default
<out>/training.checkpoint); running the same command again after an interruption resumes from
it and ends with the same nets.
"""
import argparse
import hashlib
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import torch  # noqa: E402

from korvel_train import netfiles, training  # noqa: E402
from korvel_train.data import DataError, ModelData, PhaseFiles, check_folders  # noqa: E402
from korvel_train.layout import PHASE_FILES, PHASE_OF_NET, SETS  # noqa: E402


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Train the nine nets from exporttraining's files.")
    parser.add_argument("--data", required=True, action="append",
                        help="folder with the <phase>Data.dat and Labels.dat files (repeatable, oldest first)")
    parser.add_argument("--out", required=True, help="folder for the text nets")
    parser.add_argument("--nets-out", help="also write the binary nets file here")
    parser.add_argument("--init", help="nets file to start from (default: random weights)")
    parser.add_argument("--skip-phase", action="append", default=[], choices=PHASE_FILES,
                        help="train without this phase's files (repeatable)")
    parser.add_argument("--second-sizes", type=int, nargs=3, metavar=("NOKING", "MID", "END"),
                        help="second-layer sizes of the three perspective sets, 16 or 32 each (default: those of "
                             "--init, else 16); nets from --init are widened without changing what they compute")
    parser.add_argument("--half-sizes", type=int, nargs=3, metavar=("NOKING", "MID", "END"),
                        help="first-layer units a view of the three perspective sets, multiples of 16 up to 256 "
                             "(default: those of --init, else 256 256 128); nets from --init are widened "
                             "without changing what they compute")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--epochs", type=int, default=8)
    parser.add_argument("--batch", type=int, default=4096)
    parser.add_argument("--lr", type=float, default=2e-3)
    parser.add_argument("--held-out", type=float, default=0.05)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--checkpoint", help="the training's state after each epoch (default <out>/training.checkpoint)")
    parser.add_argument("--summary", help="write the losses as JSON to this file")
    args = parser.parse_args(argv)
    if args.epochs < 0 or args.batch < 1 or not (args.lr > 0) or not (0 <= args.held_out < 1) or args.threads < 1:
        parser.error("epochs >= 0, batch >= 1, lr > 0, 0 <= held-out < 1 and threads >= 1")
    # The engine's 8-bit second layer runs with 16 or 32 units.
    if args.second_sizes and any(size not in (16, 32) for size in args.second_sizes):
        parser.error("--second-sizes takes 16 or 32 for each set")
    # Both views' halves side by side fill at most the engine's widest layer, 512 units.
    if args.half_sizes and any(size < 16 or size > 256 or size % 16 for size in args.half_sizes):
        parser.error("--half-sizes takes multiples of 16 from 16 to 256 for each set")
    if args.checkpoint is None:
        args.checkpoint = os.path.join(args.out, "training.checkpoint")
    return args


def load_data(args):
    """Every phase of every folder, checked and read; raises DataError on the first fault."""
    skip = set(args.skip_phase)
    check_folders(args.data, skip)  # sizes first: a missing file is named before anything is read
    originals_only = {PHASE_FILES[3]: False}
    return {phase: [PhaseFiles(folder, phase, originals_only.get(phase, True)) for folder in args.data]
            for phase in PHASE_FILES if phase not in skip}


def file_checksum(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def main(argv):
    args = parse_arguments(argv)
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    generator = torch.Generator().manual_seed(args.seed)
    log = lambda line: print(line, flush=True)  # noqa: E731
    started = time.time()
    try:
        phases = load_data(args)
    except DataError as problem:
        print(f"train.py: {problem}", file=sys.stderr)
        return 1
    try:
        late_end, sets = netfiles.build_models(netfiles.read_nets_file(args.init) if args.init else None,
                                               args.second_sizes, generator, args.half_sizes)
    except (OSError, ValueError) as problem:
        print(f"train.py: can't start from {args.init}: {problem}", file=sys.stderr)
        return 1
    log(f"data checked in {time.time() - started:.0f} s: " +
        ", ".join(f"{phase} {sum(len(p) for p in parts)}" for phase, parts in phases.items()))

    jobs = [("CheckersLateEnd", late_end, ModelData([phases.get(PHASE_FILES[3], [])], args.held_out))]
    jobs += [("set " + SETS[k]["name"], sets[k], ModelData([phases.get(f, []) for f in SETS[k]["files"]],
                                                           args.held_out)) for k in range(3)]
    # Nets that see no position and do not start from given nets keep their random weights.
    untrained = set()
    if not args.init:
        if PHASE_FILES[3] not in phases:
            untrained.add(0)
        for net_index, (set_index, head) in PHASE_OF_NET.items():
            if SETS[set_index]["files"][head] not in phases:
                untrained.add(net_index)

    fingerprint = hashlib.sha256(json.dumps({
        # (the sizes only when given, so that checkpoints of earlier trainings still resume)
        "settings": [args.seed, args.epochs, args.batch, args.lr, args.held_out, args.threads, sorted(args.skip_phase)]
        + ([args.second_sizes] if args.second_sizes else []) + ([["half", *args.half_sizes]] if args.half_sizes else []),
        "init": file_checksum(args.init) if args.init else None,
        "data": {phase: [p.checksum for p in parts] for phase, parts in phases.items()},
    }).encode()).hexdigest()
    os.makedirs(args.out, exist_ok=True)
    models = [late_end, *sets]
    checkpoint = training.Checkpoint(args.checkpoint, fingerprint, models, generator, log)
    settings = {"epochs": args.epochs, "batch": args.batch, "lr": args.lr}
    summary = training.train_all(jobs, settings, generator, log, checkpoint)

    nets = netfiles.integer_nets(late_end, sets)
    netfiles.write_text_nets(nets, args.out, untrained)
    log(f"text nets written to {args.out} in {time.time() - started:.0f} s")
    if args.summary:
        with open(args.summary, "w") as out:
            json.dump(summary, out, indent=1)
    if untrained:
        names = ", ".join(netfiles.NET_NAMES[i] for i in sorted(untrained))
        print(f"train.py: no positions and no --init for {names}: their weights files are not written",
              file=sys.stderr)
        if args.nets_out:
            print(f"train.py: {args.nets_out} not written: a nets file can't hold untrained nets", file=sys.stderr)
            return 1
        return 0
    if args.nets_out:
        size = netfiles.write_nets_file(nets, args.nets_out)
        log(f"nets file {args.nets_out} written ({size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
