#!/usr/bin/python3
"""Trains Korvel Checkers' nets from the files of `korvel exporttraining`.

  tools/train/train.py --data DIR --out DIR [--init Nets24.knn] [--seed S] [--epochs E]
                       [--batch B] [--lr R] [--held-out F] [--threads T]

DIR of --data holds <phase>Data.dat and <phase>Labels.dat (the NN folder exporttraining writes).
The text nets (CheckersPerspective.txt and nine <name>Weights.txt) are written into --out; put
them in a folder's NN/ and `korvel savenets` turns them into a nets file. Without --init the nets
start from random weights drawn from the seed; the same seed, data and thread count give the
same nets.
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import torch  # noqa: E402

from korvel_train import netfiles, training  # noqa: E402
from korvel_train.layout import PHASE_FILES, SETS  # noqa: E402


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Train the nine nets from exporttraining's files.")
    parser.add_argument("--data", required=True, help="folder with the <phase>Data.dat and Labels.dat files")
    parser.add_argument("--out", required=True, help="folder for the text nets")
    parser.add_argument("--init", help="nets file to start from (default: random weights)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--epochs", type=int, default=8)
    parser.add_argument("--batch", type=int, default=4096)
    parser.add_argument("--lr", type=float, default=2e-3)
    parser.add_argument("--held-out", type=float, default=0.05)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--summary", help="write the losses as JSON to this file")
    args = parser.parse_args(argv)
    if args.epochs < 0 or args.batch < 1 or not (args.lr > 0) or not (0 <= args.held_out < 1) or args.threads < 1:
        parser.error("epochs >= 0, batch >= 1, lr > 0, 0 <= held-out < 1 and threads >= 1")
    if not os.path.isdir(args.data):
        parser.error(f"can't read the folder {args.data}")
    return args


def main(argv):
    args = parse_arguments(argv)
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    generator = torch.Generator().manual_seed(args.seed)
    log = lambda line: print(line, flush=True)  # noqa: E731
    started = time.time()
    try:
        late_end, sets = netfiles.build_models(netfiles.read_nets_file(args.init) if args.init else None)
    except (OSError, ValueError) as problem:
        print(f"Can't start from {args.init}: {problem}", file=sys.stderr)
        return 1
    summary = {}
    jobs = [("CheckersLateEnd", late_end, (PHASE_FILES[3],), False)]
    jobs += [("set " + SETS[k]["name"], sets[k], SETS[k]["files"], True) for k in range(3)]
    for name, model, files, originals_only in jobs:
        phase_data = training.PhaseData(args.data, files, originals_only, args.held_out)
        before, after = training.train_model(name, model, phase_data, args.epochs, args.batch, args.lr,
                                             generator, log)
        summary[name] = {"entries": len(phase_data), "held_out_before": before, "held_out_after": after}
    nets = netfiles.integer_nets(late_end, sets)
    netfiles.write_text_nets(nets, args.out)
    log(f"text nets written to {args.out} in {time.time() - started:.0f} s")
    if args.summary:
        with open(args.summary, "w") as out:
            json.dump(summary, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
