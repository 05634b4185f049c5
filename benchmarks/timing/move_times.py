#!/usr/bin/env python3
"""Time per move of an engine that speaks the `korvel-tool engine` protocol, seen from outside.

Run an engine through it, for instance as a side of a match:

    korvel-tool match --a-cmd "benchmarks/timing/move_times.py times-a.txt -- build/korvel-tool engine --hash 16" ...

Every `go <seconds> ...` line is passed on and timed until the engine's answer line; one line
"<seconds asked> <seconds taken>" is appended to the log for each answer. The time taken is wall
time between writing the go line to the engine and reading its answer, so it holds everything the
opponent waits for. Summarise one or more logs with

    benchmarks/timing/move_times.py --summary times-a.txt [more logs]

which prints the number of moves, the mean and the largest time taken, both also as a share of
the time asked, and how many moves went over three times the time asked.
"""
import subprocess
import sys
import threading
import time


def relay(log_path, command):
    engine = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    pending = []  # (seconds asked, start time) of go lines not answered yet
    lock = threading.Lock()
    log = open(log_path, "a", buffering=1)

    def answers():
        for raw in engine.stdout:
            now = time.monotonic()
            line = raw.decode(errors="replace")
            if line.startswith("bestmove"):
                with lock:
                    asked, start = pending.pop(0) if pending else (None, None)
                if asked is not None:
                    log.write(f"{asked} {now - start:.6f}\n")
            sys.stdout.write(line)
            sys.stdout.flush()

    reader = threading.Thread(target=answers, daemon=True)
    reader.start()
    try:
        for line in sys.stdin:
            words = line.split()
            if len(words) >= 2 and words[0] == "go":
                try:
                    asked = float(words[1]) if words[1] != "depth" else None
                except ValueError:
                    asked = None
                with lock:
                    pending.append((asked, time.monotonic()))
            engine.stdin.write(line.encode())
            engine.stdin.flush()
    except BrokenPipeError:
        pass
    try:
        engine.stdin.close()
    except BrokenPipeError:
        pass
    code = engine.wait()
    reader.join()
    return code


def summary(paths):
    rows = []
    for path in paths:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] != "None":
                    rows.append((float(parts[0]), float(parts[1])))
    if not rows:
        print("no timed moves")
        return 1
    taken = [t for _, t in rows]
    shares = [t / a for a, t in rows]
    over = sum(1 for s in shares if s > 3)
    print(f"moves {len(rows)}  mean {sum(taken) / len(taken):.4f} s ({100 * sum(shares) / len(shares):.1f}% of the time asked)"
          f"  max {max(taken):.4f} s ({max(shares):.2f}x)  over 3x: {over}")
    return 0


def main():
    args = sys.argv[1:]
    if args and args[0] == "--summary":
        return summary(args[1:])
    if len(args) < 3 or args[1] != "--":
        sys.stderr.write("usage: move_times.py LOG -- ENGINE [ARGS]  |  move_times.py --summary LOG...\n")
        return 2
    return relay(args[0], args[2:])


if __name__ == "__main__":
    sys.exit(main())
