"""correspondence.csv of a run against numpy's SVD of the counts of its matrix.mtx.

Usage: correspondence_check.py DIR. Prints the largest difference; status 1 above 1e-6.
"""
import csv
import sys

import numpy as np
import scipy.io

d = sys.argv[1]
x = scipy.io.mmread(d + "/matrix.mtx").tocsr().astype(float)
x = x[np.asarray(x.sum(axis=1)).ravel() > 0]  # the titles holding no word left out
present = np.asarray(x.sum(axis=0)).ravel() > 0
counts = x[:, present].toarray()
p = counts / counts.sum()
r, c = p.sum(axis=1), p.sum(axis=0)
s = (p - np.outer(r, c)) / np.sqrt(np.outer(r, c))
_, sigma, vt = np.linalg.svd(s, full_matrices=False)
inertia = sigma**2
g = vt.T * sigma / np.sqrt(c)[:, None]  # every axis
distance = (g**2).sum(axis=1)

rows = list(csv.reader(open(d + "/correspondence.csv", newline="")))
head, shares, words = rows[0], rows[1], rows[2:]
assert shares[1] == "inertia share", shares
dims = [i for i, h in enumerate(head) if h.startswith("dim")]
contributions = [i for i, h in enumerate(head) if h.startswith("contribution")]
assert len(words) == len(present), (len(words), len(present))
kept = np.flatnonzero(present)
assert all(words[w][dims[0]] == "" for w in np.flatnonzero(~present))

worst = 0.0
for a, column in enumerate(dims):
    worst = max(worst, abs(float(shares[column]) - inertia[a] / inertia.sum()))
    got = np.array([float(words[w][column]) for w in kept])
    sign = 1.0 if got @ g[:, a] >= 0 else -1.0
    worst = max(worst, np.abs(got - sign * g[:, a]).max())
    ctr = np.array([float(words[w][contributions[a]]) for w in kept])
    worst = max(worst, np.abs(ctr - c * g[:, a] ** 2 / inertia[a]).max())
quality = np.array([float(words[w][head.index("quality")]) for w in kept])
worst = max(worst, np.abs(quality - (g[:, 0] ** 2 + g[:, 1] ** 2) / distance).max())
print("correspondence: %d axes, %d words, largest difference from numpy %.3g" % (len(dims), len(kept), worst))
sys.exit(0 if worst < 1e-6 else 1)
