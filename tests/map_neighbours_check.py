"""How well a map keeps neighbours near: of each word's 5 strongest links in cosine.graphml,
how many stand among its 5 nearest words on the map, on average; the same for igraph's
Fruchterman-Reingold layout of the same weighted graph (mean of 3 seeds).

Usage: map_neighbours_check.py DIR   Prints "neighbours hl X igraph Y".
"""
import random
import sys

import igraph
import numpy as np

g = igraph.Graph.Read_GraphML(sys.argv[1] + "/cosine.graphml")
n = g.vcount()
weight = np.zeros((n, n))
for e in g.es:
    weight[e.source, e.target] = weight[e.target, e.source] = e["weight"]


def kept(xy):
    d = ((xy[:, None, :] - xy[None, :, :]) ** 2).sum(-1)
    np.fill_diagonal(d, np.inf)
    total, counted = 0.0, 0
    for i in range(n):
        strong = [j for j in np.argsort(-weight[i], kind="stable") if weight[i, j] > 0][:5]
        if strong:
            total += len(set(strong) & set(np.argsort(d[i], kind="stable")[:5]))
            counted += 1
    return total / max(counted, 1)


hl = kept(np.array([[v["x"], v["y"]] for v in g.vs]))
runs = []
for seed in range(3):
    random.seed(seed)
    runs.append(kept(np.array(g.layout_fruchterman_reingold(weights="weight").coords)))
print("neighbours hl %.4f igraph %.4f" % (hl, sum(runs) / len(runs)))
