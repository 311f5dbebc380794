"""Reads the network and map files of an hl run with igraph, networkx and the csv module,
and checks every weight, label and figure against the tables, read with dbfread.

Usage: map_files_check.py DIR similarity|observed_expected
Prints one line per file checked and a last line "modularity hl Q igraph Q"; exits 1 on
the first fault.
"""
import csv
import sys

import dbfread
import igraph
import networkx as nx

run_dir, which = sys.argv[1], sys.argv[2]
if which == "similarity":
    COSINE, COOCC, NET, COOCC_NET, GRAPHML = "cosine.dbf", "coocc.dbf", "cosine.net", "coocc.net", "cosine.graphml"
else:
    COSINE, COOCC, NET, COOCC_NET, GRAPHML = "cosine2.dbf", "coocc2.dbf", "cos_oe.net", "coocc_oe.net", "cos_oe.graphml"


def path(name):
    return run_dir + "/" + name


def fail(message):
    print("FAULT", message)
    sys.exit(1)


def square(name):
    return [[v or 0 for v in r.values()] for r in dbfread.DBF(path(name))]


words = [(r["WORD"], r["VARNAME"]) for r in dbfread.DBF(path("words.dbf"), encoding="cp437")]
k = len(words)
cosine, coocc = square(COSINE), square(COOCC)
frequency = [0.0] * k
for r in dbfread.DBF(path("matrix.dbf")):
    for j, v in enumerate(r.values()):
        if j < k:
            frequency[j] += v or 0


def label(word):
    return word[0].upper() + word[1:].lower() if word and 65 <= ord(word[0]) <= 127 else word


labels = [label(w) for w, _ in words]


def normalised(token):
    # hl's normalisation of one title word: upper case, the kept characters, a final S run
    # and final EN pairs cut.
    t = "".join(c for c in token.upper() if c.isascii() and (c.isalnum() or c in "#&@"))
    t = t.rstrip("S")
    while len(t) >= 3 and t.endswith("EN"):
        t = t[:-2]
    return t


def title_labels():
    # The map's labels: the form most often written in text.txt where the word stands,
    # without the punctuation around it; the stored label where the titles lack it.
    try:
        lines = open(path("text.txt"), "rb").read().decode("utf-8", "replace").splitlines()
    except FileNotFoundError:
        return list(labels)
    index = {w.rstrip(): i for i, (w, _) in enumerate(words)}
    longest = max([w.rstrip().count(" ") + 1 for w, _ in words] + [1])
    forms = [dict() for _ in range(k)]
    punct = lambda c: c.isascii() and not c.isalnum()
    def title_case(tokens):
        long = [t for t in tokens[1:] if len(t) >= 4 and t[0].isascii() and t[0].isalpha()]
        return bool(long) and 2 * sum(t[0].isupper() for t in long) >= len(long)

    for line in lines:
        tokens = line[:999].replace("\t", " ").split()
        norm = [normalised(t) for t in tokens]
        tells = not title_case(tokens)
        for s in range(len(tokens)):
            for n in range(min(longest, len(tokens) - s)):
                if not norm[s + n]:
                    break
                i = index.get(" ".join(norm[s:s + n + 1]))
                if i is None:
                    continue
                form = " ".join(tokens[s:s + n + 1])
                b, e = 0, len(form)
                while b < e and punct(form[b]):
                    b += 1
                while e > b and punct(form[e - 1]):
                    e -= 1
                if b < e:
                    count, evidence = forms[i].get(form[b:e], (0, 0))
                    forms[i][form[b:e]] = (count + 1, evidence + (tells and s > 0))
    def pick(i, f):
        if not f:
            return labels[i]
        spellings = {}
        for form, (n, _) in f.items():
            spellings[form.lower()] = spellings.get(form.lower(), 0) + n
        spelling = max(spellings, key=spellings.get)
        variants = {form: v for form, v in f.items() if form.lower() == spelling}
        told = {form: v[1] for form, v in variants.items() if v[1] > 0}
        if told:
            return max(told, key=told.get)
        top = max(variants, key=lambda form: variants[form][0])
        return spelling if top[1:].lower() == top[1:] else top
    return [pick(i, f) for i, f in enumerate(forms)]


map_labels = title_labels()
pairs = lambda table: {(i, j): table[i][j] for i in range(k) for j in range(i + 1, k) if table[i][j] > 0}
cosine_pairs, coocc_pairs = pairs(cosine), pairs(coocc)


def check_pajek(name, want):
    g = igraph.Graph.Read_Pajek(path(name))
    if g.vcount() != k or g.vs["id"] != labels:
        fail(name + " vertices")
    got = {(min(e.source, e.target), max(e.source, e.target)): e["weight"] for e in g.es}
    if got != want:
        fail(name + " igraph weights")
    m = nx.read_pajek(path(name))
    if sorted(m.nodes()) != sorted(labels):
        fail(name + " networkx nodes")
    index = {l: i for i, l in enumerate(labels)}
    got = {}
    for a, b, d in m.edges(data=True):
        i, j = sorted((index[a], index[b]))
        got[(i, j)] = d["weight"]
    if got != want:
        fail(name + " networkx weights")
    print(name, "igraph and networkx:", k, "vertices", len(want), "edges")


check_pajek(NET, cosine_pairs)
check_pajek(COOCC_NET, coocc_pairs)

# GraphML, by networkx and igraph.
x = nx.read_graphml(path(GRAPHML))
nodes = [x.nodes["n%d" % (i + 1)] for i in range(k)]
if x.number_of_nodes() != k:
    fail("graphml nodes")
for i, n in enumerate(nodes):
    if (n["label"], n["word"], n["varname"], n["frequency"]) != (map_labels[i], words[i][0].rstrip(), words[i][1].rstrip(), frequency[i]):
        fail("graphml node %d: %r" % (i + 1, n))
got = {}
for a, b, d in x.edges(data=True):
    i, j = sorted((int(a[1:]) - 1, int(b[1:]) - 1))
    got[(i, j)] = (d["cosine"], d["coocc"], d["weight"])
if got != {p: (c, coocc[p[0]][p[1]], c) for p, c in cosine_pairs.items()}:
    fail("graphml networkx edges")
g = igraph.Graph.Read_GraphML(path(GRAPHML))
if g.vs["label"] != map_labels or sorted(zip(g.es["cosine"], g.es["coocc"])) != sorted((c, coocc[i][j]) for (i, j), c in cosine_pairs.items()):
    fail("graphml igraph")
cluster = [n["cluster"] for n in nodes]
points = [(n["x"], n["y"]) for n in nodes]
print(GRAPHML, "networkx and igraph:", k, "nodes", len(cosine_pairs), "edges")

if which == "similarity":
    # VOSviewer map: the documented column names, a row per word.
    with open(path("vosviewer_map.txt"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    if rows[0] != ["id", "label", "x", "y", "cluster", "weight<Occurrences>", "weight<Total link strength>"] or len(rows) != k + 1:
        fail("vosviewer map header")
    for i, r in enumerate(rows[1:]):
        strength = sum(coocc[i][j] for j in range(k) if j != i and coocc[min(i, j)][max(i, j)] > 0)
        if (int(r[0]), r[1], (float(r[2]), float(r[3])), int(r[4]), float(r[5])) != (i + 1, map_labels[i], points[i], cluster[i], frequency[i]) \
                or abs(float(r[6]) - strength) > 1e-6:
            fail("vosviewer map row %r" % r)
    # VOSviewer network: no header, id1 id2 strength.
    got = {}
    with open(path("vosviewer_network.txt"), encoding="utf-8", newline="") as f:
        for r in csv.reader(f, delimiter="\t"):
            a, b = int(r[0]), int(r[1])
            if not 1 <= a < b <= k or len(r) != 3:
                fail("vosviewer network row %r" % r)
            got[(a - 1, b - 1)] = float(r[2])
    if got != coocc_pairs:
        fail("vosviewer network strengths")
    print("vosviewer_map.txt and vosviewer_network.txt:", k, "items", len(got), "links")

    # clusters.csv: per word, numbered from the largest cluster down.
    with open(path("clusters.csv"), encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    if [int(r["cluster"]) for r in rows] != cluster:
        fail("clusters.csv clusters differ from the graphml")
    sizes = [cluster.count(c) for c in range(1, max(cluster) + 1)]
    if sorted(sizes, reverse=True) != sizes or min(sizes) < 1:
        fail("cluster numbers are not from the largest down: %r" % sizes)
    for i, r in enumerate(rows):
        linked = [cosine[min(i, j)][max(i, j)] for j in range(k) if j != i and cosine[min(i, j)][max(i, j)] > 0]
        if (r["varname"], r["label"], float(r["frequency"]), int(r["degree"])) != (words[i][1].rstrip(), map_labels[i], frequency[i], len(linked)) \
                or abs(float(r["strength"]) - sum(linked)) > 1e-6 \
                or abs(float(r["total_link_strength"]) - sum(coocc[min(i, j)][max(i, j)] for j in range(k) if j != i)) > 1e-6:
            fail("clusters.csv row %r" % r)
    # themes.csv: size, top words, centrality and density from the cosine table.
    with open(path("themes.csv"), encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    if len(rows) != len(sizes):
        fail("themes.csv rows")
    for r in rows:
        c = int(r["cluster"])
        members = [i for i in range(k) if cluster[i] == c]
        # Named by the most central terms (strength inside the cluster), a phrase in the
        # place of the terms inside it.
        def inside_of(part, whole):
            return len(part) < len(whole) and (" " + part + " ") in (" " + whole + " ")
        strength_in = {i: sum(cosine[min(i, j)][max(i, j)] for j in members if j != i) for i in members}
        stored = {i: words[i][0].rstrip() for i in members}
        top = []
        for i in sorted(members, key=lambda i: (-strength_in[i], -frequency[i], i)):
            if len(top) == 5:
                break
            if any(inside_of(stored[i], stored[t]) for t in top):
                continue
            inside = [n for n, t in enumerate(top) if inside_of(stored[t], stored[i])]
            if inside:
                top[inside[0]] = i
                top = [t for n, t in enumerate(top) if n not in inside[1:]]
            else:
                top.append(i)
        inside = [cosine[i][j] for i in members for j in members if i < j]
        central = sum(cosine[min(i, j)][max(i, j)] for i in members for j in range(k) if cluster[j] != c)
        density = sum(inside) / len(inside) if inside else 0
        want_words = [map_labels[i] for i in top] + [""] * (5 - len(top))
        if int(r["size"]) != len(members) or [r["word%d" % n] for n in range(1, 6)] != want_words \
                or r["name"] != ", ".join(map_labels[i] for i in top[:2]) \
                or abs(float(r["centrality"]) - central) > 1e-6 or abs(float(r["density"]) - density) > 1e-6:
            fail("themes.csv row %r" % r)
    print("clusters.csv and themes.csv:", len(sizes), "clusters")

g = igraph.Graph.Read_Pajek(path(NET))
weights = g.es["weight"] if g.ecount() else None
ours = g.modularity([c - 1 for c in cluster], weights=weights)
theirs = g.modularity(g.community_multilevel(weights=weights).membership, weights=weights) if g.ecount() else 0
print("modularity hl %.6f igraph %.6f" % (ours, theirs))
