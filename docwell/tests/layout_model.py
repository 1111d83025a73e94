#!/usr/bin/env python3
"""An independent model of the fitting layouts, used once to write the expected
streams of LayoutModelCases.inc (run: python3 layout_model.py > LayoutModelCases.inc).

It lays out generated documents the straightforward way (a recursive engine over
memoised lazy cells) under the first-line and the look-ahead predicates, at several
page widths, and writes one C++ initialiser per case:

    {"<document>", <smart?>, <line length, -1 for an unbounded page>, <ribbon>, "<stream>"},

Documents are prefix token lists: E empty, F fail, L hard line, C<code> char,
T<n>:<text> text, A x y flat-alternative, + x y concatenation, N<i> x nest,
U x y union, @<k> x annotated, c / n / w the column, nesting and page-width
functions that give the decimal text of their argument ("u" for an unbounded page).
Streams are space-separated elements: c<code>, t<n>:<text>, l<indent>, p<k> (push),
q (pop), E (end), F (failure).
"""

import math
import random
import sys

sys.setrecursionlimit(100000)


class Lazy:
    def __init__(self, thunk):
        self.thunk = thunk
        self.done = False
        self.value = None

    def force(self):
        if not self.done:
            self.value = self.thunk()
            self.done = True
            self.thunk = None
        return self.value


def ready(value):
    cell = Lazy(None)
    cell.done = True
    cell.value = value
    return cell


# A cell is (element, rest) with rest a Lazy cell; SEmpty and SFail have rest None.

def text_doc(s):
    return ("text", len(s), s)


def layout(pred, width, doc):
    def best(pipe, c, l):
        return Lazy(lambda: step(pipe, c, l))

    def step(pipe, c, l):
        if pipe is None:
            return (("E",), None)
        if pipe[0] == "undo":
            return (("q",), best(pipe[1], c, l))
        _, i, d, r = pipe
        k = d[0]
        if k == "fail":
            return (("F",), None)
        if k == "empty":
            return step(r, c, l)
        if k == "char":
            return (("c", d[1]), best(r, c + 1, l))
        if k == "text":
            return (("t", d[1], d[2]), best(r, c + d[1], l))
        if k == "line":
            s = step(r, i, i)
            first = s[0][0]
            indent = 0 if first in ("E", "l") else i
            return (("l", indent), ready(s))
        if k == "flatalt":
            return step(("cons", i, d[1], r), c, l)
        if k == "cat":
            return step(("cons", i, d[1], ("cons", i, d[2], r)), c, l)
        if k == "nest":
            return step(("cons", i + d[1], d[2], r), c, l)
        if k == "union":
            x = best(("cons", i, d[1], r), c, l)
            y = best(("cons", i, d[2], r), c, l)
            chosen = x if pred(l, c, Lazy(lambda: first_line_indent(y)), x) else y
            return chosen.force()
        if k == "column":
            return step(("cons", i, text_doc(str(c)), r), c, l)
        if k == "nesting":
            return step(("cons", i, text_doc(str(i)), r), c, l)
        if k == "pagewidth":
            return step(("cons", i, text_doc("u" if width is None else str(width[0])), r), c, l)
        if k == "ann":
            return (("p", d[1]), best(("cons", i, d[2], ("undo", r)), c, l))
        raise ValueError(k)

    return best(("cons", 0, doc, None), 0, 0)


def first_line_indent(cell):
    while True:
        e, rest = cell.force()
        if e[0] in ("p", "q"):
            cell = rest
            continue
        return e[1] if e[0] == "l" else None


def remaining_width(L, f, l, c):
    ribbon = max(0, min(L, math.floor(L * f)))
    return min(L - c, l + ribbon - c)


def fits(w, cell):
    while True:
        if w < 0:
            return False
        e, rest = cell.force()
        k = e[0]
        if k == "F":
            return False
        if k in ("E", "l"):
            return True
        if k == "c":
            w -= 1
        elif k == "t":
            w -= e[1]
        cell = rest


def fails_on_first_line(cell):
    while True:
        e, rest = cell.force()
        if e[0] == "F":
            return True
        if e[0] in ("E", "l"):
            return False
        cell = rest


def pretty_pred(width):
    if width is None:
        return lambda l, c, j, x: not fails_on_first_line(x)
    L, f = width
    return lambda l, c, j, x: fits(remaining_width(L, f, l, c), x)


def smart_pred(width):
    if width is None:
        return pretty_pred(None)
    L, f = width

    def pred(l, c, j, x):
        w = remaining_width(L, f, l, c)
        m = None
        cell = x
        while True:
            if w < 0:
                return False
            e, rest = cell.force()
            k = e[0]
            if k == "F":
                return False
            if k == "E":
                return True
            if k == "c":
                w -= 1
            elif k == "t":
                w -= e[1]
            elif k == "l":
                if m is None:
                    fj = j.force()
                    m = c if fj is None else min(c, fj)
                if m >= e[1]:
                    return True
                w = L - e[1]
            cell = rest

    return pred


def stream_tokens(cell):
    out = []
    while True:
        e, rest = cell.force()
        k = e[0]
        if k == "c":
            out.append("c%d" % ord(e[1]))
        elif k == "t":
            out.append("t%d:%s" % (e[1], e[2]))
        elif k == "l":
            out.append("l%d" % e[1])
        elif k == "p":
            out.append("p%d" % e[1])
        else:
            out.append(k)
        if rest is None:
            return " ".join(out)
        cell = rest


# ---------------------------------------------------------------------------
# Documents

def flat(d):
    k = d[0]
    if k == "line":
        return ("fail",)
    if k == "flatalt":
        return flat(d[2])
    if k == "union":
        return flat(d[1])
    if k == "cat":
        return ("cat", flat(d[1]), flat(d[2]))
    if k == "nest":
        return ("nest", d[1], flat(d[2]))
    if k == "ann":
        return ("ann", d[1], flat(d[2]))
    return d


WORDS = ["a", "bc", "def", "ghij", "klmnopq", "rs", "tuvwxyzab"]


def generate(rng, depth):
    if depth <= 0 or rng.random() < 0.2:
        r = rng.random()
        if r < 0.45:
            w = rng.choice(WORDS)
            return ("char", w) if len(w) == 1 else text_doc(w)
        if r < 0.65:
            return ("flatalt", ("line",), ("char", " "))  # a line break that flattens to a space
        if r < 0.72:
            return ("line",)
        if r < 0.77:
            return ("empty",)
        if r < 0.80:
            return ("fail",)
        return (rng.choice(["column", "nesting", "pagewidth"]),)
    r = rng.random()
    if r < 0.45:
        return ("cat", generate(rng, depth - 1), generate(rng, depth - 1))
    if r < 0.6:
        return ("nest", rng.choice([1, 2, 4, -1]), generate(rng, depth - 1))
    if r < 0.8:
        b = generate(rng, depth - 1)
        return ("union", flat(b), b)  # as grouping builds it
    if r < 0.87:
        return ("union", generate(rng, depth - 1), generate(rng, depth - 1))
    return ("ann", rng.randrange(10), generate(rng, depth - 1))


def serialise(d, out):
    k = d[0]
    if k == "empty":
        out.append("E")
    elif k == "fail":
        out.append("F")
    elif k == "line":
        out.append("L")
    elif k == "char":
        out.append("C%d" % ord(d[1]))
    elif k == "text":
        out.append("T%d:%s" % (d[1], d[2]))
    elif k in ("flatalt", "cat", "union"):
        out.append({"flatalt": "A", "cat": "+", "union": "U"}[k])
        serialise(d[1], out)
        serialise(d[2], out)
    elif k == "nest":
        out.append("N%d" % d[1])
        serialise(d[2], out)
    elif k == "ann":
        out.append("@%d" % d[1])
        serialise(d[2], out)
    else:
        out.append({"column": "c", "nesting": "n", "pagewidth": "w"}[k])
    return out


def main():
    print("// Generated by layout_model.py; do not edit.")
    rng = random.Random(20261217)
    widths = [(8, 1.0), (16, 0.5), (30, 1.0), None]
    for _ in range(160):
        doc = generate(rng, rng.randrange(3, 8))
        if rng.random() < 0.4:
            # A choice followed by deeper-indented lines: where the two predicates part.
            tail = ("cat", ("line",), generate(rng, rng.randrange(2, 6)))
            doc = ("cat", doc, ("nest", rng.choice([2, 4, 6]), tail))
        text = " ".join(serialise(doc, []))
        for mode, make in (("pretty", pretty_pred), ("smart", smart_pred)):
            for w in widths:
                stream = stream_tokens(layout(make(w), w, doc))
                length = -1 if w is None else w[0]
                ribbon = 0.0 if w is None else w[1]
                smart = "true" if mode == "smart" else "false"
                print('{"%s", %s, %d, %r, "%s"},' % (text, smart, length, ribbon, stream))


if __name__ == "__main__":
    main()
