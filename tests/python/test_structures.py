"""What a loaded structure holds, the built-in annotation and the superposed coordinates,
checked against the bundled 3DNA output, the PDB text and the program's written files."""

import re
import warnings

import numpy

import zelvanor
from conftest import puzzle, run_program

SOLUTION, SOLUTION_3DNA = puzzle("rp01/1_solution_0_rpr")
MODEL, MODEL_3DNA = puzzle("rp01/1_bujnicki_1_rpr")

PAIR_LINE = re.compile(r">(?P<chain1>[^:]+):\.*(?P<number1>[^:_.]+)_?:\[\.*(?P<name1>[^\]]+)\](?P<base1>.)"
                       r"(?P<pair_type>.{5})(?P<base2>.)\[\.*(?P<name2>[^\]]+)\]:\.*(?P<number2>[^:_.]+)_?:"
                       r"(?P<chain2>[^<]+)<")


def pairs_of_3dna_file(path):
    """The pair lines of 3DNA output's base-pair block, read here independently of the engine."""
    records, inside = [], False
    for line in open(path):
        line = line.rstrip("\n")
        if "Strand I" in line and "Strand II" in line and "Helix" in line:
            inside = True
            continue
        if inside and (not line.strip() or line.startswith("*")):
            break
        if inside:
            record = PAIR_LINE.search(line).groupdict()
            record["helix"] = line[71] if len(line) > 71 else " "
            records.append(record)
    return records


def test_the_annotation_gives_the_lines_3dna_gives():
    records = zelvanor.annotate(SOLUTION)
    assert records == pairs_of_3dna_file(SOLUTION_3DNA)
    assert len(records) > 10


def test_the_annotation_of_one_chain_has_only_its_pairs():
    records = zelvanor.annotate(SOLUTION, chains="A")
    assert all(r["chain1"] == "A" and r["chain2"] == "A" for r in records)


def test_a_structure_holds_the_nucleotides_sequences_and_pairs_of_its_files():
    structure = zelvanor.load(SOLUTION, chains="AB", base_pairs=SOLUTION_3DNA)
    # The PDB text read here: one residue per C4' atom, in file order.
    sequences = {}
    for line in open(SOLUTION):
        if line.startswith(("ATOM", "HETATM")) and line[12:16] == " C4'":
            sequences.setdefault(line[21], []).append(line[17:20].strip())
    assert structure.chains == sorted(sequences)
    assert structure.nucleotide_count == sum(len(names) for names in sequences.values())
    assert structure.sequences == {chain: "".join(names) for chain, names in sequences.items()}
    # Every pair of the 3DNA block once, whichever end the file names first.
    def ends(r):
        return frozenset([(r["chain1"], r["number1"]), (r["chain2"], r["number2"])])
    assert sorted(map(sorted, map(ends, structure.base_pairs))) == sorted(
        map(sorted, map(ends, pairs_of_3dna_file(SOLUTION_3DNA))))
    assert structure.name == "1_so-AB"
    assert structure.base_pair_file == SOLUTION_3DNA
    assert structure.coordinates.shape == (len(structure.atoms["atom_name"]), 3)


def test_every_gssu_nucleotide_is_a_nucleotide_of_the_structure():
    structure = zelvanor.load(SOLUTION, chains="AB", base_pairs=SOLUTION_3DNA)
    assert structure.gssus
    for gssu in structure.gssus:
        entries = gssu["stem"] + gssu["head"]
        present = [e[side] for e in entries for side in ("first", "second") if e[side] is not None]
        assert len(present) >= gssu["nucleotides"] > 0
        assert all(r["chain"] in ("A", "B") for r in present)


def test_superposed_coordinates_are_those_the_program_writes(tmp_path):
    done = run_program(["-p", "--p-input-pdb1", SOLUTION, "--p-input-3dna1", SOLUTION_3DNA, "--p-input-chain1", "AB",
                        "--p-input-pdb2", MODEL, "--p-input-3dna2", MODEL_3DNA, "--p-input-chain2", "AB",
                        "--p-output-path", str(tmp_path), "--p-output-file-prefix", "pair"])
    assert done.returncode == 0, done.stderr
    written = numpy.array([[float(line[30:38]), float(line[38:46]), float(line[46:54])]
                           for line in open(tmp_path / "pair_2.pdb") if line.startswith(("ATOM", "HETATM"))])
    a = zelvanor.load(SOLUTION, chains="AB", base_pairs=SOLUTION_3DNA)
    b = zelvanor.load(MODEL, chains="AB", base_pairs=MODEL_3DNA)
    moved = zelvanor.superpose(b, zelvanor.compare(a, b))
    assert moved.shape == b.coordinates.shape
    # The pairwise task writes the atoms of the first chain.
    first_chain = numpy.array(b.atoms["chain"]) == b.chains[0]
    assert written.shape == moved[first_chain].shape
    assert numpy.all(numpy.abs(moved[first_chain] - written) <= 0.0005 + 1e-9)
    # The placement is a rigid motion: distances within the structure stay.
    original = b.coordinates
    assert numpy.allclose(numpy.linalg.norm(moved[1:] - moved[:-1], axis=1),
                          numpy.linalg.norm(original[1:] - original[:-1], axis=1))


def test_the_docstrings_say_what_the_functions_do():
    for function in (zelvanor.load, zelvanor.compare, zelvanor.matrix, zelvanor.annotate, zelvanor.superpose):
        assert len(function.__doc__) > 200, function.__name__
    assert "neck_shift" in zelvanor.compare.__doc__
    with warnings.catch_warnings():
        assert issubclass(zelvanor.Error, ValueError)
