"""Problems are zelvanor.Error (a ValueError) with the program's message; warnings go through
Python's warnings module; nothing is printed on standard output."""

import warnings

import pytest

import zelvanor
from conftest import EXAMPLES, puzzle, run_program

SOLUTION, SOLUTION_3DNA = puzzle("rp01/1_solution_0_rpr")
MODEL, MODEL_3DNA = puzzle("rp01/1_bujnicki_1_rpr")

# (what is wrong, the first structure's PDB file, its chains)
PROBLEMS = [
    ("a missing file", str(EXAMPLES / "puzzles" / "rp01" / "no_such_file.pdb"), "AB"),
    ("a chain the file does not have", SOLUTION, "Z"),
    ("a folder", str(EXAMPLES / "puzzles" / "rp01"), "AB"),
]


@pytest.mark.parametrize("problem,pdb,chains", PROBLEMS, ids=[p[0] for p in PROBLEMS])
def test_a_problem_is_an_error_with_the_programs_message(problem, pdb, chains, tmp_path):
    with pytest.raises(zelvanor.Error) as raised:
        zelvanor.load(pdb, chains=chains)
    assert isinstance(raised.value, ValueError)
    message = str(raised.value)
    assert message
    done = run_program(["-p", "--p-input-pdb1", pdb, "--p-input-chain1", chains, "--p-input-pdb2", MODEL,
                        "--p-input-chain2", "AB", "--p-output-path", str(tmp_path), "--p-output-file-prefix", "pair"])
    assert done.returncode == 1
    assert message in done.stderr


def test_a_missing_3dna_file_is_an_error_naming_it():
    with pytest.raises(zelvanor.Error, match="no_such.out"):
        zelvanor.load(SOLUTION, chains="AB", base_pairs=str(EXAMPLES / "no_such.out"))


def test_comparing_a_missing_path_is_an_error():
    with pytest.raises(zelvanor.Error, match="no_such_file.pdb"):
        zelvanor.compare(SOLUTION, "no_such_file.pdb")


def test_a_chains_text_naming_a_chain_without_nucleotides_warns_as_the_program_does(tmp_path):
    with pytest.warns(UserWarning) as caught:
        structure = zelvanor.load(SOLUTION, chains="ABZ", base_pairs=SOLUTION_3DNA)
    assert structure.chains == ["A", "B"]
    done = run_program(["-p", "--p-input-pdb1", SOLUTION, "--p-input-chain1", "ABZ", "--p-input-pdb2", MODEL,
                        "--p-input-chain2", "AB", "--p-output-path", str(tmp_path), "--p-output-file-prefix", "pair"])
    assert done.returncode == 0
    texts = [str(w.message) for w in caught]
    assert texts and all(("warning: " + text) in done.stderr for text in texts)


def test_nothing_is_printed(capfd, examples_folder):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        a = zelvanor.load(SOLUTION)
        b = zelvanor.load(MODEL, chains="AB", base_pairs=MODEL_3DNA)
        zelvanor.compare(a, b, extra_superposition=True).to_dict()
        zelvanor.matrix(zelvanor.load_list("sets/rp01.txt"))
        zelvanor.annotate(SOLUTION)
        zelvanor.superpose(b, zelvanor.compare(a, b))
    out, err = capfd.readouterr()
    assert out == ""
    assert err == ""


def test_a_wrong_argument_type_is_a_type_error():
    with pytest.raises(TypeError):
        zelvanor.compare(SOLUTION, MODEL, no_such_parameter=1)


def test_a_score_problem_is_an_error_with_the_programs_message(tmp_path):
    empty = tmp_path / "empty"
    empty.mkdir()
    for models in ([str(tmp_path / "absent.pdb")], [str(empty)]):
        with pytest.raises(zelvanor.Error) as raised:
            zelvanor.score(SOLUTION, models)
        done = run_program(["score", SOLUTION, *models])
        assert done.returncode == 1
        assert str(raised.value) in done.stderr


def test_a_score_that_keeps_going_gives_the_failed_row(tmp_path):
    broken = tmp_path / "broken.pdb"
    broken.write_text("HEADER    NOT A STRUCTURE\nEND\n")
    rows = zelvanor.score(SOLUTION, [MODEL, str(broken)], keep_going=True)
    assert [row["model"] for row in rows] == [MODEL, str(broken)]
    assert rows[1]["error"] and rows[1]["distance"] is None


def test_a_model_the_file_does_not_have_is_an_error():
    with pytest.raises(zelvanor.Error, match="model 2 was asked for"):
        zelvanor.load(SOLUTION, model=2)
    with pytest.raises(zelvanor.Error, match="counted from 1"):
        zelvanor.load(SOLUTION, model=0)
