"""Checks the p_value of every edge of cosine.graphml against scipy.stats.hypergeom.

Usage: map_links_check.py DIR. From matrix.mtx: T titles, d_i titles holding word i, k_ij
titles holding both; the p-value of a link is P(K >= k_ij) for K hypergeometric. Each must
agree to 1e-6 relative: scipy's sf where it is a normal double, else the log of the sum of
scipy's pmf terms; below the doubles p_value reads 0 and log10_p_value holds it. Prints how many edges were checked and the smallest p-value."""
import math
import sys
import xml.etree.ElementTree as ET

import numpy as np
import scipy.io
from scipy.special import logsumexp
from scipy.stats import hypergeom

d = sys.argv[1]
with open(d + "/matrix.mtx") as f:
    kept = [l for l in f if l.startswith("% titles kept: ")]
x = scipy.io.mmread(d + "/matrix.mtx").tocsc()
held = (x > 0).astype(np.int64)
T = int(kept[0].split(":")[1]) if kept else x.shape[0]
docs = np.asarray(held.sum(axis=0)).ravel()
both = (held.T @ held).toarray()

ns = {"g": "http://graphml.graphdrawing.org/xmlns"}
graph = ET.parse(d + "/cosine.graphml").getroot()
keys = {k.get("id") for k in graph.findall("g:key", ns)}
if "p_value" not in keys:
    sys.exit("FAULT no p_value key")


def ln_of_text(text):
    if text in ("0", "1"):
        return 0.0 if text == "1" else -math.inf
    mantissa, exponent = text.split("e")
    return math.log(float(mantissa)) + int(exponent) * math.log(10)


tiny = 0


checked, smallest, worst = 0, 0.0, 0.0
for e in graph.iter("{%s}edge" % ns["g"]):
    i, j = int(e.get("source")[1:]) - 1, int(e.get("target")[1:]) - 1
    data = {v.get("key"): v.text for v in e}
    got = ln_of_text(data["p_value"])
    if data["p_value"] == "0":  # below the doubles: the logarithm holds it
        got = float(data["log10_p_value"]) * math.log(10)
        tiny += 1
    elif abs(float(data["log10_p_value"]) * math.log(10) - got) > 1e-6:
        sys.exit("FAULT edge %d-%d: p_value %s, log10_p_value %s" % (i + 1, j + 1, data["p_value"], data["log10_p_value"]))
    k, a, b = int(both[i, j]), int(docs[i]), int(docs[j])
    sf = hypergeom.sf(k - 1, T, a, b)
    if sf > 1e-300:
        want = math.log(sf)
    else:
        want = float(logsumexp(hypergeom.logpmf(np.arange(k, min(a, b) + 1), T, a, b)))
    # Relative error in p: |p_hl / p_scipy - 1|, from the logs.
    error = abs(math.expm1(got - want))
    worst = max(worst, error)
    if error > 1e-6:
        sys.exit("FAULT edge %d-%d: k=%d d=%d,%d T=%d: ln p %r, scipy %r" % (i + 1, j + 1, k, a, b, T, got, want))
    checked += 1
    smallest = min(smallest, got)
print("checked %d edges (%d below the doubles), smallest ln p %.1f, largest relative error %.2e"
      % (checked, tiny, smallest, worst))
