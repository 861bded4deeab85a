#!/usr/bin/python3
"""The Python module against the program, on the same engine.

    bench/python_module.py [build directory] [repetitions]

1. zelvanor.matrix on the 50 bundled structures (zelvanor.load_list + zelvanor.matrix, in one
   Python process) against the whole `zelvanor -t --t-input-file sets/all.txt` process: the
   median of `repetitions` runs of each (default 5), run alternately; the matrices must agree.
2. The GIL: two comparisons of the 16S rRNA pair of bench/data/large, one after the other and
   then in two Python threads at once, by wall time and CPU time.
3. Ctrl-C: the time from SIGINT to KeyboardInterrupt during a long matrix (median of 3).
"""

import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

root = pathlib.Path(__file__).resolve().parents[1]
build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else root / "build").resolve()
repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.path.insert(0, str(build / "python"))
import numpy  # noqa: E402

import zelvanor  # noqa: E402

examples = root / "examples"
os.chdir(examples)


def program_matrix(json_path):
    start = time.perf_counter()
    subprocess.run([str(build / "zelvanor"), "-t", "--t-input-file", "sets/all.txt", "--json", json_path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def module_matrix():
    start = time.perf_counter()
    names, matrix = zelvanor.matrix(zelvanor.load_list("sets/all.txt"))
    return time.perf_counter() - start, names, matrix


with tempfile.TemporaryDirectory() as work:
    json_path = os.path.join(work, "matrix.json")
    module_matrix()  # the scheduler's threads and the files' pages warm, as for the program's runs
    program_times, module_times = [], []
    for _ in range(repetitions):
        program_times.append(program_matrix(json_path))
        seconds, names, matrix = module_matrix()
        module_times.append(seconds)
    expected = json.load(open(json_path))
    assert names == expected["names"] and numpy.array_equal(matrix, numpy.array(expected["matrix"]))
program = statistics.median(program_times)
module = statistics.median(module_times)
print(f"matrix of 50 structures: program -t {program:.3f} s, zelvanor.matrix {module:.3f} s "
      f"(medians of {repetitions}), ratio {module / program:.3f}; same numbers")

large = root / "bench" / "data" / "large"
first = zelvanor.load(large / "4ybb_16S_rRNA_chainA.pdb", chains="A", base_pairs=large / "4ybb_16S_rRNA_chainA.out")
second = zelvanor.load(large / "derived_4ybb_16S_perturbed_sigma1.5.pdb", chains="A",
                       base_pairs=large / "derived_4ybb_16S_perturbed_sigma1.5.out")


def timed(work):
    wall, cpu = time.perf_counter(), time.process_time()
    work()
    return time.perf_counter() - wall, time.process_time() - cpu


def two_in_a_row():
    zelvanor.compare(first, second)
    zelvanor.compare(second, first)


spans = []  # (start, end) of each comparison of the last two_at_once


def timed_compare(a, b):
    start = time.perf_counter()
    zelvanor.compare(a, b)
    spans.append((start, time.perf_counter()))


def two_at_once():
    spans.clear()
    threads = [threading.Thread(target=timed_compare, args=pair) for pair in ((first, second), (second, first))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


timed(two_in_a_row)
row_wall, row_cpu = timed(two_in_a_row)
once_wall, once_cpu = timed(two_at_once)
# With the GIL held through a comparison the two could not overlap at all, whatever the load.
overlap = (min(end for _, end in spans) - max(start for start, _ in spans)) / max(end - start for start, end in spans)
print(f"two 16S comparisons in a row: wall {row_wall:.3f} s, CPU {row_cpu:.3f} s; in two threads: wall "
      f"{once_wall:.3f} s, CPU {once_cpu:.3f} s (CPU/wall {once_cpu / once_wall:.2f}, speed-up "
      f"{row_wall / once_wall:.2f}); the two comparisons ran at the same time for {max(overlap, 0) * 100:.0f} % of the "
      f"longer one; {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")

structures = zelvanor.load_list("sets/all.txt") * 4
latencies = []
for _ in range(3):
    sent = []
    timer = threading.Timer(1.0, lambda: (sent.append(time.perf_counter()), os.kill(os.getpid(), signal.SIGINT)))
    timer.start()
    try:
        zelvanor.matrix(structures)
        print("the matrix ended before the signal")
    except KeyboardInterrupt:
        latencies.append(time.perf_counter() - sent[0])
    timer.join()
if latencies:
    print(f"Ctrl-C during a matrix of 200 structures: KeyboardInterrupt after {statistics.median(latencies):.3f} s "
          f"(median of {len(latencies)}; the longest {max(latencies):.3f} s)")
