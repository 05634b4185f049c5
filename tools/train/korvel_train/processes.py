"""The generation loop's child processes, each the leader of a process group of its own.

A command of the loop may start processes of its own (nice runs korvel, a match runs two engines
per game); killing the command alone would leave those running under init, still writing into the
run's folder. So every command starts in a new process group, and when the loop is stopped (SIGTERM,
Ctrl-C) the signal goes to every such group and the loop waits until each group is empty before it
exits: no process of the run outlives it.
"""
import os
import signal
import subprocess
import time

_RUNNING = {}  # pid -> Popen
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class Interrupted(Exception):
    def __init__(self, number):
        super().__init__(f"stopped by {signal.Signals(number).name}")
        self.number = number


_DEFERRED = []  # signals that arrived while a child was being started
_starting = False


def _raise_interrupted(number, frame):
    if _starting:
        _DEFERRED.append(number)
        return
    raise Interrupted(number)


def catch_ending_signals():
    for number in ENDING_SIGNALS:
        signal.signal(number, _raise_interrupted)


def ignore_ending_signals():
    for number in ENDING_SIGNALS:
        signal.signal(number, signal.SIG_IGN)


def start(command, cwd, stdout):
    """Starts command as the leader of a new process group and keeps it in the registry. A
    signal that comes meanwhile is held until the child is registered, so that none is started
    unseen by stop_all. (Not by blocking the signal: a child would inherit the blocked mask.)"""
    global _starting
    _starting = True
    try:
        process = subprocess.Popen(command, cwd=cwd, stdout=stdout, stderr=subprocess.STDOUT, process_group=0)
        _RUNNING[process.pid] = process
    finally:
        _starting = False
    if _DEFERRED:
        raise Interrupted(_DEFERRED.pop(0))
    return process


def wait(process):
    code = process.wait()
    _RUNNING.pop(process.pid, None)
    return code


def run(command, cwd, stdout=subprocess.DEVNULL):
    """Runs command to its end; returns its exit code."""
    return wait(start(command, cwd, stdout))


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def stop_all(number=signal.SIGTERM, grace=20.0):
    """Passes the signal to every running child's group, waits for the groups to empty, and
    kills what is left after the grace period."""
    groups = list(_RUNNING)
    for pgid in groups:
        try:
            os.killpg(pgid, number)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + grace
    for forced in (False, True):
        for pgid in groups:
            process = _RUNNING.get(pgid)
            while True:
                if process is not None and process.poll() is not None:
                    _RUNNING.pop(pgid, None)
                    process = None
                if process is None and not _group_alive(pgid):
                    break
                if time.monotonic() > deadline:
                    break
                time.sleep(0.05)
        left = [pgid for pgid in groups if pgid in _RUNNING or _group_alive(pgid)]
        if not left or forced:
            return left
        for pgid in left:
            try:
                os.killpg(pgid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10.0
    return []
