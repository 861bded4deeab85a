# Type stub of the zelvanor module (the engine is the compiled zelvanor._engine).
import os
from typing import Any, Optional, Sequence, Union

import numpy
import numpy.typing

_Path = Union[str, os.PathLike[str]]

class Error(ValueError):
    """A problem with the inputs, with the zelvanor program's message."""

class Structure:
    """An RNA structure as the engine holds it (zelvanor.load, zelvanor.load_list)."""
    @property
    def name(self) -> str: ...
    @property
    def path(self) -> str: ...
    @property
    def model(self) -> int: ...
    @property
    def base_pair_file(self) -> Optional[str]: ...
    @property
    def chains(self) -> list[str]: ...
    @property
    def nucleotide_count(self) -> int: ...
    @property
    def sequences(self) -> dict[str, str]: ...
    @property
    def base_pairs(self) -> list[dict[str, str]]: ...
    @property
    def gssus(self) -> list[dict[str, Any]]: ...
    @property
    def coordinates(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def atoms(self) -> dict[str, list[str]]: ...

class Comparison:
    """The dravex comparison of a first structure with a second (zelvanor.compare)."""
    @property
    def first(self) -> Structure: ...
    @property
    def second(self) -> Structure: ...
    @property
    def distance(self) -> float: ...
    @property
    def p_value(self) -> float: ...
    @property
    def rmsd(self) -> float: ...
    @property
    def psi(self) -> float: ...
    @property
    def pid(self) -> float: ...
    @property
    def rotation(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def translation(self) -> numpy.typing.NDArray[numpy.float64]: ...
    @property
    def aligned_gssus(self) -> list[tuple[int, int]]: ...
    def to_dict(self) -> dict[str, Any]: ...
    def metrics(self, correspondence: str = "auto") -> dict[str, Any]: ...

def load(path: _Path, chains: Optional[str] = None, model: int = 1, base_pairs: Optional[_Path] = None) -> Structure: ...
def load_list(list_file: _Path) -> list[Structure]: ...
def compare(
    a: Union[Structure, _Path],
    b: Union[Structure, _Path],
    *,
    extra_superposition: bool = False,
    neck_shift: int = 8,
    identical_pair_nt_type_modifier: float = 0.1,
    identical_pair_sse_type_modifier: float = 1.0,
    pair_distance_threshold: float = 6.0,
    top_k_gssu: int = 3,
    no_head_step_ratio_divisor: int = 10,
    early_termination: int = 1,
    rotation_penalty: float = 0.9,
) -> Comparison: ...
def matrix(
    structures: Sequence[Union[Structure, _Path]],
    threads: Optional[int] = None,
    *,
    neck_shift: int = 8,
    identical_pair_nt_type_modifier: float = 0.1,
    identical_pair_sse_type_modifier: float = 1.0,
    pair_distance_threshold: float = 6.0,
    top_k_gssu: int = 3,
    no_head_step_ratio_divisor: int = 10,
    early_termination: int = 1,
    rotation_penalty: float = 0.9,
) -> tuple[list[str], numpy.typing.NDArray[numpy.float64]]: ...
def score(
    reference: _Path,
    models: Sequence[_Path],
    threads: Optional[int] = None,
    *,
    chains: Optional[str] = None,
    base_pairs_beside: bool = False,
    all_models: bool = False,
    keep_going: bool = False,
    sort: Optional[str] = None,
    metrics: bool = True,
    neck_shift: int = 8,
    identical_pair_nt_type_modifier: float = 0.1,
    identical_pair_sse_type_modifier: float = 1.0,
    pair_distance_threshold: float = 6.0,
    top_k_gssu: int = 3,
    no_head_step_ratio_divisor: int = 10,
    early_termination: int = 1,
    rotation_penalty: float = 0.9,
) -> list[dict[str, Any]]: ...
def annotate(path: _Path, chains: Optional[str] = None) -> list[dict[str, str]]: ...
def superpose(structure: Structure, comparison: Comparison) -> numpy.typing.NDArray[numpy.float64]: ...
