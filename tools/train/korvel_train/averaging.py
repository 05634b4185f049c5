"""The mean of several nets' weights. Nets trained from the same start on different data stay
close enough to each other that their mean is a net of its own, which can play better than
either; nets from unrelated starts do not average into anything useful, so this is for siblings."""
import torch

from .netfiles import build_models


def mean_of_nets(stored_nets):
    """(late_end, sets) models holding the mean of the parameters of the given integer nets (the
    form read_nets_file returns); raises ValueError when there are none or their sizes differ.
    The mean is taken on the values before the engine's grids: integer_nets rounds it onto them."""
    if not stored_nets:
        raise ValueError("no nets to average")
    built = [build_models(stored) for stored in stored_nets]
    # Each net set as one list of modules (late end first, then the three perspective sets).
    modules = [[late_end, *sets] for late_end, sets in built]
    parameters = [[dict(module.named_parameters()) for module in net] for net in modules]
    shapes = [[{name: p.shape for name, p in module.items()} for module in net] for net in parameters]
    if any(other != shapes[0] for other in shapes[1:]):
        raise ValueError("the nets have different layer sizes")
    with torch.no_grad():
        for index, target in enumerate(parameters[0]):
            for name, parameter in target.items():
                parameter.copy_(sum(net[index][name] for net in parameters) / len(parameters))
    return built[0]
