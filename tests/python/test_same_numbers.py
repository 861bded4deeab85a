"""Every number the module gives equals the program's JSON for the same inputs, bit for bit."""

import numpy
import pytest

import zelvanor
from conftest import EXAMPLES, program_json, puzzle

# (first, second, chains, 3DNA files or the built-in annotation, extra superposition)
PAIRS = [
    ("rp01/1_solution_0_rpr", "rp01/1_bujnicki_1_rpr", "AB", True, False),
    ("rp01/1_solution_0_rpr", "rp01/1_bujnicki_1_rpr", "AB", True, True),
    ("rp04/4_solution_0_rpr", "rp04/4_adamiak_1_rpr", "A", True, False),
    ("rp18/18_solution_0_rpr", "rp18/18_3dRNA_1_rpr", "A", False, False),
    ("rp21/21_solution_2_rpr", "rp21/21_3dRNA_1_rpr", "A", True, True),
]


def pairwise_arguments(first, second, chains, with_3dna, extra, folder):
    pdb1, dna1 = puzzle(first)
    pdb2, dna2 = puzzle(second)
    arguments = ["-p", "--p-input-pdb1", pdb1, "--p-input-chain1", chains, "--p-input-pdb2", pdb2,
                 "--p-input-chain2", chains, "--p-output-path", str(folder), "--p-output-file-prefix", "pair"]
    if with_3dna:
        arguments += ["--p-input-3dna1", dna1, "--p-input-3dna2", dna2]
    if extra:
        arguments.append("-s")
    return arguments


@pytest.mark.parametrize("first,second,chains,with_3dna,extra", PAIRS)
def test_a_comparison_gives_the_pairwise_json(first, second, chains, with_3dna, extra, tmp_path):
    expected = program_json(pairwise_arguments(first, second, chains, with_3dna, extra, tmp_path), tmp_path)
    pdb1, dna1 = puzzle(first)
    pdb2, dna2 = puzzle(second)
    a = zelvanor.load(pdb1, chains=chains, base_pairs=dna1 if with_3dna else None)
    b = zelvanor.load(pdb2, chains=chains, base_pairs=dna2 if with_3dna else None)
    comparison = zelvanor.compare(a, b, extra_superposition=extra)

    fields = comparison.to_dict()
    assert fields == {key: value for key, value in expected.items() if key not in ("task", "first", "second")}
    assert comparison.distance == expected["distance"]
    for name in ("p_value", "rmsd", "psi", "pid"):
        assert getattr(comparison, name) == expected[name], name
    assert numpy.array_equal(comparison.rotation, numpy.array(expected["rotation"]))
    assert numpy.array_equal(comparison.translation, numpy.array(expected["translation"]))
    assert [[i + 1, j + 1] for i, j in comparison.aligned_gssus] == expected["aligned_gssus"]
    for structure, inputs in ((a, expected["first"]), (b, expected["second"])):
        assert structure.nucleotide_count == inputs["nucleotides"]
        assert len(structure.gssus) == inputs["gssus"]


def test_paths_compare_as_structures_loaded_with_every_chain(tmp_path):
    pdb1, _ = puzzle("rp04/4_solution_0_rpr")
    pdb2, _ = puzzle("rp04/4_adamiak_2_rpr")
    expected = program_json(["-p", "--p-input-pdb1", pdb1, "--p-input-chain1", "A", "--p-input-pdb2", pdb2,
                             "--p-input-chain2", "A", "--p-output-path", str(tmp_path), "--p-output-file-prefix", "pair"], tmp_path)
    assert zelvanor.compare(pdb1, pdb2).distance == expected["distance"]


def test_a_matrix_gives_the_all_to_all_json(examples_folder, tmp_path):
    expected = program_json(["-t", "--t-input-file", "sets/rp01.txt"], tmp_path)
    names, matrix = zelvanor.matrix(zelvanor.load_list("sets/rp01.txt"), threads=2)
    assert names == expected["names"]
    assert matrix.dtype == numpy.float64 and matrix.shape == (len(names), len(names))
    assert numpy.array_equal(matrix, numpy.array(expected["matrix"]))


def test_a_matrix_is_the_same_on_one_thread(examples_folder):
    structures = zelvanor.load_list("sets/rp03.txt")
    names, matrix = zelvanor.matrix(structures)
    names1, matrix1 = zelvanor.matrix(structures, threads=1)
    assert names == names1
    assert numpy.array_equal(matrix, matrix1)
    assert numpy.all(numpy.diag(matrix) < 1e-12)  # a structure compared with itself scores 0


# (reference, models, options as keyword arguments, the same as program flags)
SCORES = [
    ("rp04/4_solution_0_rpr", "rp04", {}, []),
    ("rp21/21_solution_2_rpr", "rp21", {"base_pairs_beside": True, "sort": "p_value"},
     ["--3dna-beside", "--sort", "p_value"]),
]


@pytest.mark.parametrize("reference,folder,options,flags", SCORES)
def test_a_score_gives_the_rows_of_the_score_json(reference, folder, options, flags, tmp_path):
    reference_pdb, _ = puzzle(reference)
    models = str(EXAMPLES / "puzzles" / folder)
    expected = program_json(["score", reference_pdb, models, *flags], tmp_path)
    rows = zelvanor.score(reference_pdb, [models], threads=2, **options)
    assert len(rows) == len(expected["models"]) > 3
    assert rows == expected["models"]
    assert rows == zelvanor.score(reference_pdb, [models], threads=1, **options)


def test_a_later_model_of_a_file_is_the_score_row_of_that_model(tmp_path):
    reference, _ = puzzle("rp21/21_solution_2_rpr")
    first, _ = puzzle("rp21/21_3dRNA_1_rpr")
    second, _ = puzzle("rp21/21_3dRNA_2_rpr")
    atoms = [[line for line in open(path) if line.startswith(("ATOM", "HETATM"))] for path in (first, second)]
    two = tmp_path / "two.pdb"
    two.write_text("".join(f"MODEL     {k + 1:4d}\n" + "".join(lines) + "ENDMDL\n" for k, lines in enumerate(atoms)) + "END\n")
    expected = program_json(["score", "--all-models", reference, str(two)], tmp_path)
    by_label = {row["model"]: row["distance"] for row in expected["models"]}
    native = zelvanor.load(reference)
    with pytest.warns(UserWarning, match="2 models"):
        model1 = zelvanor.load(two)
    model2 = zelvanor.load(two, model=2)
    assert (model1.model, model2.model) == (1, 2)
    assert zelvanor.compare(native, model1).distance == by_label[str(two)]
    assert zelvanor.compare(native, model2).distance == by_label[str(two) + "#2"]
    # The second model alone in a file of its own gives the same figure.
    assert zelvanor.compare(native, second).distance == by_label[str(two) + "#2"]


@pytest.mark.parametrize("first,second,chains,with_3dna", [
    ("rp01/1_solution_0_rpr", "rp01/1_bujnicki_1_rpr", "AB", True),
    ("rp18/18_solution_0_rpr", "rp18/18_3dRNA_1_rpr", "A", False),
])
def test_the_metrics_are_those_of_the_pairwise_json(first, second, chains, with_3dna, tmp_path):
    expected = program_json(pairwise_arguments(first, second, chains, with_3dna, False, tmp_path) + ["--metrics"],
                            tmp_path)["metrics"]
    pdb1, dna1 = puzzle(first)
    pdb2, dna2 = puzzle(second)
    a = zelvanor.load(pdb1, chains=chains, base_pairs=dna1 if with_3dna else None)
    b = zelvanor.load(pdb2, chains=chains, base_pairs=dna2 if with_3dna else None)
    metrics = zelvanor.compare(a, b).metrics()
    lddt, deviation = metrics.pop("residue_lddt"), metrics.pop("residue_deviation")
    assert metrics == expected
    residues = expected["residues"]
    nan = float("nan")
    assert numpy.array_equal(lddt, [nan if r["lddt"] is None else r["lddt"] for r in residues], equal_nan=True)
    assert numpy.array_equal(deviation, [nan if r["deviation"] is None else r["deviation"] for r in residues],
                             equal_nan=True)
    assert 0.0 < expected["lddt"] < 1.0
