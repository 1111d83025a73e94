#!/usr/bin/env python3
"""Writes the JSON files the jsonglow benchmark reads, each shaped like a kind of
document met in practice: a shop catalogue, a map of routes and areas, a social
feed and a dependency lock file. Seeded, so running it again gives the same bytes.

    python3 bench/data/make_data.py   # from the repository root
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(17)

WORDS = ("river stone lamp cedar orbit velvet harbor maple signal copper meadow "
         "lantern quartz willow ember falcon summit glacier prism tundra cobalt "
         "saffron juniper canyon beacon").split()
ACCENTED = ["café", "naïve", "Zürich", "São Paulo", "Kraków", "smörgåsbord",
            "東京", "서울", "Москва", "Αθήνα", "€", "→", "✓", "😀", "🚲"]


def words(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def sentence():
    parts = [words(rng.randint(3, 12))]
    if rng.random() < 0.4:
        parts.append(rng.choice(ACCENTED))
    if rng.random() < 0.2:
        parts.append('"' + words(2) + '"')
    if rng.random() < 0.1:
        parts.append("line\nbreak\ttab \\ slash/")
    return " ".join(parts)


def catalogue():
    items = []
    for i in range(1000):
        items.append({
            "sku": "SKU-%06d" % (i * 37 % 1000000),
            "title": words(rng.randint(2, 5)).title(),
            "description": sentence(),
            "price": round(rng.uniform(0.5, 900), 2),
            "currency": rng.choice(["EUR", "USD", "GBP", "JPY"]),
            "stock": rng.randint(0, 5000),
            "rating": round(rng.uniform(1, 5), 1),
            "available": rng.random() < 0.8,
            "tags": [rng.choice(WORDS) for _ in range(rng.randint(0, 5))],
            "dimensions": {"w": rng.randint(1, 200), "h": rng.randint(1, 200),
                           "d": rng.randint(1, 200), "unit": "mm"},
            "discontinued": None if rng.random() < 0.7 else "2023-%02d-01" % rng.randint(1, 12),
        })
    return {"store": "north", "generated": "2024-06-01T12:00:00Z", "items": items}


def routes():
    features = []
    for i in range(250):
        lon, lat = rng.uniform(-10, 30), rng.uniform(35, 60)
        kind = rng.choice(["LineString", "Polygon"])
        coords = []
        for _ in range(rng.randint(20, 90)):
            lon += rng.uniform(-0.01, 0.01)
            lat += rng.uniform(-0.01, 0.01)
            coords.append([round(lon, 6), round(lat, 6)])
        if kind == "Polygon":
            coords.append(coords[0])
            coords = [coords]
        features.append({
            "type": "Feature",
            "id": i,
            "properties": {"name": words(2).title(), "highway": rng.choice(["primary", "residential", "cycleway"]),
                           "lanes": rng.randint(1, 4), "surface": rng.choice(["asphalt", "gravel"])},
            "geometry": {"type": kind, "coordinates": coords},
        })
    return {"type": "FeatureCollection", "features": features}


def feed():
    users = [{"id": 10_000_000_000 + k * 7919, "handle": "user_%d" % k,
              "name": words(2).title() + " " + rng.choice(ACCENTED),
              "followers": rng.randint(0, 2_000_000), "verified": rng.random() < 0.1}
             for k in range(60)]
    posts = []
    for i in range(900):
        posts.append({
            "id": 1_700_000_000_000_000_000 + i * 104729,
            "created_at": "2024-05-%02dT%02d:%02d:%02dZ" % (rng.randint(1, 28), rng.randint(0, 23),
                                                           rng.randint(0, 59), rng.randint(0, 59)),
            "text": sentence() + " " + sentence(),
            "user": rng.choice(users),
            "reply_to": None if rng.random() < 0.6 else 1_700_000_000_000_000_000 + rng.randint(0, i + 1) * 104729,
            "counts": {"likes": rng.randint(0, 90000), "reposts": rng.randint(0, 9000)},
            "lang": rng.choice(["en", "de", "fr", "ja", "pt"]),
            "entities": {"urls": ["https://example.org/%s/%d" % (rng.choice(WORDS), rng.randint(1, 999))
                                  for _ in range(rng.randint(0, 2))],
                         "mentions": ["@user_%d" % rng.randint(0, 59) for _ in range(rng.randint(0, 3))]},
        })
    return {"posts": posts, "next_cursor": "c2Vjb25kLXBhZ2U="}


def lockfile():
    packages = {}
    for i in range(1500):
        name = "%s-%s" % (rng.choice(WORDS), rng.choice(WORDS)) + ("" if i % 3 else "-%d" % i)
        version = "%d.%d.%d" % (rng.randint(0, 9), rng.randint(0, 30), rng.randint(0, 60))
        packages["node_modules/" + name] = {
            "version": version,
            "resolved": "https://registry.example.com/%s/-/%s-%s.tgz" % (name, name, version),
            "integrity": "sha512-" + "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") for _ in range(64)),
            "dev": rng.random() < 0.5,
            "dependencies": {"%s-%s" % (rng.choice(WORDS), rng.choice(WORDS)): "^%d.%d.0" % (rng.randint(0, 9), rng.randint(0, 20))
                             for _ in range(rng.randint(0, 4))},
            "engines": {"node": ">=%d" % rng.choice([12, 14, 16, 18])},
        }
    return {"name": "app", "version": "1.0.0", "lockfileVersion": 3, "requires": True, "packages": packages}


for name, doc in [("catalogue", catalogue()), ("routes", routes()), ("feed", feed()), ("lockfile", lockfile())]:
    with open(os.path.join(HERE, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=(name == "feed"), indent=None if name == "routes" else 1)
        f.write("\n")
