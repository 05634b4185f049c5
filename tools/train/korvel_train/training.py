"""Training loops: one model per first-layer set (and the late-end net), each on its phases'
files, with a held-out tail for the loss that is reported, and a checkpoint after every epoch so
that an interrupted training resumes where it stopped and ends with the same nets."""
import math
import os
import time

import torch

from .files import replacing


def loss_text(loss):
    return "none" if loss is None else f"{loss:.5f}"


def loss_of(scores, labels):
    # The raw score maps to a winning chance through the same sigmoid that exporttraining used
    # to blend evaluations into the labels (a raw output of 1.0 is sigmoid(1)).
    return torch.mean((torch.sigmoid(scores) - labels) ** 2)


def evaluate(model, model_data, indices, batch=16384):
    """The mean loss over the indexed entries, or None when there are none (a phase too small
    for a held-out tail, or one skipped): no loss rather than a NaN that JSON can't hold."""
    if indices.numel() == 0:
        return None
    total = 0.0
    with torch.no_grad():
        for start in range(0, indices.numel(), batch):
            active, labels, heads = model_data.batch(indices[start:start + batch])
            total += loss_of(model(active, heads), labels).item() * labels.numel()
    return total / indices.numel()


class Checkpoint:
    """The training's state after a finished epoch, kept in one file replaced whole each time:
    every model, the running job's optimiser and schedule, the shuffling generator and the
    figures so far. It belongs to one fingerprint (settings, start nets, data checksums); a file
    of another fingerprint is not resumed."""

    def __init__(self, path, fingerprint, models, generator, log):
        self.path, self.fingerprint, self.models, self.generator, self.log = path, fingerprint, models, generator, log
        self.state = None
        if path and os.path.exists(path):
            try:
                stored = torch.load(path)
            except Exception as problem:  # a damaged file of ours is redone, not trusted
                log(f"checkpoint {path} can't be read ({problem}); training from the start")
                return
            if stored.get("fingerprint") != fingerprint:
                log(f"checkpoint {path} belongs to other settings or data; training from the start")
                return
            for model, saved in zip(models, stored["models"]):
                model.load_state_dict(saved)
            generator.set_state(stored["generator"])
            self.state = stored
            log(f"resuming from {path}: {stored['jobs_done']} models done, epoch {stored['epoch']} of the next")

    def resume_point(self):
        """(models done, epochs done of the next one, its optimiser state, its schedule state, summary)."""
        if self.state is None:
            return 0, 0, None, None, {}
        s = self.state
        return s["jobs_done"], s["epoch"], s["optimiser"], s["schedule"], s["summary"]

    def save(self, jobs_done, epoch, optimiser, schedule, summary):
        if not self.path:
            return
        state = {"fingerprint": self.fingerprint, "models": [m.state_dict() for m in self.models],
                 "generator": self.generator.get_state(), "jobs_done": jobs_done, "epoch": epoch,
                 "optimiser": optimiser.state_dict() if optimiser else None,
                 "schedule": schedule.state_dict() if schedule else None, "summary": summary}
        with replacing(self.path, binary=True) as f:
            torch.save(state, f)


def train_all(jobs, settings, generator, log, checkpoint):
    """jobs: list of (name, model, ModelData). Adam with PyTorch's cosine schedule down to a tenth
    of the learning rate. Returns {name: figures}."""
    jobs_done, epoch_done, optimiser_state, schedule_state, summary = checkpoint.resume_point()
    epochs, batch, learning_rate = settings["epochs"], settings["batch"], settings["lr"]
    for index, (name, model, model_data) in enumerate(jobs):
        if index < jobs_done:
            continue
        if index > jobs_done or epoch_done == 0:
            before = evaluate(model, model_data, model_data.held)
            summary[name] = {"entries": len(model_data), "held_out_before": before, "held_out_after": before}
            log(f"{name}: {model_data.train.numel()} training and {model_data.held.numel()} held-out entries, "
                f"held-out loss {loss_text(before)} before training")
        if model_data.train.numel() == 0 or epochs == 0:
            checkpoint.save(index + 1, 0, None, None, summary)
            continue
        optimiser = torch.optim.Adam(model.parameters(), lr=learning_rate)
        steps = epochs * math.ceil(model_data.train.numel() / batch)
        schedule = torch.optim.lr_scheduler.CosineAnnealingLR(optimiser, T_max=steps, eta_min=learning_rate / 10)
        first_epoch = 1
        if index == jobs_done and epoch_done > 0:
            optimiser.load_state_dict(optimiser_state)
            schedule.load_state_dict(schedule_state)
            first_epoch = epoch_done + 1
        for epoch in range(first_epoch, epochs + 1):
            started = time.time()
            order = model_data.train[torch.randperm(model_data.train.numel(), generator=generator)]
            running, seen = 0.0, 0
            for start in range(0, order.numel(), batch):
                active, labels, heads = model_data.batch(order[start:start + batch])
                loss = loss_of(model(active, heads), labels)
                optimiser.zero_grad()
                loss.backward()
                optimiser.step()
                schedule.step()
                running += loss.item() * labels.numel()
                seen += labels.numel()
            after = evaluate(model, model_data, model_data.held)
            summary[name]["held_out_after"] = after
            log(f"{name}: epoch {epoch}/{epochs} training loss {running / max(seen, 1):.5f} "
                f"held-out loss {loss_text(after)} ({time.time() - started:.1f} s)")
            if epoch < epochs:
                checkpoint.save(index, epoch, optimiser, schedule, summary)
        checkpoint.save(index + 1, 0, None, None, summary)
    return summary
