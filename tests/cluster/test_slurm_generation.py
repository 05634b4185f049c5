#!/usr/bin/python3
"""The generation loop through the Slurm back end on a single-node cluster of this machine
(tools/cluster/devcluster), against the local back end with the same settings.

One small generation (8 games at depth 2 in 4 parts, one epoch, a match of 4 games) runs
locally; the same one runs as Slurm job arrays of 4 tasks with a stand-in korvel that makes two
tasks fail on purpose: selfplay part 2 fails once (leaving a cut-off file) and must be requeued
and complete; rescore part 1 fails on every attempt until the test lets it pass, so the first
call of the loop must stop and name that part, and the second call must resume there and finish
the generation. Then the parts, the training files and the new nets must equal the local run's,
and after the cluster is stopped no daemon or task of it may be left.

  test_slurm_generation.py --korvel build/korvel --tool build/korvel-tool
"""
import argparse
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATIONS = os.path.join(ROOT, "tools", "train", "generations")
DEVCLUSTER = os.path.join(ROOT, "tools", "cluster", "devcluster")
PARTS = 4
SETTINGS = ["--games", "8", "--depth", "2", "--parts", str(PARTS), "--rescore-depth", "4", "--epochs", "1",
            "--batch", "256", "--train-threads", "1", "--match-openings", "2", "--match-depth", "2"]
SLURM_OPTIONS = ["--backend", "slurm", "--slurm-mem", "400M", "--slurm-stage-cpus", "1", "--slurm-stage-mem", "2G",
                 "--slurm-time", "00:20:00", "--slurm-stage-time", "00:20:00", "--slurm-poll", "2"]

# Fails selfplay part 2 on its first attempt only (after writing the start of a file, as a crash
# would), and rescore part 1 for as long as the file $BREAK_RESCORE exists; runs korvel otherwise.
STAND_IN = """#!/bin/sh
if [ "$1" = selfplay ] && [ "$2" = selfplay-2.pdn ] && [ "${{SLURM_RESTART_COUNT:-0}}" = 0 ]; then
  printf '[Event "cut short' > "$2"
  echo "selfplay part 2 fails on purpose" >&2
  exit 3
fi
if [ "$1" = rescore ] && [ "$2" = rescored-1.pdn ] && [ -e {marker} ]; then
  echo "rescore part 1 fails on purpose" >&2
  exit 4
fi
exec {korvel} "$@"
"""

TEMP = None
KORVEL = TOOL = None


def loop(run, bin_folder, extra):
    command = ["nice", sys.executable, GENERATIONS, "--run", run, "--bin", bin_folder] + SETTINGS + extra
    return subprocess.run(command, capture_output=True, text=True, cwd=TEMP)


def bin_folder(name, korvel):
    folder = os.path.join(TEMP, name)
    os.makedirs(folder)
    os.symlink(TOOL, os.path.join(folder, "korvel-tool"))
    if korvel == KORVEL:
        os.symlink(KORVEL, os.path.join(folder, "korvel"))
    else:
        with open(os.path.join(folder, "korvel"), "w") as f:
            f.write(korvel)
        os.chmod(os.path.join(folder, "korvel"), 0o755)
    return folder


def part_times(folder):
    """The modification times of the selfplay and rescore parts."""
    names = glob.glob(os.path.join(folder, "selfplay-*.pdn")) + glob.glob(os.path.join(folder, "rescored-*.pdn"))
    return {os.path.basename(name): os.stat(name).st_mtime_ns for name in names}


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


class SlurmGeneration(unittest.TestCase):
    """Both runs are made once; each test checks one property of what they left."""

    @classmethod
    def setUpClass(cls):
        cls.local = os.path.join(TEMP, "local")
        result = loop(cls.local, bin_folder("bin-local", KORVEL), [])
        assert result.returncode == 0, result.stdout + result.stderr
        cls.slurm = os.path.join(TEMP, "slurm")
        cls.gen = os.path.join(cls.slurm, "gen-001")
        marker = os.path.join(TEMP, "break-rescore")
        open(marker, "w").close()
        stand_in = bin_folder("bin-slurm", STAND_IN.format(marker=marker, korvel=KORVEL))
        cls.first = loop(cls.slurm, stand_in, SLURM_OPTIONS)
        cls.after_first = part_times(cls.gen)
        os.remove(marker)
        cls.second = loop(cls.slurm, stand_in, SLURM_OPTIONS)

    def test_a_part_failing_twice_stops_the_generation_naming_it(self):
        self.assertEqual(self.first.returncode, 1, self.first.stdout + self.first.stderr)
        failure = [line for line in self.first.stdout.splitlines() if "rescore failed" in line]
        self.assertEqual(len(failure), 1, self.first.stdout)
        self.assertIn("rescore part 1 is missing or incomplete", failure[0])
        self.assertIn("exit code 4", failure[0])
        for part in (0, 2, 3):
            self.assertNotIn(f"part {part} ", failure[0])
        self.assertTrue(os.path.exists(os.path.join(self.gen, "selfplay.done")))
        self.assertIn("rescore part 1 fails on purpose", read(os.path.join(self.gen, "slurm", "rescore-1.attempt-0.out")))

    def test_the_loop_resumes_at_the_failed_part(self):
        self.assertEqual(self.second.returncode, 0, self.second.stdout + self.second.stderr)
        state = json.loads(read(os.path.join(self.slurm, "state.json")))
        self.assertEqual(state["generation"], 1)
        self.assertEqual(len(state["history"]), 1)
        match = read(os.path.join(self.gen, "slurm", "match.status")).splitlines()
        self.assertIn("code 0", match)
        self.assertNotIn("generation 1: selfplay", self.second.stdout)
        self.assertIn("rescore: job", self.second.stdout)
        self.assertIn("(1 of 4 tasks)", self.second.stdout)
        after = part_times(self.gen)
        changed = sorted(name for name in after if after[name] != self.after_first.get(name))
        self.assertEqual(changed, ["rescored-1.pdn"])

    def test_a_task_failing_once_is_requeued_and_completes(self):
        first_attempt = read(os.path.join(self.gen, "slurm", "selfplay-2.attempt-0.out"))
        self.assertIn("selfplay part 2 fails on purpose", first_attempt)
        status = read(os.path.join(self.gen, "slurm", "selfplay-2.status")).splitlines()
        self.assertIn("code 0", status)
        self.assertIn("attempt 1", status)
        self.assertIn("requeued for a second attempt", read(os.path.join(self.gen, "slurm", "selfplay-2.log")))

    def test_merged_parts_and_what_follows_equal_the_local_run(self):
        local_gen = os.path.join(self.local, "gen-001")
        names = [f"selfplay-{i}.pdn" for i in range(PARTS)] + [f"rescored-{i}.pdn" for i in range(PARTS)]
        for name in names:
            with self.subTest(name=name):
                self.assertGreater(os.path.getsize(os.path.join(local_gen, name)), 0)
                self.assertEqual(read(os.path.join(self.gen, name), "rb"), read(os.path.join(local_gen, name), "rb"))
        merged = [line.split() for line in read(os.path.join(self.gen, "slurm", "rescore.merged")).splitlines()]
        self.assertEqual([(fields[0], fields[1]) for fields in merged],
                         [(str(i), f"rescored-{i}.pdn") for i in range(PARTS)])
        data = sorted(os.path.basename(p) for p in glob.glob(os.path.join(local_gen, "NN", "*.dat")))
        self.assertTrue(data)
        for name in data + ["new.knn"]:
            with self.subTest(name=name):
                path = os.path.join("NN", name) if name.endswith(".dat") else name
                self.assertEqual(read(os.path.join(self.gen, path), "rb"), read(os.path.join(local_gen, path), "rb"))


def leftovers(folder):
    """Processes whose command line or working folder lies in the test's folder."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = read(f"/proc/{pid}/cmdline", "rb").replace(b"\0", b" ").decode(errors="replace")
            cwd = os.readlink(f"/proc/{pid}/cwd")
        except OSError:
            continue
        if int(pid) != os.getpid() and (folder in cmdline or cwd.startswith(folder)):
            found.append(f"{pid}: {cmdline.strip()} (in {cwd})")
    return found


def main():
    global TEMP, KORVEL, TOOL
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvel", required=True)
    parser.add_argument("--tool", required=True)
    args, rest = parser.parse_known_args()
    KORVEL, TOOL = os.path.abspath(args.korvel), os.path.abspath(args.tool)
    TEMP = tempfile.mkdtemp(prefix="korvel-slurm-")
    cluster = os.path.join(TEMP, "cluster")

    def interrupted(number, frame):
        raise KeyboardInterrupt(f"signal {number}")

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupted)
    ok = False
    try:
        started = subprocess.run([DEVCLUSTER, "start", cluster], capture_output=True, text=True)
        if started.returncode != 0:
            print(started.stdout + started.stderr, file=sys.stderr)
        else:
            os.environ["SLURM_CONF"] = os.path.join(cluster, "slurm.conf")
            result = unittest.main(argv=[sys.argv[0]] + rest, exit=False)
            ok = result.result.wasSuccessful()
    finally:
        stopped = subprocess.run([DEVCLUSTER, "stop", cluster], capture_output=True, text=True)
        if stopped.returncode != 0:
            print(stopped.stdout + stopped.stderr, file=sys.stderr)
    left = leftovers(TEMP)
    if left:
        print("left running after the cluster was stopped:\n  " + "\n  ".join(left), file=sys.stderr)
        ok = False
    if ok:
        shutil.rmtree(TEMP, ignore_errors=True)
    else:
        print(f"files kept in {TEMP}", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
