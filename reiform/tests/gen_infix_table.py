#!/usr/bin/env python3
"""Prints the table of operator chains and their grouping used by InfixTest.cpp.

Random chains over + - * / ** are grouped by Python's own parser (ast.parse), which
gives + and - left-associative precedence 6, * and / left-associative precedence 7,
and ** right-associative precedence 8 relative to each other. Each row is the chain
as written and its grouping in prefix form, "(op left right)". Run once; the output
is pasted into the test source.
"""
import ast
import random

OPS = ["+", "-", "*", "/", "**"]
SYMBOL = {ast.Add: "+", ast.Sub: "-", ast.Mult: "*", ast.Div: "/", ast.Pow: "**"}


def prefix(node):
    if isinstance(node, ast.Name):
        return node.id
    assert isinstance(node, ast.BinOp)
    return "(%s %s %s)" % (SYMBOL[type(node.op)], prefix(node.left), prefix(node.right))


def main():
    rng = random.Random(20261217)
    for _ in range(80):
        n = rng.randint(1, 7)
        names = [chr(ord("a") + i) for i in range(n + 1)]
        parts = [names[0]]
        for i in range(n):
            parts += [rng.choice(OPS), names[i + 1]]
        chain = " ".join(parts)
        tree = ast.parse(chain, mode="eval").body
        print('    {"%s", "%s"},' % (chain, prefix(tree)))


if __name__ == "__main__":
    main()
