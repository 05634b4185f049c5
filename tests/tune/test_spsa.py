#!/usr/bin/python3
"""The search-parameter tuner: its nudges stay within each parameter's range and in whole numbers,
a won iteration moves the values along the nudges, and a short run at a fixed depth repeats
exactly from its seed, resumes where it stopped, and writes a parameters file the engine reads.

  test_spsa.py --bin BUILD_FOLDER    (the folder of korvel-tool)
"""
import argparse
import os
import runpy
import shutil
import subprocess
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SPSA = os.path.join(ROOT, "tools", "tune", "spsa")
BIN = None

START_FEN = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12."


# The command has no ".py" name to import it by, so its definitions are read from the file.
spsa = types.SimpleNamespace(**runpy.run_path(SPSA, run_name="spsa"))
NAMES = spsa.NAMES


class Arithmetic(unittest.TestCase):
    def test_built_in_values_lie_within_the_ranges(self):
        values = spsa.built_in_values()
        for name, low, high, _ in spsa.PARAMETERS:
            self.assertTrue(low <= values[name] <= high, f"{name} {values[name]} outside [{low}, {high}]")

    def test_nudges_are_whole_kept_in_range_and_fall_to_the_end_nudge(self):
        schedule = spsa.Schedule(100, 0.02)
        lowest = {name: low for name, low, *_ in spsa.PARAMETERS}
        highest = {name: high for name, _, high, _ in spsa.PARAMETERS}
        up = {name: 1 for name in NAMES}
        for theta in (lowest, highest, spsa.built_in_values()):
            for k in (0, 50, 99):
                plus, minus = spsa.perturbed(theta, up, schedule, k)
                for name, low, high, _ in spsa.PARAMETERS:
                    for value in (plus[name], minus[name]):
                        self.assertIsInstance(value, int)
                        self.assertTrue(low <= value <= high, f"{name} {value} at iteration {k}")
                    self.assertGreaterEqual(plus[name], minus[name])
        for name, _, _, end_nudge in spsa.PARAMETERS:
            self.assertAlmostEqual(schedule.nudge(99, end_nudge), end_nudge)
            self.assertGreater(schedule.nudge(0, end_nudge), end_nudge)

    def test_a_won_iteration_moves_each_value_along_its_nudge_and_stays_in_range(self):
        schedule = spsa.Schedule(100, 0.02)
        theta = spsa.built_in_values()
        signs = {name: (1 if i % 2 else -1) for i, name in enumerate(NAMES)}
        won = spsa.updated(theta, signs, schedule, 99, 1)
        lost = spsa.updated(theta, signs, schedule, 99, -1)
        for name, _, _, end_nudge in spsa.PARAMETERS:
            # At the last iteration one game of result is worth learning_rate end nudges.
            self.assertAlmostEqual(won[name] - theta[name], signs[name] * 0.02 * end_nudge)
            self.assertAlmostEqual(lost[name] - theta[name], -signs[name] * 0.02 * end_nudge)
        huge = spsa.updated(theta, signs, schedule, 0, 10**6)
        for name, low, high, _ in spsa.PARAMETERS:
            self.assertEqual(huge[name], high if signs[name] > 0 else low)

    def test_the_nudges_depend_on_seed_and_iteration_only(self):
        self.assertEqual(spsa.signs_for(7, 3), spsa.signs_for(7, 3))
        draws = [spsa.signs_for(7, k) for k in range(40)]
        for name in NAMES:
            self.assertEqual({d[name] for d in draws}, {-1, 1}, name)


def run_tuner(folder, *options):
    return subprocess.run([SPSA, "--run", folder, "--bin", BIN, "--depth", "2", "--pairs", "1",
                           "--concurrency", "1", *options], capture_output=True, text=True, timeout=600)


class ShortRuns(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="korvel-spsa-test-")
        self.addCleanup(self.scratch.cleanup)

    def folder(self, name):
        return os.path.join(self.scratch.name, name)

    def read(self, name, file):
        with open(os.path.join(self.folder(name), file)) as f:
            return f.read()

    def test_a_run_repeats_from_its_seed_and_resumes_where_it_stopped(self):
        whole = run_tuner(self.folder("whole"), "--iterations", "3", "--seed", "5")
        self.assertEqual(whole.returncode, 0, whole.stderr)
        first = run_tuner(self.folder("parts"), "--iterations", "3", "--seed", "5", "--stop-after", "1")
        self.assertEqual(first.returncode, 0, first.stderr)
        rest = run_tuner(self.folder("parts"), "--iterations", "3", "--seed", "5")
        self.assertEqual(rest.returncode, 0, rest.stderr)
        self.assertIn("iteration 2/3", rest.stdout)
        self.assertNotIn("iteration 1/3", rest.stdout)
        for file in ("iterations.tsv", "state.json", "search_params.txt"):
            self.assertEqual(self.read("whole", file), self.read("parts", file), file)
        self.assertEqual(len(self.read("whole", "iterations.tsv").splitlines()), 4)

        # The engine reads the written file as its own search parameters.
        engine_folder = self.folder("engine")
        os.mkdir(engine_folder)
        with open(os.path.join(engine_folder, "search_params.txt"), "w") as f:
            f.write(self.read("whole", "search_params.txt"))
        report = subprocess.run([os.path.join(BIN, "korvel-tool"), "engine"], cwd=engine_folder, text=True,
                                input=f"go depth 4 {START_FEN}\nquit\n", capture_output=True, timeout=60)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertTrue(report.stdout.startswith("bestmove "), report.stdout)
        self.assertNotIn("refused", report.stderr)

    def test_a_resumed_run_refuses_other_settings_and_a_missing_program(self):
        made = run_tuner(self.folder("run"), "--iterations", "1")
        self.assertEqual(made.returncode, 0, made.stderr)
        other = run_tuner(self.folder("run"), "--iterations", "1", "--seed", "9")
        self.assertEqual(other.returncode, 1)
        self.assertIn("was made with other seed", other.stderr)
        self.assertEqual(len(self.read("run", "iterations.tsv").splitlines()), 2)

        # Run files edited by hand or cut short end the run with a message naming the file.
        spoiled = (("settings.json", '{"iterations": 1'), ("settings.json", '[1, 2]'),
                   ("settings.json", '{"iterations": "1"}'), ("state.json", '{"iteration": 1}'),
                   ("state.json", '{"iteration": 1, "theta": {"pruneMargin": 28}, "wins": 0, "draws": 0, "losses": 0}'))
        for file, text in spoiled:
            with self.subTest(file=file, text=text):
                folder = self.folder("spoiled")
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(self.folder("run"), folder)
                with open(os.path.join(folder, file), "w") as f:
                    f.write(text)
                resumed = run_tuner(folder, "--iterations", "1")
                self.assertEqual(resumed.returncode, 1, resumed.stderr)
                self.assertIn(f"spsa: {os.path.join(folder, file)}", resumed.stderr)
                self.assertNotIn("Traceback", resumed.stderr)

        missing = subprocess.run([SPSA, "--run", self.folder("none"), "--bin", self.folder("nowhere"),
                                  "--depth", "2"], capture_output=True, text=True, timeout=60)
        self.assertEqual(missing.returncode, 1)
        self.assertIn("is not an executable korvel-tool", missing.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args, rest = parser.parse_known_args()
    BIN = os.path.abspath(args.bin)
    unittest.main(argv=[sys.argv[0]] + rest)
