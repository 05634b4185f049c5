"""Where the generation loop's commands run. The local back end runs a stage's parts as
parallel processes on this machine; other back ends (a cluster's scheduler) plug in with the same
two operations:

  run_array(stage, commands, folder, outputs): command i is part i of the stage; its output goes
      to <folder>/<stage>-<i>.out and it writes the file outputs[i] in <folder>; returns when
      every part has succeeded, raises otherwise.
  run_one(stage, command, folder, cwd): one command, run in cwd (default folder), with its
      output in <folder>/<stage>.out.
"""
from korvel_train import processes
from korvel_train.slurm_backend import SlurmBackend, add_slurm_arguments


class LocalBackend:
    def __init__(self, args, run):
        self.run = run

    def run_array(self, stage, commands, folder, outputs=None):
        running = []
        try:
            for i, command in enumerate(commands):
                out = open(f"{folder}/{stage}-{i}.out", "w")
                running.append((i, processes.start(command, folder, out), out))
            failed = []
            for i, process, out in running:
                if processes.wait(process) != 0:
                    failed.append(f"part {i} (exit code {process.returncode}, see {stage}-{i}.out)")
        finally:
            for _, _, out in running:
                out.close()
        if failed:
            raise RuntimeError(f"{stage}: " + ", ".join(failed))

    def run_one(self, stage, command, folder, cwd=None):
        with open(f"{folder}/{stage}.out", "w") as out:
            code = processes.run(command, cwd or folder, out)
        if code != 0:
            raise RuntimeError(f"{stage} failed with exit code {code}, see {folder}/{stage}.out")


_BACKENDS = {"local": LocalBackend, "slurm": SlurmBackend}


def make_backend(args, run):
    if args.backend not in _BACKENDS:
        raise SystemExit(f"the {args.backend} back end is not built yet")
    return _BACKENDS[args.backend](args, run)


def add_backend_arguments(parser):
    """Options of the back ends other than the local one."""
    add_slurm_arguments(parser)
