"""Checks the --superposed folder of a `zelvanor score` run against the run's inputs.

Usage (from the folder the run started in):
  superposed_check.py FOLDER PML SCORE_JSON
The reference and every model of SCORE_JSON are read from their input files (the first model,
the chains the row names); each must be in FOLDER with every atom, the model moved by the row's
rotation and translation. PyMOL then runs PML headless: one object per structure, each with the
input's atom count and chains. Prints "ok" and exits 0, or what is wrong and exits 1.
"""
import gzip
import json
import os
import re
import shlex
import sys


def fail(message):
    print(message)
    sys.exit(1)


def text_of(path):
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return data.decode("utf-8", "replace")


def is_mmcif(text):
    for line in text.splitlines():
        if line.strip() and not line.startswith("#"):
            return line.startswith("data_")
    return False


def mmcif_atoms(text):
    """(chain, atom name, x, y, z) of model 1 from the _atom_site loop, author names first."""
    lines = text.splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith("_atom_site."))
    tags = []
    while lines[at].startswith("_atom_site."):
        tags.append(lines[at].split()[0][len("_atom_site."):])
        at += 1
    column = {tag: i for i, tag in enumerate(tags)}
    atoms = []
    model = None
    while at < len(lines) and lines[at].strip() and not lines[at].startswith(("#", "loop_", "_")):
        values = shlex.split(lines[at], posix=False)
        at += 1
        number = values[column["pdbx_PDB_model_num"]] if "pdbx_PDB_model_num" in column else "1"
        model = model or number
        if number != model:
            continue
        chain = values[column["auth_asym_id"]] if "auth_asym_id" in column else values[column["label_asym_id"]]
        name = values[column["auth_atom_id"]] if "auth_atom_id" in column else values[column["label_atom_id"]]
        atoms.append((chain, name.strip('"\''), float(values[column["Cartn_x"]]), float(values[column["Cartn_y"]]),
                      float(values[column["Cartn_z"]])))
    return atoms


def pdb_atoms(text):
    atoms = []
    for line in text.splitlines():
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM  ", "HETATM")):
            atoms.append((line[21], line[12:16].strip(), float(line[30:38]), float(line[38:46]), float(line[46:54])))
    return atoms


def atoms_of(path, chains=None):
    text = text_of(path)
    atoms = mmcif_atoms(text) if is_mmcif(text) else pdb_atoms(text)
    if chains is not None:
        atoms = [atom for atom in atoms if atom[0] in chains]
    # The program keeps a file's chains in order of their names, as it reads them.
    order = sorted(set(atom[0] for atom in atoms), key=lambda chain: [atom[0] for atom in atoms].index(chain))
    return [atom for chain in order for atom in atoms if atom[0] == chain]


def main(folder, pml, score_json):
    score = json.load(open(score_json))
    loads = re.findall(r"^load (\S+), (\S+)$", open(pml).read(), re.M)
    if len(loads) != 1 + len(score["models"]):
        fail("the script loads %d files for %d structures" % (len(loads), 1 + len(score["models"])))
    expected = {}
    structures = [(score["reference"], None, None, None)] + [
        (row["model"], row["chains"].split(","), row["rotation"], row["translation"]) for row in score["models"]]
    files = {os.path.splitext(file)[0]: (file, object_name) for file, object_name in loads}
    for index, (label, chains, rotation, translation) in enumerate(structures):
        path = label.split("#")[0]
        stem = os.path.basename(path)
        stem = stem[:-3] if stem.endswith(".gz") else stem
        stem = os.path.splitext(stem)[0] + ("_model" + label.split("#")[1] if "#" in label else "")
        stem += "_superposed" if index > 0 else ""
        if stem not in files:
            fail("no file %s.* for %s among %s" % (stem, label, sorted(files)))
        file, object_name = files[stem]
        source = atoms_of(path, chains)
        written = atoms_of(os.path.join(folder, file))
        if len(written) != len(source):
            fail("%s holds %d atoms, %s %d" % (file, len(written), path, len(source)))
        for (chain, name, x, y, z), (chain2, name2, x2, y2, z2) in zip(source, written):
            if (chain, name) != (chain2, name2):
                fail("%s: atom %s %s written as %s %s" % (file, chain, name, chain2, name2))
            if rotation is not None:
                r, t = rotation, translation
                x, y, z = (t[0] + r[0][0] * x + r[0][1] * y + r[0][2] * z,
                           t[1] + r[1][0] * x + r[1][1] * y + r[1][2] * z,
                           t[2] + r[2][0] * x + r[2][1] * y + r[2][2] * z)
            if max(abs(x - x2), abs(y - y2), abs(z - z2)) > 0.0015:
                fail("%s: atom %s %s at %s, expected %s" % (file, chain, name, (x2, y2, z2), (x, y, z)))
        expected[object_name] = (len(source), sorted(set(atom[0] for atom in source)))

    from pymol import cmd
    os.chdir(folder)
    cmd.load(os.path.basename(pml))
    objects = cmd.get_object_list()
    if sorted(objects) != sorted(expected):
        fail("PyMOL objects %s, expected %s" % (objects, sorted(expected)))
    for name, (count, chains) in expected.items():
        if cmd.count_atoms(name) != count:
            fail("PyMOL object %s has %d atoms, expected %d" % (name, cmd.count_atoms(name), count))
        if sorted(cmd.get_chains(name)) != chains:
            fail("PyMOL object %s has chains %s, expected %s" % (name, cmd.get_chains(name), chains))
    print("ok")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        fail(__doc__)
    main(*sys.argv[1:])
