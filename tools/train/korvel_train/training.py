"""Training loops: one model per first-layer set (and the late-end net), each on its phases'
files, with a held-out tail for the loss that is reported."""
import math
import time

import torch

from . import data as data_files


def loss_of(scores, labels):
    # The raw score maps to a winning chance through the same sigmoid that exporttraining used
    # to blend evaluations into the labels (a raw output of 1.0 is sigmoid(1)).
    return torch.mean((torch.sigmoid(scores) - labels) ** 2)


class PhaseData:
    """Entries, labels and head indices of the files one model trains on."""

    def __init__(self, folder, files, originals_only, held_out):
        parts = [data_files.read_phase(folder, name, originals_only) for name in files]
        self.entries = data_files.active_inputs(torch.cat([p[0] for p in parts]))
        self.labels = torch.cat([p[1] for p in parts]) if parts else torch.zeros(0)
        self.heads = torch.cat([torch.full((p[1].numel(),), k, dtype=torch.long) for k, p in enumerate(parts)])
        train, held = [], []
        offset = 0
        for p in parts:
            t, h = data_files.split_held_out(p[1].numel(), held_out)
            train.append(t + offset)
            held.append(h + offset)
            offset += p[1].numel()
        self.train = torch.cat(train) if train else torch.zeros(0, dtype=torch.long)
        self.held = torch.cat(held) if held else torch.zeros(0, dtype=torch.long)

    def __len__(self):
        return self.labels.numel()


def evaluate(model, phase_data, indices, batch=16384):
    if indices.numel() == 0:
        return float("nan")
    total = 0.0
    with torch.no_grad():
        for start in range(0, indices.numel(), batch):
            chosen = indices[start:start + batch]
            scores = model(phase_data.entries[chosen], phase_data.heads[chosen])
            total += loss_of(scores, phase_data.labels[chosen]).item() * chosen.numel()
    return total / indices.numel()


def train_model(name, model, phase_data, epochs, batch, learning_rate, generator, log):
    """Adam with a learning rate that falls by cosine to a tenth; returns the held-out losses
    before and after."""
    before = evaluate(model, phase_data, phase_data.held)
    log(f"{name}: {phase_data.train.numel()} training and {phase_data.held.numel()} held-out entries, "
        f"held-out loss {before:.5f} before training")
    if phase_data.train.numel() == 0 or epochs == 0:
        return before, before
    optimiser = torch.optim.Adam(model.parameters(), lr=learning_rate)
    steps = epochs * math.ceil(phase_data.train.numel() / batch)
    schedule = torch.optim.lr_scheduler.LambdaLR(
        optimiser, lambda step: 0.1 + 0.45 * (1 + math.cos(math.pi * min(step, steps) / steps)))
    after = before
    for epoch in range(1, epochs + 1):
        started = time.time()
        order = phase_data.train[torch.randperm(phase_data.train.numel(), generator=generator)]
        running, seen = 0.0, 0
        for start in range(0, order.numel(), batch):
            chosen = order[start:start + batch]
            scores = model(phase_data.entries[chosen], phase_data.heads[chosen])
            loss = loss_of(scores, phase_data.labels[chosen])
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            schedule.step()
            running += loss.item() * chosen.numel()
            seen += chosen.numel()
        after = evaluate(model, phase_data, phase_data.held)
        log(f"{name}: epoch {epoch}/{epochs} training loss {running / max(seen, 1):.5f} "
            f"held-out loss {after:.5f} ({time.time() - started:.1f} s)")
    return before, after

