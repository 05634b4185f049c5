"""The mean of several nets' weights. Nets trained from the same start on different data stay
close enough to each other that their mean is a net of its own, which can play better than
either; nets from unrelated starts do not average into anything useful, so this is for siblings."""
import torch

from .netfiles import build_models


def _sizes(late_end, sets):
    return [tuple(p.shape) for model in (late_end, *sets) for p in model.parameters()]


def mean_of_nets(stored_nets):
    """(late_end, sets) models holding the mean of the parameters of the given integer nets (the
    form read_nets_file returns); raises ValueError when there are none or their sizes differ.
    The mean is taken on the values before the engine's grids: integer_nets rounds it onto them."""
    if not stored_nets:
        raise ValueError("no nets to average")
    built = [build_models(stored) for stored in stored_nets]
    if any(_sizes(*models) != _sizes(*built[0]) for models in built[1:]):
        raise ValueError("the nets have different layer sizes")
    late_end, sets = built[0]
    with torch.no_grad():
        for index, model in enumerate((late_end, *sets)):
            others = [dict((models[0], *models[1])[index].named_parameters()) for models in built]
            for name, parameter in model.named_parameters():
                parameter.copy_(sum(other[name] for other in others) / len(others))
    return late_end, sets
