"""Ctrl-C stops a long matrix: SIGINT during zelvanor.matrix raises KeyboardInterrupt. (How
soon is measured in bench/python_module.py.)"""

import os
import signal
import threading

import pytest

import zelvanor


def test_ctrl_c_stops_a_long_matrix(examples_folder):
    structures = zelvanor.load_list("sets/all.txt") * 4  # 40,000 comparisons: minutes of work
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            zelvanor.matrix(structures)
    finally:
        timer.cancel()
    # The engine is usable again at once.
    names, matrix = zelvanor.matrix(structures[:2])
    assert matrix.shape == (2, 2)
