#!/usr/bin/python3
"""RMSD, lDDT and INF of every bundled model against its solution, computed here with numpy
from the PDB and 3DNA files alone, compared with what `zelvanor score --3dna-beside` writes
(within 1e-6). Residues correspond by chain and number; where the program matched them by an
alignment (a model with residues the solution lacks), through the pairs of residues it reports,
which must then agree on every residue name.

    independent_metrics.py ZELVANOR EXAMPLES_DIR
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

TOLERANCE = 1e-6


def heavy_atoms(path):
    """{(chain, number+icode): {atom name: xyz}} of the first model, residues with P or C4'
    only, in file order; the first alternate location of each atom."""
    residues = {}
    alt_of = {}
    for line in open(path):
        if line.startswith("ENDMDL"):
            break
        if not line.startswith(("ATOM  ", "HETATM")):
            continue
        element = line[76:78].strip() if len(line) > 76 else ""
        name = line[12:16]
        if (element or name.strip().lstrip("0123456789")[:1]) in ("H", "D"):
            continue
        key = (line[21], line[22:26].strip() + line[26].strip())
        alt = line[16]
        if alt != " ":
            if alt_of.setdefault(key, alt) != alt:
                continue
        atoms = residues.setdefault(key, {})
        atoms.setdefault(name, np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])]))
    return {key: atoms for key, atoms in residues.items() if " P  " in atoms or " C4'" in atoms}


def kabsch_rmsd(a, b):
    a = a - a.mean(axis=0)
    b = b - b.mean(axis=0)
    u, s, vt = np.linalg.svd(a.T @ b)
    d = np.sign(np.linalg.det(u @ vt))
    s[-1] *= d
    return math.sqrt(max(0.0, ((a * a).sum() + (b * b).sum() - 2.0 * s.sum()) / len(a)))


def rmsd(reference, model):
    pairs = [(atoms[name], model[key][name]) for key, atoms in reference.items() if key in model
             for name in atoms if name in model[key]]
    return kabsch_rmsd(np.array([p[1] for p in pairs]), np.array([p[0] for p in pairs])), len(pairs)


def lddt(reference, model):
    keys, names, residue = [], [], []
    for r, (key, atoms) in enumerate(reference.items()):
        for name in atoms:
            keys.append(key)
            names.append(name)
            residue.append(r)
    ref = np.array([reference[k][n] for k, n in zip(keys, names)])
    present = np.array([k in model and n in model[k] for k, n in zip(keys, names)])
    mod = np.array([model[k][n] if p else [np.nan] * 3 for k, n, p in zip(keys, names, present)])
    residue = np.array(residue)
    d_ref = np.linalg.norm(ref[:, None, :] - ref[None, :, :], axis=2)
    d_mod = np.linalg.norm(mod[:, None, :] - mod[None, :, :], axis=2)
    counted = (d_ref < 15.0) & (residue[:, None] != residue[None, :])
    both = present[:, None] & present[None, :]
    difference = np.where(both, np.abs(d_mod - d_ref), np.inf)
    kept = sum(((difference < t) & counted).astype(float) for t in (0.5, 1.0, 2.0, 4.0)) / 4.0
    total = kept.sum() / counted.sum()
    per_residue = []
    for r in range(len(reference)):
        rows = residue == r
        n = counted[rows].sum()
        per_residue.append(kept[rows].sum() / n if n else None)
    return total, per_residue


PAIR = re.compile(r">(.+?):\.*([^:]+?)_?:\[[^\]]*\](.)(.{5})(.)\[[^\]]*\]:\.*([^:]+?)_?:(.+?)<")


def base_pairs(out_path):
    """Unordered residue pairs of a 3DNA output, and whether each is drawn with '-----'."""
    pairs = {}
    lines = open(out_path).read().splitlines()
    inside = False
    for line in lines:
        if "Strand I" in line and "Strand II" in line and "Helix" in line:
            inside = True
            continue
        if inside and (not line.strip() or line.startswith("*")):
            inside = False
        if not inside:
            continue
        m = PAIR.search(line)
        if not m:
            continue
        a = (m.group(1), m.group(2).replace(".", "").replace("_", ""))
        b = (m.group(7), m.group(6).replace(".", "").replace("_", ""))
        if a == b:
            continue
        pairs.setdefault(frozenset((a, b)), m.group(4) == "-----")
    return pairs


def inf(reference, model, kind):
    ref = {p for p, wc in reference.items() if kind == "all" or wc == (kind == "wc")}
    mod = {p for p, wc in model.items() if kind == "all" or wc == (kind == "wc")}
    if not ref and not mod:
        return None
    shared = len(ref & mod)
    if shared == 0:
        return 0.0
    return math.sqrt(shared / len(mod) * shared / len(ref))


def close(name, expected, got, failures, where):
    if expected is None or got is None:
        if expected is not got:
            failures.append("%s %s: expected %r, the program wrote %r" % (where, name, expected, got))
    elif abs(expected - got) > TOLERANCE:
        failures.append("%s %s: expected %.9f, the program wrote %.9f" % (where, name, expected, got))


def main():
    exe, examples = sys.argv[1], sys.argv[2]
    puzzles = os.path.join(examples, "puzzles")
    failures, checked = [], 0
    with tempfile.TemporaryDirectory() as work:
        for target in sorted(os.listdir(puzzles)):
            folder = os.path.join(puzzles, target)
            if not os.path.isdir(folder):
                continue
            pdbs = sorted(f for f in os.listdir(folder) if f.endswith(".pdb"))
            solution = [f for f in pdbs if "solution" in f][0]
            models = [f for f in pdbs if f != solution]
            out = os.path.join(work, target + ".json")
            subprocess.run([exe, "score", "--3dna-beside", os.path.join(folder, solution)] +
                           [os.path.join(folder, m) for m in models] + ["--json", out], check=True,
                           stdout=subprocess.DEVNULL)
            rows = {os.path.basename(row["model"]): row for row in json.load(open(out))["models"]}
            reference = heavy_atoms(os.path.join(folder, solution))
            reference_pairs = base_pairs(os.path.join(folder, solution[:-4] + ".out"))
            for m in models:
                row, where = rows[m], target + "/" + m
                model = heavy_atoms(os.path.join(folder, m))
                matched = {}
                for entry in row["residues"]:
                    ref, mod = entry["reference"], entry["model"]
                    if mod is None:
                        continue
                    if row["correspondence"] == "numbering" and (ref["chain"], ref["number"]) != (mod["chain"], mod["number"]):
                        failures.append("%s: numbering matched %r with %r" % (where, ref, mod))
                    if row["correspondence"] == "alignment" and ref["name"] != mod["name"]:
                        failures.append("%s: the alignment matched %r with %r" % (where, ref, mod))
                    matched[(mod["chain"], mod["number"] + mod["insertion_code"])] = (
                        ref["chain"], ref["number"] + ref["insertion_code"])
                # The model's residues under the names of their reference counterparts.
                model = {matched[key]: atoms for key, atoms in model.items() if key in matched}
                value, atoms = rmsd(reference, model)
                close("rmsd", value, row["rmsd"], failures, where)
                if atoms != row["rmsd_atoms"]:
                    failures.append("%s rmsd_atoms: expected %d, the program wrote %d" % (where, atoms, row["rmsd_atoms"]))
                total, per_residue = lddt(reference, model)
                close("lddt", total, row["lddt"], failures, where)
                for k, (expected, written) in enumerate(zip(per_residue, row["residues"])):
                    close("lddt of residue %d" % (k + 1), expected, written["lddt"], failures, where)
                model_pairs = {}
                for pair, wc in base_pairs(os.path.join(folder, m[:-4] + ".out")).items():
                    ends = [matched.get(end, ("unmatched",) + end) for end in pair]
                    model_pairs[frozenset(ends)] = wc
                for kind, key in (("all", "inf_all"), ("wc", "inf_wc"), ("nwc", "inf_nwc")):
                    close(key, inf(reference_pairs, model_pairs, kind), row[key], failures, where)
                all_inf = inf(reference_pairs, model_pairs, "all")
                close("di", value / all_inf if all_inf else None, row["di"], failures, where)
                checked += 1
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (checked - len({f.split(" ")[0] for f in failures}), len({f.split(" ")[0] for f in failures})))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
