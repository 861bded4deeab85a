"""zelvanor from Python: RNA 3-D structures compared by GSSUs and the dravex distance.

The same engine as the zelvanor program, with the same numbers bit for bit:

    load(path, chains=None, model=1, base_pairs=None) -> Structure
    load_list(list_file) -> list[Structure]
    compare(a, b, *, extra_superposition=False, **parameters) -> Comparison
    score(reference, models, threads=None, **options) -> list[dict]
    matrix(structures, threads=None, **parameters) -> (names, numpy.ndarray)
    annotate(path, chains=None) -> list[dict]
    superpose(structure, comparison) -> numpy.ndarray

Problems raise zelvanor.Error (a ValueError) with the program's message; what the program
warns about goes through the warnings module; nothing is printed.
"""

from ._engine import Comparison, Error, Structure, annotate, compare, load, load_list, matrix, score, superpose

Error.__module__ = __name__
Structure.__module__ = __name__
Comparison.__module__ = __name__

__all__ = ["Comparison", "Error", "Structure", "annotate", "compare", "load", "load_list", "matrix", "score", "superpose"]
