"""The Python pipeline that bench/lean_run_bench.sh measures hl run --tables words against:
hl's counting rules as regular expressions, scikit-learn's CountVectorizer with the word
list as its vocabulary, the co-occurrences X.T @ X, the cosines, igraph's multilevel
clusters and Fruchterman-Reingold layout, CSV and GraphML out.

usage: lean_run_pipeline.py WORDS TITLES OUTDIR
"""
import re
import sys

import igraph
import numpy as np
from sklearn.feature_extraction.text import CountVectorizer

NOT_KEPT = re.compile(r"[^A-Z0-9 #&@]")
WORD_END_S = re.compile(r"S+(?= |$)")
WORD_END_EN = re.compile(r"(?:EN)+(?= |$)")


def normalised(line, limit):
    text = NOT_KEPT.sub("", line[:limit].upper())
    if not text.startswith("EN "):
        text = WORD_END_EN.sub("", WORD_END_S.sub("", text))
    return text


def main(words_file, titles_file, out):
    vocabulary = []
    with open(words_file, encoding="latin-1") as f:
        for line in f:
            word = normalised(line.rstrip("\r\n"), 40).strip()
            if len(word) >= 2 and word != "EN" and word not in vocabulary:
                vocabulary.append(word)
    longest = max(w.count(" ") + 1 for w in vocabulary)
    vectorizer = CountVectorizer(vocabulary=vocabulary, lowercase=False,
                                 token_pattern=r"[^ ]+", ngram_range=(1, longest),
                                 preprocessor=lambda t: normalised(t, 999))
    with open(titles_file, encoding="latin-1") as f:
        x = vectorizer.transform(line.rstrip("\r\n") for line in f)
    cooccurrences = (x.T @ x).toarray().astype(np.float64)
    squares = np.sqrt(np.diag(cooccurrences))
    with np.errstate(divide="ignore", invalid="ignore"):
        cosines = np.nan_to_num(cooccurrences / np.outer(squares, squares))
    np.fill_diagonal(cosines, 0)
    np.savetxt(f"{out}/cooccurrences.csv", cooccurrences, fmt="%d", delimiter=",")
    np.savetxt(f"{out}/cosines.csv", cosines, fmt="%.6f", delimiter=",")

    rows, cols = np.nonzero(np.triu(cosines, 1))
    graph = igraph.Graph(n=len(vocabulary), edges=list(zip(rows.tolist(), cols.tolist())))
    graph.vs["label"] = vocabulary
    graph.es["weight"] = cosines[rows, cols].tolist()
    clusters = graph.community_multilevel(weights="weight")
    layout = graph.layout_fruchterman_reingold(weights="weight")
    graph.vs["cluster"] = clusters.membership
    graph.vs["x"] = [p[0] for p in layout]
    graph.vs["y"] = [p[1] for p in layout]
    graph.write_graphml(f"{out}/cosines.graphml")
    with open(f"{out}/clusters.csv", "w") as f:
        f.write("word,cluster,x,y\n")
        for w, c, p in zip(vocabulary, clusters.membership, layout):
            f.write(f'"{w}",{c},{p[0]:.6f},{p[1]:.6f}\n')


if __name__ == "__main__":
    main(*sys.argv[1:4])
