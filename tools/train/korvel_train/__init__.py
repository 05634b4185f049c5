"""Our own trainer for Korvel Checkers' nine nets.

The model in here is the engine's integer model: the same layers, inputs and sizes, with every
weight kept on the grid the engine stores it on and every activation rounded and clipped the way
the integer forward pass does it (fake quantisation with straight-through gradients). What the
trainer trains is therefore exactly what the engine computes; `intforward` recomputes it in
integers and a test holds the two against the engine's own raw scores.
"""
