"""The generation loop on a Slurm cluster.

A stage with parts (selfplay, rescore) becomes one job array whose task i runs part i; a stage of
one command (export, train, savenets, netcheck, match) becomes one job. Every job depends
(afterok) on the job this back end submitted before it, so the cluster never starts a stage after
a failed one, whoever submits what. The loop itself stays on the submitting machine: it waits
for each job, reads the stage's figures and builds the next stage's commands from them.

Every task runs through a small batch script written into the generation's folder
(slurm/<stage>.sh, kept as the record of what ran). The script runs the part's command with its
output in <stage>-<i>.out, exactly where the local back end puts it, and then writes a status
file (slurm/<stage>-<i>.status) with the exit code and the SHA-256 of each file the part wrote.
A part whose command fails on its first attempt asks Slurm to requeue its task once (the first
attempt's output is kept as slurm/<stage>-<i>.attempt-0.out); a second failure is final.

After the array has left the queue the merge step checks every part: status present, exit code
0, made by the same command, and each output file still the file the task finished with (a task
killed half way or a stray second copy of a task leaves a status that does not match). A
missing or incomplete part stops the stage with a message naming it. Running the loop again
waits for any of the stage's jobs still queued, then submits only the parts of the array that
are not complete (a single job runs again unless it was still queued and has now succeeded).

The file system holding the run's folder (and this checkout, for the trainer) must be shared
by the submitting machine and the nodes; Slurm itself needs no accounting database for this.
"""
import hashlib
import os
import shlex
import subprocess
import time

from .files import replacing

# States after which a job or array task will not run again (PREEMPTED is left out: with
# --requeue a preempted task comes back).
FINISHED_STATES = {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "NODE_FAIL", "OUT_OF_MEMORY", "BOOT_FAIL",
                   "DEADLINE"}


def add_slurm_arguments(parser):
    group = parser.add_argument_group("Slurm back end (--backend slurm; the array size is --parts)")
    group.add_argument("--slurm-partition", help="partition of every job (default: the cluster's default)")
    group.add_argument("--slurm-account", help="account charged for every job (default: your default account)")
    group.add_argument("--slurm-cpus", type=int, default=1,
                       help="cores per array task; selfplay and rescore search on one thread (default 1)")
    group.add_argument("--slurm-mem", default="1G", help="memory per array task (default 1G)")
    group.add_argument("--slurm-time", default="04:00:00", help="time limit per array task (default 04:00:00)")
    group.add_argument("--slurm-stage-cpus", type=int, default=2,
                       help="cores of the single jobs: training threads, match games at once (default 2)")
    group.add_argument("--slurm-stage-mem", default="8G", help="memory of the single jobs (default 8G)")
    group.add_argument("--slurm-stage-time", default="08:00:00",
                       help="time limit of the single jobs (default 08:00:00)")
    group.add_argument("--slurm-option", action="append", default=[], metavar="OPTION",
                       help="one more sbatch option for every job, e.g. --slurm-option=--qos=long (repeatable)")
    group.add_argument("--slurm-poll", type=float, default=15.0,
                       help="longest pause in seconds between two looks at the queue (default 15)")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def command_key(command, cwd, outputs):
    """Identifies what a part computes: its command, and the size and time of every file the
    command names other than its outputs (the program, the input parts). A status written for
    another command, by another program (--update) or from other inputs is not this part's."""
    words = [cwd, *command, "->", *outputs]
    for word in command:
        path = os.path.join(cwd, word)
        if word not in outputs and os.path.isfile(path):
            stat = os.stat(path)
            words.append(f"{word} {stat.st_size} {stat.st_mtime_ns}")
    return hashlib.sha256("\0".join(words).encode()).hexdigest()[:24]


class Part:
    """One task of a stage: its command, where it runs, where its output and status go."""

    def __init__(self, stage, index, command, folder, cwd, outputs):
        self.stage = stage
        self.index = index
        self.command = command
        self.folder = folder
        self.cwd = cwd or folder
        self.outputs = list(outputs)
        name = stage if index is None else f"{stage}-{index}"
        self.name = name
        self.out = os.path.join(folder, name + ".out")
        self.status = os.path.join(folder, "slurm", name + ".status")
        self.log = os.path.join(folder, "slurm", name + ".log")
        self.key = command_key(command, self.cwd, self.outputs)

    def label(self):
        return self.stage if self.index is None else f"{self.stage} part {self.index}"

    def read_status(self):
        try:
            with open(self.status) as f:
                lines = f.read().splitlines()
        except OSError:
            return None
        status = {"files": {}}
        for line in lines:
            word, _, rest = line.partition(" ")
            if word == "sha256":
                digest, _, name = rest.partition(" ")
                status["files"][name] = digest
            else:
                status[word] = rest
        return status

    def problem(self):
        """None when the part is complete, else why it is not, in words for the user."""
        status = self.read_status()
        where = f"see {os.path.relpath(self.out, self.folder)} and {os.path.relpath(self.log, self.folder)}"
        if status is None:
            return f"its task left no status: it never ran, or it was cancelled or killed (time or memory limit, node failure); {where}"
        if status.get("key") != self.key:
            return "its status belongs to another command, program or input (changed since)"
        if status.get("code") != "0":
            attempts = int(status.get("attempt", "0")) + 1
            return f"its task failed with exit code {status.get('code')} after {attempts} attempt(s); {where}"
        for name in self.outputs:
            path = os.path.join(self.cwd, name)
            if not os.path.exists(path):
                return f"its file {name} is missing"
            if status["files"].get(name) != sha256_of(path):
                return f"its file {name} is not the one its task finished (changed or cut short since)"
        return None


def batch_script(parts, title):
    """A bash script that runs the part whose index is the array task id (or the only part)."""
    lines = ["#!/bin/bash", f"# {title}, written by the generation loop's Slurm back end.", "set -u",
             'index="${SLURM_ARRAY_TASK_ID:-0}"', 'case "$index" in']
    for number, part in enumerate(parts):
        index = number if part.index is None else part.index
        lines.append(f"  {index})")
        lines.append(f"    cd {shlex.quote(part.cwd)} || exit 1")
        lines.append(f"    command=({' '.join(shlex.quote(word) for word in part.command)})")
        lines.append(f"    outputs=({' '.join(shlex.quote(name) for name in part.outputs)})")
        lines.append(f"    out={shlex.quote(part.out)} status={shlex.quote(part.status)} key={part.key}")
        lines.append(f"    first_attempt_out={shlex.quote(os.path.join(part.folder, 'slurm', part.name))}.attempt-0.out")
        lines.append("    ;;")
    lines += ['  *) echo "no part $index in this script" >&2; exit 2 ;;', "esac", r"""
attempt="${SLURM_RESTART_COUNT:-0}"
rm -f "$status"
echo "$(date '+%F %T') attempt $attempt of task $index, job ${SLURM_JOB_ID:-none} on $(hostname): ${command[*]}"
"${command[@]}" >"$out" 2>&1
code=$?
echo "$(date '+%F %T') exit code $code"
if [ "$code" -ne 0 ] && [ "$attempt" -eq 0 ] && [ -n "${SLURM_JOB_ID:-}" ]; then
  # Once only: a part that fails again is a real fault, not a bad node or a passing hiccup.
  mv -f "$out" "$first_attempt_out"
  if scontrol requeue "$SLURM_JOB_ID"; then
    echo "requeued for a second attempt"
    exit "$code"
  fi
  mv -f "$first_attempt_out" "$out"
  echo "the requeue was refused: the failure is final"
fi
{
  echo "code $code"
  echo "key $key"
  echo "job ${SLURM_JOB_ID:-none}"
  echo "attempt $attempt"
  if [ "$code" -eq 0 ]; then
    for name in "${outputs[@]}"; do
      if [ -f "$name" ]; then echo "sha256 $(sha256sum "$name" | cut -d' ' -f1) $name"; fi
    done
  fi
} >"$status.tmp" && mv -f "$status.tmp" "$status"
exit "$code"
"""]
    return "\n".join(lines)


class SlurmBackend:
    def __init__(self, args, run):
        self.args = args
        self.run = run
        self.previous_job = None
        for program in ("sbatch", "squeue", "scontrol"):
            if not any(os.access(os.path.join(d, program), os.X_OK) for d in os.environ.get("PATH", "").split(":")):
                raise SystemExit(f"--backend slurm needs Slurm's {program} on the PATH")

    # --- the two operations of a back end ------------------------------------------------

    def run_array(self, stage, commands, folder, outputs=None):
        parts = [Part(stage, i, command, folder, None, [outputs[i]] if outputs else [])
                 for i, command in enumerate(commands)]
        self._run(stage, parts, folder, array=True)

    def run_one(self, stage, command, folder, cwd=None):
        self._run(stage, [Part(stage, None, command, folder, cwd, [])], folder, array=False)

    # --- submission, waiting and the merge check -----------------------------------------

    def _run(self, stage, parts, folder, array):
        slurm_folder = os.path.join(folder, "slurm")
        os.makedirs(slurm_folder, exist_ok=True)
        jobs_file = os.path.join(slurm_folder, stage + ".jobs")
        queued = self._still_queued(jobs_file)
        if queued:
            self.run.log(f"{stage}: waiting for job {', '.join(queued)} submitted before")
            for job in queued:
                self._wait(job)
        # The parts of an array are checked against the files they wrote, so the complete ones are
        # kept. A single job's status proves nothing about files the loop may have removed since
        # (save starts from a fresh folder), so it counts only when its job was still queued.
        if array or queued:
            missing = [part for part in parts if part.problem() is not None]
        else:
            missing = parts
        if missing:
            script = os.path.join(slurm_folder, stage + ".sh")
            title = f"{os.path.basename(folder)} {stage}"
            with replacing(script) as f:
                f.write(batch_script(parts, title))
                os.chmod(f.name, 0o755)
            job = self._submit(stage, script, folder, missing, array)
            with open(jobs_file, "a") as f:
                f.write(job + "\n")
            self.run.log(f"{stage}: job {job} submitted"
                         + (f" ({len(missing)} of {len(parts)} tasks)" if array else ""))
            try:
                self._wait(job)
            except KeyboardInterrupt:
                self.run.log(f"{stage}: interrupted; job {job} stays queued, and running the same command "
                             "again waits for it (or cancel it with scancel)")
                raise
            self.previous_job = job
        else:
            self.run.log(f"{stage}: every part already complete, nothing submitted")
        problems = [(part, part.problem()) for part in parts]
        problems = [(part, why) for part, why in problems if why is not None]
        if problems:
            raise RuntimeError("; ".join(f"{part.label()} is missing or incomplete: {why}" for part, why in problems))
        if array:
            self._write_manifest(stage, parts, slurm_folder)

    def _submit(self, stage, script, folder, parts, array):
        a = self.args
        generation = os.path.basename(folder)
        run_name = os.path.basename(os.path.dirname(folder))
        command = ["sbatch", "--parsable", "--requeue", "--open-mode=append", "--chdir", folder,
                   "--job-name", f"korvel-{run_name}-{generation}-{stage}", "--nodes=1", "--ntasks=1"]
        if array:
            indexes = ",".join(str(part.index) for part in parts)
            command += ["--array", indexes, "--cpus-per-task", str(a.slurm_cpus), "--mem", a.slurm_mem,
                        "--time", a.slurm_time, "--output", os.path.join(folder, "slurm", f"{stage}-%a.log")]
        else:
            command += ["--cpus-per-task", str(a.slurm_stage_cpus), "--mem", a.slurm_stage_mem,
                        "--time", a.slurm_stage_time, "--output", parts[0].log]
        if a.slurm_partition:
            command += ["--partition", a.slurm_partition]
        if a.slurm_account:
            command += ["--account", a.slurm_account]
        if self.previous_job:
            command += [f"--dependency=afterok:{self.previous_job}", "--kill-on-invalid-dep=yes"]
        command += a.slurm_option + [script]
        for part in parts:
            try:
                os.remove(part.status)
            except FileNotFoundError:
                pass
        result = subprocess.run(command, capture_output=True, text=True)
        with open(os.path.join(folder, "slurm", "sbatch.log"), "a") as f:
            f.write(time.strftime("%Y-%m-%d %H:%M:%S ") + shlex.join(command) + "\n" + result.stdout + result.stderr)
        if result.returncode != 0:
            raise RuntimeError(f"{stage}: sbatch refused the job: {result.stderr.strip()}")
        return result.stdout.strip().split(";")[0]

    def _states(self, job):
        """The states of a job's tasks, or None when Slurm no longer knows the job."""
        delay = 1.0
        while True:
            result = subprocess.run(["squeue", "--noheader", f"--jobs={job}", "--states=all", "--format=%T %r"],
                                    capture_output=True, text=True)
            if result.returncode == 0:
                return [(line.split(" ", 1) + [""])[:2] for line in result.stdout.splitlines() if line.strip()]
            if "Invalid job id" in result.stderr:
                return None
            # The controller may be restarting or busy: ask again rather than guess.
            self.run.log(f"squeue failed ({result.stderr.strip()}); asking again")
            time.sleep(delay)
            delay = min(delay * 2, 60)

    def _wait(self, job):
        pause, last_report = 0.5, None
        while True:
            states = self._states(job)
            if not states or all(state in FINISHED_STATES for state, _ in states):
                return
            report = ", ".join(sorted({state + (f" ({reason})" if reason not in ("", "None") else "")
                                       for state, reason in states if state not in FINISHED_STATES}))
            if report != last_report:
                self.run.log(f"job {job}: {report}")
                last_report = report
            time.sleep(pause)
            pause = min(pause * 1.5, self.args.slurm_poll)

    def _still_queued(self, jobs_file):
        try:
            with open(jobs_file) as f:
                jobs = [line.strip() for line in f if line.strip()]
        except OSError:
            return []
        return [job for job in jobs if (states := self._states(job))
                and any(state not in FINISHED_STATES for state, _ in states)]

    @staticmethod
    def _write_manifest(stage, parts, slurm_folder):
        """The merged stage: every part's files with their sizes and checksums, in part order."""
        lines = []
        for part in parts:
            files = part.read_status()["files"]
            for name in part.outputs:
                size = os.path.getsize(os.path.join(part.cwd, name))
                lines.append(f"{part.index} {name} {size} {files[name]}")
        with replacing(os.path.join(slurm_folder, stage + ".merged")) as f:
            f.write("\n".join(lines) + "\n")
