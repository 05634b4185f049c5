#!/usr/bin/python3
"""The ladder script: it reads a match's summary, sums the steps into ratings with their intervals
added in quadrature, and a short run plays its matches, prints both tables and resumes without
playing a finished match again.

  test_ladder.py --bin BUILD_FOLDER    (the folder of korvel-tool)
"""
import argparse
import io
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
LADDER = os.path.join(ROOT, "tools", "ladder", "ladder")
BIN = None

ladder = types.SimpleNamespace(**runpy.run_path(LADDER, run_name="ladder"))


class Arithmetic(unittest.TestCase):
    def test_reads_the_last_summary_line(self):
        text = ("match: A = level 2, B = level 1\n"
                "game 1/2 ...\n"
                "match : wins 1 draws 0 losses 0 score 1.0000 elo +999.0 low +999.0 high +999.0\n"
                "match : wins 44 draws 2 losses 14 score 0.7500 elo +190.8 low +102.1 high +311.2\n")
        result = ladder.parse_summary(text)
        self.assertEqual((result.wins, result.draws, result.losses, result.games), (44, 2, 14, 60))
        self.assertAlmostEqual(result.score, 0.75)
        self.assertEqual((result.elo, result.low, result.high), (190.8, 102.1, 311.2))
        self.assertIsNone(ladder.parse_summary("match: A = x\ngame 1/2\n"))

    def test_ratings_add_the_steps_and_their_errors_in_quadrature(self):
        steps = [ladder.Result(0, 0, 0, 0.7, 100.0, 70.0, 140.0),
                 ladder.Result(0, 0, 0, 0.8, 200.0, 160.0, 230.0)]
        table = ladder.ratings(steps)
        self.assertEqual(table[0], (0.0, 0.0, 0.0))
        self.assertEqual(table[1], (100.0, 70.0, 140.0))
        rating, low, high = table[2]
        self.assertEqual(rating, 300.0)
        self.assertAlmostEqual(low, 300.0 - 50.0)   # sqrt(30^2 + 40^2)
        self.assertAlmostEqual(high, 300.0 + 50.0)  # sqrt(40^2 + 30^2)


class Run(unittest.TestCase):
    def test_a_short_run_prints_its_tables_and_resumes(self):
        folder = tempfile.mkdtemp(prefix="korvel-ladder-")
        try:
            command = [sys.executable, LADDER, "--tool", os.path.join(BIN, "korvel-tool"), "--out", folder,
                       "--openings", "1", "--top", "2", "--parallel", "3", "--time", "0.05"]
            first = subprocess.run(command, capture_output=True, text=True)
            self.assertIn(first.returncode, (0, 2), first.stdout + first.stderr)
            out = first.stdout
            self.assertIn("| 1 | Beginner | +0 | [+0, +0] |", out)
            self.assertRegex(out, r"\| 2 \| Novice \| [+-]\d+ \| \[[+-]\d+, [+-]\d+\] \|")
            for label in ("level 1 against random moves", "level 1 against depth 3, bootstrap nets",
                          "level 2 against level 1"):
                self.assertRegex(out, r"\| %s \| 2 \| \+\d =\d -\d \| " % label)
            self.assertEqual(first.returncode == 0, "All targets met." in out)
            played = {name: os.path.getmtime(os.path.join(folder, name))
                      for name in os.listdir(folder) if name.endswith(".txt")}
            self.assertEqual(sorted(played), ["level1-depth3.txt", "level1-random.txt", "level2-level1.txt"])
            again = subprocess.run(command, capture_output=True, text=True)
            self.assertEqual(again.stdout, out)
            for name, mtime in played.items():
                self.assertEqual(os.path.getmtime(os.path.join(folder, name)), mtime, name)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    known, rest = parser.parse_known_args()
    BIN = known.bin
    unittest.main(argv=[sys.argv[0]] + rest)
