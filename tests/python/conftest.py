"""Shared helpers of the Python module's tests: where the bundled data and the program are, and
running the program for the figures the module must reproduce."""

import json
import os
import pathlib
import subprocess

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = pathlib.Path(os.environ.get("ZELVANOR_EXAMPLES", REPOSITORY / "examples"))
PROGRAM = pathlib.Path(os.environ.get("ZELVANOR_EXECUTABLE", REPOSITORY / "build" / "zelvanor"))


def puzzle(name):
    """The PDB file and the 3DNA file of a bundled structure, e.g. "rp01/1_solution_0_rpr"."""
    stem = EXAMPLES / "puzzles" / name
    return str(stem) + ".pdb", str(stem) + ".out"


def run_program(arguments, cwd=None):
    """Runs the zelvanor program; returns the finished process (text output)."""
    return subprocess.run([str(PROGRAM), *arguments], cwd=cwd, capture_output=True, text=True)


def program_json(arguments, folder, cwd=None):
    """Runs the program with --json into folder and returns the parsed JSON; the run must succeed."""
    path = pathlib.Path(folder) / "result.json"
    done = run_program([*arguments, "--json", str(path)], cwd=cwd)
    assert done.returncode == 0, done.stderr
    return json.loads(path.read_text())


@pytest.fixture
def examples_folder(monkeypatch):
    """Works in examples/, where the bundled structure lists' relative paths lead."""
    monkeypatch.chdir(EXAMPLES)
    return EXAMPLES
