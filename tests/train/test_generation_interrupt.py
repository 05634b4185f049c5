#!/usr/bin/python3
"""The generation loop stopped by SIGTERM at each stage of a tiny generation, then run again with
the same command each time, must end with the same accepted nets and the same match as a run
that was never stopped; no process of the run may outlive a signal; an output damaged between
two calls, and a stage done under other settings (--update), are done again, not trusted. Extra
data folders (--extra-data) are trained on beside each generation's own.

  test_generation_interrupt.py --korvel build/korvel --tool build/korvel-tool
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATIONS = os.path.join(ROOT, "tools", "train", "generations")
SETTINGS = ["--games", "40", "--depth", "5", "--parts", "2", "--rescore-depth", "6", "--rescore-pieces", "7", "14",
            "--epochs", "2", "--batch", "256", "--train-threads", "1", "--match-openings", "4", "--match-depth", "4"]
STAGES = ("selfplay", "rescore", "export", "train", "save", "match")
KORVEL = TOOL = None


def command(run, bin_folder, extra=()):
    return [sys.executable, GENERATIONS, "--run", run, "--bin", bin_folder, *SETTINGS, *extra]


def processes_marked(mark):
    """Pids of the processes whose environment carries the run's mark (every descendant of the
    loop inherits it, wherever it runs and whatever its command line)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark.encode() in f.read():
                    found.append(int(entry))
        except OSError:
            continue
    return found


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return f.read().split()
    except OSError:
        return []


def log_text(run):
    try:
        with open(os.path.join(run, "log.txt")) as f:
            return f.read()
    except OSError:
        return ""


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


class GenerationLoopSurvivesSignals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="korvel-interrupt-")
        cls.bin = os.path.join(cls.temp, "bin")
        os.makedirs(cls.bin)
        os.symlink(KORVEL, os.path.join(cls.bin, "korvel"))
        os.symlink(TOOL, os.path.join(cls.bin, "korvel-tool"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def run_to_end(self, run, extra=()):
        result = subprocess.run(command(run, self.bin, extra), capture_output=True, text=True, cwd=self.temp)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result

    def stop_during(self, run, stage, extra=()):
        """Starts the loop and sends it SIGTERM once the stage has started a process; returns
        the stage the loop says it was stopped in."""
        mark = uuid.uuid4().hex
        environment = dict(os.environ, KORVEL_INTERRUPT_TEST=mark)
        started_lines = log_text(run).count(f"generation 1: {stage}\n")
        loop = subprocess.Popen(command(run, self.bin, extra), cwd=self.temp, env=environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline and loop.poll() is None:
            if log_text(run).count(f"generation 1: {stage}\n") > started_lines and children(loop.pid):
                break
            time.sleep(0.02)
        if loop.poll() is not None:
            self.fail(f"the loop ended before {stage} started: {loop.communicate()[1]}")
        loop.send_signal(signal.SIGTERM)
        _, errors = loop.communicate(timeout=120)
        # Everything of the run has ended by the time the loop has: nothing to wait for.
        self.assertEqual(processes_marked(mark), [], f"processes outlived the signal at {stage}")
        self.assertEqual(loop.returncode, 128 + signal.SIGTERM, f"{stage}: {errors}\n{log_text(run)}")
        last = log_text(run).strip().splitlines()[-1]
        self.assertIn("stopped by SIGTERM during generation 1: ", last)
        self.assertIn("its processes have ended", last)
        return last.split("generation 1: ")[1].split(";")[0]

    def test_signals_at_each_stage_then_the_same_command_give_the_same_nets(self):
        whole = os.path.join(self.temp, "whole")
        self.run_to_end(whole)
        cut = os.path.join(self.temp, "cut")
        stopped_in = []
        for stage in STAGES:
            extra = ()
            if stage == "save":
                extra = ("--update", "--epochs", "3")  # the training is done again for 3 epochs
            elif stage == "match":
                extra = ("--update", "--epochs", "2")  # ... and for 2 again: the 3-epoch nets are not kept
            stopped_in.append(self.stop_during(cut, stage, extra))
            if stage == "rescore":
                # A self-play part damaged between two calls is played again.
                with open(os.path.join(cut, "gen-001", "selfplay-1.pdn"), "ab") as f:
                    f.write(b"\0")
        for target, actual in zip(STAGES, stopped_in):
            self.assertGreaterEqual(STAGES.index(actual) if actual in STAGES else 99, STAGES.index(target))
        self.run_to_end(cut)
        log = log_text(cut)
        self.assertIn("selfplay-1.pdn is not the file selfplay wrote; doing it again", log)
        self.assertIn("train was done from other inputs or settings; doing it again", log)

        states = [json.loads(read(os.path.join(run, "state.json"), "r")) for run in (whole, cut)]
        figures = [[{k: h[k] for k in ("wins", "draws", "losses", "accepted", "positions")} for h in s["history"]]
                   for s in states]
        self.assertEqual(figures[0], figures[1])
        for run in (whole, cut):
            self.assertEqual(read(os.path.join(run, "gen-001", "new.knn")), read(os.path.join(whole, "gen-001",
                                                                                               "new.knn")))
        self.assertEqual(read(states[0]["current"]), read(states[1]["current"]))

    def test_extra_data_folders_are_trained_on_beside_the_generation(self):
        source = os.path.join(self.temp, "source")
        self.run_to_end(source, ("--stop-after", "train"))
        empty = os.path.join(self.temp, "empty")
        os.makedirs(empty)
        refused = subprocess.run(command(os.path.join(self.temp, "refused"), self.bin, ("--extra-data", empty)),
                                 capture_output=True, text=True, cwd=self.temp)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(f"--extra-data {empty}: no exported training files", refused.stderr)

        both = os.path.join(self.temp, "both")
        self.run_to_end(both, ("--stop-after", "train", "--extra-data", os.path.join(source, "gen-001", "NN")))
        alone, twice = (json.loads(read(os.path.join(run, "gen-001", "train.json"), "r")) for run in (source, both))
        # The same settings and seeds play the same games, so the extra folder doubles every phase.
        self.assertEqual({name: 2 * v["entries"] for name, v in alone.items()},
                         {name: v["entries"] for name, v in twice.items()})
        self.assertGreater(sum(v["entries"] for v in alone.values()), 0)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvel", required=True)
    parser.add_argument("--tool", required=True)
    args, rest = parser.parse_known_args()
    KORVEL, TOOL = os.path.abspath(args.korvel), os.path.abspath(args.tool)
    unittest.main(argv=[sys.argv[0]] + rest)
